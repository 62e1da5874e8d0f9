// Keeps the frames of one recording off the emulator's thread: each frame
// is folded to 8 dots (frames.mjs), compressed, and at the end written as a
// frame record (tests/dosbox/frame_record.h) in which each picture carries
// the number of the frame it first appeared in, counted from the frame
// times: DOSBox-X sends a frame only when the picture changes.
import { writeFileSync, renameSync } from "node:fs";
import { parentPort } from "node:worker_threads";
import { deflateSync } from "node:zlib";

import { EightDotWidth, TextHeight, foldFrame } from "./frames.mjs";

// Text mode 3: 28.322 MHz dot clock, 900 dots by 449 lines.
const FrameMs = (900 * 449) / 28322.0;

const kept = [];  // {time, data} in order
let lastPicture = null;
let fault = null;

function sameBytes(a, b) {
    return a !== null && a.length === b.length && Buffer.compare(Buffer.from(a.buffer, a.byteOffset, a.length),
        Buffer.from(b.buffer, b.byteOffset, b.length)) === 0;
}

function writeRecord(path, endTime) {
    const parts = [];
    const head = Buffer.alloc(16);
    head.write("TOLVFRM1", 0, "ascii");
    head.writeUInt32LE(EightDotWidth, 8);
    head.writeUInt32LE(TextHeight, 12);
    parts.push(head);
    // Each picture's frame from its time since the first, not from the gap
    // to the one before: DOSBox-X hands over its frames in bursts, and a
    // rounding error of each gap would add up over a slide's 33 steps.
    let number = 0;
    const start = kept.length > 0 ? kept[0].time : endTime;
    const frameAt = (time) => Math.round((time - start) / FrameMs);
    kept.forEach((frame, i) => {
        if (i > 0) {
            number = Math.max(number + 1, frameAt(frame.time));
        }
        const record = Buffer.alloc(8);
        record.writeUInt32LE(number, 0);
        record.writeUInt32LE(frame.data.length, 4);
        parts.push(record, frame.data);
    });
    const closing = Buffer.alloc(8);
    closing.writeUInt32LE(Math.max(number + 1, frameAt(endTime)), 0);
    parts.push(closing);
    writeFileSync(`${path}.part`, Buffer.concat(parts));
    renameSync(`${path}.part`, path);
    return { pictures: kept.length, frames: closing.readUInt32LE(0) };
}

parentPort.on("message", (message) => {
    if (message.kind === "frame") {
        if (fault !== null) {
            return;
        }
        try {
            const folded = foldFrame(new Uint8Array(message.rgb));
            if (!sameBytes(lastPicture, folded)) {
                kept.push({ time: message.time, data: deflateSync(folded, { level: 1 }) });
                lastPicture = folded;
            }
        } catch (error) {
            fault = `the frame at ${message.time.toFixed(1)} ms: ${error.message}`;
        }
    } else if (message.kind === "finish") {
        if (fault !== null) {
            parentPort.postMessage({ error: fault });
            return;
        }
        try {
            parentPort.postMessage(writeRecord(message.path, message.endTime));
        } catch (error) {
            parentPort.postMessage({ error: `writing ${message.path}: ${error.message}` });
        }
    }
});
