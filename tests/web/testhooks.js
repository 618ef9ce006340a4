// The tests' hooks, which the tests' build of the site runs before the
// page's own script (web/assemblesite.py --before-main): the draws, the
// reader's deadline and the switches the test gives in the page's address,
// a count of the reader's requests, of the workers, object URLs and pictures
// alive, and a record of every Content-Security-Policy violation. The site
// as it is served has no such script.
globalThis.tavroloViolations = [];
document.addEventListener("securitypolicyviolation",
    (event) => globalThis.tavroloViolations.push(`${event.violatedDirective}: ${event.blockedURI}`));

const tavroloParameters = new URLSearchParams(location.search);
globalThis.tavroloTestHooks = {
    draws: (tavroloParameters.get("draws") ?? "").split(",").filter(Boolean).map(Number),
    autoclose: tavroloParameters.has("autoclose"),
    // No clock: the test ticks the game itself (tavroloTest.tick()), as fast as it goes.
    driven: tavroloParameters.has("driven"),
    // The reader's deadline, for a test that is not about it: one a busy machine meets.
    deadline: Number(tavroloParameters.get("deadline")) || undefined,
};

// How many times the page asked its reader of pictures for a file, and the last request ({url, width, height}).
globalThis.tavroloReaderAsked = 0;
globalThis.tavroloLastRequest = null;
const tavroloPostMessage = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (...message) {
    globalThis.tavroloReaderAsked += 1;
    globalThis.tavroloLastRequest = message[0];
    return tavroloPostMessage.apply(this, message);
};

// What the page holds that a long game could lose: workers started and not
// ended, object URLs made and not revoked, and pictures a reader sent that
// were not closed.
globalThis.tavroloAlive = {workers: 0, objectURLs: 0, pictures: 0};
const TavroloWorker = Worker;
globalThis.Worker = class extends TavroloWorker {
    constructor(...arguments_) {
        super(...arguments_);
        globalThis.tavroloAlive.workers += 1;
        this.addEventListener("message", ({data}) => {
            if (data?.picture instanceof ImageBitmap)
                globalThis.tavroloAlive.pictures += 1;
        });
    }

    terminate() {
        globalThis.tavroloAlive.workers -= 1;
        super.terminate();
    }
};
const tavroloCreateObjectURL = URL.createObjectURL;
URL.createObjectURL = (...arguments_) => {
    globalThis.tavroloAlive.objectURLs += 1;
    return tavroloCreateObjectURL(...arguments_);
};
const tavroloRevokeObjectURL = URL.revokeObjectURL;
URL.revokeObjectURL = (...arguments_) => {
    globalThis.tavroloAlive.objectURLs -= 1;
    return tavroloRevokeObjectURL(...arguments_);
};
const tavroloClose = ImageBitmap.prototype.close;
ImageBitmap.prototype.close = function () {
    if (this.width > 0 || this.height > 0) // not closed before
        globalThis.tavroloAlive.pictures -= 1;
    return tavroloClose.call(this);
};
