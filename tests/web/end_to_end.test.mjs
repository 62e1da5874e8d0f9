// The web page end to end: the built folder served on 127.0.0.1, opened in
// headless Chromium, TOLV_NFO.EXE running in the page's DOSBox, checked
// from the canvas frames against what the simulated PC shows. Prints the
// page's weight, the time to the first frame of the document and the
// frame rate while scrolling.
//
// Run by CTest (web_end_to_end), which sets TOLV_WEB_FOLDER (the folder),
// TOLV_WEB_NODE_MODULES (playwright-core), TOLV_WEB_EXPECTED (the
// simulated PC's screens), TOLV_WEB_CALIBRATION (the calibration bundle)
// and TOLV_WEB_CALIBRATION_LAYOUT (its layout header); the figures also go
// to the file TOLV_WEB_FIGURES names, if set.
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { fencedContext, loadPlaywright, serveAndLaunch } from "./browser.mjs";
import { CellHeight, measureCalibration, readLayout } from "./calibration.mjs";
import { compareScreen, decodeRow, rowText } from "./cells.mjs";
import {
    frameCount, framesSince, grabFrame, openCalibration, openPage, pageState, policyViolations, waitForEmulatorWorkers,
    waitForScreen,
} from "./page_session.mjs";
import { failBefore, requireChromium, requireEnvironment } from "./test_prerequisites.mjs";
import { loadExpected, Views } from "./views.mjs";

// ------------------------------------------------------------ prerequisites
const Test = "web_end_to_end";
const fail = (why) => failBefore(Test, why);

if (Number(process.versions.node.split(".")[0]) < 18) {
    fail(`node ${process.versions.node} is too old: playwright-core 1.61 needs node 18 or later`);
}
requireEnvironment(Test, ["TOLV_WEB_FOLDER", "TOLV_WEB_NODE_MODULES", "TOLV_WEB_EXPECTED", "TOLV_WEB_CALIBRATION",
    "TOLV_WEB_CALIBRATION_LAYOUT"]);
const Folder = process.env.TOLV_WEB_FOLDER;
for (const file of ["index.html", "viewer.js", "emulators.js", "wdosbox.js", "wdosbox.wasm", "tolv_nfo.jsdos"]) {
    if (!existsSync(join(Folder, file))) {
        fail(`${join(Folder, file)} is missing; build the folder first (cmake --build build)`);
    }
}
const ChromiumPath = requireChromium(Test);
const playwright = loadPlaywright(process.env.TOLV_WEB_NODE_MODULES);
const expected = loadExpected(process.env.TOLV_WEB_EXPECTED);
const layout = readLayout(process.env.TOLV_WEB_CALIBRATION_LAYOUT);
const calibrationBundle = readFileSync(process.env.TOLV_WEB_CALIBRATION);

const Goals = { weightBytes: 2_000_000, firstDocumentMs: 1000, framesPerSecond: 70 };
const VgaFramesPerSecond = 70.09;
// The closing screen's cursor blinks; its cell is not compared.
const CursorCell = { y: (expected.cursor.row - 1) * CellHeight, column: expected.cursor.column };

let served;  // the server and the browser
let origin;
let browser;
let calibration;
let views;
let viewer;  // the page the navigation checks share
const refused = [];
const sessions = [];
const figures = {};

before(async () => {
    served = await serveAndLaunch(Folder, playwright, ChromiumPath);
    ({ origin, browser } = served);
});

after(async () => {
    await served?.close();
    const line = [
        figures.weightBytes === undefined ? "page weight not measured"
            : `page weight ${figures.weightBytes.toLocaleString("en")} bytes in ${figures.files} files ` +
              `(goal under ${Goals.weightBytes.toLocaleString("en")})`,
        figures.weightBytesX === undefined ? "DOSBox-X page weight not measured"
            : `with ?emulator=x ${figures.weightBytesX.toLocaleString("en")} bytes in ${figures.filesX} files`,
        figures.firstDocumentMs === undefined ? "first document frame not measured"
            : `first document frame ${figures.firstDocumentMs.toFixed(0)} ms after opening ` +
              `(goal under ${Goals.firstDocumentMs})`,
        figures.framesPerSecond === undefined ? "frame rate not measured"
            : `${figures.framesPerSecond.toFixed(1)} frames a second while scrolling (goal ${Goals.framesPerSecond})`,
    ];
    const report = `web figures: ${line.join("; ")}\n`;
    process.stdout.write(report);
    if (process.env.TOLV_WEB_FIGURES) {
        writeFileSync(process.env.TOLV_WEB_FIGURES, report);
    }
});

