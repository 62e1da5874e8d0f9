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
    // The runtime's own loader fetches the emulator's script twice (once to
    // run it in the page, which the worker backend never uses, and once for
    // the worker). The page hands it the compiled WebAssembly instead, so
    // that the worker's copy is the only one. Each emulator is compiled
    // once and serves every machine the page starts.
    const Engines = {
        dosbox: { wasm: "wdosbox.wasm", startWorker: (files) => emulators.dosboxWorker(files) },
        dosboxx: { wasm: "wdosbox-x.wasm", startWorker: (files) => emulators.dosboxXWorker(files) },
    };
    const compiled = {};

    function compile(engine) {
        if (compiled[engine] === undefined) {
            compiled[engine] = WebAssembly.compileStreaming(fetch(emulators.pathPrefix + Engines[engine].wasm))
                .then((wasmModule) => ({ wasmModule }));
            compiled[engine].catch(() => { delete compiled[engine]; });
        }
        return compiled[engine];
    }

    function useOwnFolder() {
        emulators.pathPrefix = new URL(".", document.baseURI).href;
        emulators.wasmModulesPromise = Promise.resolve({
            dosbox: () => compile("dosbox"),
            dosboxx: () => compile("dosboxx"),
        });
    }

    // Compiling the emulator ("dosbox" or "dosboxx") may start before the
    // program to run is known.
    function prepare(engine = "dosbox") {
        return compile(engine);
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
            this.machine = null;   // the running machine, once started
            this.up = false;       // the program runs and its screen has come to rest
            this.generation = 0;   // counts machines, so that a stale wait ends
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
        drawCurrentFrame(started) {
            if (started.width() <= 0) {
                return;
            }
            started.screenshot().then((shot) => {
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
            this.machine.sendKeyEvent(code, pressed);
        }

        // At the closing screen the shell waits for a keystroke; a key that
        // makes none gets a space bar tap with it.
        async tapSpaceIfWaitingForKey() {
            const machine = this.machine;
            const running = await machine.getRunningProgram().catch(() => "?");
            if (machine === this.machine && this.up && isShell(running)) {
                machine.sendKeyEvent(SpaceCode, true);
                setTimeout(() => machine.sendKeyEvent(SpaceCode, false), ReplayedTapMs);
            }
        }

        // Lets go of every key the page holds down (the page lost the
        // focus, or a new machine starts); so do the waiting keys.
        releaseAll() {
            for (const code of this.held) {
                this.machine?.sendKeyEvent(code, false);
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
        async passWaitingKeys(generation) {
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
                if (generation !== this.generation) {
                    return;
                }
                at = key.time;
                pressedAt.set(key.code, performance.now());
                this.send(key.code, key.pressed);
            }
        }

        // ---------------------------------------------------- machine
        // Resolves once the bundle's program runs and the machine's screen
        // has stood still `RestMs` since its last change; false if another
        // machine was started meanwhile.
        async waitUntilUp(generation) {
            const machine = this.machine;
            const framesBefore = this.framesDrawn;
            while (generation === this.generation) {
                const running = await machine.getRunningProgram().catch(() => "");
                if (!isShell(running)) {
                    break;
                }
                await new Promise((done) => setTimeout(done, PollMs));
            }
            while (generation === this.generation &&
                   (this.framesDrawn === framesBefore || performance.now() - this.lastFrameAt < RestMs)) {
                await new Promise((done) => setTimeout(done, PollMs));
            }
            return generation === this.generation;
        }

        // Says that a machine is on its way and keys wait for it; for a
        // page that has more to fetch before it calls start().
        announceLoading() {
            this.onStatus("Loading DOSBox and the program\u2026 keys pressed meanwhile wait until it runs.", "loading");
        }

        // Stops the machine that runs, if any, and starts `files` (a bundle
        // and files beside it, as the runtime takes them). Keys typed until
        // the program is up wait and are passed on then.
        async start(files) {
            const generation = ++this.generation;
            this.up = false;
            this.releaseAll();
            this.announceLoading();
            const old = this.machine;
            this.machine = null;
            if (old !== null) {
                await old.exit();
            }
            await prepare(this.engine);
            const started = await Engines[this.engine].startWorker(files);
            if (generation !== this.generation) {
                started.exit();
                return;
            }
            const events = started.events();
            events.onFrame((rgb) => this.drawFrame(rgb, started.width(), started.height()));
            // DOSBox reports its own log lines as errors too; only a panic
            // (the machine could not start or stopped) is shown.
            events.onMessage((type, ...parts) => {
                const text = parts.join(" ");
                if (type === "error" && text.startsWith("[panic]")) {
                    this.onStatus(`DOSBox stopped: ${text.slice("[panic]".length)}`, "error");
                }
            });
            this.machine = started;
            this.drawCurrentFrame(started);
            if (await this.waitUntilUp(generation)) {
                this.up = true;
                this.onStatus("", "");
                await this.passWaitingKeys(generation);
            }
        }
    }

    return { Pc, useOwnFolder, prepare };
})();
