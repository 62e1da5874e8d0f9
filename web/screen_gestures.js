// Touch, wheel and the on-screen keys of a viewer page, turned into the
// keys a person would press on the emulated PC (emulated_pc.js): there is
// no other way into the program.
//
// - A vertical swipe on the screen scrolls: while the finger moves, the
//   view follows it by whole text rows, holding Up or Down while the view
//   is behind the finger, so the rows go at the viewer's own pace (one a
//   frame at most). A quick flick at the end goes on as PgUp or PgDn.
// - A tap on the screen at the closing screen starts the viewer again, as
//   a key does.
// - The wheel, and a touchpad's two-finger scroll, move rows the same way.
// - Each on-screen key (a <button data-key="ArrowDown"> ...) is the key it
//   names: pressed while the button is held, let go when it is let go.
//
// Defines `ScreenGestures.attach({pc, canvas, pad, active})`: `active()`
// says whether the page takes gestures yet (in an iframe, only once the
// viewer has been clicked or tapped; until then they stay the host page's).
"use strict";

// eslint-disable-next-line no-unused-vars
const ScreenGestures = (() => {
    const TextRows = 25;
    // A wheel's notch (100 pixels in Chrome and Firefox) moves three rows,
    // as in a terminal; a touchpad's small steps add up to the same.
    const WheelPixelsPerRow = 100 / 3;
    // A flick: the finger's last stretch went at least this fast, in CSS
    // pixels a millisecond (300 a second), and it left the screen moving.
    const FlickPxPerMs = 0.3;
    const FlickWindowMs = 100;
    // A tap: the finger moved no more than this far, for no longer than this.
    const TapTravelPx = 10;
    const TapMs = 400;
    // When Up or Down has been held this long without the screen changing,
    // the view is at the end it moves to (or the program does not scroll
    // now): the rest of the movement is dropped.
    const StuckMs = 250;

    // Moves the view by whole rows through Up and Down: `add(rows)` asks
    // for more rows (down positive), `stop()` drops what is left. Each
    // screen change while the key is held, or just after it was let go
    // (its release reaches the program a frame or two later), is one row
    // moved, as the viewer moves one row a frame while Up or Down is down.
    // Rows moved past what was asked stand to the credit of the next ask
    // in the same direction; they are never taken back by the other key.
    const InFlightMs = 150;
    // Credit lasts while the view moves, and this long after.
    const CreditMs = 500;

    class RowMover {
        constructor(pc, canvas) {
            this.pc = pc;
            this.pending = 0;     // rows still to move, down positive; below zero in credit
            this.holding = 0;     // the direction held: 1 Down, -1 Up, 0 none
            this.direction = 0;   // the direction last moved
            this.releasedAt = -Infinity;
            this.lastChange = 0;
            this.stuckTimer = null;
            canvas.addEventListener("frame", () => this.onFrame());
        }

        add(rows) {
            if (this.pending * this.direction < 0 && performance.now() - this.lastChange > CreditMs) {
                this.pending = 0;
            }
            if (rows * this.direction < 0 && this.pending * this.direction <= 0) {
                // The other way: what was asked or in credit this way is dropped.
                this.pending = 0;
                this.direction = 0;
            }
            this.pending += rows;
            this.drive();
        }

        stop() {
            this.pending = 0;
            this.drive();
        }

        // Holds the key that closes the gap and lets go once it is closed.
        drive() {
            let wanted = this.pending >= 1 ? 1 : this.pending <= -1 ? -1 : 0;
            if (wanted !== 0 && this.direction !== 0 && wanted !== this.direction) {
                wanted = 0;
            }
            if (wanted === this.holding) {
                return;
            }
            if (this.holding !== 0) {
                this.pc.key(this.codeOf(this.holding), false);
                this.releasedAt = performance.now();
            }
            this.holding = wanted;
            clearTimeout(this.stuckTimer);
            if (wanted !== 0) {
                this.direction = wanted;
                this.pc.key(this.codeOf(wanted), true);
                this.lastChange = performance.now();
                this.watchForStuck();
            }
        }

        codeOf(direction) {
            return direction > 0 ? EmulatedPc.KeyCodes.ArrowDown : EmulatedPc.KeyCodes.ArrowUp;
        }

        onFrame() {
            const now = performance.now();
            if (this.holding === 0 && now - this.releasedAt > InFlightMs) {
                return;
            }
            this.lastChange = now;
            this.pending -= this.direction;
            if (this.holding !== 0 && this.pending * this.holding < 1) {
                this.drive();
            }
        }

        watchForStuck() {
            this.stuckTimer = setTimeout(() => {
                if (this.holding === 0) {
                    return;
                }
                if (performance.now() - this.lastChange >= StuckMs) {
                    this.stop();
                } else {
                    this.watchForStuck();
                }
            }, StuckMs);
        }
    }

    // The height of one text row on the screen, in CSS pixels.
    function rowHeight(canvas) {
        return canvas.getBoundingClientRect().height / TextRows || 16;
    }

    function attachSwipes(pc, canvas, mover, active) {
        let touch = null;  // {id, startX, startY, startTime, rows, track: [{y, time}]}

        canvas.addEventListener("pointerdown", (event) => {
            if (event.pointerType === "mouse" || touch !== null || !active()) {
                return;
            }
            event.preventDefault();
            canvas.setPointerCapture?.(event.pointerId);
            touch = { id: event.pointerId, startX: event.clientX, startY: event.clientY,
                startTime: performance.now(), rows: 0, travel: 0, track: [{ y: event.clientY, time: performance.now() }] };
        });
        canvas.addEventListener("pointermove", (event) => {
            if (touch === null || event.pointerId !== touch.id) {
                return;
            }
            event.preventDefault();
            const now = performance.now();
            touch.track.push({ y: event.clientY, time: now });
            while (touch.track.length > 2 && now - touch.track[0].time > FlickWindowMs) {
                touch.track.shift();
            }
            touch.travel = Math.max(touch.travel, Math.hypot(event.clientX - touch.startX, event.clientY - touch.startY));
            // The finger going up brings the rows below into view.
            const rows = Math.trunc((touch.startY - event.clientY) / rowHeight(canvas));
            if (rows !== touch.rows) {
                mover.add(rows - touch.rows);
                touch.rows = rows;
            }
        });
        const end = (event, cancelled) => {
            if (touch === null || event.pointerId !== touch.id) {
                return;
            }
            const ended = touch;
            touch = null;
            const now = performance.now();
            if (cancelled) {
                mover.stop();
                return;
            }
            if (ended.travel <= TapTravelPx && now - ended.startTime <= TapMs) {
                pc.tapSpaceIfWaitingForKey();
                return;
            }
            const first = ended.track[0];
            const span = now - first.time;
            const speed = span > 0 ? (first.y - event.clientY) / span : 0;
            if (Math.abs(speed) >= FlickPxPerMs) {
                mover.stop();
                pc.tap(speed > 0 ? EmulatedPc.KeyCodes.PageDown : EmulatedPc.KeyCodes.PageUp);
            }
        };
        canvas.addEventListener("pointerup", (event) => end(event, false));
        canvas.addEventListener("pointercancel", (event) => end(event, true));
    }

    function attachWheel(pc, canvas, mover, active) {
        let pixels = 0;  // of the wheel, not yet a whole row
        canvas.addEventListener("wheel", (event) => {
            if (!active() || event.ctrlKey) {
                return;
            }
            event.preventDefault();
            if (event.deltaMode === WheelEvent.DOM_DELTA_PAGE) {
                pc.tap(event.deltaY > 0 ? EmulatedPc.KeyCodes.PageDown : EmulatedPc.KeyCodes.PageUp);
                return;
            }
            pixels += event.deltaMode === WheelEvent.DOM_DELTA_LINE ? event.deltaY * WheelPixelsPerRow : event.deltaY;
            const rows = Math.trunc(pixels / WheelPixelsPerRow);
            if (rows !== 0) {
                pixels -= rows * WheelPixelsPerRow;
                mover.add(rows);
            }
        }, { passive: false });
    }

    // Each button of `pad` with a data-key (a KeyboardEvent.code) is that
    // key: held while a pointer holds it; Enter or Space on a focused
    // button taps it.
    function attachPad(pc, pad, afterPress) {
        for (const button of pad.querySelectorAll("button[data-key]")) {
            const code = EmulatedPc.KeyCodes[button.dataset.key];
            let pointer = null;
            const release = () => {
                if (pointer !== null) {
                    pointer = null;
                    button.classList.remove("held");
                    pc.key(code, false);
                    afterPress();
                }
            };
            button.addEventListener("pointerdown", (event) => {
                if (pointer !== null) {
                    return;
                }
                event.preventDefault();
                pointer = event.pointerId;
                button.setPointerCapture?.(event.pointerId);
                button.classList.add("held");
                pc.key(code, true);
            });
            button.addEventListener("pointerup", release);
            button.addEventListener("pointercancel", release);
            button.addEventListener("lostpointercapture", release);
            button.addEventListener("contextmenu", (event) => event.preventDefault());
            // A click that no pointer made: the keyboard's Enter or Space,
            // or an assistive tool.
            button.addEventListener("click", (event) => {
                if (event.detail === 0) {
                    pc.tap(code);
                }
            });
        }
    }

    function attach({ pc, canvas, pad, active, afterPress = () => {} }) {
        const mover = new RowMover(pc, canvas);
        attachSwipes(pc, canvas, mover, active);
        attachWheel(pc, canvas, mover, active);
        if (pad) {
            attachPad(pc, pad, afterPress);
        }
        return mover;
    }

    return { attach };
})();