// Opens the page in `context`; its script errors are checked at the end.
async function open(context, search = "") {
    const session = await openPage(context, `${origin}/index.html${search}`);
    sessions.push(session);
    return session;
}

async function openViewer(search = "") {
    return open(await fencedContext(browser, origin, refused), search);
}

async function now(page) {
    return page.evaluate(() => performance.now());
}

// ------------------------------------------------------------ calibration
let calibrationPage;

test("calibration: the page's DOSBox draws the calibration screen, and it is measured", async () => {
    const opened = await openCalibration(await fencedContext(browser, origin, refused), origin, calibrationBundle, layout);
    sessions.push(opened.session);
    calibrationPage = opened.session.page;
    calibration = opened.calibration;
    const page = calibrationPage;
    const title = rowText(decodeRow(await grabFrame(page), calibration, layout.CalibrationTitleRow * CellHeight));
    assert.equal(title.trim(), "screen calibration", "the calibration screen's title, read with the measured glyphs");
    views = new Views(calibration, expected);
});

// The bytes the calibration program has logged from port 60h, as hex.
async function portLog(page) {
    const frame = await grabFrame(page);
    let text = "";
    for (let row = 0; row < layout.PortLogRows; ++row) {
        text += rowText(decodeRow(frame, calibration, (layout.PortLogRow + row) * CellHeight)) + " ";
    }
    return text.trim().split(/\s+/).filter((word) => word !== "");
}

async function waitForPortLog(page, wanted, what) {
    let shown = [];
    for (let tries = 0; tries < 30; ++tries) {
        shown = await portLog(page);
        if (shown.length >= wanted.length) {
            break;
        }
        await page.waitForTimeout(100);
    }
    assert.deepEqual(shown, wanted, `${what}: the bytes read from port 60h`);
}

test("keys: a held key is one press until it is let go, as on a PC keyboard", async () => {
    assert.ok(calibration, "needs the calibration");
    const page = calibrationPage;
    // What the program logged before any key (the latch as it found it).
    const before = await portLog(page);
    await page.keyboard.down("ArrowDown");
    await page.waitForTimeout(300);
    await waitForPortLog(page, [...before, "E0", "50"], "Down held for 300 ms");
    await page.keyboard.up("ArrowDown");
    await waitForPortLog(page, [...before, "E0", "50", "E0", "D0"], "Down let go");
    await page.keyboard.press("KeyQ");
    await waitForPortLog(page, [...before, "E0", "50", "E0", "D0", "10", "90"], "Q pressed and let go");
});

test("keys: digits, punctuation, function keys, Tab, Backspace and the modifiers reach the PC", async () => {
    assert.ok(calibration, "needs the calibration");
    const page = calibrationPage;
    // Set 1 make codes of the PC keyboard; each release is the code + 80h.
    const keys = [["Digit1", "02"], ["Digit0", "0B"], ["Minus", "0C"], ["Equal", "0D"], ["Backspace", "0E"],
        ["Tab", "0F"], ["BracketLeft", "1A"], ["Semicolon", "27"], ["Slash", "35"], ["F1", "3B"], ["F10", "44"],
        ["ShiftLeft", "2A"], ["ControlLeft", "1D"]];
    let log = await portLog(page);
    for (const [key, make] of keys) {
        await page.keyboard.press(key);
        const released = (parseInt(make, 16) | 0x80).toString(16).toUpperCase();
        log = [...log, make, released];
        await waitForPortLog(page, log, `${key} pressed and let go`);
    }
    await page.context().close();
});

