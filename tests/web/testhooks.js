// The tests' hooks, which the tests' build of the site runs before the
// page's own script (web/assemblesite.py --before-main): the draws, the
// reader's deadline and the switches the test gives in the page's address,
// a count of the reader's requests, and a record of every
// Content-Security-Policy violation. The site as it is served has no such
// script.
globalThis.tavroloViolations = [];
document.addEventListener("securitypolicyviolation",
    (event) => globalThis.tavroloViolations.push(`${event.violatedDirective}: ${event.blockedURI}`));

const tavroloParameters = new URLSearchParams(location.search);
globalThis.tavroloTestHooks = {
    draws: (tavroloParameters.get("draws") ?? "").split(",").filter(Boolean).map(Number),
    autoclose: tavroloParameters.has("autoclose"),
    // The reader's deadline, for a test that is not about it: one a busy machine meets.
    deadline: Number(tavroloParameters.get("deadline")) || undefined,
};

// How many times the page asked its reader of pictures for a file.
globalThis.tavroloReaderAsked = 0;
const tavroloPostMessage = Worker.prototype.postMessage;
Worker.prototype.postMessage = function (...message) {
    globalThis.tavroloReaderAsked += 1;
    return tavroloPostMessage.apply(this, message);
};
