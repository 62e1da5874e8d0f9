// The page that makes a viewer, end to end: the built folder served on
// 127.0.0.1 and opened in headless Chromium; documents of every format
// dropped on it, each new viewer read from the canvas while it runs in the
// page's DOSBox, and each download compared with what the build's
// nfo_compile --exe writes for the same file and options. Prints the
// page's weight (what it loads, compiler included), the folder's, and the
// time from dropping a file to its viewer's first frame, and takes the
// README's picture of the page.
//
// Run by CTest (web_maker_end_to_end), which sets TOLV_WEB_FOLDER,
// TOLV_WEB_NODE_MODULES, TOLV_WEB_CALIBRATION and
// TOLV_WEB_CALIBRATION_LAYOUT as for web_end_to_end, TOLV_NFO_COMPILE (the
// build's nfo_compile), TOLV_PROJECT_DOCUMENT (the project's document
// source), and TOLV_WEB_MAKER_OUTPUT (a folder for the figures and the
// picture).
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { fencedContext, loadPlaywright, serveAndLaunch } from "./browser.mjs";
import { CellHeight, readLayout } from "./calibration.mjs";
import { decodeRow, rowText } from "./cells.mjs";
import { blinkingDocument, brokenDocument, pageDocuments } from "./documents.mjs";
import {
    emulatorWorkerCount, frameCount, framesSince, grabFrame, openCalibration, openPage, pageState, policyViolations,
    rendererMemory, takeLongestTask, waitForEmulatorWorkers,
} from "./page_session.mjs";
import { requireChromium, requireEnvironment } from "./test_prerequisites.mjs";
import { runInFolder } from "./tool_run.mjs";
import { Views } from "./views.mjs";

// ------------------------------------------------------------ prerequisites
const Test = "web_maker_end_to_end";
const Environment = requireEnvironment(Test, ["TOLV_WEB_FOLDER", "TOLV_WEB_NODE_MODULES", "TOLV_WEB_CALIBRATION",
    "TOLV_WEB_CALIBRATION_LAYOUT", "TOLV_NFO_COMPILE", "TOLV_PROJECT_DOCUMENT", "TOLV_WEB_MAKER_OUTPUT"]);
const Folder = Environment.TOLV_WEB_FOLDER;
const Native = Environment.TOLV_NFO_COMPILE;
const Output = Environment.TOLV_WEB_MAKER_OUTPUT;
const ChromiumPath = requireChromium(Test);
const playwright = loadPlaywright(process.env.TOLV_WEB_NODE_MODULES);
const layout = readLayout(process.env.TOLV_WEB_CALIBRATION_LAYOUT);
const calibrationProgram = readFileSync(process.env.TOLV_WEB_CALIBRATION);

const Goals = { weightBytes: 2_500_000, firstFrameMs: 1500 };
// What 30 quick drops may add to the renderers' memory: less than two
// machines take (a DOSBox worker holds about 27 MB).
const QuickDropsGrowthBytes = 50_000_000;
// The longest the page may be held up while a 50 MB document compiles.
const CompilingTaskMs = 200;
const ViewportRows = 23;
// The first scan line of the status bar's bottom row once the bar is in.
const SplitBottomRowLine = 385;

let served;  // the server and the browser
let origin;
let browser;
let calibration;
let work;
let maker;  // the maker page the tests share
const refused = [];
const sessions = [];
const figures = { firstFrameMs: [] };

before(async () => {
    work = mkdtempSync(join(tmpdir(), "web_maker_end_to_end-"));
    served = await serveAndLaunch(Folder, playwright, ChromiumPath);
    ({ origin, browser } = served);
});

