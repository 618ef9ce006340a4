// The computer's hands, read from the page's own folder (the web's "folder
// the game is started from") by one reader, a worker (reveal-worker.js)
// started ahead, at the lead step, as the desktop starts its helper. The
// reader is asked for one file at the reveal and has the game's deadline to
// answer, counted from the moment it is asked ready; one that misses it is
// ended (terminate()) and another is started at the next lead step.
//
// What a file gave is kept while the server says it is unchanged (HTTP's
// validators, ETag or Last-Modified): the next reveal asks the server only for
// them (a HEAD request), and the reader is not asked. The rules (the deadline,
// the grain of file times, how a reader's end is told) are the game's.

// One worker, told ready once it has compiled its judge of files.
class Reader {
    constructor() {
        this.worker = new Worker("reveal-worker.js");
        this.ready = new Promise((resolve) => {
            this.worker.onmessage = ({data}) => resolve(data.ready ? "ready" : "broken");
            this.worker.onerror = () => resolve("broken");
        });
    }

    // The reader's answer ({picture} or {status}, with the file's validators),
    // {ended: "deadline"} or {ended: "crashed"}. `onValidators` hears of the
    // file's validators as soon as the server gives them.
    ask(request, deadline, onValidators) {
        return new Promise((resolve) => {
            const end = (answer) => {
                clearTimeout(timer);
                this.worker.onmessage = null;
                this.worker.onerror = null;
                resolve(answer);
            };
            const timer = setTimeout(() => end({ended: "deadline"}), deadline);
            this.worker.onmessage = ({data}) => {
                if (data.picture || "status" in data)
                    end(data);
                else if (data.validators)
                    onValidators(data.validators);
            };
            this.worker.onerror = () => end({ended: "crashed"});
            this.worker.postMessage(request);
        });
    }

    end() {
        this.worker.terminate();
    }
}

function after(milliseconds, value) {
    return new Promise((resolve) => setTimeout(() => resolve(value), milliseconds));
}

export class Reveal {
    // `rules`: the game's deadline and grain of file times in milliseconds, and
    // the failures it knows a reader's deadline and crash by.
    constructor(rules) {
        this.rules = rules;
        this.reader = null;
        this.kept = new Map(); // file name -> {validators, readAt, answer}
    }

    // A few ticks before the reveal: a reader ready to be asked.
    prepare() {
        this.reader ??= new Reader();
        return this.reader;
    }

    // {picture: ImageBitmap} or {failure: the game's number for why not},
    // the picture no larger than `width` x `height` device pixels.
    async load(name, width, height) {
        const kept = this.kept.get(name);
        if (kept && this.trusted(kept) && await this.unchanged(name, kept.validators))
            return kept.answer;
        return this.readAnew(name, width, height);
    }

    // A file whose time is within the grain of its reading may change again
    // unseen: what was read of it is not kept. A server that gives no time
    // (an ETag alone) is trusted by its ETag.
    trusted({validators: {etag, lastModified}, readAt}) {
        if (!etag && !lastModified)
            return false;
        return !lastModified || readAt - Date.parse(lastModified) > this.rules.racyGrain;
    }

    async unchanged(name, validators) {
        try {
            const response = await fetch(new URL(name, document.baseURI), {method: "HEAD", cache: "no-cache"});
            return response.ok && response.headers.get("ETag") === validators.etag
                && response.headers.get("Last-Modified") === validators.lastModified;
        } catch {
            return false;
        }
    }

    async readAnew(name, width, height) {
        const reader = this.prepare();
        // A reader still starting has as long again to become ready.
        const state = await Promise.race([reader.ready, after(this.rules.deadline, "late")]);
        if (state !== "ready")
            return this.endReader(state === "late" ? "deadline" : "crashed");
        let validators = null;
        const answer = await reader.ask({url: new URL(name, document.baseURI).href, width, height},
            this.rules.deadline, (told) => { validators = told; });
        const given = answer.ended ? this.endReader(answer.ended)
            : answer.picture ? {picture: answer.picture} : {failure: answer.status};
        // What the file gave, its reader's deadline or crash too, costs its reading once.
        if (validators)
            this.kept.set(name, {validators, readAt: Date.now(), answer: given});
        return given;
    }

    endReader(how) {
        this.reader?.end();
        this.reader = null;
        return {failure: how === "deadline" ? this.rules.pastTheDeadline : this.rules.crashed};
    }
}
