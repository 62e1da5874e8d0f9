// Reads canvas frames back as text cells with a calibration (calibration.mjs),
// and compares them with the screens the simulated PC showed.
//
// A cell is known only by how it looks, so cells are compared in a
// canonical form: a cell of one colour is "blank in that colour" whatever
// its code; a two-colour cell is the lowest code whose glyph (or inverse
// glyph, with the colours swapped) gives exactly its pixels. A cell may be
// read over only some of its scan lines (a text row cut by the Line Compare
// split or the bottom edge); then only those glyph rows count.
import { CellHeight, CellWidth, ScreenHeight, ScreenWidth, hexColour, pixelAt } from "./calibration.mjs";
import { Cp437 } from "./cp437.mjs";

// The canonical cell for glyph rows `mask` drawn in colour `fg` on `bg`,
// or null if no code has that glyph.
function canonical(calibration, mask, glyphRow, fg, bg) {
    const lines = mask.length;
    let blank = true;
    let full = true;
    for (const bits of mask) {
        blank &&= bits === 0;
        full &&= bits === 0xff;
    }
    if (fg === bg || blank || full) {
        const colour = full ? fg : bg;
        return { code: 0x20, fg: colour, bg: colour, uniform: true };
    }
    const glyphs = calibration.glyphs;
    for (let code = 0; code < 256; ++code) {
        let same = true;
        let inverse = true;
        for (let line = 0; line < lines && (same || inverse); ++line) {
            const bits = glyphs[code * CellHeight + glyphRow + line];
            same &&= bits === mask[line];
            inverse &&= bits === (~mask[line] & 0xff);
        }
        if (same) {
            return { code, fg, bg, uniform: false };
        }
        if (inverse) {
            return { code, fg: bg, bg: fg, uniform: false };
        }
    }
    return null;
}

export function cellKey(cell) {
    return cell.uniform ? `blank ${cell.bg}` : `${cell.code}/${cell.fg}/${cell.bg}`;
}

export function describeCell(cell) {
    if (cell.error) {
        return cell.error;
    }
    return cell.uniform
        ? `blank in colour ${cell.bg}`
        : `'${Cp437[cell.code]}' (${cell.code.toString(16).padStart(2, "0")}h) colour ${cell.fg} on ${cell.bg}`;
}

// The canonical form of character `code` in `attribute` over `lines` glyph
// rows from `glyphRow`. Attribute bit 7 is blink, not a colour: the viewer
// never sets it.
export function expectedCell(calibration, code, attribute, glyphRow = 0, lines = CellHeight) {
    const mask = calibration.glyphs.slice(code * CellHeight + glyphRow, code * CellHeight + glyphRow + lines);
    return canonical(calibration, mask, glyphRow, attribute & 15, (attribute >> 4) & 7);
}

// The cell whose left edge is pixel `x` and whose top is scan line `y`,
// read over `lines` lines as glyph rows from `glyphRow`. A cell that cannot
// be read carries `error`.
export function decodeCell(frame, calibration, x, y, glyphRow = 0, lines = CellHeight) {
    const colours = [];
    const mask = new Uint8Array(lines);
    for (let line = 0; line < lines; ++line) {
        for (let dx = 0; dx < CellWidth; ++dx) {
            const rgb = pixelAt(frame, x + dx, y + line);
            const colour = calibration.colourIndex.get(rgb);
            if (colour === undefined) {
                return { error: `pixel (${x + dx}, ${y + line}) is ${hexColour(rgb)}, none of the 16 measured colours` };
            }
            if (!colours.includes(colour)) {
                colours.push(colour);
                if (colours.length > 2) {
                    return { error: `the cell at pixel (${x}, ${y}) has three colours (${colours.join(", ")})` };
                }
            }
            mask[line] = (mask[line] << 1) | (colour === colours[0] ? 1 : 0);
        }
    }
    const cell = canonical(calibration, mask, glyphRow, colours[0], colours[1] ?? colours[0]);
    return cell ?? { error: `the cell at pixel (${x}, ${y}) matches no glyph` };
}

// The 80 cells of one text row, or part of one, starting at scan line `y`.
export function decodeRow(frame, calibration, y, glyphRow = 0, lines = CellHeight) {
    const cells = [];
    for (let column = 0; column < ScreenWidth / CellWidth; ++column) {
        cells.push(decodeCell(frame, calibration, column * CellWidth, y, glyphRow, lines));
    }
    return cells;
}