after(async () => {
    await served?.close();
    if (work) {
        rmSync(work, { recursive: true, force: true });
    }
    const times = figures.firstFrameMs;
    const line = [
        figures.pageBytes === undefined ? "page weight not measured"
            : `page weight ${figures.pageBytes.toLocaleString("en")} bytes in ${figures.pageFiles} files ` +
              `(goal under ${Goals.weightBytes.toLocaleString("en")})`,
        figures.weightBytes === undefined ? "folder weight not measured"
            : `folder weight ${figures.weightBytes.toLocaleString("en")} bytes in ${figures.files} files`,
        times.length === 0 ? "first frame after a drop not measured"
            : `first frame of the new viewer ${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)} ms ` +
              `after the drop, ${times.length} drops (goal under ${Goals.firstFrameMs})`,
        figures.quickDropsMemory === undefined ? "memory over quick drops not measured"
            : `renderer memory after 10, 20 and 30 quick drops ` +
              `${figures.quickDropsMemory.map((bytes) => (bytes / 1e6).toFixed(0)).join(", ")} MB`,
        figures.compilingTaskMs === undefined ? "page while compiling not measured"
            : `longest task on the page while a 50 MB document compiles ${figures.compilingTaskMs.toFixed(0)} ms ` +
              `(limit ${CompilingTaskMs})`,
    ];
    const report = `web maker figures: ${line.join("; ")}\n`;
    process.stdout.write(report);
    mkdirSync(Output, { recursive: true });
    writeFileSync(join(Output, "figures.txt"), report);
});

// ------------------------------------------------------------ the tool
let nativeRuns = 0;

// What nfo_compile writes with `args` in a folder holding `files`
// ({name, bytes}): its status, standard error (its faults, each without
// the tool's name before it, as the page shows them) and the files it wrote.
function runNative(files, args) {
    const ran = runInFolder(Native, join(work, `native-${++nativeRuns}`), files, args);
    return { status: ran.status, faults: ran.err.replace(/^nfo_compile: /gm, ""), written: ran.written };
}

// The document's rows as the viewer carries them, from the tool's image,
// and views of them to read frames with.
function viewsOf(document, options) {
    const made = runNative([document], [...options, document.name, "image.cpp", "image.bin"]);
    assert.equal(made.status, 0, `nfo_compile could not make the image of ${document.name}: ${made.faults}`);
    const image = made.written["image.bin"];
    const rows = [];
    for (let at = 0; at < image.length; at += 160) {
        rows.push(image.subarray(at, at + 160).toString("hex"));
    }
    return new Views(calibration, { document: rows, viewportRows: ViewportRows });
}

// ------------------------------------------------------------ the page
async function openMaker() {
    const context = await fencedContext(browser, origin, refused);
    const session = await openPage(context, `${origin}/make.html`);
    sessions.push(session);
    // Ready once the compiler has said what it offers.
    await session.page.waitForFunction(() => document.querySelectorAll("#blink option").length > 0,
        null, { timeout: 20000 });
    return session;
}

// Drops `document` on the drop area as a file from the desktop would come;
// returns the page's time of the drop.
function dropFile(page, { name, bytes }) {
    return page.evaluate(({ name, base64 }) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], name));
        const at = performance.now();
        document.getElementById("drop").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
        return at;
    }, { name, base64: Buffer.from(bytes).toString("base64") });
}

// Waits for a frame from `mark` on that `accepts`; returns it. On a
// timeout the message says where `views` found the last frames.
async function waitForFrame(page, mark, accepts, what, views = null, timeoutMs = 15000) {
    const deadline = Date.now() + timeoutMs;
    let frames = [];
    do {
        frames = await framesSince(page, mark);
        const found = frames.find(accepts);
        if (found !== undefined) {
            return found;
        }
        await page.waitForTimeout(50);
    } while (Date.now() < deadline);
    const shown = views === null ? ""
        : `; the last frames show the views from rows ${frames.slice(-5).map((frame) => {
            const position = views.positionOf(frame);
            return position === null ? "(none)" : position + 1;
        }).join(" ")}`;
    throw new Error(`${what}: not shown within ${timeoutMs} ms (${await pageState(page)}, ` +
        `faults "${await page.textContent("#faults")}"${shown})`);
}

