// Tavrolo in the page: the game's core (tavrolo.mjs, compiled from the same
// sources as the desktop's) works Form1 through the page's script, and the
// page's clock ticks it.
//
// The tests' build of the site runs a script of theirs before this one,
// which may set globalThis.tavroloTestHooks = {draws: [0.1, 0.5], autoclose:
// true, deadline: 10000, driven: true}: the computer's draws in turn (which
// the tests' core reads), each box closed as it opens, a deadline for the
// reader of pictures other than the game's, for a test that is not about it,
// and no clock, the test ticking the game (tavroloTest.tick()). The page then
// records its ticks and boxes in globalThis.tavroloTest. The page
// as it is served has no such script, and reads nothing from its address.

import {coreFailure, instantiateCore} from "./corecompile.js";
import createTavrolo from "./tavrolo.mjs";
import {Clock} from "./clock.js";
import {Form} from "./form.js";
import {Reveal} from "./reveal.js";

const hooks = globalThis.tavroloTestHooks;
const test = hooks
    ? (globalThis.tavroloTest = {ticks: 0, wokeBeforeATick: 0, firstTick: null, tickTimes: [], picks: [], boxes: [],
        warnings: [], layout: {}})
    : null;

const form = new Form(document);
let module = null;
// Settles when the core is done with the tick, which may wait for a picture or the outcome box.
function tick() {
    if (test) {
        test.ticks += 1;
        test.tickStartedAt = performance.now();
        test.tickTimes.push(test.tickStartedAt);
        test.firstTick ??= test.tickStartedAt;
    }
    return module.ccall("tavrolo_tick", null, [], [], {async: true});
}
const clock = new Clock({
    tickIsDue: () => {
        const due = module.ccall("tavrolo_tick_is_due", "number", [], []) !== 0;
        if (test && !due)
            test.wokeBeforeATick += 1;
        return due;
    },
    tick,
    resumed: () => module.ccall("tavrolo_clock_resumed", null, [], []),
});
if (hooks?.driven)
    test.tick = tick;
let revealRules = null;
let reveal = null;
let keptForOffline = false;

// The places the game gave, as the tests compare the page with them: [left, top, width, height].
function made(name, {left, top, width, height}) {
    if (test)
        test.layout[name] = [left, top, width, height];
}

const page = {
    describe: (texts) => form.describe(texts),
    layOut: (layout) => {
        if (test)
            test.layout.client = [layout.clientWidth, layout.clientHeight];
        form.layOut(layout);
    },
    revealDeadlineInForce: (gamesDeadline) => hooks?.deadline ?? gamesDeadline,
    setReaderRules: (rules) => {
        revealRules = rules;
    },
    makeBar: (name, place) => {
        made(name, place);
        form.makeBar(name, place);
    },
    makeOption: (name, place, handName, picture, tabPosition, pressed) => {
        made(name, place);
        form.makeOption(name, place, handName, picture, tabPosition, pressed);
    },
    makeImage: (name, place) => {
        made(name, place);
        form.makeImage(name, place);
        reveal = new Reveal(revealRules);
    },
    makeLabel: (name, place) => {
        made(name, place);
        form.makeLabel(name, place);
    },
    setBar: (max, value) => form.setBar(max, value),
    wakeAt: (time) => {
        if (test && time >= 0)
            test.started ??= performance.now();
        if (!hooks?.driven)
            clock.wakeAt(time);
    },
    setLabel: (caption) => {
        test?.picks.push(caption);
        form.setLabel(caption);
    },
    optionValue: (name) => form.optionValue(name),
    pixelRatio: () => globalThis.devicePixelRatio || 1,
    prepareReveal: () => reveal.prepare(),
    lookAtFile: (fileName) => reveal.look(fileName),
    readPicture: async (fileName, width, height) => {
        if (test)
            test.reads = (test.reads ?? 0) + 1;
        const read = await reveal.read(fileName, width, height);
        return read.picture ? {...read, picture: form.addPicture(read.picture)} : read;
    },
    builtInPicture: (hand) => form.builtInPicture(hand),
    showPicture: (number, hand, pixels) => form.showPicture(number, hand, pixels),
    releasePicture: (number) => form.releasePicture(number),
    showMessage: async (title, text, announcement) => {
        test?.boxes.push({tick: test.ticks, title, text, at: performance.now(), fillingTickAt: test.tickStartedAt});
        const closed = form.showMessage(title, text, announcement);
        if (hooks?.autoclose)
            setTimeout(() => document.getElementById("outcome-ok").click(), 0);
        await closed;
        if (!keptForOffline) {
            keptForOffline = true;
            keepForOffline();
        }
        if (test)
            test.boxes.at(-1).closedAt = performance.now();
    },
    currentFolder: () => new URL(".", document.baseURI).href,
    warn: (line) => {
        test?.warnings.push(line);
        console.warn(line);
    },
};

module = await Promise.race([createTavrolo({page, instantiateWasm: instantiateCore}), coreFailure]);
module.ccall("tavrolo_start", null, [], []);

// After one visit the game starts with no network. The files are kept once
// the first turn is over, so that keeping them does not hold up its ticks. A
// returning player's page then asks whether the site has a new version, which
// takes over once no page of this one is open (sw.js).
function keepForOffline() {
    if (!("serviceWorker" in navigator))
        return;
    const returning = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.register("sw.js")
        .then((registration) => (returning ? registration.update() : registration))
        .catch((error) => module.ccall("tavrolo_works_online_only", null, ["string"], [String(error)]));
}