// ------------------------------------------------------------ the viewer
test("first view: document rows 1-25 at once, then the status bar slides in from the bottom", async () => {
    assert.ok(views, "needs the calibration");
    viewer = await openViewer();
    const { page, responses } = viewer;
    await waitForScreen(page, calibration, expected.firstView, "the first view with the status bar", { timeoutMs: 20000 });
    const frames = await framesSince(page);
    const firstDocument = frames.findIndex((frame) => views.positionOf(frame, 25) === 0);
    assert.ok(firstDocument >= 0, "no frame showed document rows 1-25 before the status bar came");
    const barShown = frames.findIndex((frame) => views.shows(frame, "firstView"));
    assert.ok(barShown > firstDocument, "the status bar was there before the document");
    const sliding = frames.slice(firstDocument + 1, barShown);
    assert.ok(sliding.every((frame) => views.positionOf(frame) === 0),
        "while the bar slides in, the rows above it stay document rows 1-23");
    assert.ok(sliding.length >= 16, `the bar came in ${sliding.length + 1} steps, not as a slide of about 32`);
    const slideMs = frames[barShown].time - frames[firstDocument].time;
    assert.ok(slideMs >= 500 && slideMs <= 3000, `the slide took ${slideMs.toFixed(0)} ms, not about 1 s`);
    figures.firstDocumentMs = frames[firstDocument].time;

    const sizes = new Map();
    for (const response of responses) {
        if (response.status() === 200 && new URL(response.url()).origin === origin) {
            const size = (await response.body()).length;
            sizes.set(response.url(), Math.max(size, sizes.get(response.url()) ?? 0));
        }
    }
    figures.files = sizes.size;
    figures.weightBytes = [...sizes.values()].reduce((sum, size) => sum + size, 0);
    assert.ok(figures.weightBytes > 1_000_000, "the page loaded the runtime");
    const asked = responses.map((response) => new URL(response.url()).pathname);
    const twice = asked.filter((path, i) => asked.indexOf(path) !== i);
    assert.deepEqual(twice, [], "files the page asked for more than once");
});

test("keys pressed while the page loads wait, and the page says so, until the viewer runs", async () => {
    assert.ok(views, "needs the calibration");
    const { page } = await openViewer();
    const said = await page.textContent("#message");
    assert.match(said, /Loading/, "what the page says while it loads");
    assert.match(said, /wait/, "the page says that keys wait");
    await page.keyboard.press("End");
    await waitForScreen(page, calibration, expected.endView, "the last page after End pressed while loading");
    assert.equal(await page.textContent("#message"), "", "what the page says once the viewer runs");
    await page.context().close();
});

test("at the closing screen any key starts the viewer again, Shift and Ctrl alone included", async () => {
    assert.ok(views, "needs the calibration");
    const { page } = await openViewer();
    await waitForScreen(page, calibration, expected.firstView, "the first view", { timeoutMs: 20000 });
    for (const key of ["Digit7", "F1", "Tab", "Backspace", "Minus", "ShiftLeft", "ControlRight"]) {
        await page.keyboard.press("Escape");
        await waitForScreen(page, calibration, expected.closing, `the closing screen before ${key}`,
            { skip: [CursorCell] });
        await page.keyboard.press(key);
        await waitForScreen(page, calibration, expected.firstView, `the first view after ${key} at the closing screen`);
    }
    await page.context().close();
});

test("held Down scrolls one row per frame, 70 frames a second, and stops when let go", async () => {
    assert.ok(viewer, "needs the first view");
    const { page } = viewer;
    const mark = await frameCount(page);
    const downAt = await now(page);
    await page.keyboard.down("ArrowDown");
    await page.waitForTimeout(1000);
    const upAt = await now(page);
    await page.keyboard.up("ArrowDown");
    await page.waitForTimeout(600);
    const frames = await framesSince(page, mark);
    const positions = frames.map((frame) => views.positionOf(frame));
    const torn = positions.indexOf(null);
    assert.equal(torn, -1, `frame ${torn} after the key shows no whole document view`);
    const steps = positions.slice(1).map((position, i) => position - positions[i]);
    assert.ok(steps.every((step) => step >= 0 && step <= 2), `steps between frames: ${steps.join(" ")}`);
    const single = steps.filter((step) => step === 1).length;
    assert.ok(single >= 0.9 * steps.length, `only ${single} of ${steps.length} frames moved exactly one row`);

    const moved = positions[positions.length - 1] - positions[0];
    const moving = frames.filter((frame, i) => i > 0 && steps[i - 1] > 0);
    const spanMs = moving[moving.length - 1].time - frames[0].time;
    figures.framesPerSecond = (moving.length / spanMs) * 1000;
    const rowsPerSecond = (moved / spanMs) * 1000;
    assert.ok(Math.abs(rowsPerSecond - VgaFramesPerSecond) <= 0.1 * VgaFramesPerSecond,
        `${moved} rows in ${spanMs.toFixed(0)} ms is ${rowsPerSecond.toFixed(1)} rows a second, not one a 70 Hz frame`);
    assert.ok(frames[0].time - downAt < 200, "the first row moved more than 200 ms after the key went down");
    const late = frames.filter((frame, i) => i > 0 && steps[i - 1] > 0 && frame.time > upAt + 200);
    assert.equal(late.length, 0, `${late.length} rows moved more than 200 ms after the key was let go`);
});

