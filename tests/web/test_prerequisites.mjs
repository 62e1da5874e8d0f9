// What the browser tests check before they start, each failing at once with
// one line that says what is missing and how to get it.
import { findOnPath } from "./browser.mjs";

// Ends the test run with `why`, named after the test `test`.
export function failBefore(test, why) {
    console.error(`${test}: ${why}`);
    process.exit(1);
}

// The values of the environment variables `names`, which CTest sets.
export function requireEnvironment(test, names) {
    const values = {};
    for (const name of names) {
        if (!process.env[name]) {
            failBefore(test, `${name} is not set; run the test through CTest (./test), which sets it`);
        }
        values[name] = process.env[name];
    }
    return values;
}

// Debian's Chromium, on PATH.
export function requireChromium(test) {
    const path = findOnPath("chromium");
    if (path === null) {
        failBefore(test, "chromium is not on PATH; install it with: apt-get install -y chromium");
    }
    return path;
}