// Waits until the page is done with the last file given.
async function waitUntilMade(page, what) {
    await page.waitForFunction(() => document.getElementById("maker").getAttribute("aria-busy") === "false", null,
        { timeout: 20000 }).catch(async () => assert.fail(`${what}: the page did not finish (${await pageState(page)})`));
}

// Drops a file of `size` bytes made in the page (of lines of letters), as
// large a file as a test needs without sending it over.
function dropMadeFile(page, name, size) {
    return page.evaluate(({ name, size }) => {
        const bytes = new Uint8Array(size).fill(0x41);
        for (let at = 79; at < size; at += 80) {
            bytes[at] = 0x0a;
        }
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], name));
        document.getElementById("drop").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    }, { name, size });
}

// Waits until the page says nothing: the viewer runs and takes keys.
async function waitUntilUp(page, what) {
    await page.waitForFunction(() => document.getElementById("message").textContent === "", null,
        { timeout: 20000 }).catch(async () => assert.fail(`${what}: the viewer did not come up (${await pageState(page)})`));
}

async function download(page) {
    const [file] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
    assert.equal(file.suggestedFilename(), "TOLV_NFO.EXE", "the downloaded file's name");
    const path = join(work, `download-${++nativeRuns}.exe`);
    await file.saveAs(path);
    return readFileSync(path);
}

// The viewer the page made for `document` with `options`: the first rows
// (frames from `mark` on), a held Down, End, and the downloaded bytes
// against the tool's. Returns the views of the document and the page's
// time of its first frame.
async function checkViewer(page, document, options, mark) {
    const views = viewsOf(document, options);
    const first = await waitForFrame(page, mark, (frame) => views.positionOf(frame, 25) === 0,
        `${document.name}: document rows 1-25`, views);
    await waitUntilUp(page, document.name);

    const held = await frameCount(page);
    await page.keyboard.down("ArrowDown");
    await page.waitForTimeout(800);
    await page.keyboard.up("ArrowDown");
    await page.waitForTimeout(300);
    const positions = (await framesSince(page, held)).map((frame) => views.positionOf(frame));
    assert.ok(positions.length > 0 && positions.every((position) => position !== null),
        `${document.name}: while Down was held, frames showed no view of the document: ${positions.join(" ")}`);
    const steps = positions.slice(1).map((position, i) => position - positions[i]);
    assert.ok(steps.every((step) => step >= 0 && step <= 2), `${document.name}: steps while Down was held: ${steps}`);
    // About 56 rows in 0.8 s at one a frame, or as far as the document goes.
    const reached = positions[positions.length - 1];
    assert.ok(reached <= views.lastPosition && reached >= Math.min(views.lastPosition, 20),
        `${document.name}: Down held for 0.8 s moved the view to row ${reached + 1}; its last view starts ` +
        `at row ${views.lastPosition + 1}`);

    // Down may have reached the end: Home, then End.
    const homed = await frameCount(page);
    await page.keyboard.press("Home");
    await waitForFrame(page, homed - 1, (frame, i, frames) => i === frames.length - 1 && views.positionOf(frame) === 0,
        `${document.name}: the first page after Home`, views);
    const ended = await frameCount(page);
    await page.keyboard.press("End");
    await waitForFrame(page, ended, (frame) => views.positionOf(frame) === views.lastPosition,
        `${document.name}: the last page after End`, views);

    const downloaded = await download(page);
    const native = runNative([document], ["--exe=TOLV_NFO.EXE", ...options, document.name]);
    assert.equal(native.status, 0, `nfo_compile --exe refused ${document.name}: ${native.faults}`);
    assert.ok(downloaded.equals(native.written["TOLV_NFO.EXE"]),
        `${document.name}: the downloaded TOLV_NFO.EXE (${downloaded.length} bytes) differs from nfo_compile's ` +
        `(${native.written["TOLV_NFO.EXE"].length} bytes)`);
    return { views, firstFrameAt: first.time };
}

