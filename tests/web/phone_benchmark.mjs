// How fast a site of nfo_compile --site is on a phone: headless Chromium
// emulating a phone (390 x 844 at 3 device pixels per px, touch), with its
// processor throttled 4x as Chrome's tools do for a mid-tier phone, and
// unthrottled for comparison. For each, five fresh loads: the time from
// navigation to the first frame that shows the document, and the frame
// rate while Down is held (frames that moved the view, a second).
//
//   cmake --build build --target web_phone_figures
//
// runs it with the environment below and prints the figures, which
// docs/figures.md reports; they go to TOLV_WEB_FIGURES too, if set.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { launchChromium, loadPlaywright } from "./browser.mjs";
import { readLayout } from "./calibration.mjs";
import { siteDocument } from "./documents.mjs";
import { framesSince, openCalibration, openPage } from "./page_session.mjs";
import { requireChromium, requireEnvironment } from "./test_prerequisites.mjs";
import { Views } from "./views.mjs";
import { serveFolder } from "../../web/serve.mjs";

const Test = "web_phone_figures";
const Environment = requireEnvironment(Test, ["TOLV_NFO_COMPILE", "TOLV_WEB_NODE_MODULES", "TOLV_WEB_CALIBRATION",
    "TOLV_WEB_CALIBRATION_LAYOUT"]);
const Runs = 5;
const HoldMs = 1500;
const Throttles = [4, 1];

const work = mkdtempSync(join(tmpdir(), "web_phone_figures-"));
const made = siteDocument();
writeFileSync(join(work, made.document.name), made.document.bytes);
writeFileSync(join(work, made.texts.name), made.texts.bytes);
execFileSync(Environment.TOLV_NFO_COMPILE, ["--quiet", "--site=site", `--texts=${made.texts.name}`, made.document.name],
    { cwd: work });
const image = (() => {
    execFileSync(Environment.TOLV_NFO_COMPILE, ["--quiet", made.document.name, "image.cpp", "image.bin"], { cwd: work });
    return readFileSync(join(work, "image.bin"));
})();
const rows = [];
for (let at = 0; at < image.length; at += 160) {
    rows.push(image.subarray(at, at + 160).toString("hex"));
}

const playwright = loadPlaywright(Environment.TOLV_WEB_NODE_MODULES);
const browser = await launchChromium(playwright, requireChromium(Test));
const { server, url } = await serveFolder(join(work, "site"), 0);
const origin = new URL(url).origin;

// The calibration, measured once on an unthrottled desktop page.
const calibrating = await browser.newContext();
const { calibration } = await openCalibration(calibrating, origin, readFileSync(Environment.TOLV_WEB_CALIBRATION),
    readLayout(Environment.TOLV_WEB_CALIBRATION_LAYOUT), { page: "/", viewer: made.viewer });
await calibrating.close();
const views = new Views(calibration, { document: rows, viewportRows: 23 });

// One load at `throttle`: the first document frame's time from navigation
// and the frame rate while Down is held.
async function measure(throttle) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
        isMobile: true, hasTouch: true });
    const { page } = await openPage(context, url, async (fresh) => {
        const cdp = await context.newCDPSession(fresh);
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
    });
    let first = null;
    const deadline = Date.now() + 30000;
    while (first === null && Date.now() < deadline) {
        first = (await framesSince(page)).find((frame) => views.positionOf(frame, 25) === 0) ?? null;
        await page.waitForTimeout(100);
    }
    await page.waitForFunction(() => document.getElementById("message").textContent === "", null,
        { timeout: 30000 });
    const mark = (await framesSince(page)).length;
    await page.keyboard.down("ArrowDown");
    await page.waitForTimeout(HoldMs);
    await page.keyboard.up("ArrowDown");
    await page.waitForTimeout(300);
    const frames = await framesSince(page, mark);
    const positions = frames.map((frame) => views.positionOf(frame));
    const moving = frames.filter((frame, i) => i > 0 && positions[i] !== null && positions[i] !== positions[i - 1]);
    const span = moving.length > 1 ? moving[moving.length - 1].time - moving[0].time : 0;
    await context.close();
    return { firstMs: first?.time ?? NaN, fps: span > 0 ? ((moving.length - 1) / span) * 1000 : 0 };
}

const lines = [];
for (const throttle of Throttles) {
    const results = [];
    for (let run = 0; run < Runs; ++run) {
        results.push(await measure(throttle));
    }
    const first = results.map((result) => result.firstMs).sort((a, b) => a - b);
    const fps = results.map((result) => result.fps).sort((a, b) => a - b);
    lines.push(`CPU ${throttle === 1 ? "unthrottled" : `throttled ${throttle}x`}: first document frame ` +
        `${first[0].toFixed(0)}-${first.at(-1).toFixed(0)} ms (median ${first[Runs >> 1].toFixed(0)}), held Down ` +
        `${fps[0].toFixed(1)}-${fps.at(-1).toFixed(1)} frames a second (median ${fps[Runs >> 1].toFixed(1)}), ${Runs} loads`);
}
await browser.close();
server.close();
rmSync(work, { recursive: true, force: true });
const report = `web phone figures (390 x 844 at 3 px per px, touch): ${lines.join("; ")}\n`;
process.stdout.write(report);
if (process.env.TOLV_WEB_FIGURES) {
    writeFileSync(process.env.TOLV_WEB_FIGURES, report);
}