// Checks that the frames after a jump from view `from` to view `to` show
// rows of those two views only.
function assertJump(frames, from, to, key) {
    for (const frame of frames) {
        const position = views.positionOf(frame);
        assert.ok(position === null || position === from || position === to,
            `after ${key} a frame shows the view from document row ${position + 1}, on the way`);
        assert.ok(views.composedOf(frame, [from, to]),
            `after ${key} a frame shows rows of other views (bands from the old view 0, the new 1, ` +
            `neither ?: ${views.bandSources(frame, [from, to])})`);
    }
}

test("End shows the last page at once, Home the first", async () => {
    assert.ok(viewer, "needs the first view");
    const { page } = viewer;
    // The two keys are not paced by the retrace: a frame may show parts of
    // the old view and the new one, but never a view in between.
    const [before] = await framesSince(page, (await frameCount(page)) - 1);
    const start = views.positionOf(before);
    assert.notEqual(start, null, "the view before End");
    let mark = await frameCount(page);
    await page.keyboard.press("End");
    await waitForScreen(page, calibration, expected.endView, "the last page after End");
    assertJump(await framesSince(page, mark), start, views.lastPosition, "End");

    mark = await frameCount(page);
    await page.keyboard.press("Home");
    await waitForScreen(page, calibration, expected.homeView, "the first page after Home");
    assertJump(await framesSince(page, mark), views.lastPosition, 0, "Home");
});

test("Esc: the bar slides out and the closing screen stays; letters typed meanwhile are dropped", async () => {
    assert.ok(viewer, "needs the first view");
    const { page } = viewer;
    const mark = await frameCount(page);
    const escAt = await now(page);
    await page.keyboard.press("Escape");
    await page.keyboard.press("KeyX");
    await page.keyboard.press("KeyY");
    await waitForScreen(page, calibration, expected.closing, "the closing screen", { skip: [CursorCell] });
    const frames = await framesSince(page, mark);
    const closingAt = frames.findIndex((frame) => views.positionOf(frame) === null);
    const slidingOut = frames.slice(0, closingAt).filter((frame) => views.positionOf(frame) !== null);
    assert.ok(slidingOut.length >= 16, `the bar went out in ${slidingOut.length} steps, not as a slide of about 32`);
    assert.ok(frames[closingAt].time - escAt >= 400, "the closing screen came before the bar could slide out");
    await page.waitForTimeout(1500);
    await waitForScreen(page, calibration, expected.closing, "the closing screen 1.5 s later",
        { timeoutMs: 500, skip: [CursorCell] });
});

test("a key at the closing screen starts the viewer again", async () => {
    assert.ok(viewer, "needs the closing screen");
    const { page } = viewer;
    const mark = await frameCount(page);
    await page.keyboard.press("Enter");
    await waitForScreen(page, calibration, expected.firstView, "the first view after a key at the closing screen");
    const frames = await framesSince(page, mark);
    assert.ok(frames.some((frame) => views.positionOf(frame, 25) === 0), "the new run showed rows 1-25 first");
});