// ------------------------------------------------------------ tests
test("calibration: the page's DOSBox draws the calibration screen, and it is measured", async () => {
    const opened = await openCalibration(await fencedContext(browser, origin, refused), origin, calibrationProgram, layout);
    sessions.push(opened.session);
    calibration = opened.calibration;
    await opened.session.page.context().close();
});

let lastViews;  // the views of the last document shown
let lastDocument;

test("documents of every format: dropped, shown, scrolled, End, and the download is nfo_compile --exe's", async () => {
    assert.ok(calibration, "needs the calibration");
    maker = await openMaker();
    const { page } = maker;
    for (const document of pageDocuments(process.env.TOLV_PROJECT_DOCUMENT)) {
        const mark = await frameCount(page);
        const droppedAt = await dropFile(page, document);
        const { views, firstFrameAt } = await checkViewer(page, document, document.options, mark);
        figures.firstFrameMs.push(firstFrameAt - droppedAt);
        lastViews = views;
        lastDocument = document;
        assert.equal(await page.textContent("#faults"), "", `${document.name}: the page shows faults`);
        assert.match(await page.textContent("#report"), new RegExp(`^${document.name}: `),
            `${document.name}: the compiler's report`);
        if (document.name === "colours.ans") {
            mkdirSync(Output, { recursive: true });
            await page.keyboard.press("Home");
            await page.waitForTimeout(300);
            await page.screenshot({ path: join(Output, "make-viewer.png") });
        }
    }
});

test("a broken file: the compiler's own message beside the drop area, and the viewer on screen stays", async () => {
    assert.ok(lastViews, "needs a viewer on screen");
    const { page } = maker;
    const broken = brokenDocument();
    const native = runNative([broken], ["--exe=TOLV_NFO.EXE", broken.name]);
    assert.notEqual(native.status, 0, "nfo_compile took the broken file");
    const mark = await frameCount(page);
    await dropFile(page, broken);
    await page.waitForFunction(() => document.getElementById("faults").textContent !== "", null, { timeout: 10000 });
    assert.equal(await page.textContent("#faults"), native.faults.replace(/\n$/, ""), "the faults the page shows");
    const faultsBox = await page.locator("#faults").boundingBox();
    const dropBox = await page.locator("#drop").boundingBox();
    assert.ok(faultsBox.y >= dropBox.y + dropBox.height && faultsBox.y - (dropBox.y + dropBox.height) < 100,
        "the faults are shown right under the drop area");
    // The viewer still runs: Home moves it.
    await page.keyboard.press("Home");
    await waitForFrame(page, mark, (frame) => lastViews.positionOf(frame) === 0,
        `${lastDocument.name}: the first page after Home, with the broken file's fault shown`);
});

test("bit 7: it blinks unasked, said in the report; the page offers the compiler's choices; folded, the viewer runs and downloads as nfo_compile's", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const blinking = blinkingDocument();
    assert.equal(await page.isVisible("#blinkChoice"), false, "the choice is shown before a file needs it");
    await dropFile(page, blinking);
    await page.waitForFunction(() => document.getElementById("report").textContent.includes("blink, as DOS shows them"),
        null, { timeout: 10000 });
    assert.equal(await page.textContent("#faults"), "", "a blinking document is refused");
    assert.equal(await page.isVisible("#blinkChoice"), true, "the choice is not shown for a file that blinks");
    // Its cells blink, which the frames' reading of views does not follow:
    // the viewer is only seen up, and its file is nfo_compile's.
    await waitUntilUp(page, blinking.name);
    const downloaded = await download(page);
    const native = runNative([blinking], ["--exe=TOLV_NFO.EXE", blinking.name]);
    assert.equal(native.status, 0, `nfo_compile --exe refused ${blinking.name}: ${native.faults}`);
    assert.ok(downloaded.equals(native.written["TOLV_NFO.EXE"]), "the blinking viewer differs from nfo_compile's");
    const mark = await frameCount(page);
    await page.selectOption("#blink", "fold");
    lastViews = (await checkViewer(page, blinking, ["--blink=fold"], mark)).views;
    lastDocument = blinking;
    await page.selectOption("#blink", "");
});

