// The page that makes a viewer: a document dropped on it (or chosen) is
// compiled in the page by nfo_compile itself, compiled to WebAssembly
// (nfo_compile.js), into TOLV_NFO.EXE; the new viewer runs at once on the
// page's emulated PC (emulated_pc.js), from a bundle written in the page
// (bundle_zip.js), and can be downloaded. The compiler's faults are shown
// beside the drop area and the viewer on screen stays. Nothing is sent
// anywhere: the document is read, compiled and run inside the page.
"use strict";

(() => {
    const canvas = document.getElementById("screen");
    const message = document.getElementById("message");
    const drop = document.getElementById("drop");
    const filePicker = document.getElementById("file");
    const faults = document.getElementById("faults");
    const report = document.getElementById("report");
    const blinkChoice = document.getElementById("blinkChoice");
    const blinkSelect = document.getElementById("blink");
    const textsChoice = document.getElementById("textsChoice");
    const textsPicker = document.getElementById("texts");
    const noTextsButton = document.getElementById("noTexts");
    const downloadButton = document.getElementById("download");
    const maker = document.getElementById("maker");
    const viewer = document.getElementById("viewer");

    const ExeName = "TOLV_NFO.EXE";
    // The bundle's settings, as the build staged them for the viewer page's
    // bundle: the same machine and start-up lines.
    const BundleSettings = [
        { path: ".jsdos/dosbox.conf", url: "viewer_bundle/dosbox.conf" },
        { path: ".jsdos/jsdos.json", url: "viewer_bundle/jsdos.json" },
    ];

    // The line under the screen: what the emulated PC says.
    function showStatus(text, kind) {
        message.textContent = text;
        message.className = kind;
    }

    // ------------------------------------------------------------ screen
    // As on the viewer page: the frame at a whole-number scale that fits
    // beside the form, without smoothing.
    function fitCanvas() {
        const ratio = window.devicePixelRatio || 1;
        const besideForm = document.documentElement.clientWidth - maker.offsetWidth - 48;
        const room = besideForm >= canvas.width ? besideForm : document.documentElement.clientWidth - 16;
        const scale = Math.max(1, Math.floor(Math.min((room * ratio) / canvas.width,
            ((window.innerHeight - 64) * ratio) / canvas.height)));
        canvas.style.width = `${(canvas.width * scale) / ratio}px`;
        canvas.style.height = `${(canvas.height * scale) / ratio}px`;
        viewer.style.maxWidth = canvas.style.width;
    }

    // ------------------------------------------------------------ compiler
    // One instance of the module serves every run; each run gets a folder
    // of its own in the module's memory, removed afterwards. A module that
    // stopped (it cannot be used again) is replaced on the next run.
    let compiler = null;

    // The compiler's module, loaded on first use, with the options its
    // usage offers.
    async function loadCompiler() {
        if (compiler !== null) {
            return compiler;
        }
        const output = { report: [], faults: [] };
        const module = await NfoCompile({
            print: (line) => output.report.push(line),
            printErr: (line) => output.faults.push(line),
        });
        compiler = { module, output, runs: 0 };
        compiler.options = readUsage(run([], ["--help"]).report);
        return compiler;
    }

    // What the compiler's usage offers: the --blink values with their
    // descriptions, and whether it takes --exe and --texts.
    function readUsage(usage) {
        const blink = [];
        for (const line of usage.split("\n")) {
            const option = /^\s*--blink=(\S+)\s+(.*)$/.exec(line);
            if (option) {
                blink.push({ value: option[1], description: option[2] });
            }
        }
        return { blink, exe: usage.includes("--exe="), texts: usage.includes("--texts=") };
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

    // Runs nfo_compile with `args` in a new folder that holds `files`
    // ({path, bytes}); returns its exit status, report and faults, and the
    // bytes of each of `outputs` it wrote.
    function run(files, args, outputs = []) {
        const { module, output } = compiler;
        const FS = module.FS;
        const folder = `/run${++compiler.runs}`;
        FS.mkdir(folder);
        FS.chdir(folder);
        output.report.length = 0;
        output.faults.length = 0;
        try {
            for (const file of files) {
                const slash = file.path.lastIndexOf("/");
                if (slash > 0) {
                    FS.mkdir(file.path.slice(0, slash));
                }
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

    // A name the compiler takes as a file, never as an option.
    function argumentFor(path) {
        return path.startsWith("-") ? `./${path}` : path;
    }

    // ------------------------------------------------------------ making
    let documentFile = null;  // {name, bytes} of the last document read
    let textsFile = null;     // {name, bytes}, or null for the standard texts
    let exe = null;           // the bytes of the last viewer made
    let pc = null;
    let bundleSettings = null;
    let making = Promise.resolve();

    // The viewer bundle's settings files, fetched once.
    async function loadBundleSettings() {
        if (bundleSettings === null) {
            bundleSettings = await Promise.all(BundleSettings.map(async ({ path, url }) => {
                const response = await fetch(url);
                if (!response.ok) {
                    throw new Error(`${url} could not be loaded (HTTP ${response.status}).`);
                }
                return { path, bytes: new Uint8Array(await response.arrayBuffer()) };
            }));
        }
        return bundleSettings;
    }

    // Compiles the current document with the current choices; on success
    // the new viewer runs and can be downloaded, on a fault the fault is
    // shown and the viewer on screen stays.
    async function make() {
        if (documentFile === null) {
            return;
        }
        const { options } = await loadCompiler();
        if (!options.exe) {
            throw new Error("This compiler cannot write a viewer file (it has no --exe).");
        }
        const name = documentFile.name || "document";
        const files = [{ path: name, bytes: documentFile.bytes }];
        const args = [`--exe=${ExeName}`];
        if (blinkSelect.value !== "") {
            args.push(`--blink=${blinkSelect.value}`);
        }
        if (textsFile !== null) {
            const textsName = textsFile.name || "texts";
            const path = textsName === name ? `texts/${textsName}` : textsName;
            files.push({ path, bytes: textsFile.bytes });
            args.push(`--texts=${argumentFor(path)}`);
        }
        args.push(argumentFor(name));
        const result = run(files, args, [ExeName]);
        report.textContent = result.report;
        faults.textContent = result.faults;
        // The compiler names --blink where bit 7 needs a choice or where it
        // chose for the user: in a fault or in a line of its report.
        if (result.faults.includes("--blink=") || result.report.includes("--blink=")) {
            blinkChoice.hidden = false;
        }
        const made = result.written[ExeName];
        if (result.status !== 0 || made === undefined) {
            return;
        }
        exe = made;
        downloadButton.disabled = false;
        const bundle = BundleZip.write([...(await loadBundleSettings()), { path: ExeName, bytes: exe }]);
        canvas.focus();
        // The next document need not wait for this viewer to come up: a
        // newer start replaces it.
        pc.start([bundle]).catch((error) => showStatus(String(error.message ?? error), "error"));
    }

    // Runs make() after any run already under way, and shows what fails.
    function remake() {
        making = making.then(make).catch((error) => {
            faults.textContent = String(error.message ?? error);
        });
        return making;
    }

    // A file the user gave: its name and bytes.
    async function readFile(file) {
        return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    }

    // Reads a dropped or chosen document and makes its viewer.
    async function takeDocument(file) {
        if (file === undefined) {
            return;
        }
        try {
            documentFile = await readFile(file);
        } catch (error) {
            faults.textContent = `${file.name}: cannot be read: ${error.message ?? error}`;
            return;
        }
        await remake();
    }

    // Saves the last viewer made as TOLV_NFO.EXE, from the page's memory.
    function download() {
        if (exe === null) {
            return;
        }
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([exe], { type: "application/octet-stream" }));
        link.download = ExeName;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        // The keys go back to the viewer.
        canvas.focus();
    }

    // ------------------------------------------------------------ page
    if (typeof emulators === "undefined" || typeof EmulatedPc === "undefined" ||
        typeof BundleZip === "undefined" || typeof NfoCompile === "undefined") {
        faults.textContent = "The page's scripts did not all load; it needs emulators.js, emulated_pc.js, " +
            "bundle_zip.js and nfo_compile.js beside make.html.";
        return;
    }
    EmulatedPc.useOwnFolder();
    pc = new EmulatedPc.Pc({ canvas, onStatus: showStatus, fit: fitCanvas });
    showStatus("Drop a document: its viewer runs here.", "");

    // The choices the compiler offers, from its own usage.
    loadCompiler().then(({ options }) => {
        blinkSelect.append(new Option("as the compiler decides (it says where a choice is needed)", ""));
        for (const { value, description } of options.blink) {
            blinkSelect.append(new Option(`${value}: ${description}`, value));
        }
        textsChoice.hidden = !options.texts;
    }, (error) => {
        faults.textContent = `The compiler did not load: ${error.message ?? error}`;
    });
    // DOSBox is compiled while the user picks a file.
    EmulatedPc.prepare().catch((error) => showStatus(`DOSBox did not load: ${error.message ?? error}`, "error"));

    drop.addEventListener("click", () => filePicker.click());
    drop.addEventListener("keydown", (event) => {
        if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            filePicker.click();
        }
    });
    filePicker.addEventListener("change", () => {
        takeDocument(filePicker.files[0]);
        filePicker.value = "";
    });
    // A file dropped anywhere on the page is taken, never opened by the
    // browser in place of the page.
    window.addEventListener("dragover", (event) => {
        event.preventDefault();
        drop.classList.add("over");
    });
    window.addEventListener("dragleave", (event) => {
        if (event.relatedTarget === null) {
            drop.classList.remove("over");
        }
    });
    window.addEventListener("drop", (event) => {
        event.preventDefault();
        drop.classList.remove("over");
        takeDocument(event.dataTransfer.files[0]);
    });
    blinkSelect.addEventListener("change", () => remake());
    textsPicker.addEventListener("change", async () => {
        const file = textsPicker.files[0];
        if (file === undefined) {
            return;
        }
        textsFile = await readFile(file);
        noTextsButton.disabled = false;
        await remake();
    });
    noTextsButton.addEventListener("click", () => {
        textsFile = null;
        textsPicker.value = "";
        noTextsButton.disabled = true;
        remake();
    });
    downloadButton.addEventListener("click", download);
    window.addEventListener("resize", fitCanvas);
    fitCanvas();
})();
