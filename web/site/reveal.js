// The computer's hands, read from the page's own folder (the web's "folder
// the game is started from") by one reader, a worker (reveal-worker.js)
// started ahead when the game says, as the desktop starts its helper. The
// reader is asked for one file at the reveal and has the game's deadline to
// answer, counted from the moment it is asked ready; one that misses it is
// ended (terminate()) and another is started when the game next says.
//
// Which file's picture is kept, and for how long, is the game's to decide
// (pagereveal.cpp): this only fetches, reads and tells what the server said.

// One worker, told ready once it has compiled its judge of files. (Its name
// is the game's too, which names it in a warning.)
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
    // `rules`: the reader's deadline and start budget in milliseconds, and the
    // failures the game knows a reader's deadline, crash and failed start by.
    constructor(rules) {
        this.rules = rules;
        this.reader = null;
    }

    // A reader ready to be asked.
    prepare() {
        this.reader ??= new Reader();
        return this.reader;
    }

    // The file's validators as the server gives them now, without the file
    // ({etag, lastModified}); null if it gives no answer.
    async look(name) {
        try {
            // Only the server's answer will do: none is taken from the browser's cache, or put in it.
            const response = await fetch(new URL(name, document.baseURI), {method: "HEAD", cache: "no-store"});
            return response.ok ? validatorsOf(response) : null;
        } catch {
            return null;
        }
    }

    // The file read and decoded to at most `width` x `height` device pixels:
    // {picture: ImageBitmap} or {failure: the game's number for why not}, and
    // the validators the server gave with it, and when (Date.now()).
    async read(name, width, height) {
        const readAt = Date.now();
        const reader = this.prepare();
        // One that is not ready within its start budget, or broke as it started, was not started.
        const state = await Promise.race([reader.ready, after(this.rules.startBudget, "late")]);
        if (state !== "ready")
            return {...this.endReader(this.rules.notStarted), validators: null, readAt};
        let validators = null;
        const answer = await reader.ask({url: new URL(name, document.baseURI).href, width, height},
            this.rules.deadline, (told) => { validators = told; });
        const given = answer.ended
            ? this.endReader(answer.ended === "deadline" ? this.rules.pastTheDeadline : this.rules.crashed)
            : answer.picture ? {picture: answer.picture} : {failure: answer.status};
        return {...given, validators, readAt};
    }

    // Ends the reader, for `failure`; the next read starts another.
    endReader(failure) {
        this.reader?.end();
        this.reader = null;
        return {failure};
    }
}

// The validators by which the game knows the file again unchanged.
function validatorsOf(response) {
    return {etag: response.headers.get("ETag"), lastModified: response.headers.get("Last-Modified")};
}
