// Timer1 in the page: a tick every `interval` milliseconds, on deadlines
// counted from performance.now(), each from the last, so that a late tick
// does not move the schedule. A tick late by a whole interval starts the
// schedule again from then: there is never a burst of ticks to catch up.
// A tick is never started while the last one is still running (it may be
// waiting for a picture or the outcome box).
//
// While the page is hidden, the browser slows its timers to once a second or
// less; the clock then waits, and the turn with it. When the page is shown
// again the schedule starts afresh from that moment: no burst, no stray box.
export class Clock {
    constructor(onTick) {
        this.onTick = onTick;
        this.interval = 0;
        this.enabled = false;
        this.running = false;
        this.waiting = false;
        this.timer = 0;
        this.next = 0;
        document.addEventListener("visibilitychange", () => this.resume());
    }

    // An interval below 0 keeps the one set before; 0 gives no ticks.
    set(interval, enabled) {
        const restart = interval >= 0 || !this.enabled;
        if (interval >= 0)
            this.interval = interval;
        this.enabled = enabled && this.interval > 0;
        clearTimeout(this.timer);
        this.timer = 0;
        if (this.enabled && restart) {
            this.next = performance.now() + this.interval;
            if (!this.running)
                this.schedule();
        } else if (this.enabled && !this.running) {
            this.schedule();
        }
    }

    schedule() {
        clearTimeout(this.timer);
        this.timer = setTimeout(() => this.fire(), Math.max(0, this.next - performance.now()));
    }

    async fire() {
        this.timer = 0;
        if (!this.enabled)
            return;
        if (document.hidden) {
            this.waiting = true;
            return;
        }
        const now = performance.now();
        if (now - this.next >= this.interval)
            this.next = now;
        const due = this.next;
        this.running = true;
        try {
            await this.onTick();
        } finally {
            this.running = false;
        }
        if (!this.enabled)
            return;
        if (this.next === due) // else the timer was started again during the tick
            this.next += this.interval;
        this.schedule();
    }

    resume() {
        if (document.hidden || !this.waiting)
            return;
        this.waiting = false;
        if (this.enabled && !this.running) {
            this.next = performance.now() + this.interval;
            this.schedule();
        }
    }
}
