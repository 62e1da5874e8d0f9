// The DOSBox-X end-to-end suite: the scenarios of the DOSBox suite
// (tests/dosbox/scenarios) played on DOSBox-X, compiled to WebAssembly and
// run headless in Node, and compared by that suite's tool (dosbox_screens)
// with the simulated PC; then what DOSBox 0.74 cannot show: a true
// Ctrl-Break, the viewer on processors older than a 386, the split screen
// on more than one VGA type.
//
// Each machine type is calibrated with CALIBRAT.EXE (its glyphs, palette,
// the ninth dot column, the keyboard bytes). Each run leaves a directory
// under --work with, per scenario, the captures named after its checks (8-dot
// pictures, folded from DOSBox-X's 720x400), frames.rec (every frame),
// driver.log and drive C: (c/).
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { parseArgs } from "node:util";

import { Machine, loadEmulators } from "./dosbox_x.mjs";
import { Columns, EightDotWidth, NineDotWidth, TextHeight, checkNinthColumns, foldFrame, ninthColumns, pngOf }
    from "./frames.mjs";
import { measureCalibration, readLayout } from "../web/calibration.mjs";
import { decodeRow, rowText } from "../web/cells.mjs";

const { values: args } = parseArgs({
    options: {
        viewer: { type: "string" }, calibration: { type: "string" }, screens: { type: "string" },
        scenarios: { type: "string" }, work: { type: "string" }, "node-modules": { type: "string" },
        layout: { type: "string" }, only: { type: "string", multiple: true },
        programs: { type: "string", multiple: true },
    },
});
for (const name of ["viewer", "calibration", "screens", "scenarios", "work", "node-modules", "layout"]) {
    if (!args[name]) {
        console.log(`FAIL: --${name} is not given; run the suite through CTest (ctest -R dosbox_x_end_to_end)`);
        process.exit(1);
    }
}
for (const path of [args.viewer, args.calibration, args.screens]) {
    if (!existsSync(path)) {
        console.log(`FAIL: ${path} is missing; build the project first`);
        process.exit(1);
    }
}

// The VGA machine types compared: DOSBox-X's default and a plain VGA.
const Machines = ["svga_s3", "vgaonly"];
// Scenarios played on every machine type; the others on the first only.
const EveryMachine = ["01_start_up", "03_held_down"];
// The first frames DOSBox-X draws after Enter kept as the first view's
// captures: the shell's, the start-up's and the first view among them.
const FirstViewCaptures = 12;
// DOSBox-X draws each scan line from text memory as it is at that moment,
// as a VGA does.
const BandLines = 1;
const KeptRuns = 3;
// DOSBox-X's processors older than a 386.
const OlderProcessors = ["286", "8086"];
// What the viewer prints on a processor older than a 386.
const RefusalLine = "TOLV_NFO needs a 386 or later processor.";

// Runs the viewer and writes its exit code, 0, 1 or more, to RESULT.TXT.
const ExitBat = ["@echo off", "TOLV_NFO.EXE", "if errorlevel 2 goto more", "if errorlevel 1 goto one",
    "echo exit code 0>RESULT.TXT", "goto end", ":one", "echo exit code 1>RESULT.TXT", "goto end",
    ":more", "echo exit code 2 or more>RESULT.TXT", ":end", ""].join("\r\n");

const emulators = loadEmulators(args["node-modules"]);
const Version = emulators.version.split(" ")[0];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const results = [];
const differences = new Set();
const timings = {};

function tool(...words) {
    return spawnSync(args.screens, words, { encoding: "utf8", timeout: 600000, maxBuffer: 64 << 20 });
}

// The comparison tool names its emulator DOSBox; here it is DOSBox-X.
function relabel(text) {
    return text.replace(/DOSBox(?!-X| 0\.74)/g, "DOSBox-X");
}

function record(name, passed, seconds, output) {
    results.push({ name, passed, seconds });
    for (const line of output.split("\n")) {
        if (line.startsWith("  DIFFERS")) {
            differences.add(line.trim().slice("DIFFERS".length).trim());
        }
        const match = line.match(/^\s*timing\s+(\S+)\s+(\S+)/);
        if (match) {
            (timings[match[1]] ??= []).push(Number(match[2]));
        }
    }
}

