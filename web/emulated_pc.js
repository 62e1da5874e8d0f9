// The emulated PC of the page: a DOS program in DOSBox compiled to
// WebAssembly (the "emulators" runtime, loaded before this script), its
// screen drawn on a canvas pixel for pixel, and the keyboard passed through
// as separate key presses and releases, so that a held key stays held on
// the emulated PC as it would on DOS.
//
// Defines `EmulatedPc`; the viewer page and the page that makes a viewer
// each run one.
"use strict";

// eslint-disable-next-line no-unused-vars
const EmulatedPc = (() => {
    // ------------------------------------------------------------ runtime
    // Each emulator ("dosbox" or "dosboxx") is compiled once, and its
    // worker's script fetched once, for every machine the page starts. The
    // page starts each machine's worker itself and speaks to it through the
    // runtime's own protocol (emulators.backend), so that the machine owns
    // its worker from the moment it exists and can end it in any state.
    const Engines = {
        dosbox: { wasm: "wdosbox.wasm", script: "wdosbox.js" },
        dosboxx: { wasm: "wdosbox-x.wasm", script: "wdosbox-x.js" },
    };
    const compiled = {};
    const scripts = {};
    let folder = null;

    // `cache[engine]`, made by `make` once; a failure is forgotten, so that
    // the next machine tries again.
    function once(cache, engine, make) {
        if (cache[engine] === undefined) {
            cache[engine] = make();
            cache[engine].catch(() => { delete cache[engine]; });
        }
        return cache[engine];
    }

    function fileUrl(name) {
        return new URL(name, folder ?? document.baseURI).href;
    }

    function compile(engine) {
        return once(compiled, engine, () => WebAssembly.compileStreaming(fetch(fileUrl(Engines[engine].wasm))));
    }

    // The worker's script, as a blob the page's own policy covers.
    function workerScript(engine) {
        return once(scripts, engine, async () => {
            const url = fileUrl(Engines[engine].script);
            const response = await fetch(url);
            if (!response.ok) {
                throw new Error(`${url} could not be loaded (HTTP ${response.status}).`);
            }
            return URL.createObjectURL(await response.blob());
        });
    }

    // Everything the runtime loads comes from the folder of the page.
    function useOwnFolder() {
        folder = new URL(".", document.baseURI).href;
        emulators.pathPrefix = folder;
    }

    // Compiling the emulator ("dosbox" or "dosboxx") and fetching its
    // worker's script may start before the program to run is known.
    function prepare(engine = "dosbox") {
        return Promise.all([compile(engine), workerScript(engine)]);
    }

    // One start's machine: what it waits for (the emulator compiled, its
    // script fetched), then its own worker, booting and running `files`.
    // end() ends it in whichever of these states it is, at once: a worker is
    // terminated, a wait is left.
    class Machine {
        constructor(engine) {
            this.engine = engine;
            this.worker = null;
            this.commands = null;  // the runtime's command interface, once it runs
            this.ended = false;
            this.endedPromise = new Promise((done) => { this.signalEnded = done; });
        }

        // `promise`, or undefined as soon as the machine is ended.
        until(promise) {
            return Promise.race([promise, this.endedPromise]);
        }

        // Resolves to the command interface once the machine runs `files`,
        // or to null if it was ended first.
        async boot(files) {
            const [wasmModule, script] = await this.until(prepare(this.engine)) ?? [];
            if (this.ended) {
                return null;
            }
            const worker = new Worker(script);
            this.worker = worker;
            let handler = null;
            const early = [];
            worker.onmessage = (event) => {
                const { name, props } = event.data ?? {};
                if (name === undefined) {
                    return;
                }
                if (handler === null) {
                    early.push([name, props]);
                } else {
                    handler(name, props);
                }
            };
            worker.onerror = (event) => {
                const report = handler ?? ((name, props) => early.push([name, props]));
                report("ws-err", { type: event.type, filename: event.filename, message: event.message });
            };
            const transport = {
                sessionId: `session-${Date.now()}`,
                net: null,
                sendMessageToServer: (name, props, transfer) => worker.postMessage({ name, props }, transfer ?? []),
                initMessageHandler: (given) => {
                    handler = given;
                    for (const [name, props] of early.splice(0)) {
                        handler(name, props);
                    }
                },
                exit: () => this.end(),
            };
            transport.sendMessageToServer("wc-install", { module: wasmModule, sessionId: transport.sessionId });
            const commands = await this.until(emulators.backend(files, transport));
            if (this.ended) {
                return null;
            }
            this.commands = commands;
            return commands;
        }

        end() {
            if (this.ended) {
                return;
            }
            this.ended = true;
            this.worker?.terminate();
            this.worker = null;
            this.signalEnded();
        }
    }

    // ------------------------------------------------------------ keys
    // Browser key names (KeyboardEvent.code) to the runtime's key codes:
    // the keys of a PC keyboard. Keys not named here stay with the browser.
    const KeyCodes = {
        Escape: 256, Enter: 257, Tab: 258, Backspace: 259, Insert: 260, Delete: 261,
        ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265,
        PageUp: 266, PageDown: 267, Home: 268, End: 269,
        CapsLock: 280, ScrollLock: 281, NumLock: 282,
        Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
        BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96,
        ShiftLeft: 340, ControlLeft: 341, AltLeft: 342, ShiftRight: 344, ControlRight: 345, AltRight: 346,
        NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333, NumpadAdd: 334, NumpadEnter: 335,
    };
    for (let letter = 65; letter <= 90; ++letter) {
        KeyCodes[`Key${String.fromCharCode(letter)}`] = letter;
    }
    for (let digit = 0; digit <= 9; ++digit) {
        KeyCodes[`Digit${digit}`] = 48 + digit;
    }
    // F1 to F10, as the PC keyboard had them; F11 and F12 stay with the
    // browser (full screen, its tools).
    for (let number = 1; number <= 10; ++number) {
        KeyCodes[`F${number}`] = 289 + number;
    }
    // The keypad's digit keys: with Num Lock off they act as the grey keys
    // (the browser names the key it acts as), with it on as digits.
    const KeypadKeys = {
        ArrowUp: 265, ArrowDown: 264, ArrowLeft: 263, ArrowRight: 262, PageUp: 266, PageDown: 267,
        Home: 268, End: 269, Insert: 260, Delete: 261,
    };
    const Modifiers = new Set(["ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight"]);
    // What the program at its closing screen waits for: a keystroke, which
    // Shift, Ctrl and Alt alone do not make. For them the page adds a tap
    // of the space bar.
    const SpaceCode = KeyCodes.Space;

    function keyCodeOf(event) {
        if (event.code.startsWith("Numpad") && !(event.code in KeyCodes)) {
            const digit = /^Numpad([0-9])$/.exec(event.code);
            if (KeypadKeys[event.key] !== undefined) {
                return KeypadKeys[event.key];
            }
            return digit ? 320 + Number(digit[1]) : event.code === "NumpadDecimal" ? 330 : undefined;
        }
        return KeyCodes[event.code];
    }

    // Keys typed into the page's own fields and buttons are theirs.
    function belongsToControl(target) {
        return target instanceof Element && target.closest("input, textarea, select, button, a, [role=button]") !== null;
    }

    // A key press passed on after loading lasts at least this long, so that
    // a program that samples the keyboard controller sees it.
    const ReplayedTapMs = 120;
    // The program is up once its screen has stood still this long after it
    // started drawing (the viewer's status bar moves for about a second).
    // Shorter than the VGA's blink phase, 16 frames (229 ms), so that a
    // document that blinks is seen at rest between two changes.
    const RestMs = 200;
    const PollMs = 50;
    // What the runtime names as running while the shell itself runs (the
    // bundle's start-up lines, or its wait for a key after the program).
    const ShellNames = new Set(["", "DOSBOX", "COMMAND"]);

    function isShell(program) {
        return ShellNames.has(program.toUpperCase());
    }

    // ------------------------------------------------------------ the PC
    // `canvas`: where the screen is drawn (it gets "frame" events, with the
    // frame's number and time); `engine`: the emulator, "dosbox" (the
    // default) or "dosboxx"; `onStatus(text, kind)`: what the page should
    // say, kind "" (nothing to say), "loading" or "error"; `fit()`: called
    // when the frame size changes.
    class Pc {
        constructor({ canvas, engine = "dosbox", onStatus, fit }) {
            this.canvas = canvas;
            this.engine = engine;
            this.onStatus = onStatus;
            this.fit = fit;
            this.context = canvas.getContext("2d", { alpha: false });
            this.image = null;
            this.framesDrawn = 0;
            this.lastFrameAt = 0;
            this.machine = null;   // the Machine of the last start; every earlier one is ended
            this.up = false;       // its program runs and its screen has come to rest
            this.held = new Set();
            this.waiting = [];     // key events of the loading time: {code, pressed, time}
            window.addEventListener("keydown", (event) => this.onKey(event, true));
            window.addEventListener("keyup", (event) => this.onKey(event, false));
            window.addEventListener("blur", () => this.releaseAll());
        }

        // ---------------------------------------------------- screen
        // Gives the canvas the frame's size and an opaque image of it.
        setFrameSize(width, height) {
            this.canvas.width = width;
            this.canvas.height = height;
            this.image = this.context.createImageData(width, height);
            const pixels = this.image.data;
            for (let i = 3; i < pixels.length; i += 4) {
                pixels[i] = 255;
            }
            this.fit();
        }

        // Draws one emulated frame of `width` x `height` (RGB bytes, row
        // after row) and tells whoever listens on the canvas, with the time
        // it was drawn. The size is taken from each frame: the runtime
        // announces a new size only once, possibly before the page listens.
        drawFrame(rgb, width, height) {
            if (rgb === null || width <= 0 || rgb.length !== width * height * 3) {
                return;
            }
            if (this.image === null || width !== this.canvas.width || height !== this.canvas.height) {
                this.setFrameSize(width, height);
            }
            const pixels = this.image.data;
            for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
                pixels[to] = rgb[from];
                pixels[to + 1] = rgb[from + 1];
                pixels[to + 2] = rgb[from + 2];
            }
            this.context.putImageData(this.image, 0, 0);
            this.framesDrawn += 1;
            this.lastFrameAt = performance.now();
            this.canvas.dispatchEvent(new CustomEvent("frame",
                { detail: { number: this.framesDrawn, time: this.lastFrameAt } }));
        }

        // The runtime sends only what changed: a frame that came before the
        // page listened is in its buffer and is drawn from there.
        drawCurrentFrame(machine) {
            const started = machine.commands;
            if (started.width() <= 0) {
                return;
            }
            started.screenshot().then((shot) => {
                if (machine !== this.machine) {
                    return;
                }
                const rgb = new Uint8Array(shot.width * shot.height * 3);
                for (let from = 0, to = 0; to < rgb.length; from += 4, to += 3) {
                    rgb[to] = shot.data[from];
                    rgb[to + 1] = shot.data[from + 1];
                    rgb[to + 2] = shot.data[from + 2];
                }
                this.drawFrame(rgb, shot.width, shot.height);
            }, () => {});
        }

        // ---------------------------------------------------- keys
        // Passes a key of the PC keyboard on to the machine, or keeps it
        // until the program is up; other keys stay with the browser.
        onKey(event, pressed) {
            const code = keyCodeOf(event);
            const combination = (event.ctrlKey || event.altKey) && !Modifiers.has(event.code);
            if (code === undefined || combination || event.metaKey || belongsToControl(event.target)) {
                return;
            }
            event.preventDefault();
            // The browser's own repeat is left out: a held key is one press
            // until its release, and the emulated keyboard repeats by itself.
            if (pressed && event.repeat) {
                return;
            }
            if (!this.up) {
                this.waiting.push({ code, pressed, time: performance.now() });
                return;
            }
            this.send(code, pressed);
            if (pressed && Modifiers.has(event.code)) {
                this.tapSpaceIfWaitingForKey();
            }
        }

        // Presses or releases `code` on the machine, noting what is held.
        send(code, pressed) {
            if (pressed) {
                this.held.add(code);
            } else {
                this.held.delete(code);
            }
            this.machine.commands.sendKeyEvent(code, pressed);
        }

        // At the closing screen the shell waits for a keystroke; a key that
        // makes none gets a space bar tap with it.
        async tapSpaceIfWaitingForKey() {
            const machine = this.machine;
            const running = await machine.commands.getRunningProgram().catch(() => "?");
            if (machine === this.machine && this.up && isShell(running)) {
                machine.commands.sendKeyEvent(SpaceCode, true);
                setTimeout(() => machine.commands?.sendKeyEvent(SpaceCode, false), ReplayedTapMs);
            }
        }

        // Lets go of every key the page holds down (the page lost the
        // focus, or a new machine starts); so do the waiting keys.
        releaseAll() {
            for (const code of this.held) {
                this.machine?.commands?.sendKeyEvent(code, false);
            }
            this.held.clear();
            const down = new Set();
            for (const key of this.waiting) {
                if (key.pressed) {
                    down.add(key.code);
                } else {
                    down.delete(key.code);
                }
            }
            for (const code of down) {
                this.waiting.push({ code, pressed: false, time: performance.now() });
            }
        }

        // Passes on the keys of the loading time, spaced as they were typed,
        // each press held at least `ReplayedTapMs`.
        async passWaitingKeys(machine) {
            const keys = this.waiting;
            this.waiting = [];
            let at = keys.length > 0 ? keys[0].time : 0;
            const pressedAt = new Map();
            for (const key of keys) {
                let wait = key.time - at;
                if (!key.pressed && pressedAt.has(key.code)) {
                    wait = Math.max(wait, pressedAt.get(key.code) + ReplayedTapMs - performance.now());
                }
                if (wait > 0) {
                    await new Promise((done) => setTimeout(done, wait));
                }
                if (machine !== this.machine) {
                    return;
                }
                at = key.time;
                pressedAt.set(key.code, performance.now());
                this.send(key.code, key.pressed);
            }
        }

        // ---------------------------------------------------- machine
        // Resolves once the bundle's program runs on `machine` and its
        // screen has stood still `RestMs` since its last change; false if
        // another machine was started meanwhile.
        async waitUntilUp(machine) {
            const framesBefore = this.framesDrawn;
            const current = () => machine === this.machine && !machine.ended;
            while (current()) {
                const running = await machine.until(machine.commands.getRunningProgram().catch(() => ""));
                if (running !== undefined && !isShell(running)) {
                    break;
                }
                await new Promise((done) => setTimeout(done, PollMs));
            }
            while (current() && (this.framesDrawn === framesBefore || performance.now() - this.lastFrameAt < RestMs)) {
                await new Promise((done) => setTimeout(done, PollMs));
            }
            return current();
        }

        // Says that a machine is on its way and keys wait for it; for a
        // page that has more to fetch before it calls start().
        announceLoading() {
            this.onStatus("Loading DOSBox and the program\u2026 keys pressed meanwhile wait until it runs.", "loading");
        }

        // Ends the machine of the last start, in whatever state it is; keys
        // wait for the next.
        stop() {
            this.up = false;
            this.releaseAll();
            this.machine?.end();
            this.machine = null;
        }

        // Ends the machine of the last start, in whatever state it is, and
        // starts a new one for `files` (a bundle and files beside it, as the
        // runtime takes them). Keys typed until the program is up wait and
        // are passed on then. Resolves once the program is up, or once a
        // newer start has replaced this one.
        async start(files) {
            this.stop();
            const machine = new Machine(this.engine);
            this.machine = machine;
            this.announceLoading();
            let started;
            try {
                started = await machine.boot(files);
            } catch (error) {
                machine.end();
                throw error;
            }
            if (started === null) {
                return;
            }
            const events = started.events();
            events.onFrame((rgb) => {
                if (machine === this.machine) {
                    this.drawFrame(rgb, started.width(), started.height());
                }
            });
            // DOSBox reports its own log lines as errors too; only a panic
            // (the machine could not start or stopped) is shown.
            events.onMessage((type, ...parts) => {
                const text = parts.join(" ");
                if (machine === this.machine && type === "error" && text.startsWith("[panic]")) {
                    this.onStatus(`DOSBox stopped: ${text.slice("[panic]".length)}`, "error");
                }
            });
            this.drawCurrentFrame(machine);
            if (await this.waitUntilUp(machine)) {
                this.up = true;
                this.onStatus("", "");
                await this.passWaitingKeys(machine);
            }
        }
    }

    return { Pc, useOwnFolder, prepare };
})();
