// Tavrolo in the page: the game's core (tavrolo.mjs, compiled from the same
// sources as the desktop's) works Form1 through the page's script, and the
// page's clock ticks it.
//
// A test switch, as the desktop's tests have: ?draws=0.1,0.5 gives the
// computer's draws in turn, and window.tavroloTest counts the ticks and
// records each box.

import createTavrolo from "./tavrolo.mjs";
import {Clock} from "./clock.js";
import {Form} from "./form.js";
import {Reveal} from "./reveal.js";

const revealFiles = ["pugno.bmp", "forbici.bmp", "carta.bmp"];
const parameters = new URLSearchParams(location.search);
const test = parameters.has("draws") || parameters.has("test")
    ? (globalThis.tavroloTest = {ticks: 0, firstTick: null, tickTimes: [], picks: [], boxes: [], warnings: []})
    : null;

const form = new Form(document);
let module = null;
const clock = new Clock(async () => {
    if (test) {
        test.ticks += 1;
        test.tickStartedAt = performance.now();
        test.tickTimes.push(test.tickStartedAt);
        test.firstTick ??= test.tickStartedAt;
    }
    await module.ccall("tavrolo_tick", null, [], [], {async: true});
});
let reveal = null;
let keptForOffline = false;

const page = {
    describe: (title, description, group, boxBelowBar) => form.describe(title, description, group, boxBelowBar),
    makeControl: (name, left, top, width, height) => {
        form.makeControl(name, left, top, width, height);
        if (name === "Image1")
            reveal = new Reveal(width, height);
    },
    setBar: (max, value) => form.setBar(max, value),
    setTimer: (interval, enabled) => {
        if (test && interval >= 0)
            test.started ??= performance.now();
        clock.set(interval, enabled);
    },
    setLabel: (caption) => {
        test?.picks.push(caption);
        form.setLabel(caption);
    },
    optionValue: (option) => form.optionValue(option),
    prepareReveal: () => reveal.prepare(revealFiles),
    loadPicture: async (fileName, hand) => {
        const loaded = await reveal.load(fileName);
        return loaded.picture ? {picture: form.addPicture(loaded.picture, hand)} : loaded;
    },
    builtInPicture: (hand) => form.builtInPicture(hand),
    showPicture: (number) => form.showPicture(number),
    releasePicture: (number) => form.releasePicture(number),
    showMessage: async (title, text, announcement) => {
        test?.boxes.push({tick: test.ticks, title, text, at: performance.now(), fillingTickAt: test.tickStartedAt});
        const closed = form.showMessage(title, text, announcement);
        // The test switch ?autoclose closes each box as soon as it is open.
        if (parameters.has("autoclose"))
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

module = await createTavrolo({page});
for (const draw of (parameters.get("draws") ?? "").split(",").filter(Boolean))
    module.ccall("tavrolo_add_draw", null, ["number"], [Number(draw)]);
module.ccall("tavrolo_start", null, [], []);

// After one visit the game starts with no network. The files are kept once
// the first turn is over, so that keeping them does not hold up its ticks.
function keepForOffline() {
    if ("serviceWorker" in navigator)
        navigator.serviceWorker.register("sw.js").catch((error) => console.warn(`Tavrolo: works online only: ${error}`));
}
