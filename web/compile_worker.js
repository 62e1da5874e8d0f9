// The compiler of the page that makes a viewer, in a worker of its own, so
// that the page answers while a document compiles: nfo_compile itself,
// compiled to WebAssembly (nfo_compile.js), run on files in the module's
// memory.
//
// A request {id, files, args, outputs} runs nfo_compile with `args` in a
// new folder that holds `files` ({path, bytes}); the answer {id, status,
// report, faults, written} gives its exit status, report and faults, and
// the bytes of each of `outputs` (paths from that folder) it wrote, or
// {id, error} if the module stopped. Requests are answered in turn.
//
// The page starts it from a blob that sets `pageFolder` (the page's folder,
// where nfo_compile.js and .wasm are) and imports this script, so that the
// page's own security policy covers the compiler too.
"use strict";

/* global pageFolder */
importScripts(new URL("nfo_compile.js", pageFolder).href);

// One instance of the module serves every run; each run gets a folder of
// its own, removed afterwards. A module that stopped (it cannot be used
// again) is replaced on the next run.
let compiler = null;
let runs = 0;

async function loadCompiler() {
    if (compiler === null) {
        const output = { report: [], faults: [] };
        const module = await NfoCompile({
            locateFile: (name) => new URL(name, pageFolder).href,
            print: (line) => output.report.push(line),
            printErr: (line) => output.faults.push(line),
        });
        compiler = { module, output };
    }
    return compiler;
}

// Removes the folder `path` of the module's files and all in it.
function removeTree(FS, path) {
    for (const name of FS.readdir(path)) {
        if (name === "." || name === "..") {
            continue;
        }
        const inner = `${path}/${name}`;
        if (FS.isDir(FS.stat(inner).mode)) {
            removeTree(FS, inner);
        } else {
            FS.unlink(inner);
        }
    }
    FS.rmdir(path);
}

// Makes the folders on the way to `path`, a file's path in the module.
function makeFolders(FS, path) {
    const parts = path.split("/").slice(0, -1);
    for (let i = 1; i <= parts.length; ++i) {
        const folder = parts.slice(0, i).join("/");
        if (folder !== "" && folder !== ".." && !FS.analyzePath(folder).exists) {
            FS.mkdir(folder);
        }
    }
}

// The run: its folder is /runN, the files are in /runN/in, where the
// compiler runs, so that what it writes to ../NAME never meets a file it
// reads.
async function run({ files, args, outputs }) {
    const { module, output } = await loadCompiler();
    const FS = module.FS;
    const folder = `/run${++runs}`;
    FS.mkdir(folder);
    FS.mkdir(`${folder}/in`);
    FS.chdir(`${folder}/in`);
    output.report.length = 0;
    output.faults.length = 0;
    try {
        for (const file of files) {
            makeFolders(FS, file.path);
            FS.writeFile(file.path, file.bytes);
        }
        const status = module.callMain(args);
        const written = {};
        for (const name of outputs) {
            if (FS.analyzePath(name).exists) {
                written[name] = FS.readFile(name);
            }
        }
        return { status, report: output.report.join("\n"), faults: output.faults.join("\n"), written };
    } catch (error) {
        compiler = null;
        throw new Error(`The compiler stopped: ${error.message ?? error}`);
    } finally {
        if (compiler !== null) {
            FS.chdir("/");
            removeTree(FS, folder);
        }
    }
}

let queue = Promise.resolve();

self.onmessage = ({ data }) => {
    queue = queue.then(() => run(data)).then(
        (result) => self.postMessage({ id: data.id, ...result },
            Object.values(result.written).map((bytes) => bytes.buffer)),
        (error) => self.postMessage({ id: data.id, error: String(error.message ?? error) }));
};
