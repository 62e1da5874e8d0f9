// DOSBox-X, compiled to WebAssembly (the npm package "emulators"), run
// headless in Node: one machine with drive C: holding the given files,
// every frame it draws taken from its frame events, keys sent as key down
// and key up events.
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { Worker } from "node:worker_threads";

import { EightDotWidth, NineDotWidth, TextHeight, foldFrame } from "./frames.mjs";

// The runtime's own key codes for the keys the scenarios use, by the X key
// names of the scenario plans (tests/dosbox/scenario_keys.cpp).
const KeyCodes = {
    Escape: 256, Return: 257, Right: 262, Left: 263, Down: 264, Up: 265, Prior: 266, Next: 267, Home: 268, End: 269,
    Break: 284, space: 32,
};
for (let letter = 0; letter < 26; ++letter) {
    KeyCodes[String.fromCharCode(97 + letter)] = 65 + letter;
}
for (let digit = 0; digit < 10; ++digit) {
    KeyCodes[String(digit)] = 48 + digit;
}
const Control = 341;
const Shift = 340;
// Characters typed at the prompt: the key and whether Shift is held.
const Typed = {
    " ": [32, false], "/": [47, false], ".": [46, false], "\\": [92, false], "-": [45, false], "_": [45, true],
    ">": [46, true], "<": [44, true], ":": [59, true],
};

// The key codes of one X key name, modifiers first: "Down", "ctrl+c".
export function keyCodesOf(name) {
    const parts = name.split("+");
    const codes = [];
    for (const part of parts.slice(0, -1)) {
        if (part.toLowerCase() !== "ctrl") {
            throw new Error(`the key "${name}": only ctrl is known as a modifier`);
        }
        codes.push(Control);
    }
    const key = parts[parts.length - 1];
    const code = KeyCodes[key] ?? KeyCodes[key.toLowerCase()];
    if (code === undefined) {
        throw new Error(`the key "${name}" has no DOSBox-X key code here`);
    }
    codes.push(code);
    return codes;
}

function typedCodes(character) {
    const lower = character.toLowerCase();
    if (KeyCodes[lower] !== undefined && lower.length === 1) {
        return { code: KeyCodes[lower], shift: character !== lower };
    }
    const typed = Typed[character];
    if (typed === undefined) {
        throw new Error(`the character ${JSON.stringify(character)} cannot be typed here`);
    }
    return { code: typed[0], shift: typed[1] };
}

export function loadEmulators(nodeModules) {
    const require = createRequire(import.meta.url);
    const dist = resolve(nodeModules, "emulators", "dist");
    require(join(dist, "emulators.js"));
    const emulators = globalThis.emulators;
    if (!emulators || typeof emulators.dosboxXNode !== "function") {
        throw new Error(`${dist}/emulators.js does not provide dosboxXNode`);
    }
    emulators.pathPrefix = `${dist}/`;
    return emulators;
}

