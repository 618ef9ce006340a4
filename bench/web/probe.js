// The benchmark's probe, the first script of both pages it measures: it
// records when the bar takes each value and when each box opens and closes,
// on the page's own clock (navigation start is 0), and closes each box as it
// opens, as a player who answers at once. The reference steps a <progress>,
// the game's page a drawn bar whose aria-valuenow it sets; both show a
// <dialog> with one button. The probe times them where they are set, so that
// neither page pays for an observer.
"use strict";
(() => {
    const record = {steps: [], boxes: []};
    globalThis.benchRecord = record;

    const value = Object.getOwnPropertyDescriptor(HTMLProgressElement.prototype, "value");
    Object.defineProperty(HTMLProgressElement.prototype, "value", {
        ...value,
        set(number) {
            value.set.call(this, number);
            record.steps.push([performance.now(), number]);
        },
    });
    const setAttribute = Element.prototype.setAttribute;
    Element.prototype.setAttribute = function (name, number) {
        setAttribute.call(this, name, number);
        if (name === "aria-valuenow")
            record.steps.push([performance.now(), Number(number)]);
    };

    const showModal = HTMLDialogElement.prototype.showModal;
    HTMLDialogElement.prototype.showModal = function () {
        showModal.call(this);
        const box = {openedAt: performance.now(), closedAt: null};
        record.boxes.push(box);
        setTimeout(() => {
            box.closedAt = performance.now();
            this.querySelector("button").click();
        }, 0);
    };
})();
