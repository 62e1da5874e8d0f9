// Headless Debian Chromium for the browser test, driven by playwright-core:
// found on PATH, started with a fresh profile and without the browser's own
// network traffic, and fenced so that a page reaches only the test's server.
import { accessSync, constants } from "node:fs";
import { createRequire } from "node:module";
import { delimiter, join } from "node:path";

import { serveFolder } from "../../web/serve.mjs";

const ChromiumFlags = [
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
    // No host name resolves but the loopback address: nothing can leave
    // the machine even past the request fence below.
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
];

// The first executable called `name` on PATH, or null.
export function findOnPath(name) {
    for (const directory of (process.env.PATH ?? "").split(delimiter)) {
        if (directory === "") {
            continue;
        }
        const candidate = join(directory, name);
        try {
            accessSync(candidate, constants.X_OK);
            return candidate;
        } catch {
            // not here
        }
    }
    return null;
}

// playwright-core from the build's npm folder.
export function loadPlaywright(nodeModules) {
    try {
        return createRequire(join(nodeModules, "resolve-from-here.js"))("playwright-core");
    } catch (error) {
        throw new Error(`playwright-core is not installed in ${nodeModules} (the build runs npm ci there): ` +
            error.message);
    }
}

// Starts headless Chromium. Playwright gives it a new, empty profile; as
// root, where Chromium's sandbox cannot start, Playwright adds --no-sandbox.
export async function launchChromium(playwright, executablePath) {
    const root = typeof process.getuid === "function" && process.getuid() === 0;
    return playwright.chromium.launch({
        executablePath,
        headless: true,
        chromiumSandbox: !root,
        args: ChromiumFlags,
    });
}

// A new browser context in which every request to anything but `origin`
// is aborted and recorded in `refused`.
export async function fencedContext(browser, origin, refused) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
    await context.route("**/*", (route) => {
        const url = new URL(route.request().url());
        if (url.origin === origin) {
            return route.continue();
        }
        refused.push(route.request().url());
        return route.abort("blockedbyclient");
    });
    return context;
}

// Serves `folder` on 127.0.0.1 and starts headless Chromium; resolves to
// the page's origin, the browser, and close() that stops both.
export async function serveAndLaunch(folder, playwright, executablePath) {
    const { server, url } = await serveFolder(folder, 0);
    const browser = await launchChromium(playwright, executablePath);
    return {
        origin: new URL(url).origin,
        browser,
        close: async () => {
            await browser.close();
            server.close();
        },
    };
}