test("the Start again button starts a new machine from the first view", async () => {
    assert.ok(viewer, "needs the viewer");
    const { page } = viewer;
    await page.keyboard.press("PageDown");
    await page.waitForTimeout(800);
    const [last] = await framesSince(page, (await frameCount(page)) - 1);
    assert.equal(views.positionOf(last), 23, "PgDn moved the view 23 rows");
    const mark = await frameCount(page);
    await page.click("#again");
    await waitForScreen(page, calibration, expected.firstView, "the first view after Start again");
    const frames = await framesSince(page, mark);
    assert.ok(frames.some((frame) => views.positionOf(frame, 25) === 0),
        "the new machine's viewer showed rows 1-25 before its status bar");

    // Pressed quickly, each press ends the machine before it, whatever it
    // is doing: one DOSBox worker is left, and it runs the viewer.
    // Presses 20 to 200 ms apart, made in the page so that they come as
    // quickly as a hand makes them.
    await page.evaluate(async () => {
        for (let press = 0; press < 10; ++press) {
            document.getElementById("again").click();
            await new Promise((done) => setTimeout(done, 20 + ((press * 71) % 180)));
        }
    });
    await page.waitForFunction(() => document.getElementById("message").textContent === "", null, { timeout: 20000 });
    await waitForScreen(page, calibration, expected.firstView, "the first view after quick presses of Start again");
    await waitForEmulatorWorkers(page, 1, "after 10 quick presses of Start again");
    await page.context().close();
});

test("the page's security policy: no script made from text, and nothing the page runs was refused", async () => {
    const { page } = await openViewer();
    await waitForScreen(page, calibration, expected.firstView, "the first view");
    const policy = await page.getAttribute("meta[http-equiv=Content-Security-Policy]", "content");
    assert.doesNotMatch(policy, /'unsafe-eval'/, "the policy allows eval");
    assert.deepEqual(await policyViolations(page), [], "what the policy refused");
    await page.context().close();
});

test("?args=/Tolv reaches the viewer: each row move lands 7 ms into its frame", async () => {
    assert.ok(views, "needs the calibration");
    const { page } = await openViewer("?args=/Tolv");
    await waitForScreen(page, calibration, expected.firstView, "the first view with the slow switch");
    const mark = await frameCount(page);
    await page.keyboard.down("ArrowDown");
    await page.waitForTimeout(700);
    await page.keyboard.up("ArrowDown");
    await page.waitForTimeout(400);
    const frames = await framesSince(page, mark);
    // Without the switch a move lands at the start of the retrace, before
    // the frame is drawn; 7 ms later it lands about half way down.
    const tears = frames.map((frame) => views.tearOf(frame));
    const torn = tears.filter((tear) => tear !== null);
    assert.ok(torn.length >= 0.8 * frames.length - 2,
        `only ${torn.length} of ${frames.length} frames show a move landing inside the frame`);
    const bands = torn.map((tear) => tear.band);
    assert.ok(bands.every((band) => band >= 6 && band <= 17), `the moves landed in bands ${bands.join(" ")}`);
    const positions = torn.map((tear) => tear.position);
    const steps = positions.slice(1).map((position, i) => position - positions[i]);
    assert.ok(steps.filter((step) => step === 1).length >= 0.9 * steps.length,
        `the torn frames moved by ${steps.join(" ")} rows, not one a frame`);
    await page.context().close();
});

test("the page: a 640x400 canvas at a whole-number scale, unsmoothed, 4:3 on request, with the focus", async () => {
    for (const [search, heightFactor] of [["", 1], ["?crt=1", 1.2]]) {
        const { page } = await openViewer(search);
        const shown = await page.evaluate(() => {
            const canvas = document.getElementById("screen");
            const box = canvas.getBoundingClientRect();
            const range = document.createRange();
            range.selectNodeContents(document.getElementById("keys"));
            return {
                width: canvas.width, height: canvas.height, boxWidth: box.width * devicePixelRatio,
                boxHeight: box.height * devicePixelRatio, rendering: getComputedStyle(canvas).imageRendering,
                focused: document.activeElement === canvas, keyLines: range.getClientRects().length,
            };
        });
        assert.deepEqual([shown.width, shown.height], [640, 400], `${search}: the canvas's own size`);
        const scale = shown.boxWidth / 640;
        assert.ok(Number.isInteger(scale) && scale >= 1, `${search}: shown ${shown.boxWidth} device pixels wide`);
        assert.ok(Math.abs(shown.boxHeight - 400 * scale * heightFactor) < 0.5,
            `${search}: shown ${shown.boxHeight} device pixels high at scale ${scale}`);
        assert.equal(shown.rendering, "pixelated", `${search}: the canvas is drawn without smoothing`);
        assert.ok(shown.focused, `${search}: the canvas has the focus after loading`);
        assert.equal(shown.keyLines, 1, `${search}: the keys are named on one line`);
        await page.context().close();
    }
});