// Drive C: the viewer (the build's, or `viewer`, a scenario's own viewer
// file) as `viewerName`, the calibration program, the batch file and the
// suite's programs.
function files(viewer, viewerName = "TOLV_NFO.EXE", ...extra) {
    const runv = readFileSync(new URL("../dosbox/RUNV.BAT", import.meta.url), "latin1");
    return [
        { path: viewerName, contents: new Uint8Array(readFileSync(viewer ?? args.viewer)) },
        { path: "CALIBRAT.EXE", contents: new Uint8Array(readFileSync(args.calibration)) },
        // The DOSBox suite's batch file for "launch runv", starting the viewer by its name.
        { path: "RUNV.BAT", contents: new Uint8Array(Buffer.from(runv.replaceAll("TOLV_NFO.EXE", viewerName), "latin1")) },
        ...(args.programs ?? []).map((path) => ({ path: basename(path), contents: new Uint8Array(readFileSync(path)) })),
        ...extra,
    ];
}

// One machine with its log: "SECONDS EVENT WORDS" a line, the DOSBox
// suite's driver.log.
class Session {
    constructor(directory) {
        this.dir = directory;
        mkdirSync(join(directory, "c"), { recursive: true });
        this.lines = [];
        this.started = performance.now();
        this.later = [];  // [name, frame] captures to write after the recording
    }

    log(event, words = "") {
        this.lines.push(`${((performance.now() - this.started) / 1000).toFixed(4)} ${event} ${words}`);
    }

    async start(settings, extraFiles = [], viewer = undefined, viewerName = "TOLV_NFO.EXE") {
        this.machine = await Machine.start(emulators, settings, files(viewer, viewerName, ...extraFiles));
        this.log("dosbox-started", `${settings.machine} ${settings.cputype}`);
        // The boot screen first (640x480), then the DOS prompt in text mode.
        await this.machine.stable("the DOS prompt");
    }

    // NAME.png, the frame folded to 8 dots, and NAME.ninth.png, the ninth
    // dot of each character (tests/dosbox/ninth_column.h).
    capture(name, frame = this.machine.last) {
        const folded = foldFrame(frame.rgb);
        writeFileSync(join(this.dir, `${name}.png`), pngOf(EightDotWidth, TextHeight, folded));
        writeFileSync(join(this.dir, `${name}.ninth.png`), pngOf(Columns, TextHeight, ninthColumns(frame.rgb)));
        this.log("capture", `${name} ${((frame.time - this.started) / 1000).toFixed(4)}`);
        return folded;
    }

    async stable(name) {
        const frame = await this.machine.stable(name);
        this.capture(name, frame);
        this.log("stable", name);
        return frame;
    }

    async copyDrive(name) {
        const contents = await this.machine.readFile(name);
        if (contents !== null) {
            writeFileSync(join(this.dir, "c", name), contents);
        }
        return contents;
    }

    async stop() {
        writeFileSync(join(this.dir, "driver.log"), this.lines.join("\n") + "\n");
        await this.machine?.stop();
    }
}

// Plays the tool's plan (tests/dosbox/driver_plan.h, which says why each
// suite has a player of its own): each action
// at its time from the launch's Enter. The time DOSBox-X takes to keep
// still for a capture is added to the times of all that follows.
async function play(session, plan) {
    const machine = session.machine;
    let launched = null;
    let afterLaunch = [];
    for (const line of plan.split("\n").filter((text) => text !== "")) {
        const [at, action, ...rest] = line.split(" ");
        const words = rest.join(" ");
        if (launched !== null) {
            const delay = launched + Number(at) * 1000 - performance.now();
            if (delay > 0) {
                await sleep(delay);
            } else if (action !== "stable" && action !== "shell" && delay < -5) {
                session.log("late", `${(-delay / 1000).toFixed(4)} ${action}`);
            }
        }
        if (action === "launch") {
            await machine.type(words);
            afterLaunch = [];
            machine.watchers.push((frame) => {
                if (afterLaunch.length < FirstViewCaptures && frame.width === NineDotWidth) {
                    afterLaunch.push(frame);
                }
            });
            machine.tap("Return");
            launched = performance.now();
            session.log("launch", words);
        } else if (action === "first-view") {
            // Every frame is at hand: the first ones DOSBox-X drew after
            // Enter, the prompt's among them.
            const deadline = performance.now() + 1500;
            while (afterLaunch.length < FirstViewCaptures && performance.now() < deadline) {
                await sleep(10);
            }
            // Written once the recording has ended: encoding a dozen
            // pictures here would hold up the frames of the slide-in,
            // which are numbered from the time they arrive.
            const kept = afterLaunch.length > 0 ? afterLaunch.slice() : [machine.last];
            kept.forEach((frame, i) => session.later.push([`${words}.${i + 1}`, frame]));
        } else if (action === "key") {
            machine.tap(words);
            session.log("key", words);
        } else if (action === "keydown") {
            machine.keyDown(words);
            session.log("keydown", words);
        } else if (action === "keyup") {
            machine.keyUp(words);
            session.log("keyup", words);
        } else if (action === "type") {
            const [every, ...text] = rest;
            await machine.type(text.join(" "), Number(every));
            session.log("type", text.join(" "));
        } else if (action === "burst") {
            // Taps at their offsets in seconds from the burst's start:
            // "OFFSET NAME OFFSET NAME ...".
            const started = performance.now();
            for (let i = 0; i + 1 < rest.length; i += 2) {
                const delay = started + Number(rest[i]) * 1000 - performance.now();
                if (delay > 0) {
                    await sleep(delay);
                }
                machine.tap(rest[i + 1]);
            }
            session.log("burst");
        } else if (action === "stable") {
            await session.stable(words);
            launched = performance.now() - Number(at) * 1000;
        } else if (action === "shell") {
            await machine.type(words);
            machine.tap("Return");
            session.log("shell", words);
        } else if (action === "end" || action === "viewer-file") {
            // nothing: the recording goes on a little longer; the viewer
            // file is on drive C: from the start
        } else {
            throw new Error(`unknown action in the plan: ${line}`);
        }
    }
}

