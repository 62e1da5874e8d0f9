// The page that makes a viewer: a document dropped on it (or chosen) is
// compiled in the page by nfo_compile itself, compiled to WebAssembly
// (nfo_compile.js), into TOLV_NFO.EXE; the new viewer runs at once on the
// page's emulated PC (emulated_pc.js), from a bundle written in the page
// (bundle_zip.js), and can be downloaded: what is downloaded is always the
// viewer on screen, made from the document and texts file shown as chosen.
// The compiler runs in a worker (compile_worker.js); its faults are shown
// beside the drop area. Nothing is sent anywhere: the document is read,
// compiled and run inside the page.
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
    // nfo_compile runs in a worker of its own (compile_worker.js), so that
    // the page answers while it compiles; it starts from a blob, which the
    // page's security policy covers as it covers the page. A worker that
    // failed is replaced on the next run.
    let compileWorker = null;
    let requests = 0;
    const pending = new Map();  // request id -> {resolve, reject}

    function workerForCompiling() {
        if (compileWorker === null) {
            const folder = new URL(".", document.baseURI).href;
            const start = `self.pageFolder = ${JSON.stringify(folder)};\n` +
                `importScripts(${JSON.stringify(new URL("compile_worker.js", folder).href)});\n`;
            const url = URL.createObjectURL(new Blob([start], { type: "text/javascript" }));
            compileWorker = new Worker(url);
            compileWorker.onmessage = ({ data }) => {
                const request = pending.get(data.id);
                pending.delete(data.id);
                if (data.error !== undefined) {
                    request?.reject(new Error(data.error));
                } else {
                    request?.resolve(data);
                }
            };
            compileWorker.onerror = (event) => {
                event.preventDefault();
                compileWorker.terminate();
                compileWorker = null;
                URL.revokeObjectURL(url);
                const failed = [...pending.values()];
                pending.clear();
                for (const request of failed) {
                    request.reject(new Error(`The compiler did not run: ${event.message || "its worker failed"}`));
                }
            };
        }
        return compileWorker;
    }

    // Runs nfo_compile with `args` in a new folder that holds `files`
    // ({path, bytes}); resolves to its exit status, report and faults, and
    // the bytes of each of `outputs` it wrote.
    function run(files, args, outputs = []) {
        const worker = workerForCompiling();
        const id = ++requests;
        return new Promise((resolve, reject) => {
            pending.set(id, { resolve, reject });
            worker.postMessage({ id, files, args, outputs });
        });
    }

    let usage = null;

    // What the compiler's usage offers, asked once: the --blink values with
    // their descriptions, and whether it takes --exe and --texts.
    function compilerOptions() {
        if (usage === null) {
            usage = run([], ["--help"]).then(({ report }) => {
                const blink = [];
                for (const line of report.split("\n")) {
                    const option = /^\s*--blink=(\S+)\s+(.*)$/.exec(line);
                    if (option) {
                        blink.push({ value: option[1], description: option[2] });
                    }
                }
                return { blink, exe: report.includes("--exe="), texts: report.includes("--texts=") };
            });
            usage.catch(() => { usage = null; });
        }
        return usage;
    }

    // A name the compiler takes as a file, never as an option.
    function argumentFor(path) {
        return path.startsWith("-") ? `./${path}` : path;
    }

    // ------------------------------------------------------------ making
    // The largest files the compiler reads, as nfo_compile refuses them:
    // a larger one is refused before it is read, in the tool's own words.
    const MaxDocumentBytes = 64 * 1024 * 1024;
    const MaxTextsFileBytes = 1024 * 1024;
    // The viewer is written outside the folder of the files read, so that
    // no name a document may have is the name of the output.
    const ExePath = `../${ExeName}`;

    // What the page shows as chosen: the document and the texts file, each
    // {name, bytes}, or a fault that refused it ({name, fault}); texts
    // null for the standard texts. `choice` counts changes, so that a run
    // for choices since replaced shows nothing.
    let documentFile = null;
    let textsFile = null;
    let choice = 0;
    // The viewer on screen, and what can be downloaded: its bytes, only
    // while it is built from the choices shown.
    let exe = null;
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

    // Nothing to download until a viewer is made from the choices shown.
    function forgetViewer() {
        exe = null;
        downloadButton.disabled = true;
    }

    // Ends the viewer on screen: it is not built from the choices shown,
    // and no viewer can be until `why` is mended.
    function clearScreen(why) {
        forgetViewer();
        pc.stop();
        canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
        showStatus(why, "error");
    }

    // The files and the command line of a run for the choices shown.
    function commandLine() {
        const name = documentFile.name || "document";
        const files = [{ path: name, bytes: documentFile.bytes }];
        const args = [`--exe=${ExePath}`];
        if (blinkSelect.value !== "") {
            args.push(`--blink=${blinkSelect.value}`);
        }
        let textsPath = null;
        if (textsFile !== null) {
            const textsName = textsFile.name || "texts";
            textsPath = textsName === name ? `texts/${textsName}` : textsName;
            files.push({ path: textsPath, bytes: textsFile.bytes });
            args.push(`--texts=${argumentFor(textsPath)}`);
        }
        args.push(argumentFor(name));
        return { files, args, textsPath };
    }

    // Compiles the document with the choices shown; on success the new
    // viewer runs and can be downloaded. On a fault of the document the
    // fault is shown and the viewer on screen stays, with nothing to
    // download; on a fault of the texts file no viewer can be made, and the
    // screen is cleared.
    async function make(asked) {
        if (asked !== choice) {
            return;
        }
        forgetViewer();
        if (textsFile?.fault !== undefined) {
            faults.textContent = textsFile.fault;
            clearScreen("The texts file has a fault: no viewer until it is mended, or the standard texts are chosen.");
            return;
        }
        if (documentFile === null) {
            return;
        }
        if (documentFile.fault !== undefined) {
            faults.textContent = documentFile.fault;
            return;
        }
        const options = await compilerOptions();
        if (!options.exe) {
            throw new Error("This compiler cannot write a viewer file (it has no --exe).");
        }
        const { files, args, textsPath } = commandLine();
        const result = await run(files, args, [ExePath]);
        if (asked !== choice) {
            return;
        }
        report.textContent = result.report;
        // The compiler's faults without its name, which means nothing on
        // the page. A command line the compiler refuses is the page's fault,
        // not the document's: its first line says what.
        const said = result.faults.replace(/^nfo_compile: /gm, "");
        faults.textContent = result.status === 2
            ? `The page asked the compiler for what it does not take: ${said.split("\n")[0]}`
            : said.replaceAll(`${ExePath}:`, `${ExeName}:`);
        // The compiler names --blink where bit 7 needs a choice or where it
        // chose for the user: in a fault or in a line of its report.
        if (result.faults.includes("--blink=") || result.report.includes("--blink=")) {
            blinkChoice.hidden = false;
        }
        const made = result.written[ExePath];
        if (result.status !== 0 || made === undefined) {
            if (textsPath !== null && said.startsWith(`${argumentFor(textsPath)}:`)) {
                clearScreen("The texts file has a fault: no viewer until it is mended, or the standard texts are chosen.");
            }
            return;
        }
        const bundle = BundleZip.write([...(await loadBundleSettings()), { path: ExeName, bytes: made }]);
        if (asked !== choice) {
            return;
        }
        exe = made;
        downloadButton.disabled = false;
        canvas.focus();
        // The next document need not wait for this viewer to come up: a
        // newer start replaces it.
        pc.start([bundle]).catch((error) => showStatus(String(error.message ?? error), "error"));
    }

    // Notes that the choices changed, and makes the viewer for them after
    // any run already under way; shows what fails. What the page showed
    // for the choices before goes at once.
    // The form is busy (aria-busy) until the run for the last choices is done.
    function remake() {
        const asked = ++choice;
        forgetViewer();
        faults.textContent = "";
        report.textContent = "";
        maker.setAttribute("aria-busy", "true");
        making = making.then(() => make(asked)).catch((error) => {
            if (asked === choice) {
                faults.textContent = String(error.message ?? error);
            }
        }).finally(() => {
            if (asked === choice) {
                maker.setAttribute("aria-busy", "false");
            }
        });
        return making;
    }

    // A file the user gave: its name and bytes, or the fault that refused
    // it unread or unreadable.
    async function readFile(file, limit, tooLarge) {
        if (file.size > limit) {
            return { name: file.name, fault: `${file.name}: larger than ${limit} bytes, ${tooLarge}` };
        }
        try {
            return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
        } catch (error) {
            return { name: file.name, fault: `${file.name}: cannot be read: ${error.message ?? error}` };
        }
    }

    // Reads a dropped or chosen document and makes its viewer.
    async function takeDocument(file) {
        if (file === undefined) {
            return;
        }
        const asked = ++choice;
        maker.setAttribute("aria-busy", "true");
        const read = await readFile(file, MaxDocumentBytes, "far more than any document this tool reads");
        if (asked === choice) {
            documentFile = read;
            await remake();
        }
    }

    // Reads a chosen texts file and makes the viewer with it.
    async function takeTexts(file) {
        if (file === undefined) {
            return;
        }
        const asked = ++choice;
        maker.setAttribute("aria-busy", "true");
        const read = await readFile(file, MaxTextsFileBytes,
            "far more than any texts file, which holds a bar title and closing lines");
        if (asked === choice) {
            textsFile = read;
            noTextsButton.disabled = false;
            await remake();
        }
    }

    // Saves the viewer on screen as TOLV_NFO.EXE, from the page's memory.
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
    if (typeof emulators === "undefined" || typeof EmulatedPc === "undefined" || typeof BundleZip === "undefined") {
        faults.textContent = "The page's scripts did not all load; it needs emulators.js, emulated_pc.js " +
            "and bundle_zip.js beside make.html.";
        return;
    }
    EmulatedPc.useOwnFolder();
    pc = new EmulatedPc.Pc({ canvas, onStatus: showStatus, fit: fitCanvas });
    showStatus("Drop a document: its viewer runs here.", "");

    // The choices the compiler offers, from its own usage.
    compilerOptions().then((options) => {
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
    textsPicker.addEventListener("change", () => takeTexts(textsPicker.files[0]));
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