// The dosbox.conf of a machine: `machine` a VGA type of DOSBox-X, `cputype`
// its processor, the autoexec lines after drive C: is mounted.
// The speed is lower than the DOSBox suite's, for the same reason: only
// while a row move (about 1,900 instructions) takes longer than a tap's make
// code stays in port 60h does a tap move one row wherever in the frame it
// comes. DOSBox-X keeps it there longer than DOSBox does: about one tap in
// 300 still moved two rows at 3000 cycles (0.6 ms a move), about one in 50
// at 20000; at 1500 a move takes 1.3 ms.
export function configOf({ machine, cputype, autoexec = [] }) {
    return [
        "[sdl]", "autolock=false",
        "[dosbox]", `machine=${machine}`, "memsize=1",
        "[render]", "frameskip=0", "aspect=false",
        "[cpu]", "core=normal", `cputype=${cputype}`, "cycles=fixed 1500",
        "[mixer]", "nosound=true",
        "[speaker]", "pcspeaker=false", "tandy=off",
        "[sblaster]", "sbtype=none",
        "[gus]", "gus=false",
        "[joystick]", "joysticktype=none",
        "[serial]", "serial1=disabled", "serial2=disabled",
        "[dos]", "xms=false", "ems=false", "umb=false",
        "[autoexec]", "@echo off", "mount c .", "c:", "@echo on", ...autoexec, "",
    ].join("\n");
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Machine {
    // Starts DOSBox-X with `files` ({path, contents}) on drive C:.
    static async start(emulators, settings, files, log) {
        const machine = new Machine(log);
        const config = { dosboxConf: configOf(settings), jsdosConf: { version: emulators.version.split(" ")[0] } };
        machine.ci = await emulators.dosboxXNode([config, ...files]);
        machine.startedAt = performance.now();
        const events = machine.ci.events();
        events.onFrame((rgb) => machine.onFrame(rgb));
        events.onExit(() => { machine.exited = true; });
        return machine;
    }

    constructor(log) {
        this.log = log;
        this.last = null;       // {rgb, width, height, time, number}
        this.frames = 0;
        this.recorder = null;
        this.watchers = [];
        this.exited = false;
    }

    onFrame(rgb) {
        if (rgb === null) {
            return;
        }
        const time = performance.now();
        const width = this.ci.width();
        const height = this.ci.height();
        this.frames += 1;
        this.last = { rgb: new Uint8Array(rgb), width, height, time, number: this.frames };
        if (this.recorder !== null && width === NineDotWidth && height === TextHeight) {
            const copy = new Uint8Array(rgb);
            this.recorder.postMessage({ kind: "frame", time, rgb: copy.buffer }, [copy.buffer]);
        }
        for (const watcher of this.watchers) {
            watcher(this.last);
        }
    }

    // Calls `watcher` with each frame from now on until it returns true.
    watch(watcher) {
        return new Promise((resolve) => {
            const wrapped = (frame) => {
                if (watcher(frame)) {
                    this.watchers.splice(this.watchers.indexOf(wrapped), 1);
                    resolve(frame);
                }
            };
            this.watchers.push(wrapped);
        });
    }

    // The picture shown now, folded to 8 dots, or null before DOSBox-X
    // shows text mode 3 with 9-dot characters.
    screen() {
        const frame = this.last;
        if (frame === null || frame.width !== NineDotWidth || frame.height !== TextHeight) {
            return null;
        }
        return foldFrame(frame.rgb);
    }

    // Waits until two looks `gapMs` apart see the same 720x400 picture and
    // returns that frame ({rgb, width, height, time, number}); throws after
    // `timeoutMs`.
    async stable(what, { gapMs = 150, timeoutMs = 20000 } = {}) {
        const deadline = performance.now() + timeoutMs;
        let before = null;
        while (performance.now() < deadline) {
            const frame = this.last;
            if (frame !== null && before !== null && frame.width === NineDotWidth && frame.height === TextHeight &&
                (frame === before || Buffer.compare(Buffer.from(frame.rgb), Buffer.from(before.rgb)) === 0)) {
                return frame;
            }
            before = frame;
            await sleep(gapMs);
        }
        const size = this.last ? `${this.last.width}x${this.last.height}` : "no frame";
        throw new Error(`DOSBox-X's screen did not keep still for ${timeoutMs / 1000} s (${what}; last frame ${size})`);
    }

    keyDown(name) {
        for (const code of keyCodesOf(name)) {
            this.ci.sendKeyEvent(code, true);
        }
    }

    // Lets the keys of `name` go in the order they went down, Ctrl first,
    // as xdotool does (and the simulated keyboard's taps, TapLikeXdotool).
    keyUp(name) {
        for (const code of keyCodesOf(name)) {
            this.ci.sendKeyEvent(code, false);
        }
    }

    // A tap: every key of `name` goes down and comes up again at once, as
    // "xdotool key --delay 0" does.
    tap(name) {
        this.keyDown(name);
        this.keyUp(name);
    }

    // Types `text`, a key every `everyMs`.
    async type(text, everyMs = 40) {
        for (const character of text) {
            const { code, shift } = typedCodes(character);
            if (shift) {
                this.ci.sendKeyEvent(Shift, true);
            }
            this.ci.sendKeyEvent(code, true);
            this.ci.sendKeyEvent(code, false);
            if (shift) {
                this.ci.sendKeyEvent(Shift, false);
            }
            await sleep(everyMs);
        }
    }

    // From now on every 720x400 frame goes into a frame record at `path`.
    startRecording() {
        this.recorder = new Worker(new URL("./frame_record_worker.mjs", import.meta.url));
        if (this.last !== null && this.last.width === NineDotWidth && this.last.height === TextHeight) {
            const copy = new Uint8Array(this.last.rgb);
            this.recorder.postMessage({ kind: "frame", time: performance.now(), rgb: copy.buffer }, [copy.buffer]);
        }
    }

    // Ends the recording and writes it: {pictures, frames}.
    async stopRecording(path) {
        const recorder = this.recorder;
        this.recorder = null;
        const answer = new Promise((resolve) => recorder.once("message", resolve));
        recorder.postMessage({ kind: "finish", path, endTime: performance.now() });
        const result = await answer;
        await recorder.terminate();
        if (result.error) {
            throw new Error(`DOSBox-X's frames: ${result.error}`);
        }
        return result;
    }

    // The file `name` on drive C:, or null when DOS wrote none. The drive is
    // listed first: reading a name that does not exist yet would make the
    // runtime refuse that name for good.
    async readFile(name) {
        const tree = await this.ci.fsTree();
        const found = (tree.nodes ?? []).find((node) => node.nodes === null && node.name.toUpperCase() === name.toUpperCase());
        return found ? this.ci.fsReadFile(found.name) : null;
    }

    async stop() {
        if (this.recorder !== null) {
            await this.recorder.terminate();
            this.recorder = null;
        }
        if (!this.exited) {
            await this.ci.exit();
        }
    }
}

export { EightDotWidth, TextHeight };
