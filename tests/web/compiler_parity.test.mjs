// The compiler the web page runs (nfo_compile compiled to WebAssembly) and
// the build's nfo_compile, given the same files and the same command line:
// the same exit status, the same report and faults, the same bytes in
// every file written.
//
// Run by CTest (web_compiler_parity), which sets TOLV_WEB_FOLDER (the web
// folder with nfo_compile.js and .wasm), TOLV_NFO_COMPILE (the build's
// nfo_compile) and TOLV_PROJECT_DOCUMENT (the project's document source).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { blinkingDocument, brokenDocument, pageDocuments } from "./documents.mjs";
import { requireEnvironment } from "./test_prerequisites.mjs";
import { runInFolder } from "./tool_run.mjs";

const Environment = requireEnvironment("web_compiler_parity",
    ["TOLV_WEB_FOLDER", "TOLV_NFO_COMPILE", "TOLV_PROJECT_DOCUMENT"]);
const Folder = Environment.TOLV_WEB_FOLDER;
const Native = Environment.TOLV_NFO_COMPILE;

let work;
let wasm;
const output = { out: [], err: [] };

before(async () => {
    work = mkdtempSync(join(tmpdir(), "web_compiler_parity-"));
    const NfoCompile = createRequire(import.meta.url)(join(Folder, "nfo_compile.js"));
    wasm = await NfoCompile({
        wasmBinary: readFileSync(join(Folder, "nfo_compile.wasm")),
        print: (line) => output.out.push(line),
        printErr: (line) => output.err.push(line),
        // Each run's exit ends that run only (in Node the module would
        // otherwise take its status as the test's).
        quit: (status, exit) => { throw exit; },
    });
});

after(() => {
    if (work) {
        rmSync(work, { recursive: true, force: true });
    }
});

// Lines as the module's print hands them over: without their line ends.
function lines(text) {
    return text === "" ? [] : text.replace(/\n$/, "").split("\n");
}

let runs = 0;

// Runs both with `args` in a folder that holds `files` ({name, bytes});
// returns for each {status, out, err, files: {name: bytes}} of the files
// there afterwards.
function runBoth(files, args) {
    const ran = runInFolder(Native, join(work, `native-${++runs}`), files, args);
    const native = { status: ran.status, out: lines(ran.out), err: lines(ran.err), files: ran.written };

    const FS = wasm.FS;
    const memoryFolder = `/run${runs}`;
    FS.mkdir(memoryFolder);
    FS.chdir(memoryFolder);
    for (const { name, bytes } of files) {
        FS.writeFile(name, bytes);
    }
    output.out.length = 0;
    output.err.length = 0;
    const status = wasm.callMain(args);
    const page = { status, out: [...output.out], err: [...output.err], files: {} };
    for (const name of FS.readdir(".")) {
        if (name !== "." && name !== "..") {
            page.files[name] = Buffer.from(FS.readFile(name));
            FS.unlink(name);
        }
    }
    FS.chdir("/");
    FS.rmdir(memoryFolder);
    return { native, page };
}

function assertSame(files, args) {
    const { native, page } = runBoth(files, args);
    const what = `nfo_compile ${args.join(" ")}`;
    assert.equal(page.status, native.status, `${what}: exit status`);
    assert.deepEqual(page.out, native.out, `${what}: standard output`);
    assert.deepEqual(page.err, native.err, `${what}: standard error`);
    assert.deepEqual(Object.keys(page.files).sort(), Object.keys(native.files).sort(), `${what}: the files there`);
    for (const [name, bytes] of Object.entries(native.files)) {
        assert.ok(bytes.equals(page.files[name]), `${what}: ${name} differs (${bytes.length} bytes from the tool, ` +
            `${page.files[name].length} from the page's compiler)`);
    }
    return native;
}

const usage = () => spawnSync(Native, ["--help"]).stdout.toString();

test("the usage is the same", () => {
    assertSame([], ["--help"]);
});

test("every document of the page's test: the same viewer file, image and exports", () => {
    const makesExe = usage().includes("--exe=");
    for (const document of pageDocuments(process.env.TOLV_PROJECT_DOCUMENT)) {
        const files = [document];
        if (makesExe) {
            const native = assertSame(files, ["--exe=TOLV_NFO.EXE", ...document.options, document.name]);
            assert.equal(native.status, 0, `${document.name}: the tool made no viewer`);
        }
        assertSame(files, [...document.options, document.name, "image.cpp", "image.bin"]);
        assertSame(files, ["--bin=out.bin", "--terminal=out.txt", ...document.options, document.name]);
    }
});

test("bit 7: kept unasked with one line, kept or folded alike", () => {
    const document = blinkingDocument();
    const output = usage().includes("--exe=") ? ["--exe=TOLV_NFO.EXE"] : [];
    const kept = assertSame([document], [...output, document.name, "image.cpp"]);
    assert.equal(kept.status, 0, "the blinking document was refused");
    for (const choice of lines(usage()).map((line) => /--blink=(\S+)/.exec(line)).filter(Boolean)) {
        assertSame([document], [...output, choice[0], document.name, "image.cpp"]);
    }
});

test("faults: the same messages, nothing written", () => {
    const broken = brokenDocument();
    for (const [files, args] of [
        [[broken], [broken.name, "image.cpp"]],
        [[], ["missing.ans", "image.cpp"]],
        [[broken], ["--blink=sometimes", broken.name]],
        [[broken], ["--format=pdf", broken.name]],
        [[broken], [broken.name, broken.name]],
    ]) {
        const native = assertSame(files, args);
        assert.notEqual(native.status, 0, `nfo_compile ${args.join(" ")} did not fail`);
    }
});

test("the page's compiler alone makes no PNG: --png is refused with a message, and nothing is written", () => {
    const [document] = pageDocuments(process.env.TOLV_PROJECT_DOCUMENT);
    const { native, page } = runBoth([document], ["--png=out.png", "--bin=out.bin", document.name]);
    assert.equal(native.status, 0, "the tool made no picture");
    assert.equal(page.status, 1, "the page's compiler did not refuse --png");
    assert.ok(page.err.some((line) => line.includes("PNG pictures are not made in the web page")),
        `what the page's compiler said: ${page.err.join(" | ")}`);
    assert.deepEqual(Object.keys(page.files), [document.name], "files the page's compiler left");
});
