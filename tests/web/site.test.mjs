// A web site made by nfo_compile --site, as a group would put it up: made
// from a document of the tests' own making with a texts file, served under
// a path prefix by a plain static server (no special types or headers:
// .wasm comes as application/octet-stream), and opened in headless
// Chromium on an emulated phone (touch, 390 x 844 at 3 device pixels per
// px, portrait and landscape) and on a desktop. The screen is read back
// cell by cell with the calibration measured in the same page.
//
// Run by CTest (web_site_end_to_end), which sets TOLV_NFO_COMPILE,
// TOLV_WEB_NODE_MODULES, TOLV_WEB_CALIBRATION and TOLV_WEB_CALIBRATION_LAYOUT.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, relative, resolve, sep } from "node:path";
import { after, before, test } from "node:test";

import { launchChromium, loadPlaywright } from "./browser.mjs";
import { readLayout } from "./calibration.mjs";
import { siteDocument } from "./documents.mjs";
import { frameCount, framesSince, openCalibration, openPage, pageState } from "./page_session.mjs";
import { requireChromium, requireEnvironment } from "./test_prerequisites.mjs";
import { runInFolder } from "./tool_run.mjs";
import { Views } from "./views.mjs";

// ------------------------------------------------------------ prerequisites
const Test = "web_site_end_to_end";
const Environment = requireEnvironment(Test, ["TOLV_NFO_COMPILE", "TOLV_WEB_NODE_MODULES", "TOLV_WEB_CALIBRATION",
    "TOLV_WEB_CALIBRATION_LAYOUT"]);
const ChromiumPath = requireChromium(Test);
const playwright = loadPlaywright(Environment.TOLV_WEB_NODE_MODULES);
const layout = readLayout(Environment.TOLV_WEB_CALIBRATION_LAYOUT);
const calibrationProgram = readFileSync(Environment.TOLV_WEB_CALIBRATION);

const Prefix = "/groups/ours/";
const ViewportRows = 23;
const PageRows = 23;
const WeightGoalBytes = 2_000_000;
// A whole-number scale may leave up to an eighth of the room unused.
const SharpShare = 7 / 8;
const Phone = { width: 390, height: 844 };
const PhoneLandscape = { width: 844, height: 390 };

const made = siteDocument();
let work;
let siteFolder;
let server;
let origin;
let browser;
let calibration;
let views;
const refused = [];
const sessions = [];

// ------------------------------------------------------------ the server
// Serves the folder `root` as the plainest static server does: files by
// path, an index.html for a folder's own address, a type for HTML and
// scripts and application/octet-stream for everything else.
function servePlainly(root) {
    const types = { ".html": "text/html", ".js": "text/javascript" };
    const httpServer = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        const file = resolve(root, "." + (path.endsWith("/") ? path + "index.html" : path));
        if (!file.startsWith(root + sep)) {
            response.writeHead(400).end();
            return;
        }
        let body;
        try {
            body = readFileSync(file);
        } catch {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" }).end(body);
    });
    return new Promise((done) => httpServer.listen(0, "127.0.0.1", () => done(httpServer)));
}

// The files under `folder`, as {path: bytes}.
function filesUnder(folder) {
    const files = {};
    const walk = (inner) => {
        for (const name of readdirSync(join(folder, inner))) {
            const path = inner === "" ? name : `${inner}/${name}`;
            if (statSync(join(folder, path)).isDirectory()) {
                walk(path);
            } else {
                files[path] = readFileSync(join(folder, path));
            }
        }
    };
    walk("");
    return files;
}

let runs = 0;
function compile(args, files = [made.document, made.texts]) {
    return runInFolder(Environment.TOLV_NFO_COMPILE, join(work, `run-${++runs}`), files, args);
}

before(async () => {
    work = mkdtempSync(join(tmpdir(), "web_site_end_to_end-"));
    siteFolder = join(work, "root", ...Prefix.split("/").filter((part) => part !== ""));
    mkdirSync(join(siteFolder, ".."), { recursive: true });
    const ran = compile([`--site=${siteFolder}`, `--texts=${made.texts.name}`, made.document.name]);
    assert.equal(ran.status, 0, `nfo_compile --site failed: ${ran.err}`);
    const image = compile([made.document.name, "image.cpp", "image.bin"], [made.document]).written["image.bin"];
    const rows = [];
    for (let at = 0; at < image.length; at += 160) {
        rows.push(image.subarray(at, at + 160).toString("hex"));
    }
    // A host page that shows the site in an iframe, as the README has it.
    writeFileSync(join(work, "root", "host.html"), "<!doctype html><meta charset=utf-8>" +
        "<body style='margin:0'><p style='height:300px'>our page</p>" +
        `<iframe id=viewer src="${Prefix}" style="width:100%;aspect-ratio:4/3;border:0" title="our nfo"></iframe>` +
        "<p style='height:2000px'>more of our page</p></body>");
    server = await servePlainly(resolve(work, "root"));
    origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium(playwright, ChromiumPath);
    views = { rows };
});

