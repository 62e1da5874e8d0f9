// Measures how the browser's DOSBox draws text mode 3, from a canvas frame
// of the DOSBox suite's calibration program (tests/dosbox: CALIBRAT.EXE,
// whose layout calibration_layout.h gives): the 16 colours of the
// attribute palette and the 8x16 glyph of each of the 256 character codes.
import { readFileSync } from "node:fs";

export const ScreenWidth = 640;
export const ScreenHeight = 400;
export const CellWidth = 8;
export const CellHeight = 16;

const LayoutNames = ["CalibrationTitleRow", "GlyphFirstRow", "GlyphsPerRow", "GlyphForeground", "GlyphBackground",
    "SwatchRow", "SolidGlyph", "BackgroundSwatchColumn", "PortLogRow", "PortLogRows", "PortBytesPerRow"];

// The layout constants of calibration_layout.h (`constexpr int Name = 12;`
// or a hex value), read from the header itself so that the two programs
// cannot drift apart.
export function readLayout(headerPath) {
    const text = readFileSync(headerPath, "utf8");
    const layout = {};
    for (const match of text.matchAll(/constexpr\s+\w+\s+(\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;/g)) {
        layout[match[1]] = Number(match[2]);
    }
    const missing = LayoutNames.filter((name) => !(name in layout));
    if (missing.length > 0) {
        throw new Error(`${headerPath}: no value for ${missing.join(", ")}; the calibration layout has changed`);
    }
    return layout;
}

// The colour of pixel (x, y) of an RGBA frame, as 0xRRGGBB.
export function pixelAt(frame, x, y) {
    const i = (y * frame.width + x) * 4;
    return (frame.data[i] << 16) | (frame.data[i + 1] << 8) | frame.data[i + 2];
}

export function hexColour(rgb) {
    return `#${rgb.toString(16).padStart(6, "0")}`;
}

function cellName(row, column) {
    return `text row ${row + 1} column ${column + 1}`;
}

// The one colour of the cell at `row`, `column` (from 0); throws if the
// cell is not a single colour.
function cellColour(frame, row, column, what) {
    const colour = pixelAt(frame, column * CellWidth, row * CellHeight);
    for (let y = 0; y < CellHeight; ++y) {
        for (let x = 0; x < CellWidth; ++x) {
            const here = pixelAt(frame, column * CellWidth + x, row * CellHeight + y);
            if (here !== colour) {
                throw new Error(`calibration: ${what} at ${cellName(row, column)} is not one colour: ` +
                    `${hexColour(colour)} and ${hexColour(here)} (is this the calibration screen?)`);
            }
        }
    }
    return colour;
}

// The calibration of one backend: `palette` (16 colours as 0xRRGGBB),
// `colourIndex` (colour to colour number) and `glyphs` (256 codes of 16
// row bytes, bit 7 leftmost). Throws, naming the cell, when the frame is
// not the calibration screen as the layout describes it.
export function measureCalibration(frame, layout) {
    if (frame.width !== ScreenWidth || frame.height !== ScreenHeight) {
        throw new Error(`calibration: the frame is ${frame.width}x${frame.height}, not the ` +
            `${ScreenWidth}x${ScreenHeight} of text mode 3 with 8-pixel cells`);
    }
    const palette = [];
    const colourIndex = new Map();
    for (let colour = 0; colour < 16; ++colour) {
        const rgb = cellColour(frame, layout.SwatchRow, colour, `the swatch of colour ${colour}`);
        if (colourIndex.has(rgb)) {
            throw new Error(`calibration: colours ${colourIndex.get(rgb)} and ${colour} are both ${hexColour(rgb)}`);
        }
        palette.push(rgb);
        colourIndex.set(rgb, colour);
    }
    for (let colour = 0; colour < 8; ++colour) {
        const column = layout.BackgroundSwatchColumn + colour;
        const rgb = cellColour(frame, layout.SwatchRow, column, `the background swatch of colour ${colour}`);
        if (rgb !== palette[colour]) {
            throw new Error(`calibration: colour ${colour} is ${hexColour(palette[colour])} as a foreground ` +
                `but ${hexColour(rgb)} as a background, at ${cellName(layout.SwatchRow, column)}`);
        }
    }
    const on = palette[layout.GlyphForeground];
    const off = palette[layout.GlyphBackground];
    const glyphs = new Uint8Array(256 * CellHeight);
    for (let code = 0; code < 256; ++code) {
        const row = layout.GlyphFirstRow + Math.floor(code / layout.GlyphsPerRow);
        const column = code % layout.GlyphsPerRow;
        for (let line = 0; line < CellHeight; ++line) {
            let bits = 0;
            for (let x = 0; x < CellWidth; ++x) {
                const colour = pixelAt(frame, column * CellWidth + x, row * CellHeight + line);
                if (colour !== on && colour !== off) {
                    throw new Error(`calibration: the glyph of code ${code.toString(16)}h at ${cellName(row, column)} ` +
                        `has a pixel of ${hexColour(colour)}, neither its foreground nor its background`);
                }
                bits = (bits << 1) | (colour === on ? 1 : 0);
            }
            glyphs[code * CellHeight + line] = bits;
        }
    }
    for (let line = 0; line < CellHeight; ++line) {
        if (glyphs[layout.SolidGlyph * CellHeight + line] !== 0xff || glyphs[0x20 * CellHeight + line] !== 0) {
            throw new Error("calibration: code DBh is not a solid block or code 20h is not blank, " +
                "so the swatches mean nothing");
        }
    }
    return { palette, colourIndex, glyphs };
}