// The folded picture as the web test's cell reader takes it.
function rgbaOf(rgb) {
    const data = new Uint8Array(EightDotWidth * TextHeight * 4);
    for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
        data.set(rgb.subarray(from, from + 3), to);
        data[to + 3] = 255;
    }
    return { width: EightDotWidth, height: TextHeight, data };
}

// The calibration of the machine type last calibrated, for reading the
// shell's screens (tests/web/cells.mjs).
let screenCalibration = null;

// The 25 rows of a plain text screen, trailing blanks dropped.
function screenRows(rgb) {
    const frame = rgbaOf(rgb);
    const rows = [];
    for (let row = 0; row < 25; ++row) {
        rows.push(rowText(decodeRow(frame, screenCalibration, row * 16)).trimEnd());
    }
    return rows;
}

async function calibrate(runDirectory, machineType) {
    const started = performance.now();
    const directory = join(runDirectory, `00-calibration-${machineType}`);
    const session = new Session(directory);
    const table = join(directory, "screen-table.txt");
    let probeOutput = "";
    let passed = false;
    try {
        await session.start({ machine: machineType, cputype: "386" });
        await session.machine.type("calibrat");
        session.machine.tap("Return");
        const frame = await session.stable("calibration");
        const layout = readLayout(args.layout);
        screenCalibration = measureCalibration(rgbaOf(foldFrame(frame.rgb)), layout);
        for (const name of ["BreakCallsRow", "BreakCallsColumn"]) {
            if (!(name in layout)) {
                throw new Error(`${args.layout} has no ${name}`);
            }
        }
        const stretched = checkNinthColumns(frame.rgb, layout);
        writeFileSync(join(directory, "calibration-9dot.png"), pngOf(NineDotWidth, TextHeight, frame.rgb));
        const measured = tool("calibrate", join(directory, "calibration.png"), `X ${Version} ${machineType}`, table);
        if (measured.status !== 0) {
            throw new Error(`measuring the glyph and palette table: ${(measured.stderr || measured.stdout).trim()}`);
        }
        const keys = tool("probe-keys").stdout.split("\n").filter((name) => name !== "");
        for (const key of keys) {
            session.machine.tap(key);
            await sleep(100);
        }
        await sleep(300);
        const keysShown = session.capture("keys");
        session.machine.tap("Escape");
        const breakCalls = screenRows(keysShown)[layout.BreakCallsRow].slice(layout.BreakCallsColumn).trim();
        const controlBreaks = keys.filter((key) => key === "ctrl+Break").length;
        const probe = tool("keys", table, join(directory, "keys.png"));
        if (probe.status === 2) {
            throw new Error(`the key probe: ${probe.stderr.trim()}`);
        }
        probeOutput = relabel(probe.stdout);
        console.log(`calibration and keys (DOSBox-X ${Version}, machine ${machineType}): ${directory}`);
        console.log(relabel(measured.stdout).split("\n").filter((line) => line).map((line) => `  ok      ${line}`).join("\n"));
        console.log(`  ok      the ninth dot column: the line-drawing codes C0h-DFh repeat their eighth ` +
            `(${stretched} of them reach it), every other code shows its background there`);
        console.log(probeOutput.trimEnd());
        const breaksSeen = /^[0-9A-F]{4}$/.test(breakCalls) ? parseInt(breakCalls, 16) : NaN;
        if (breaksSeen !== controlBreaks) {
            console.log(`  FAIL    interrupt 1Bh: the calibration program counted "${breakCalls}" calls for the ` +
                `${controlBreaks} Ctrl+Break tapped`);
        } else {
            console.log(`  ok      interrupt 1Bh was called ${breaksSeen} time(s) for the ${controlBreaks} Ctrl+Break ` +
                "tapped: a true Ctrl-Break, held off by a handler of the program's own as the viewer holds it");
        }
        passed = probe.status === 0 && breaksSeen === controlBreaks;
    } catch (error) {
        console.log(`  FAIL    calibration on ${machineType}: ${error.message}`);
    } finally {
        await session.stop();
    }
    record(`calibration and keys ${machineType}`, passed, (performance.now() - started) / 1000, probeOutput);
    return passed ? table : null;
}

