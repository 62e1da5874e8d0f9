// The viewer page's own script: runs TOLV_NFO.EXE from the bundle beside
// the page on the page's emulated PC (emulated_pc.js), with the command
// line and the look the page's address asks for.
"use strict";

(() => {
    const canvas = document.getElementById("screen");
    const message = document.getElementById("message");
    const againButton = document.getElementById("again");
    const crtBox = document.getElementById("crt");

    // ------------------------------------------------------------ address
    // The page's address may carry `args` (the viewer's command line, e.g.
    // ?args=/TOLV for the slow scroll), `crt` (1 for the 4:3 look) and
    // `emulator` (x for DOSBox-X, 720x400 with 9-dot characters as a VGA
    // shows them; DOSBox, 640x400, when not given).
    // Characters that DOS would take as redirection, pipe or variable are
    // refused, and so is a line longer than a command tail leaves room for.
    const MaxArgsLength = 100;
    const Forbidden = /[<>|%"]/;

    function readAddress(search) {
        const params = new URLSearchParams(search);
        const settings = { args: "", crt: false, engine: "dosbox" };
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
            } else if (name === "emulator") {
                if (value !== "x" && value !== "dosbox") {
                    throw new Error(`In the page's address, emulator="${value}": use emulator=x for DOSBox-X ` +
                        "or leave it out for DOSBox.");
                }
                settings.engine = value === "x" ? "dosboxx" : "dosbox";
            } else {
                throw new Error(`In the page's address, "${name}" is not a setting of this page ` +
                    "(known: args, crt, emulator).");
            }
        }
        return settings;
    }

    // ------------------------------------------------------------ screen
    // The canvas holds the emulated frame at its own size (in text mode 3,
    // 640x400 in DOSBox, 720x400 in DOSBox-X). On screen it is scaled by the largest whole number of device
    // pixels per emulated pixel that fits the window, without smoothing; the
    // 4:3 look stretches the height by 6/5, as a CRT shows 400 lines.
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

    // ------------------------------------------------------------ machine
    // The bundle starts TOLV_NFO.EXE with the command line in the variable
    // TOLVARGS, which ARGS.BAT, written here beside the program, sets.
    function argsBatch(args) {
        return new TextEncoder().encode(`@set TOLVARGS=${args}\r\n`);
    }

    // The line under the screen: what the page or the emulated PC says.
    function showStatus(text, kind) {
        message.textContent = text;
        message.className = kind;
    }

    let pc = null;
    let bundle = null;  // the bundle's bytes, fetched once
    let presses = 0;    // starts asked for; only the last one goes on

    // The bundle beside the page, with DOSBox compiled while it loads.
    async function loadBundle(settings) {
        if (bundle === null) {
            bundle = (async () => {
                const [response] = await Promise.all([fetch("tolv_nfo.jsdos"), EmulatedPc.prepare(settings.engine)]);
                if (!response.ok) {
                    throw new Error(`The bundle tolv_nfo.jsdos could not be loaded (HTTP ${response.status}).`);
                }
                return new Uint8Array(await response.arrayBuffer());
            })();
            bundle.catch(() => { bundle = null; });
        }
        return bundle;
    }

    // Starts the viewer anew (at load and on "Start again"), ending the
    // machine before it in whatever state it is; a press that comes while
    // the bundle still loads replaces the one before it. Shows what fails.
    async function restart(settings) {
        const press = ++presses;
        canvas.focus();
        pc.announceLoading();
        try {
            const bytes = await loadBundle(settings);
            if (press === presses) {
                // The runtime takes the bytes it is given (they are moved to
                // its worker): each machine gets a copy.
                await pc.start([bytes.slice(), { path: "ARGS.BAT", contents: argsBatch(settings.args) }]);
            }
        } catch (error) {
            if (press === presses) {
                showStatus(String(error.message ?? error), "error");
            }
        }
    }

    // ------------------------------------------------------------ page
    let settings;
    try {
        settings = readAddress(location.search);
    } catch (error) {
        showStatus(error.message, "error");
        againButton.disabled = true;
        return;
    }
    if (typeof emulators === "undefined" || typeof EmulatedPc === "undefined") {
        showStatus("The runtime emulators.js or emulated_pc.js did not load; the page needs them beside index.html.",
            "error");
        return;
    }
    // Everything the runtime loads comes from this page's own folder.
    EmulatedPc.useOwnFolder();
    pc = new EmulatedPc.Pc({ canvas, engine: settings.engine, onStatus: showStatus, fit: fitCanvas });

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
