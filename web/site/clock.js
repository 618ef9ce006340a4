// Timer1 in the page: it wakes when the game says (on the game's own
// schedule, webform.cpp) and asks the game whether a tick is due; the game
// tells it when to wake next as the schedule changes and as each tick ends.
// A tick is never started while the last one is still running (it may be
// waiting for a picture or the outcome box).
//
// While the page is hidden, the browser slows its timers to once a second or
// less; the clock then waits, and the turn with it. When the page is shown
// again the game's schedule starts afresh from that moment: no burst, no
// stray box.
export class Clock {
    // `game`: {tickIsDue(), tick() (settles when the tick is over), resumed()}.
    constructor(game) {
        this.game = game;
        this.timer = 0;
        this.running = false;
        this.waiting = false;
        document.addEventListener("visibilitychange", () => this.resume());
    }

    // Wakes at that time by performance.now(), or just after; never, for a
    // time below 0. setTimeout takes whole milliseconds and drops the
    // fraction, so the delay is rounded up: a wake-up before the deadline
    // would be no tick, and the one after it, set from within a timer that
    // others nested, would be held back to the browser's least nested delay.
    wakeAt(time) {
        clearTimeout(this.timer);
        this.timer = time < 0 ? 0 : setTimeout(() => this.wake(), Math.max(0, Math.ceil(time - performance.now())));
    }

    async wake() {
        this.timer = 0;
        if (this.running)
            return;
        if (document.hidden) {
            this.waiting = true;
            return;
        }
        if (!this.game.tickIsDue())
            return;
        this.running = true;
        try {
            await this.game.tick();
        } finally {
            this.running = false;
        }
    }

    resume() {
        if (document.hidden || !this.waiting)
            return;
        this.waiting = false;
        if (!this.running)
            this.game.resumed();
    }
}
