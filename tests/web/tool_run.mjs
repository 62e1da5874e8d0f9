// Running the build's nfo_compile for a test: in a folder of its own that
// holds the given files, so that the tool's messages name them as the page
// names them.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// Runs `program` with `args` in the new folder `folder`, which first gets
// `files` ({name, bytes}); returns its exit status, standard output and
// error as text, and every file in the folder afterwards ({name: bytes}).
export function runInFolder(program, folder, files, args) {
    mkdirSync(folder);
    for (const { name, bytes } of files) {
        writeFileSync(join(folder, name), bytes);
    }
    const ran = spawnSync(program, args, { cwd: folder });
    if (ran.error) {
        throw new Error(`${program} could not be run: ${ran.error.message}`);
    }
    const written = {};
    for (const name of readdirSync(folder)) {
        written[name] = readFileSync(join(folder, name));
    }
    return { status: ran.status, out: ran.stdout.toString("utf8"), err: ran.stderr.toString("utf8"), written };
}