async function scenario(runDirectory, table, path, machineType) {
    const name = basename(path, ".scn");
    const label = machineType === Machines[0] ? name : `${name} on ${machineType}`;
    const started = performance.now();
    const directory = join(runDirectory, machineType === Machines[0] ? name : `${name}-${machineType}`);
    const plan = tool("plan", path);
    if (plan.status !== 0) {
        console.log(`  FAIL    ${plan.stderr.trim()}`);
        record(label, false, 0, "");
        return;
    }
    const session = new Session(directory);
    // A viewer file of the scenario's own runs as TOLV_NFO.EXE; the check
    // reads what it carries from the copy under its own name on drive C:.
    const viewerLine = plan.stdout.split("\n").find((line) => line.split(" ")[1] === "viewer-file")?.split(" ");
    const viewerName = viewerLine?.[2];
    const runName = viewerLine?.[3] ?? "TOLV_NFO.EXE";
    const viewer = viewerName && (args.programs ?? []).find((program) => basename(program) === viewerName);
    if (viewerName && !viewer) {
        console.log(`  FAIL    the viewer file ${viewerName} is not one of the suite's programs`);
        record(label, false, 0, "");
        return;
    }
    if (viewer) writeFileSync(join(directory, "c", viewerName), readFileSync(viewer));
    let output = "";
    let passed = false;
    try {
        await session.start({ machine: machineType, cputype: "386" }, [], viewer, runName);
        session.machine.startRecording();
        session.log("video-start");
        await play(session, plan.stdout);
        await sleep(300);
        const written = await session.machine.stopRecording(join(directory, "frames.rec"));
        session.log("video-stop", `${written.pictures} pictures ${written.frames} frames`);
        for (const [name, frame] of session.later) {
            session.capture(name, frame);
        }
        // The plan's end names the files on drive C: the checks read.
        const endLine = plan.stdout.split("\n").find((line) => line.split(" ")[1] === "end") ?? "";
        for (const file of endLine.split(" ").slice(2)) {
            await session.copyDrive(file);
        }
        await session.stop();
        const check = tool("check", table, path, directory, String(BandLines));
        output = relabel(check.stdout);
        console.log(machineType === Machines[0] ? output.trimEnd() : output.trimEnd().replace(/^scenario (\S+)/, `scenario $1 on ${machineType}`));
        if (check.stderr.trim()) {
            console.log(`  FAIL    ${relabel(check.stderr.trim())}`);
        }
        passed = check.status === 0;
    } catch (error) {
        console.log(`scenario ${label}\n  FAIL    ${error.message}`);
        await session.stop();
    }
    const seconds = (performance.now() - started) / 1000;
    console.log(`  (${seconds.toFixed(1)} s; files in ${directory})`);
    record(label, passed, seconds, output);
}

