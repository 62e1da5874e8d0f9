// Documents of the tests' own making, one or more in each format the
// compiler reads, of different lengths. Every row differs from every other
// (each names its own number), so a screen of rows tells where in the
// document it is.
import { readFileSync } from "node:fs";

const Esc = "\x1b";
const CrLf = "\r\n";

// Row `row` (from 1) as 80 cells: its number, then a pattern that changes
// with the row.
function rowText(label, row) {
    const head = `${label} row ${String(row).padStart(3, "0")} `;
    let tail = "";
    for (let column = head.length; column < 80; ++column) {
        tail += String.fromCharCode(0x41 + ((row * 7 + column) % 26));
    }
    return head + tail;
}

// ANSI art: each row in its own colours, drawn with SGR: 79 cells, a
// cursor move over column 80, then CR LF.
function ansiArt(rows, { blink = false } = {}) {
    let text = "";
    for (let row = 1; row <= rows; ++row) {
        const line = rowText("ansi", row);
        const foreground = 30 + (row % 8);
        const background = 40 + ((row + 3) % 8);
        const bold = row % 3 === 0 ? ";1" : "";
        const blinking = blink && row % 5 === 0 ? ";5" : "";
        text += `${Esc}[0;${foreground};${background}${bold}${blinking}m${line.slice(0, 40)}` +
            `${Esc}[0;37m${line.slice(40, 79)}${Esc}[1C${CrLf}`;
    }
    return Buffer.from(`${text}${Esc}[0m`, "latin1");
}

// Plain text in code page 437: box lines around a few lines.
function plainText(rows) {
    const lines = [`\xc9${"\xcd".repeat(40)}\xbb`];
    for (let row = 2; row < rows; ++row) {
        lines.push(`\xba ${rowText("text", row).slice(0, 38)} \xba\tend`);
    }
    lines.push(`\xc8${"\xcd".repeat(40)}\xbc`);
    return Buffer.from(lines.join(CrLf) + CrLf, "latin1");
}

// Character and attribute pairs, `rows` rows of 80 cells.
function cells(rows, label) {
    const bytes = Buffer.alloc(rows * 160);
    for (let row = 1; row <= rows; ++row) {
        const text = rowText(label, row);
        for (let column = 0; column < 80; ++column) {
            const at = ((row - 1) * 80 + column) * 2;
            bytes[at] = text.charCodeAt(column);
            bytes[at + 1] = ((row + column) % 7 + 1) << 4 | ((row * 3 + column) % 15 + 1);
        }
    }
    return bytes;
}

// XBin with the cells stored plainly: "XBIN" 1Ah, width, height, font
// height, flags (none: the VGA's palette and font).
function xbin(rows) {
    const header = Buffer.alloc(11);
    header.write("XBIN\x1a", 0, "latin1");
    header.writeUInt16LE(80, 5);
    header.writeUInt16LE(rows, 7);
    header[9] = 16;
    header[10] = 0;
    return Buffer.concat([header, cells(rows, "xbin")]);
}

// PCBoard art: each row in its own @X colours, then CR LF.
function pcboard(rows) {
    let text = "";
    for (let row = 1; row <= rows; ++row) {
        const line = rowText("pcb", row);
        const colours = ((row % 7) + 1).toString(16).toUpperCase() + ((row * 5) % 15 + 1).toString(16).toUpperCase();
        text += `@X${colours}${line.slice(0, 50)}@X07${line.slice(50, 79)}${CrLf}`;
    }
    return Buffer.from(text, "latin1");
}

// The VGA's 16 colours in 24 bits.
const Vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

// TundraDraw: 18h "TUNDRA24", then every cell as 06h, its character and
// its foreground and background colours (4 bytes each), 80 a row.
function tundraDraw(rows) {
    const parts = [Buffer.from("\x18TUNDRA24", "latin1")];
    for (let row = 1; row <= rows; ++row) {
        const text = rowText("tnd", row);
        for (let column = 0; column < 80; ++column) {
            const cell = Buffer.alloc(10);
            cell[0] = 0x06;
            cell[1] = text.charCodeAt(column);
            cell.writeUInt32BE(Vga[(row * 3 + column) % 15 + 1], 2);
            cell.writeUInt32BE(Vga[(row + column) % 7 + 1], 6);
            parts.push(cell);
        }
    }
    return Buffer.concat(parts);
}

// The documents the page is tried with, with the options they need.
export function pageDocuments(projectDocument) {
    return [
        { name: "tolvanmere.txt", bytes: readFileSync(projectDocument), options: [], what: "the project's own" },
        { name: "colours.ans", bytes: ansiArt(60), options: [], what: "ANSI art of 60 rows" },
        { name: "short.nfo", bytes: plainText(12), options: [], what: "plain text of 12 rows" },
        { name: "long.xb", bytes: xbin(400), options: [], what: "XBin of 400 rows" },
        { name: "screen.bin", bytes: cells(50, "bin"), options: [], what: "BIN of 50 rows" },
        { name: "board.pcb", bytes: pcboard(40), options: [], what: "PCBoard art of 40 rows" },
        { name: "tundra.tnd", bytes: tundraDraw(30), options: [], what: "TundraDraw of 30 rows" },
    ];
}

// A document with blinking attributes, which needs a --blink choice.
export function blinkingDocument() {
    return { name: "blinking.ans", bytes: ansiArt(30, { blink: true }) };
}

// An XBin whose compressed cells stop short: the compiler names the byte.
export function brokenDocument() {
    const header = Buffer.alloc(11);
    header.write("XBIN\x1a", 0, "latin1");
    header.writeUInt16LE(80, 5);
    header.writeUInt16LE(30, 7);
    header[9] = 16;
    header[10] = 0x04;  // compressed
    // one run of 64 pairs of the same cell, then nothing
    return { name: "broken.xb", bytes: Buffer.concat([header, Buffer.from([0xff, 0x41, 0x1f])]) };
}

// The document and texts a test site is made of: ANSI art long enough to
// swipe through, and a title in colour codes.
export function siteDocument() {
    return {
        document: { name: "our-group.ans", bytes: ansiArt(200) },
        texts: { name: "ours.texts", bytes: Buffer.from("title: @X0Cour group@X07's nfo @X0F1999\nclosing:\nthanks\n") },
        title: "our group's nfo 1999",
        viewer: "OUR-GROU.EXE",
    };
}
