// One open viewer page under test: a probe inside the page that notes every
// frame the page draws (its time and a signature of each 16-line band of
// the canvas), and reading the canvas back.
import { readFileSync } from "node:fs";

import { CellHeight, measureCalibration } from "./calibration.mjs";
import { compareScreen, rowSignature } from "./cells.mjs";

// Runs in the page before its own scripts: listens for the canvas's
// "frame" events and keeps, for each, the time and the band signatures;
// notes what the page's security policy refused, and the longest task on
// the page's main thread.
const ProbeScript = `
window.__probe = { frames: [], violations: [], longestTaskMs: 0 };
document.addEventListener("securitypolicyviolation", (event) => {
    window.__probe.violations.push(event.violatedDirective + " refused " + (event.blockedURI || "(inline)"));
});
new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
        window.__probe.longestTaskMs = Math.max(window.__probe.longestTaskMs, entry.duration);
    }
}).observe({ type: "longtask" });
const rowSignature = ${rowSignature.toString()};
window.addEventListener("frame", (event) => {
    const canvas = event.target;
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const bands = [];
    for (let y = 0; y + ${CellHeight} <= canvas.height; y += ${CellHeight}) {
        bands.push(rowSignature(image.data, canvas.width, y, ${CellHeight}));
    }
    window.__probe.frames.push({ time: event.detail.time, width: canvas.width, height: canvas.height, bands });
}, true);
`;

export async function openPage(context, url) {
    const page = await context.newPage();
    await page.addInitScript({ content: ProbeScript });
    const responses = [];
    page.on("response", (response) => responses.push(response));
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    // The last lines the page logged, for messages when it fails.
    page.__consoleLines = [];
    page.on("console", (message) => {
        page.__consoleLines.push(`${message.type()}: ${message.text().slice(0, 160)}`);
        page.__consoleLines.splice(0, page.__consoleLines.length - 8);
    });
    await page.goto(url);
    return { page, responses, errors };
}

// What the page has done so far, for a message: frames drawn, the text it
// shows under the canvas, its last console lines.
export async function pageState(page) {
    const { frames, message } = await page.evaluate(() => ({
        frames: window.__probe.frames.length,
        message: document.getElementById("message").textContent,
    }));
    const lines = page.__consoleLines.length > 0 ? `; its console: ${page.__consoleLines.join(" | ")}` : "";
    return `${frames} frames drawn, the page says "${message}"${lines}`;
}

// The frames the probe has noted, from index `from` on.
export function framesSince(page, from = 0) {
    return page.evaluate((start) => window.__probe.frames.slice(start), from);
}

export function frameCount(page) {
    return page.evaluate(() => window.__probe.frames.length);
}

// The canvas as it is now: {width, height, data} with RGBA data.
export async function grabFrame(page) {
    const grabbed = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let binary = "";
        for (let i = 0; i < data.length; i += 0x8000) {
            binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        }
        return { width: canvas.width, height: canvas.height, base64: btoa(binary) };
    });
    return { width: grabbed.width, height: grabbed.height, data: new Uint8Array(Buffer.from(grabbed.base64, "base64")) };
}

// Waits until the canvas shows `screen`; throws with what it shows instead
// once `timeoutMs` have passed.
export async function waitForScreen(page, calibration, screen, what, { timeoutMs = 15000, skip = [] } = {}) {
    const deadline = Date.now() + timeoutMs;
    let problems = [];
    do {
        const frame = await grabFrame(page);
        problems = frame.width === 640 && frame.height === 400
            ? compareScreen(frame, calibration, screen, skip)
            : [`the canvas is ${frame.width}x${frame.height}, not 640x400`];
        if (problems.length === 0) {
            return frame;
        }
        await page.waitForTimeout(100);
    } while (Date.now() < deadline);
    throw new Error(`${what}: not shown within ${timeoutMs} ms (${await pageState(page)}); the canvas ` +
        `differs in ${problems.length} places:\n  ${problems.slice(0, 4).join("\n  ")}`);
}

// Waits until the canvas shows the calibration screen and returns what is
// measured from it; throws with what the page shows once `timeoutMs` have
// passed.
export async function waitForCalibration(page, layout, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    let why = "no frame yet";
    do {
        try {
            return measureCalibration(await grabFrame(page), layout);
        } catch (error) {
            why = error.message;
            await page.waitForTimeout(100);
        }
    } while (Date.now() < deadline);
    throw new Error(`the calibration screen was not shown within ${timeoutMs} ms (${await pageState(page)}): ${why}`);
}

// Opens the viewer page in `context` with the calibration bundle in place of
// the viewer's, and measures the calibration screen; returns the session
// (as openPage) and the calibration.
export async function openCalibration(context, origin, bundle, layout) {
    await context.route("**/tolv_nfo.jsdos", (route) => route.fulfill({ body: bundle, contentType: "application/zip" }));
    const session = await openPage(context, `${origin}/index.html`);
    return { session, calibration: await waitForCalibration(session.page, layout) };
}

// What the page's security policy refused so far.
export function policyViolations(page) {
    return page.evaluate(() => window.__probe.violations);
}

// The longest task on the page's main thread since the last call (ms).
export function takeLongestTask(page) {
    return page.evaluate(() => {
        const longest = window.__probe.longestTaskMs;
        window.__probe.longestTaskMs = 0;
        return longest;
    });
}

// How many DOSBox workers of the page live: every worker but the
// compiler's, which knows the page's folder (compile_worker.js); one that
// ends meanwhile is not counted.
export async function emulatorWorkerCount(page) {
    const kinds = await Promise.all(page.workers().map((worker) =>
        worker.evaluate(() => typeof self.pageFolder === "string" ? "compiler" : "emulator").catch(() => "ended")));
    return kinds.filter((kind) => kind === "emulator").length;
}

// Waits until the page has exactly `count` live DOSBox workers; throws with
// how many it has once `timeoutMs` have passed.
export async function waitForEmulatorWorkers(page, count, what, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    let live;
    while ((live = await emulatorWorkerCount(page)) !== count) {
        if (Date.now() > deadline) {
            throw new Error(`${what}: ${live} DOSBox workers live, not ${count}, ${timeoutMs} ms on ` +
                `(${await pageState(page)})`);
        }
        await page.waitForTimeout(50);
    }
}

// The resident memory of the browser's renderer processes together, in
// bytes, from the system's own account of them.
export async function rendererMemory(browser) {
    const session = await browser.newBrowserCDPSession();
    const { processInfo } = await session.send("SystemInfo.getProcessInfo");
    await session.detach();
    let bytes = 0;
    for (const { type, id } of processInfo) {
        if (type === "renderer") {
            const status = readFileSync(`/proc/${id}/status`, "utf8");
            bytes += Number(/^VmRSS:\s+(\d+) kB/m.exec(status)[1]) * 1024;
        }
    }
    return bytes;
}
