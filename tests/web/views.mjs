// The expected screens (web_expected_screens' JSON) turned into what the
// probe's band signatures can be checked against: which document view a
// frame shows, and whether it shows a given screen.
import { readFileSync } from "node:fs";

import { CellHeight, ScreenWidth } from "./calibration.mjs";
import { bandSignatures, renderRow, renderScreen, rowSignature } from "./cells.mjs";

export function loadExpected(path) {
    let expected;
    try {
        expected = JSON.parse(readFileSync(path, "utf8"));
    } catch (error) {
        throw new Error(`${path}: cannot be read as the expected screens (${error.message})`);
    }
    for (const name of ["document", "viewportRows", "cursor", "firstView", "endView", "homeView", "closing"]) {
        if (!(name in expected)) {
            throw new Error(`${path}: has no "${name}"`);
        }
    }
    return expected;
}

export class Views {
    constructor(calibration, expected) {
        this.viewportRows = expected.viewportRows;
        this.lastPosition = expected.document.length - expected.viewportRows;
        this.documentBands = expected.document.map((hex) =>
            rowSignature(renderRow(calibration, hex), ScreenWidth, 0, CellHeight));
        this.screenBands = {};
        for (const name of ["firstView", "endView", "homeView", "closing"].filter((name) => name in expected)) {
            this.screenBands[name] = bandSignatures(renderScreen(calibration, expected[name]));
        }
    }

    // The first document row (from 0) of the view whose `rows` rows the
    // frame's top bands show, or null if they show no document view.
    positionOf(frame, rows = this.viewportRows) {
        for (let position = 0; position + rows <= this.documentBands.length; ++position) {
            let same = true;
            for (let row = 0; row < rows && same; ++row) {
                same = frame.bands[row] === this.documentBands[position + row];
            }
            if (same) {
                return position;
            }
        }
        return null;
    }

    // For each of the frame's top `viewportRows` bands, the index in
    // `positions` of the first view whose row it shows there, or "?".
    bandSources(frame, positions) {
        const sources = [];
        for (let row = 0; row < this.viewportRows; ++row) {
            const index = positions.findIndex((position) => frame.bands[row] === this.documentBands[position + row]);
            sources.push(index < 0 ? "?" : String(index));
        }
        return sources.join("");
    }

    // True when the frame shows rows of the views at `positions` only, but
    // for at most two bands: a frame drawn while the view was being copied
    // from one to the other, torn between them by the copy (one text row
    // caught half copied) and by the moment the frame was drawn.
    composedOf(frame, positions) {
        return this.bandSources(frame, positions).split("?").length - 1 <= 2;
    }

    // A frame torn by a row move that landed while it was drawn: the top
    // bands show the view at `position`, the bottom ones the view a row
    // further, and band `band` (which holds the tear) may show neither.
    // Null for a frame that is not such a tear.
    tearOf(frame) {
        let best = null;
        for (let position = 0; position < this.lastPosition; ++position) {
            let top = 0;
            while (top < this.viewportRows && frame.bands[top] === this.documentBands[position + top]) {
                ++top;
            }
            let bottom = 0;
            while (bottom < this.viewportRows - top &&
                   frame.bands[this.viewportRows - 1 - bottom] ===
                       this.documentBands[position + 1 + this.viewportRows - 1 - bottom]) {
                ++bottom;
            }
            if (top > 0 && bottom > 0 && top + bottom >= this.viewportRows - 1 &&
                top < this.viewportRows && (best === null || top + bottom > best.score)) {
                best = { position, band: top, score: top + bottom };
            }
        }
        return best && { position: best.position, band: best.band };
    }

    // True when the frame shows the named expected screen exactly.
    shows(frame, name) {
        const bands = this.screenBands[name];
        return frame.bands.length === bands.length && bands.every((band, i) => frame.bands[i] === band);
    }
}