test("the file picker takes a document as the drop area does", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const [document] = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT).filter(({ name }) => name === "screen.bin");
    const mark = await frameCount(page);
    await page.setInputFiles("#file", { name: document.name, mimeType: "application/octet-stream", buffer: document.bytes });
    await checkViewer(page, document, [], mark);
});

test("a texts file: the viewer shows its bar title, downloads as nfo_compile --texts; a faulty one is named", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const [document] = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT).filter(({ name }) => name === "colours.ans");
    const texts = { name: "texts.txt", bytes: Buffer.from("title: @X0Eour own viewer\nclosing:\n@X07our reader\n") };
    assert.equal(await page.isVisible("#textsChoice"), true, "the page offers no texts file");
    await dropFile(page, document);
    await waitUntilUp(page, document.name);
    const mark = await frameCount(page);
    await page.setInputFiles("#texts", { name: texts.name, mimeType: "text/plain", buffer: texts.bytes });
    const views = viewsOf(document, []);
    await waitForFrame(page, mark, (frame) => views.positionOf(frame, 25) === 0, `${document.name} with texts`, views);
    await waitUntilUp(page, `${document.name} with texts`);
    // The bar's bottom row starts on the scan line after the split's first
    // row (369 to 384) and shows 15 of its glyph rows.
    const bar = rowText(decodeRow(await grabFrame(page), calibration, SplitBottomRowLine, 0, CellHeight - 1));
    assert.match(bar, /\(our own viewer\)/, "the status bar's bottom row");
    const downloaded = await download(page);
    const native = runNative([document, texts], ["--exe=TOLV_NFO.EXE", `--texts=${texts.name}`, document.name]);
    assert.equal(native.status, 0, `nfo_compile refused the texts: ${native.faults}`);
    assert.ok(downloaded.equals(native.written["TOLV_NFO.EXE"]), "the download differs from nfo_compile --texts's");

    const faulty = { name: "faulty.txt", bytes: Buffer.from("title: fine\nclosing:\nmail: me@example.org\n") };
    const refused = runNative([document, faulty], ["--exe=TOLV_NFO.EXE", `--texts=${faulty.name}`, document.name]);
    assert.notEqual(refused.status, 0, "nfo_compile took the faulty texts");
    await page.setInputFiles("#texts", { name: faulty.name, mimeType: "text/plain", buffer: faulty.bytes });
    await page.waitForFunction(() => document.getElementById("faults").textContent !== "", null, { timeout: 10000 });
    assert.equal(await page.textContent("#faults"), refused.faults.replace(/\n$/, ""), "the faults the page shows");
    await page.click("#noTexts");
    await page.waitForFunction(() => document.getElementById("faults").textContent === "", null, { timeout: 10000 });
});

test("a file dropped while the last one's viewer still loads replaces it", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const documents = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT);
    const [first] = documents.filter(({ name }) => name === "long.xb");
    const [second] = documents.filter(({ name }) => name === "colours.ans");
    const mark = await frameCount(page);
    await dropFile(page, first);
    await page.waitForFunction(() => document.getElementById("message").textContent !== "", null, { timeout: 10000 });
    await dropFile(page, second);
    await checkViewer(page, second, [], mark);
    // Nothing of the first one's viewer comes back.
    const firstViews = viewsOf(first, []);
    const settled = await frameCount(page);
    await page.waitForTimeout(1500);
    const strays = (await framesSince(page, settled)).filter((frame) => firstViews.positionOf(frame, 1) !== null);
    assert.equal(strays.length, 0, `${strays.length} frames showed rows of ${first.name} after ${second.name} ran`);
});