after(async () => {
    await browser?.close();
    server?.close();
    if (work) {
        rmSync(work, { recursive: true, force: true });
    }
});

// A new context, phone or desktop, in which every request to anything but
// the test's server is refused and noted.
async function context(options) {
    const made = await browser.newContext(options);
    await made.route("**/*", (route) => {
        if (new URL(route.request().url()).origin === origin) {
            return route.continue();
        }
        refused.push(route.request().url());
        return route.abort("blockedbyclient");
    });
    return made;
}

const phone = (viewport) => context({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const desktop = () => context({ viewport: { width: 1280, height: 800 } });

async function open(options, path = Prefix) {
    const session = await openPage(await options, `${origin}${path}`);
    sessions.push(session);
    return session;
}

// Waits until the last frame the page drew (of `target`, a page or frame)
// shows the view at `accept(position)`; returns the position.
async function waitForView(target, accept, what, timeoutMs = 15000) {
    const deadline = Date.now() + timeoutMs;
    let position = null;
    do {
        const count = await frameCount(target);
        if (count > 0) {
            [position] = (await framesSince(target, count - 1)).map((frame) => views.positionOf(frame));
            if (position !== null && accept(position)) {
                return position;
            }
        }
        await new Promise((done) => setTimeout(done, 50));
    } while (Date.now() < deadline);
    throw new Error(`${what}: not shown within ${timeoutMs} ms; the last frame shows ` +
        `${position === null ? "no document view" : `the view from row ${position + 1}`} (${await pageState(target)})`);
}

// The view now, once the screen has stood still for 300 ms.
async function restingView(target) {
    let count = await frameCount(target);
    for (;;) {
        await new Promise((done) => setTimeout(done, 300));
        const now = await frameCount(target);
        if (now === count) {
            const [last] = await framesSince(target, now - 1);
            return views.positionOf(last);
        }
        count = now;
    }
}

// Opens the site and waits for the first view with the viewer up.
async function openViewer(options) {
    const session = await open(options);
    await waitForView(session.page, (position) => position === 0, "the first view");
    await session.page.waitForFunction(() => document.getElementById("message").textContent === "", null,
        { timeout: 20000 });
    return session;
}

// Where the page has put the canvas and how the page fits the viewport.
function layoutOf(page) {
    return page.evaluate(() => {
        const box = document.getElementById("screen").getBoundingClientRect();
        const root = document.documentElement;
        return {
            left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height,
            viewportWidth: root.clientWidth, viewportHeight: window.innerHeight,
            scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight, ratio: devicePixelRatio,
            rendering: getComputedStyle(document.getElementById("screen")).imageRendering,
        };
    });
}

function assertFits(shown, what) {
    assert.ok(shown.left >= 0 && shown.top >= 0 && shown.right <= shown.viewportWidth + 0.01 &&
        shown.bottom <= shown.viewportHeight + 0.01, `${what}: the screen (${JSON.stringify(shown)}) is not all in view`);
    assert.ok(shown.scrollWidth <= shown.viewportWidth && shown.scrollHeight <= shown.viewportHeight,
        `${what}: the page (${shown.scrollWidth} x ${shown.scrollHeight}) overflows the viewport ` +
        `(${shown.viewportWidth} x ${shown.viewportHeight})`);
    assert.ok(Math.abs(shown.width / shown.height - 640 / 400) < 0.01, `${what}: the screen is ` +
        `${shown.width} x ${shown.height}, not 640:400`);
    assert.equal(shown.rendering, "pixelated", `${what}: the screen is drawn without smoothing`);
    const scale = (shown.width * shown.ratio) / 640;
    assert.ok(Number.isInteger(Math.round(scale * 1000) / 1000) ||
        shown.width >= SharpShare * shown.viewportWidth || shown.height >= SharpShare * shown.viewportHeight,
        `${what}: the screen is ${shown.width} x ${shown.height} in a ${shown.viewportWidth} x ` +
        `${shown.viewportHeight} viewport: neither as wide or as high as it allows nor at a whole-number scale`);
}

// A finger on the touch screen: down at (x, y), moved by `dy` in `steps`
// over `ms`, then held still for `holdMs` and lifted.
async function swipe(page, { x, y, dy, steps, ms, holdMs }) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    for (let step = 1; step <= steps; ++step) {
        await new Promise((done) => setTimeout(done, ms / steps));
        await cdp.send("Input.dispatchTouchEvent",
            { type: "touchMove", touchPoints: [{ x, y: y + (dy * step) / steps }] });
    }
    await new Promise((done) => setTimeout(done, holdMs));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
}

async function rowHeightOf(page) {
    return page.evaluate(() => document.getElementById("screen").getBoundingClientRect().height / 25);
}

// Holds the on-screen key `name` (its accessible name's start) for `ms`.
async function holdButton(page, name, ms) {
    const box = await page.getByRole("button", { name: new RegExp(`^${name}:`) }).boundingBox();
    const cdp = await page.context().newCDPSession(page);
    const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
    await new Promise((done) => setTimeout(done, ms));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
}

// ------------------------------------------------------------ the folder
test("--site writes the page, the viewer --exe writes, DOSBox alone, and replaces its own folder whole", () => {
    const files = filesUnder(siteFolder);
    const exe = compile([`--exe=${made.viewer}`, `--texts=${made.texts.name}`, made.document.name]).written[made.viewer];
    assert.ok(files[made.viewer]?.equals(exe), `the site's ${made.viewer} is not what --exe writes`);
    assert.deepEqual(Object.keys(files).sort(), ["LICENSE-emulators.txt", made.viewer, "bundle_zip.js",
        "emulated_pc.js", "emulators.js", "index.html", "nfo_compile-site.txt", "screen_gestures.js", "viewer.js",
        "viewer_bundle/dosbox.conf", "viewer_bundle/jsdos.json", "wdosbox.js", "wdosbox.wasm"].sort());
    const weight = Object.values(files).reduce((sum, bytes) => sum + bytes.length, 0);
    assert.ok(weight < WeightGoalBytes, `the site weighs ${weight} bytes`);
    const page = files["index.html"].toString("utf8");
    assert.ok(page.includes(`<title>${made.title.replace("'", "&#39;")}</title>`), "the page's title");
    assert.match(page, new RegExp(`<a id="download" href="${made.viewer}" download>`));
    assert.doesNotMatch(page, /tolv|@[A-Z]+@|(src|href)="(https?:)?\/\//i, "the page names the project, " +
        "keeps a placeholder or names another host");

    // Run again with other texts: every file new, the folder whole.
    const again = compile([`--site=${siteFolder}`, made.document.name], [made.document]);
    assert.equal(again.status, 0, again.err);
    assert.match(filesUnder(siteFolder)["index.html"].toString("utf8"), /<title>our-group\.ans<\/title>/);
    const restored = compile([`--site=${siteFolder}/`, `--texts=${made.texts.name}`, made.document.name]);
    assert.equal(restored.status, 0, restored.err);
    assert.deepEqual(filesUnder(siteFolder), files);
    assert.deepEqual(readdirSync(join(siteFolder, "..")), [Prefix.split("/").filter((part) => part)[1]],
        "nothing is left beside the folder");

    // A file, and a folder of other files, are refused and stay as they were.
    const theirs = join(work, "theirs");
    mkdirSync(theirs);
    writeFileSync(join(theirs, "notes.txt"), "ours");
    writeFileSync(join(work, "a-file"), "ours");
    for (const [target, words] of [[theirs, "did not write"], [join(work, "a-file"), "is not a folder"]]) {
        const refusedRun = compile([`--site=${target}`, made.document.name], [made.document]);
        assert.equal(refusedRun.status, 1, `--site=${target} was not refused`);
        assert.ok(refusedRun.err.includes(`${target}: `) && refusedRun.err.includes(words), refusedRun.err);
    }
    assert.deepEqual(filesUnder(theirs), { "notes.txt": Buffer.from("ours") });
    assert.equal(readFileSync(join(work, "a-file"), "utf8"), "ours");
});

// ------------------------------------------------------------ calibration
test("calibration: the site's DOSBox draws the calibration screen, and it is measured", async () => {
    const opened = await openCalibration(await desktop(), origin, calibrationProgram, layout,
        { page: Prefix, viewer: made.viewer });
    sessions.push(opened.session);
    calibration = opened.calibration;
    views = new Views(calibration, { document: views.rows, viewportRows: ViewportRows });
    await opened.session.page.context().close();
});

// ------------------------------------------------------------ the phone
let portrait;  // the phone page the touch checks share

test("on a phone held upright: the whole screen, the full width, the title, the on-screen keys", async () => {
    assert.ok(calibration, "needs the calibration");
    portrait = await openViewer(phone(Phone));
    const { page } = portrait;
    const shown = await layoutOf(page);
    assertFits(shown, "portrait");
    assert.ok(shown.width >= SharpShare * Phone.width, `the screen is ${shown.width} px wide on a 390 px phone`);
    assert.equal(await page.title(), made.title);
    assert.equal(await page.textContent("h1"), made.title);
    for (const name of ["Up", "Down", "Page Up", "Page Down", "Home", "End", "Esc"]) {
        assert.ok(await page.getByRole("button", { name: new RegExp(`^${name}:`) }).isVisible(),
            `the on-screen key ${name} is not shown`);
    }
    assert.ok(await page.locator("#help .touch").isVisible(), "the help line speaks of touch");
    assert.ok(!(await page.locator("#help .keys").isVisible()), "the help line names keys a phone has not got");
});

test("a swipe moves the view by about the rows swiped, at most a row a frame", async () => {
    assert.ok(portrait, "needs the phone page");
    const { page } = portrait;
    const rowHeight = await rowHeightOf(page);
    const box = await page.locator("#screen").boundingBox();
    const mark = await frameCount(page);
    // Twelve rows up, slowly, and held still before lifting: no flick.
    await swipe(page, { x: box.x + box.width / 2, y: box.y + box.height * 0.8, dy: -12 * rowHeight - rowHeight / 2,
        steps: 24, ms: 800, holdMs: 300 });
    const after = await restingView(page);
    assert.ok(after >= 10 && after <= 14, `a swipe of 12 rows moved the view to row ${after + 1}`);
    const positions = (await framesSince(page, mark)).map((frame) => views.positionOf(frame));
    const steps = positions.slice(1).map((position, i) => position - positions[i]);
    assert.ok(steps.every((step) => step >= 0 && step <= 1), `rows moved between frames: ${steps.join(" ")}`);

    // Back down by six rows.
    await swipe(page, { x: box.x + box.width / 2, y: box.y + box.height * 0.2, dy: 6 * rowHeight + rowHeight / 2,
        steps: 12, ms: 500, holdMs: 300 });
    const back = await restingView(page);
    assert.ok(back >= after - 8 && back <= after - 4, `a swipe of 6 rows down moved the view from row ${after + 1} ` +
        `to ${back + 1}`);
});

test("a flick goes on as a page step", async () => {
    assert.ok(portrait, "needs the phone page");
    const { page } = portrait;
    const before = await restingView(page);
    const rowHeight = await rowHeightOf(page);
    const box = await page.locator("#screen").boundingBox();
    await swipe(page, { x: box.x + box.width / 2, y: box.y + box.height * 0.8, dy: -6 * rowHeight, steps: 3,
        ms: 40, holdMs: 0 });
    const after = await restingView(page);
    assert.ok(after - before >= PageRows && after - before <= PageRows + 8,
        `a flick moved the view from row ${before + 1} to ${after + 1}, not a page of ${PageRows} rows on`);
});

test("the on-screen keys: held Down scrolls, End, Home, Esc, and a tap starts the viewer again", async () => {
    assert.ok(portrait, "needs the phone page");
    const { page } = portrait;
    const before = await restingView(page);
    await holdButton(page, "Down", 600);
    const held = await restingView(page);
    // About 42 rows in 0.6 s at one a 70 Hz frame.
    assert.ok(held - before >= 25 && held - before <= 50, `Down held for 0.6 s moved the view ${held - before} rows`);
    await holdButton(page, "End", 100);
    await waitForView(page, (position) => position === views.lastPosition, "the last page after the End key");
    await holdButton(page, "Home", 100);
    await waitForView(page, (position) => position === 0, "the first page after the Home key");
    await holdButton(page, "Esc", 100);
    // The closing screen: no document view (its cursor blinks on).
    const deadline = Date.now() + 10000;
    for (;;) {
        const [last] = await framesSince(page, (await frameCount(page)) - 1);
        if (views.positionOf(last) === null && views.positionOf(last, 1) === null) {
            break;
        }
        assert.ok(Date.now() < deadline, "Esc did not lead to the closing screen");
        await page.waitForTimeout(100);
    }
    await page.waitForTimeout(500);
    const box = await page.locator("#screen").boundingBox();
    const mark = await frameCount(page);
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitForView(page, (position) => position === 0, "the first view after a tap on the closing screen");
    assert.ok((await framesSince(page, mark)).some((frame) => views.positionOf(frame, 25) === 0),
        "the viewer started again from its first view");
    await page.context().close();
});

test("on a phone held sideways: the whole screen, as high as it allows, the keys beside it", async () => {
    assert.ok(calibration, "needs the calibration");
    const { page } = await openViewer(phone(PhoneLandscape));
    const shown = await layoutOf(page);
    assertFits(shown, "landscape");
    assert.ok(shown.height >= SharpShare * PhoneLandscape.height,
        `the screen is ${shown.height} px high on a phone 390 px high`);
    const pad = await page.locator("#pad").boundingBox();
    assert.ok(pad.x >= shown.right - 0.5, "the on-screen keys stand beside the screen");
    await holdButton(page, "Page Down", 100);
    await waitForView(page, (position) => position === PageRows, "a page on after PgDn");
    await page.context().close();
});

// ------------------------------------------------------------ desktop
test("on a desktop: no on-screen keys, the wheel moves rows, the help line names keys", async () => {
    assert.ok(calibration, "needs the calibration");
    const { page } = await openViewer(desktop());
    assertFits(await layoutOf(page), "desktop");
    assert.equal(await page.locator("#pad").isVisible(), false, "the on-screen keys are shown on a desktop");
    assert.ok(await page.locator("#help .keys").isVisible(), "the help line names the keys");
    assert.ok(!(await page.locator("#help .touch").isVisible()), "the help line speaks of touch on a desktop");
    const box = await page.locator("#screen").boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    // Two notches of a wheel: six rows; a touchpad's small steps: two more.
    await page.mouse.wheel(0, 100);
    await page.mouse.wheel(0, 100);
    const wheeled = await restingView(page);
    assert.ok(wheeled >= 5 && wheeled <= 8, `two wheel notches moved the view to row ${wheeled + 1}`);
    for (let step = 0; step < 8; ++step) {
        await page.mouse.wheel(0, 8.5);
    }
    const padded = await restingView(page);
    assert.ok(padded - wheeled >= 1 && padded - wheeled <= 4, `a touchpad's 68 px moved the view ` +
        `${padded - wheeled} rows`);
    await page.mouse.wheel(0, -600);
    await waitForView(page, (position) => position === 0, "the first view after the wheel went back");
    await page.context().close();
});

test("in an iframe: the host page scrolls and keeps its keys until the viewer is clicked", async () => {
    assert.ok(calibration, "needs the calibration");
    const { page } = await open(desktop(), "/host.html");
    const frame = page.frames().find((candidate) => candidate !== page.mainFrame());
    assert.ok(frame, "the host page has its iframe");
    await waitForView(frame, (position) => position === 0, "the first view in the iframe", 20000);
    await frame.waitForFunction(() => document.getElementById("message").textContent === "", null, { timeout: 20000 });
    const fit = await layoutOf(frame);
    assertFits(fit, "in the iframe");

    await page.keyboard.press("ArrowDown");
    await page.waitForFunction(() => window.scrollY > 0, null, { timeout: 5000 })
        .catch(() => assert.fail("Down did not scroll the host page before the viewer was clicked"));
    const box = await page.locator("#viewer").boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 3);
    const keyed = await page.evaluate(() => window.scrollY);
    await page.mouse.wheel(0, 200);
    await page.waitForFunction((keyed) => window.scrollY > keyed, keyed, { timeout: 5000 })
        .catch(() => assert.fail("the wheel over the viewer did not scroll the host page before a click"));
    assert.equal(await restingView(frame), 0, "a key or the wheel reached the viewer before it was clicked");

    const canvas = await frame.locator("#screen").boundingBox();
    await page.mouse.click(canvas.x + canvas.width / 2, canvas.y + canvas.height / 2);
    const scrolled = await page.evaluate(() => window.scrollY);
    await page.keyboard.press("End");
    await waitForView(frame, (position) => position === views.lastPosition, "the last page after End in the iframe");
    await page.mouse.wheel(0, -100);
    const wheeled = await restingView(frame);
    assert.ok(wheeled < views.lastPosition, "the wheel did not reach the viewer once it was clicked");
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, "the host page scrolled with the viewer's wheel");
    await page.context().close();
});

test("nothing was asked of any host but the site's own, and no script failed", () => {
    assert.deepEqual(refused, [], "requests to other hosts");
    assert.deepEqual(sessions.flatMap((session) => session.errors), [], "errors in the page's scripts");
});
