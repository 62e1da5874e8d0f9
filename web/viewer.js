// The viewer page's own script: runs the viewer file the page links to
// (its download link) on the page's emulated PC (emulated_pc.js), from a
// bundle written in the page (bundle_zip.js), with the command line and
// the look the page's address asks for; touch, wheel and the on-screen
// keys come through screen_gestures.js. The same page and script serve
// the build's own viewer and every site that nfo_compile --site writes.
"use strict";

(() => {
    const canvas = document.getElementById("screen");
    const stage = document.getElementById("stage");
    const side = document.getElementById("side");
    const main = document.querySelector("main");
    const message = document.getElementById("message");
    const againButton = document.getElementById("again");
    const crtBox = document.getElementById("crt");
    const pad = document.getElementById("pad");
    const viewerFile = document.getElementById("download").getAttribute("href");
    // The bundle's settings, the same machine and start-up lines for every
    // viewer; the program goes into the bundle under the name they start.
    const BundleSettings = [
        { path: ".jsdos/dosbox.conf", url: "viewer_bundle/dosbox.conf" },
        { path: ".jsdos/jsdos.json", url: "viewer_bundle/jsdos.json" },
    ];
    const BundleProgram = "TOLV_NFO.EXE";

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
    // 640x400 in DOSBox, 720x400 in DOSBox-X). On screen it fills the room
    // its stage has, across or down, whichever is less, keeping the
    // frame's shape (the 4:3 look stretches the height by 6/5, as a CRT
    // shows 400 lines), drawn without smoothing. Where a whole number of
    // device pixels per emulated pixel loses less than an eighth of that
    // room, it takes the whole number, and every pixel is as sharp as the
    // next.
    const SharpShare = 7 / 8;

    // The room for the canvas in CSS pixels: the page's width and height
    // less what stands beside or below it.
    function room() {
        const width = document.documentElement.clientWidth;
        const height = window.innerHeight;
        const style = getComputedStyle(main);
        const gap = parseFloat(style.rowGap) || 0;
        const padding = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.paddingBottom) || 0);
        const across = (parseFloat(style.paddingLeft) || 0) + (parseFloat(style.paddingRight) || 0);
        if (style.flexDirection === "row") {
            return { width: width - across - side.offsetWidth - gap, height: height - padding };
        }
        let below = 0;
        for (const element of [...side.children]) {
            if (element.offsetParent !== null) {
                below += element.getBoundingClientRect().height + gap;
            }
        }
        return { width: width - across, height: height - padding - below };
    }

    function fitCanvas() {
        const ratio = window.devicePixelRatio || 1;
        const heightFactor = crtBox.checked ? 1.2 : 1;
        const { width, height } = room();
        const fill = Math.min((width * ratio) / canvas.width, (height * ratio) / (canvas.height * heightFactor));
        const whole = Math.floor(fill);
        const scale = whole >= 1 && whole >= fill * SharpShare ? whole : Math.max(fill, 0.25);
        // Whole device pixels across and down.
        canvas.style.width = `${Math.floor(canvas.width * scale) / ratio}px`;
        canvas.style.height = `${Math.floor(canvas.height * scale * heightFactor) / ratio}px`;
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

    // The bundle: the settings and the viewer file beside the page, fetched
    // once, with DOSBox compiled while they load.
    async function fetchBytes(url) {
        const response = await fetch(url);
        if (!response.ok) {
            throw new Error(`${url} could not be loaded (HTTP ${response.status}).`);
        }
        return new Uint8Array(await response.arrayBuffer());
    }

    async function loadBundle(settings) {
        if (bundle === null) {
            bundle = (async () => {
                const [files] = await Promise.all([
                    Promise.all([...BundleSettings.map(async ({ path, url }) => ({ path, bytes: await fetchBytes(url) })),
                        fetchBytes(viewerFile).then((bytes) => ({ path: BundleProgram, bytes }))]),
                    EmulatedPc.prepare(settings.engine)]);
                return BundleZip.write(files);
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
        if (active) {
            canvas.focus();
        }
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

    // ------------------------------------------------------------ iframe
    // A page of its own takes keys, touch and the wheel at once. In an
    // iframe it takes them only once the viewer has been clicked or
    // tapped: until then the host page keeps its own scrolling.
    let framed;
    try {
        framed = window.self !== window.top;
    } catch {
        framed = true;
    }
    let active = !framed;

    function activate() {
        if (!active) {
            active = true;
            canvas.classList.remove("passive");
            canvas.focus({ preventScroll: true });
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
    if (typeof emulators === "undefined" || typeof EmulatedPc === "undefined" || typeof BundleZip === "undefined" ||
        typeof ScreenGestures === "undefined") {
        showStatus("The runtime emulators.js or the page's scripts (emulated_pc.js, bundle_zip.js, " +
            "screen_gestures.js) did not load; the page needs them beside index.html.", "error");
        return;
    }
    // Everything the runtime loads comes from this page's own folder.
    EmulatedPc.useOwnFolder();
    pc = new EmulatedPc.Pc({ canvas, engine: settings.engine, onStatus: showStatus, fit: fitCanvas });
    ScreenGestures.attach({ pc, canvas, pad, active: () => active, afterPress: () => canvas.focus({ preventScroll: true }) });
    if (framed) {
        canvas.classList.add("passive");
        document.addEventListener("pointerdown", activate, true);
        window.addEventListener("focus", activate);
    }

    crtBox.checked = settings.crt;
    crtBox.addEventListener("change", () => {
        fitCanvas();
        canvas.focus();
    });
    againButton.addEventListener("click", () => restart(settings));
    window.addEventListener("resize", fitCanvas);
    const observer = new ResizeObserver(fitCanvas);
    for (const element of side.children) {
        observer.observe(element);
    }
    fitCanvas();
    if (active) {
        canvas.focus();
    }
    restart(settings);
})();
