// DOSBox-X's frames as the end-to-end suite keeps them: a frame of text
// mode 3 is 720x400 with 9-dot characters, and the suite's comparison tool
// (tests/dosbox, dosbox_screens) reads 8-dot screens of 640x400. Folding
// drops each character's ninth column, which a VGA fills by a fixed rule: a
// copy of the eighth for the line-drawing codes C0h-DFh, the background for
// every other code.
import { deflateSync } from "node:zlib";

export const NineDotWidth = 720;
export const EightDotWidth = 640;
export const TextHeight = 400;
export const Columns = 80;
// The codes whose eighth column a VGA stretches into the ninth.
export const LineDrawingFirst = 0xc0;
export const LineDrawingLast = 0xdf;

function colourAt(rgb, width, x, y) {
    const i = (y * width + x) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
}

function hex(colour) {
    return `#${colour.toString(16).padStart(6, "0")}`;
}

// The 8-dot picture of a 720x400 frame (RGB, rows from the top): each
// character's ninth column left out. What a VGA draws there follows from the
// character and its colours alone, and checkNinthColumns proves on the
// calibration screen that DOSBox-X follows the rule for all 256 codes.
export function foldFrame(rgb) {
    if (rgb.length !== NineDotWidth * TextHeight * 3) {
        throw new Error(`a frame of ${rgb.length} bytes, not the ${NineDotWidth}x${TextHeight} of text mode 3 with 9-dot characters`);
    }
    const out = new Uint8Array(EightDotWidth * TextHeight * 3);
    for (let y = 0; y < TextHeight; ++y) {
        for (let column = 0; column < Columns; ++column) {
            const from = (y * NineDotWidth + column * 9) * 3;
            out.set(rgb.subarray(from, from + 24), (y * EightDotWidth + column * 8) * 3);
        }
    }
    return out;
}

// The ninth dot of every character of a 720x400 frame: 80x400, RGB.
export function ninthColumns(rgb) {
    const out = new Uint8Array(Columns * TextHeight * 3);
    for (let y = 0; y < TextHeight; ++y) {
        for (let column = 0; column < Columns; ++column) {
            const from = (y * NineDotWidth + column * 9 + 8) * 3;
            out.set(rgb.subarray(from, from + 3), (y * Columns + column) * 3);
        }
    }
    return out;
}

// Checks the ninth columns of the calibration screen, where every code is
// drawn white on black (calibration_layout.h): the line-drawing codes
// repeat their eighth column there, the others stay black. Returns the
// number of codes whose glyphs reach into the ninth column; throws naming
// the first code that breaks the rule.
export function checkNinthColumns(rgb, layout) {
    let stretched = 0;
    for (let code = 0; code < 256; ++code) {
        const row = layout.GlyphFirstRow + Math.floor(code / layout.GlyphsPerRow);
        const column = code % layout.GlyphsPerRow;
        const lineDrawing = code >= LineDrawingFirst && code <= LineDrawingLast;
        let reaches = false;
        for (let line = 0; line < 16; ++line) {
            const y = row * 16 + line;
            const eighth = colourAt(rgb, NineDotWidth, column * 9 + 7, y);
            const ninth = colourAt(rgb, NineDotWidth, column * 9 + 8, y);
            const background = colourAt(rgb, NineDotWidth, layout.BackgroundSwatchColumn * 9, layout.SwatchRow * 16);
            const wanted = lineDrawing ? eighth : background;
            if (ninth !== wanted) {
                throw new Error(`calibration: code ${code.toString(16).toUpperCase()}h's ninth column on its glyph row ` +
                    `${line} is ${hex(ninth)}, not ${hex(wanted)} (${lineDrawing ? "a copy of its eighth column, as a " +
                    "VGA draws the line-drawing codes" : "the background"})`);
            }
            reaches ||= lineDrawing && eighth !== background;
        }
        stretched += reaches ? 1 : 0;
    }
    return stretched;
}

// ------------------------------------------------------------ PNG
const CrcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return c >>> 0;
});

function crc32(bytes) {
    let crc = 0xffffffff;
    for (const byte of bytes) {
        crc = CrcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
    }
    return (crc ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

// An 8-bit RGB PNG of `rgb` (width * height * 3 bytes, rows from the top).
export function pngOf(width, height, rgb) {
    const raw = Buffer.alloc((width * 3 + 1) * height);
    for (let y = 0; y < height; ++y) {
        raw.set(rgb.subarray(y * width * 3, (y + 1) * width * 3), y * (width * 3 + 1) + 1);
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;  // bits a sample
    header[9] = 2;  // RGB
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), pngChunk("IHDR", header),
        pngChunk("IDAT", deflateSync(raw, { level: 1 })), pngChunk("IEND", Buffer.alloc(0))]);
}