// A 720x400 canvas frame of DOSBox-X with each character's ninth dot
// column left out, as the 8-dot calibration and cell reader take it.
function foldNineDots(frame) {
    const data = new Uint8Array(640 * 400 * 4);
    for (let y = 0; y < 400; ++y) {
        for (let column = 0; column < 80; ++column) {
            const from = (y * 720 + column * 9) * 4;
            data.set(frame.data.subarray(from, from + 32), (y * 640 + column * 8) * 4);
        }
    }
    return { width: 640, height: 400, data };
}

// Waits for a 720x400 canvas that `accept` takes (folded to 8 dots); its
// result, or a failure naming `what` after `timeoutMs`.
async function waitForNineDotFrame(page, what, accept, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    let why = "no frame yet";
    while (Date.now() < deadline) {
        const frame = await grabFrame(page);
        if (frame.width === 720 && frame.height === 400) {
            try {
                return accept(foldNineDots(frame));
            } catch (error) {
                why = error.message;
            }
        } else {
            why = `the canvas is ${frame.width}x${frame.height}`;
        }
        await page.waitForTimeout(100);
    }
    assert.fail(`${what}: not shown within ${timeoutMs} ms (${await pageState(page)}): ${why}`);
}

test("?emulator=x runs the viewer on DOSBox-X: 720x400, its own font, the first view with the status bar", async () => {
    const calibrationContext = await fencedContext(browser, origin, refused);
    await calibrationContext.route("**/tolv_nfo.jsdos", (route) =>
        route.fulfill({ body: calibrationBundle, contentType: "application/zip" }));
    const { page: calibrating } = await open(calibrationContext, "?emulator=x");
    const calibrationX = await waitForNineDotFrame(calibrating, "DOSBox-X's calibration screen",
        (frame) => measureCalibration(frame, layout));
    await calibrationContext.close();

    const { page, responses } = await openViewer("?emulator=x");
    await waitForNineDotFrame(page, "the first view with the status bar on DOSBox-X", (frame) => {
        const problems = compareScreen(frame, calibrationX, expected.firstView);
        if (problems.length > 0) {
            throw new Error(`the canvas differs in ${problems.length} places:\n  ${problems.slice(0, 2).join("\n  ")}`);
        }
    });
    const asked = responses.map((response) => new URL(response.url()).pathname);
    assert.ok(asked.includes("/wdosbox-x.wasm") && !asked.includes("/wdosbox.wasm"),
        `the page asked for ${asked.filter((path) => path.endsWith(".wasm")).join(", ")}, not DOSBox-X's runtime alone`);
    const sizes = new Map();
    for (const response of responses) {
        if (response.status() === 200 && new URL(response.url()).origin === origin) {
            sizes.set(response.url(), Math.max((await response.body()).length, sizes.get(response.url()) ?? 0));
        }
    }
    figures.filesX = sizes.size;
    figures.weightBytesX = [...sizes.values()].reduce((sum, size) => sum + size, 0);
    await page.context().close();
});

test("a bad address is refused with a message that names what is wrong", async () => {
    const context = await fencedContext(browser, origin, refused);
    for (const [search, words] of [["?args=a|b", ["args", "\"|\"", "position 2"]], ["?speed=2", ["\"speed\""]],
        ["?crt=yes", ["crt", "yes"]], ["?args=/tolv&args=/tolv", ["\"args\"", "more than once"]],
        ["?emulator=y", ["emulator", "\"y\""]]]) {
        const { page, responses } = await open(context, search);
        const message = await page.textContent("#message");
        for (const word of words) {
            assert.ok(message.includes(word), `for ${search} the page says "${message}", without ${word}`);
        }
        await page.waitForTimeout(300);
        assert.ok(!responses.some((response) => response.url().endsWith(".wasm")), `${search} still started DOSBox`);
        await page.close();
    }
    await context.close();
});

test("nothing was asked of any host but the page's own, and no script failed", () => {
    assert.deepEqual(refused, [], "requests to other hosts");
    assert.deepEqual(sessions.flatMap((session) => session.errors), [], "errors in the page's scripts");
});