// The viewer on a processor older than a 386: its one-line refusal under
// the command, then the prompt, and exit code 1, through a batch file that
// writes the exit code to RESULT.TXT.
async function olderProcessor(runDirectory, machineType, cputype) {
    const label = `the viewer on ${cputype === "8086" ? "an" : "a"} ${cputype}`;
    const started = performance.now();
    const directory = join(runDirectory, `cpu-${cputype}`);
    const session = new Session(directory);
    let passed = false;
    console.log(`${label} (DOSBox-X cputype=${cputype}, machine ${machineType}): ${directory}`);
    try {
        await session.start({ machine: machineType, cputype }, [{ path: "RUNX.BAT", contents: new TextEncoder().encode(ExitBat) }]);
        await session.machine.type("runx");
        session.machine.tap("Return");
        const deadline = performance.now() + 10000;
        let result = null;
        while (result === null && performance.now() < deadline) {
            await sleep(200);
            result = await session.copyDrive("RESULT.TXT");
        }
        const frame = await session.stable("after");
        const rows = screenRows(foldFrame(frame.rgb));
        const shown = rows.map((text, i) => `row ${i + 1}: ${text}`).filter((line) => !line.endsWith(": "));
        const commandRow = rows.findIndex((text) => text.toUpperCase().endsWith(">RUNX"));
        const text = result === null ? null : new TextDecoder().decode(result).trim();
        if (result === null) {
            console.log(`  FAIL    the batch file wrote no RESULT.TXT within 10 s: the viewer did not end; the screen reads:\n` +
                shown.map((line) => `          ${line}`).join("\n"));
        } else if (text !== "exit code 1") {
            console.log(`  FAIL    RESULT.TXT reads "${text}", not "exit code 1"`);
        } else if (commandRow < 0 || rows[commandRow + 1] !== RefusalLine ||
                   rows.slice(commandRow + 2).some((line) => line !== "" && !/^C:\\>/.test(line))) {
            console.log(`  FAIL    the row under the command should read "${RefusalLine}" with nothing else but ` +
                `the prompt after it; the screen reads:\n${shown.map((line) => `          ${line}`).join("\n")}`);
        } else {
            console.log(`  ok      row ${commandRow + 2} reads "${RefusalLine}", and the exit code is 1`);
            passed = true;
        }
    } catch (error) {
        console.log(`  FAIL    ${error.message}`);
    } finally {
        await session.stop();
    }
    record(label, passed, (performance.now() - started) / 1000, "");
}

// The codes whose glyphs two measured tables ("glyph XX ROWS" lines) draw
// differently.
function glyphsThatDiffer(first, second) {
    const glyphs = (path) => new Map(readFileSync(path, "utf8").split("\n")
        .filter((line) => line.startsWith("glyph ")).map((line) => line.split(" ").slice(1)));
    const a = glyphs(first);
    const b = glyphs(second);
    return [...a.keys()].filter((code) => a.get(code) !== b.get(code));
}

async function main() {
    mkdirSync(args.work, { recursive: true });
    const runs = readdirSync(args.work).filter((name) => name.startsWith("run-")).sort();
    for (const old of runs.slice(0, Math.max(0, runs.length - KeptRuns))) {
        rmSync(join(args.work, old), { recursive: true, force: true });
    }
    const stamp = new Date().toISOString().replace(/[-:]/g, "").replace("T", "-").slice(0, 15);
    const runDirectory = mkdtempSync(join(args.work, `run-${stamp}-`));
    let scenarios = readdirSync(args.scenarios).filter((name) => name.endsWith(".scn")).sort()
        .map((name) => join(args.scenarios, name));
    if (args.only) {
        scenarios = scenarios.filter((path) => args.only.some((part) => basename(path).includes(part)));
    }
    const started = performance.now();
    const tables = [];
    for (const machineType of Machines) {
        const table = await calibrate(runDirectory, machineType);
        tables.push(table);
        if (table === null) {
            continue;
        }
        for (const path of scenarios) {
            if (machineType === Machines[0] || EveryMachine.includes(basename(path, ".scn"))) {
                await scenario(runDirectory, table, path, machineType);
            }
        }
        if (machineType === Machines[0] && !args.only) {
            for (const cputype of OlderProcessors) {
                await olderProcessor(runDirectory, machineType, cputype);
            }
        }
    }
    const total = (performance.now() - started) / 1000;
    const fontsDiffer = tables.every((table) => table !== null) ? glyphsThatDiffer(tables[0], tables[1]) : null;
    console.log(`\nsummary (run directory ${runDirectory})`);
    for (const { name, passed, seconds } of results) {
        console.log(`  ${passed ? "ok  " : "FAIL"} ${name.padEnd(40)} ${seconds.toFixed(1).padStart(5)} s`);
    }
    for (const [key, values] of Object.entries(timings).sort()) {
        console.log(`  ${key.padEnd(22)} ${Math.min(...values)}-${Math.max(...values)} over ${values.length} measurements`);
    }
    for (const difference of differences) {
        console.log(`  known DOSBox-X difference: ${difference}`);
    }
    if (fontsDiffer !== null) {
        console.log(`  the fonts of ${Machines.join(" and ")} differ in ${fontsDiffer.length} glyphs: ` +
            `${fontsDiffer.join(" ")}`);
    }
    console.log(`  whole suite ${total.toFixed(1)} s`);
    return results.length > 0 && results.every((result) => result.passed) ? 0 : 1;
}

main().then((code) => process.exit(code), (error) => {
    console.log(`FAIL: ${error.stack ?? error}`);
    process.exit(1);
});