// Cells from a row given as hex, character then attribute per cell.
export function cellsOfHex(hex) {
    const cells = [];
    for (let i = 0; i < hex.length; i += 4) {
        cells.push({ code: parseInt(hex.slice(i, i + 2), 16), attribute: parseInt(hex.slice(i + 2, i + 4), 16) });
    }
    return cells;
}

// Decoded or expected cells as text: blanks as spaces, unreadable cells as "?".
export function rowText(cells) {
    return cells.map((cell) => (cell.error ? "?" : cell.uniform ? " " : Cp437[cell.code])).join("");
}

// Compares `frame` with `screen` (runs of scan lines, each showing glyph
// rows of one text row, as written by web_expected_screens). `skip` lists
// cells not to compare, as {y, column} with column from 1. Returns a list
// of differences, empty when the frame shows the screen.
export function compareScreen(frame, calibration, screen, skip = []) {
    const problems = [];
    for (const run of screen.runs) {
        const shown = decodeRow(frame, calibration, run.y, run.glyphRow, run.lines);
        const wanted = cellsOfHex(run.cells).map((cell) =>
            expectedCell(calibration, cell.code, cell.attribute, run.glyphRow, run.lines));
        const columns = [];
        for (let column = 0; column < wanted.length; ++column) {
            if (skip.some((cell) => cell.y === run.y && cell.column === column + 1)) {
                continue;
            }
            if (shown[column].error || cellKey(shown[column]) !== cellKey(wanted[column])) {
                columns.push(column);
            }
        }
        if (columns.length > 0) {
            const first = columns[0];
            problems.push(`scan lines ${run.y}-${run.y + run.lines - 1} (glyph rows ${run.glyphRow}-` +
                `${run.glyphRow + run.lines - 1}): ${columns.length} cells differ\n` +
                `    expected |${rowText(wanted)}|\n    shown    |${rowText(shown)}|\n` +
                `    column ${first + 1}: expected ${describeCell(wanted[first])}, shown ${describeCell(shown[first])}`);
        }
    }
    return problems;
}

// The pixels of a text row given as hex cells, drawn with the calibration:
// RGBA, ScreenWidth wide, `lines` lines from glyph row `glyphRow`.
export function renderRow(calibration, hex, glyphRow = 0, lines = CellHeight) {
    const data = new Uint8ClampedArray(ScreenWidth * lines * 4);
    cellsOfHex(hex).forEach((cell, column) => {
        const fg = calibration.palette[cell.attribute & 15];
        const bg = calibration.palette[(cell.attribute >> 4) & 7];
        for (let line = 0; line < lines; ++line) {
            const bits = calibration.glyphs[cell.code * CellHeight + glyphRow + line];
            for (let dx = 0; dx < CellWidth; ++dx) {
                const rgb = bits & (0x80 >> dx) ? fg : bg;
                const i = (line * ScreenWidth + column * CellWidth + dx) * 4;
                data[i] = rgb >> 16;
                data[i + 1] = (rgb >> 8) & 0xff;
                data[i + 2] = rgb & 0xff;
                data[i + 3] = 255;
            }
        }
    });
    return data;
}

// The whole screen `screen` (runs, as for compareScreen) drawn with the
// calibration: {width, height, data} with RGBA data.
export function renderScreen(calibration, screen) {
    const data = new Uint8ClampedArray(ScreenWidth * ScreenHeight * 4);
    for (const run of screen.runs) {
        data.set(renderRow(calibration, run.cells, run.glyphRow, run.lines), run.y * ScreenWidth * 4);
    }
    return { width: ScreenWidth, height: ScreenHeight, data };
}

// The signatures of the 16-line bands of an image, top to bottom.
export function bandSignatures(image) {
    const bands = [];
    for (let y = 0; y + CellHeight <= image.height; y += CellHeight) {
        bands.push(rowSignature(image.data, image.width, y, CellHeight));
    }
    return bands;
}

// A 32-bit FNV-1a hash of the colours of `lines` scan lines from `y` of an
// RGBA image `width` pixels wide. Self-contained, so that the test can run
// the same function inside the page on every frame.
export function rowSignature(data, width, y, lines) {
    let hash = 0x811c9dc5;
    for (let i = y * width * 4, end = (y + lines) * width * 4; i < end; i += 4) {
        hash = Math.imul(hash ^ data[i], 16777619);
        hash = Math.imul(hash ^ data[i + 1], 16777619);
        hash = Math.imul(hash ^ data[i + 2], 16777619);
    }
    return hash >>> 0;
}