test("quick drops: each ends the machine before it, whatever it is doing; one DOSBox worker stays, memory stays flat", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const documents = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT);
    const memory = [];
    for (let batch = 1; batch <= 3; ++batch) {
        let last;
        let mark;
        for (let drop = 0; drop < 10; ++drop) {
            last = documents[(batch + drop) % documents.length];
            mark = await frameCount(page);
            await dropFile(page, last);
            // 100 to 300 ms apart: each lands while the one before it
            // fetches, compiles, boots or has just come up.
            await page.waitForTimeout(100 + ((drop * 83) % 200));
        }
        const views = viewsOf(last, []);
        await waitForFrame(page, mark, (frame) => views.positionOf(frame, 25) === 0,
            `${last.name}, the last of ${batch * 10} quick drops`, views);
        await waitUntilUp(page, `${last.name}, the last of ${batch * 10} quick drops`);
        await waitForEmulatorWorkers(page, 1, `after ${batch * 10} quick drops`);
        memory.push(await rendererMemory(browser));
    }
    figures.quickDropsMemory = memory;
    assert.ok(memory[2] - memory[0] < QuickDropsGrowthBytes,
        `the renderers grew by ${((memory[2] - memory[0]) / 1e6).toFixed(0)} MB from 10 to 30 quick drops ` +
        `(${memory.map((bytes) => (bytes / 1e6).toFixed(0)).join(", ")} MB)`);
});

test("a faulty texts file: nothing to download, no viewer; a new document shows its fault, never the old viewer", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const documents = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT);
    const [first] = documents.filter(({ name }) => name === "colours.ans");
    const [second] = documents.filter(({ name }) => name === "short.nfo");
    const faulty = { name: "faulty.txt", bytes: Buffer.from("title: fine\nclosing:\nmail: me@example.org\n") };
    await dropFile(page, first);
    await waitUntilMade(page, first.name);
    await waitUntilUp(page, first.name);
    assert.equal(await page.isDisabled("#download"), false, `${first.name}: nothing to download`);

    await page.setInputFiles("#texts", { name: faulty.name, mimeType: "text/plain", buffer: faulty.bytes });
    await waitUntilMade(page, faulty.name);
    const refusedFirst = runNative([first, faulty], ["--exe=TOLV_NFO.EXE", `--texts=${faulty.name}`, first.name]);
    assert.equal(await page.textContent("#faults"), refusedFirst.faults.replace(/\n$/, ""), "the faults shown");
    assert.equal(await page.isDisabled("#download"), true, "a download while the texts file has a fault");
    await waitForEmulatorWorkers(page, 0, "with a faulty texts file");

    await dropFile(page, second);
    await waitUntilMade(page, second.name);
    const refusedSecond = runNative([second, faulty], ["--exe=TOLV_NFO.EXE", `--texts=${faulty.name}`, second.name]);
    assert.equal(await page.textContent("#faults"), refusedSecond.faults.replace(/\n$/, ""),
        `${second.name}: the faults shown`);
    assert.equal(await page.textContent("#report"), "", `${second.name}: the report of another run is shown`);
    assert.equal(await page.isDisabled("#download"), true, `${second.name}: a download while the texts file has a fault`);
    assert.equal(await emulatorWorkerCount(page), 0, `${second.name}: a viewer runs while the texts file has a fault`);
    const screen = await grabFrame(page);
    assert.ok(screen.data.every((value, i) => i % 4 === 3 || value === 0), "the screen still shows a viewer");

    // With the standard texts, the new document's viewer, and it is what
    // is downloaded.
    const mark = await frameCount(page);
    await page.click("#noTexts");
    await checkViewer(page, second, [], mark);
});

