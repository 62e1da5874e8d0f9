// The page's own script: runs TOLV_NFO.EXE in DOSBox compiled to
// WebAssembly (the "emulators" runtime loaded before this script), draws
// the emulated screen on the canvas pixel for pixel, and passes the
// keyboard through as separate key presses and releases, so that a held
// key stays held on the emulated PC as it would on DOS.
"use strict";

(() => {
    const canvas = document.getElementById("screen");
    const message = document.getElementById("message");
    const againButton = document.getElementById("again");
    const crtBox = document.getElementById("crt");
    const context = canvas.getContext("2d", { alpha: false });

    // ------------------------------------------------------------ address
    // The page's address may carry `args` (the viewer's command line, e.g.
    // ?args=/TOLV for the slow scroll) and `crt` (1 for the 4:3 look).
    // Characters that DOS would take as redirection, pipe or variable are
    // refused, and so is a line longer than a command tail leaves room for.
    const MaxArgsLength = 100;
    const Forbidden = /[<>|%"]/;

    function readAddress(search) {
        const params = new URLSearchParams(search);
        const settings = { args: "", crt: false };
        const seen = new Set();
        for (const [name, value] of params) {
            if (seen.has(name)) {
                throw new Error(`In the page's address, "${name}" is given more than once.`);
            }
            seen.add(name);
            if (name === "args") {
                for (let i = 0; i < value.length; ++i) {
                    const code = value.charCodeAt(i);
                    if (code < 0x20 || code > 0x7e || Forbidden.test(value[i])) {
                        throw new Error(`In the page's address, args="${value}": the character ` +
                            `${JSON.stringify(value[i])} at position ${i + 1} cannot be passed on a ` +
                            "DOS command line (printable ASCII without < > | % \" only).");
                    }
                }
                if (value.length > MaxArgsLength) {
                    throw new Error(`In the page's address, args is ${value.length} characters long; ` +
                        `a DOS command line leaves room for ${MaxArgsLength}.`);
                }
                settings.args = value;
            } else if (name === "crt") {
                if (value !== "0" && value !== "1" && value !== "") {
                    throw new Error(`In the page's address, crt="${value}": use crt=1 for the 4:3 look ` +
                        "or crt=0 for square pixels.");
                }
                settings.crt = value !== "0";
            } else {
                throw new Error(`In the page's address, "${name}" is not a setting of this page ` +
                    "(known: args, crt).");
            }
        }
        return settings;
    }

    // ------------------------------------------------------------ screen
    // The canvas holds the emulated frame at its own size (640x400 in text
    // mode 3). On screen it is scaled by the largest whole number of device
    // pixels per emulated pixel that fits the window, without smoothing; the
    // 4:3 look stretches the height by 6/5, as a CRT shows 400 lines.
    let image = null;

    function fitCanvas() {
        const ratio = window.devicePixelRatio || 1;
        const crt = crtBox.checked;
        const heightFactor = crt ? 1.2 : 1;
        const roomWidth = (document.documentElement.clientWidth - 16) * ratio;
        const roomHeight = (window.innerHeight - 96) * ratio;
        const scale = Math.max(1, Math.floor(Math.min(roomWidth / canvas.width,
            roomHeight / (canvas.height * heightFactor))));
        canvas.style.width = `${(canvas.width * scale) / ratio}px`;
        canvas.style.height = `${(canvas.height * scale * heightFactor) / ratio}px`;
    }

    function setFrameSize(width, height) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        const pixels = image.data;
        for (let i = 3; i < pixels.length; i += 4) {
            pixels[i] = 255;
        }
        fitCanvas();
    }

    // Draws one emulated frame of `width` x `height` (RGB bytes, row after
    // row) and tells whoever listens on the canvas, with the time it was
    // drawn. The size is taken from each frame: the runtime announces a new
    // size only once, possibly before the page listens.
    let framesDrawn = 0;
    function drawFrame(rgb, width, height) {
        if (rgb === null || width <= 0 || rgb.length !== width * height * 3) {
            return;
        }
        if (image === null || width !== canvas.width || height !== canvas.height) {
            setFrameSize(width, height);
        }
        const pixels = image.data;
        for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
            pixels[to] = rgb[from];
            pixels[to + 1] = rgb[from + 1];
            pixels[to + 2] = rgb[from + 2];
        }
        context.putImageData(image, 0, 0);
        framesDrawn += 1;
        canvas.dispatchEvent(new CustomEvent("frame", { detail: { number: framesDrawn, time: performance.now() } }));
    }

    // The runtime sends only what changed: a frame that came before the
    // page listened is in its buffer and is drawn from there.
    function drawCurrentFrame(started) {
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
            drawFrame(rgb, shot.width, shot.height);
        }, () => {});
    }

    // ------------------------------------------------------------ keys
    // Browser key names to the runtime's key codes. Only the keys the
    // viewer and its closing phases read are passed on; everything else
    // stays with the browser.
    const KeyCodes = {
        Escape: 256, Enter: 257, ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265,
        PageUp: 266, PageDown: 267, Home: 268, End: 269, Space: 32,
    };
    for (let letter = 65; letter <= 90; ++letter) {
        KeyCodes[`Key${String.fromCharCode(letter)}`] = letter;
    }
    // The keypad's keys with Num Lock off act as the grey ones.
    const KeypadKeys = { ArrowUp: 265, ArrowDown: 264, PageUp: 266, PageDown: 267, Home: 268, End: 269 };

    function keyCodeOf(event) {
        if (event.code.startsWith("Numpad")) {
            return KeypadKeys[event.key];
        }
        return KeyCodes[event.code];
    }

    let machine = null;
    const held = new Set();

    function onKey(event, pressed) {
        const code = keyCodeOf(event);
        if (code === undefined || event.ctrlKey || event.altKey || event.metaKey) {
            return;
        }
        event.preventDefault();
        // The browser's own repeat is left out: a held key is one press
        // until its release, and the emulated keyboard repeats by itself.
        if (machine === null || (pressed && event.repeat)) {
            return;
        }
        if (pressed) {
            held.add(code);
        } else {
            held.delete(code);
        }
        machine.sendKeyEvent(code, pressed);
    }

    function releaseAll() {
        for (const code of held) {
            machine?.sendKeyEvent(code, false);
        }
        held.clear();
    }

    window.addEventListener("keydown", (event) => onKey(event, true));
    window.addEventListener("keyup", (event) => onKey(event, false));
    window.addEventListener("blur", releaseAll);

    // ------------------------------------------------------------ machine
    // The bundle starts TOLV_NFO.EXE with the command line in the variable
    // TOLVARGS, which ARGS.BAT, written here beside the program, sets.
    function argsBatch(args) {
        return new TextEncoder().encode(`@set TOLVARGS=${args}\r\n`);
    }

    function showError(text) {
        message.textContent = text;
        message.className = "error";
    }

    async function start(settings) {
        // The runtime fetches and compiles DOSBox while the bundle loads.
        const [response] = await Promise.all([
            fetch("tolv_nfo.jsdos"),
            emulators.wasmModules().then((modules) => modules.dosbox()),
        ]);
        if (!response.ok) {
            throw new Error(`The bundle tolv_nfo.jsdos could not be loaded (HTTP ${response.status}).`);
        }
        const bundle = new Uint8Array(await response.arrayBuffer());
        const started = await emulators.dosboxWorker([bundle, { path: "ARGS.BAT", contents: argsBatch(settings.args) }]);
        const events = started.events();
        events.onFrame((rgb) => drawFrame(rgb, started.width(), started.height()));
        // DOSBox reports its own log lines as errors too; only a panic
        // (the machine could not start or stopped) is shown.
        events.onMessage((type, ...parts) => {
            const text = parts.join(" ");
            if (type === "error" && text.startsWith("[panic]")) {
                showError(`DOSBox stopped: ${text.slice("[panic]".length)}`);
            }
        });
        drawCurrentFrame(started);
        machine = started;
    }

    async function restart(settings) {
        againButton.disabled = true;
        message.textContent = "";
        message.className = "";
        releaseAll();
        const old = machine;
        machine = null;
        try {
            if (old !== null) {
                await old.exit();
            }
            await start(settings);
        } catch (error) {
            showError(String(error.message ?? error));
        } finally {
            againButton.disabled = false;
            canvas.focus();
        }
    }

    // ------------------------------------------------------------ page
    let settings;
    try {
        settings = readAddress(location.search);
    } catch (error) {
        showError(error.message);
        againButton.disabled = true;
        return;
    }
    if (typeof emulators === "undefined") {
        showError("The runtime emulators.js did not load; the page needs it beside index.html.");
        return;
    }
    // Everything the runtime loads comes from this page's own folder.
    emulators.pathPrefix = new URL(".", document.baseURI).href;

    crtBox.checked = settings.crt;
    crtBox.addEventListener("change", () => {
        fitCanvas();
        canvas.focus();
    });
    againButton.addEventListener("click", () => restart(settings));
    window.addEventListener("resize", fitCanvas);
    fitCanvas();
    canvas.focus();
    restart(settings);
})();
