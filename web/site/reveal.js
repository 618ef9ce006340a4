// The computer's hands, read from the page's own folder (the web's "folder
// the game is started from"), each in a worker of its own that reads and
// decodes it under the desktop's bounds and is ended (terminate()) half a
// second after it was asked. A picture is kept while its file is unchanged,
// by HTTP's validators: the next reveal asks the server only whether it
// changed (a conditional request), and starts no worker.

const deadline = 500; // milliseconds from the request
const racyGrain = 2000; // a file changed within this long of being read may change again unseen

export class Reveal {
    constructor(boxWidth, boxHeight) {
        this.box = {width: boxWidth, height: boxHeight};
        this.kept = new Map(); // file name -> {validators, readAt, picture: ImageBitmap} or {failure}
        this.asked = new Map(); // file name -> the promise of its reading, asked ahead of the reveal
    }

    // A few ticks before the reveal, as the desktop starts its helper.
    prepare(names) {
        for (const name of names) {
            if (!this.asked.has(name))
                this.asked.set(name, this.read(name));
        }
    }

    // {picture: ImageBitmap} or {failure: the reason, in the desktop's words}.
    async load(name) {
        const reading = this.asked.get(name) ?? this.read(name);
        const answer = await reading;
        this.asked.clear(); // the other files are asked again at the next reveal
        return answer;
    }

    // A kept picture costs a conditional request and no worker while the
    // server says it is unchanged.
    async read(name) {
        const kept = this.kept.get(name);
        const trusted = kept?.validators && kept.readAt - kept.validators.lastModifiedTime > racyGrain;
        if (trusted && await this.unchanged(name, kept.validators))
            return kept.failure ? {failure: kept.failure} : {picture: kept.picture};
        return this.readInWorker(name);
    }

    async unchanged(name, validators) {
        try {
            const response = await fetch(new URL(name, document.baseURI), {cache: "no-cache"});
            await response.body?.cancel();
            const etag = response.headers.get("ETag");
            const lastModified = response.headers.get("Last-Modified");
            return response.ok && (etag || lastModified) && etag === validators.etag
                && lastModified === validators.lastModified;
        } catch {
            return false;
        }
    }

    readInWorker(name) {
        const ratio = globalThis.devicePixelRatio || 1;
        const worker = new Worker("reveal-worker.js", {type: "module"});
        return new Promise((resolve) => {
            const timer = setTimeout(() => {
                worker.terminate();
                resolve({failure: "decoding it took longer than 500 ms"});
            }, deadline);
            worker.onmessage = ({data}) => {
                clearTimeout(timer);
                worker.terminate();
                if (data.failure)
                    this.kept.set(name, {validators: data.validators, readAt: Date.now(), failure: data.failure});
                else
                    this.kept.set(name, {validators: data.validators, readAt: Date.now(), picture: data.picture});
                resolve(data.failure ? {failure: data.failure} : {picture: data.picture});
            };
            worker.onerror = () => {
                clearTimeout(timer);
                worker.terminate();
                resolve({failure: "decoding it made the picture helper crash"});
            };
            worker.postMessage({
                url: new URL(name, document.baseURI).href,
                width: Math.round(this.box.width * ratio),
                height: Math.round(this.box.height * ratio),
            });
        });
    }
}