test("a document named as the page's own output is taken, and the compiler's usage is never shown", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const [short] = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT).filter(({ name }) => name === "short.nfo");
    const named = { name: "TOLV_NFO.EXE", bytes: short.bytes };
    const views = viewsOf(named, []);
    const mark = await frameCount(page);
    await dropFile(page, named);
    await waitForFrame(page, mark, (frame) => views.positionOf(frame, 25) === 0, `${named.name}: document rows 1-25`,
        views);
    await waitUntilUp(page, named.name);
    const faultsShown = await page.textContent("#faults");
    assert.equal(faultsShown, "", `${named.name}: the page shows faults`);
    assert.doesNotMatch(await page.textContent("#maker"), /usage:/, "the page shows the compiler's usage");
    const downloaded = await download(page);
    const native = runNative([named], ["--exe=VIEWER.EXE", named.name]);
    assert.equal(native.status, 0, `nfo_compile --exe refused ${named.name}: ${native.faults}`);
    assert.ok(downloaded.equals(native.written["VIEWER.EXE"]), `${named.name}: the download differs from nfo_compile's`);
});

test("a file far larger than any document is refused unread, in the tool's words", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    await dropMadeFile(page, "huge.nfo", 64 * 1024 * 1024 + 1);
    await waitUntilMade(page, "huge.nfo");
    assert.equal(await page.textContent("#faults"),
        "huge.nfo: larger than 67108864 bytes, far more than any document this tool reads");
    assert.equal(await page.isDisabled("#download"), true, "a download of the viewer before");
});

test("the page answers while a document compiles: the compiler has a worker of its own", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    await takeLongestTask(page);
    await dropMadeFile(page, "large.nfo", 50_000_000);
    await waitUntilMade(page, "large.nfo");
    assert.match(await page.textContent("#faults"), /^large\.nfo:/, "the compiler's fault for the large file");
    figures.compilingTaskMs = await takeLongestTask(page);
    assert.ok(figures.compilingTaskMs < CompilingTaskMs,
        `a task of ${figures.compilingTaskMs.toFixed(0)} ms held the page while large.nfo compiled`);
});

test("the page's security policy: no script made from text, and nothing the page runs was refused", async () => {
    assert.ok(maker, "needs the page");
    const { page } = maker;
    const policy = await page.getAttribute("meta[http-equiv=Content-Security-Policy]", "content");
    assert.doesNotMatch(policy, /'unsafe-eval'/, "the policy allows eval");
    assert.deepEqual(await policyViolations(page), [], "what the policy refused");
});

test("the page's weight, compiler included, and the folder's", async () => {
    assert.ok(maker, "needs the page");
    const sizes = new Map();
    for (const response of maker.responses) {
        if (response.status() === 200 && new URL(response.url()).origin === origin) {
            const size = (await response.body()).length;
            sizes.set(response.url(), Math.max(size, sizes.get(response.url()) ?? 0));
        }
    }
    figures.pageFiles = sizes.size;
    figures.pageBytes = [...sizes.values()].reduce((sum, size) => sum + size, 0);
    assert.ok([...sizes.keys()].some((url) => url.endsWith("/nfo_compile.wasm")), "the page loaded no compiler");

    let bytes = 0;
    let files = 0;
    const walk = (folder) => {
        for (const entry of readdirSync(folder, { withFileTypes: true })) {
            if (entry.isDirectory()) {
                walk(join(folder, entry.name));
            } else {
                bytes += statSync(join(folder, entry.name)).size;
                files += 1;
            }
        }
    };
    walk(Folder);
    figures.weightBytes = bytes;
    figures.files = files;
    assert.ok(readdirSync(Folder).includes("nfo_compile.wasm"), "the folder has the compiler");
});

test("nothing was asked of any host but the page's own, and no script failed", async () => {
    await maker?.page.context().close();
    assert.deepEqual(refused, [], "requests to other hosts");
    assert.deepEqual(sessions.flatMap((session) => session.errors), [], "errors in the page's scripts");
});
