// Form1's controls in the page, made and worked by the game (webform.cpp
// through pagecontrols.js): the bar pb1, the three picture buttons in one
// radio group, the picture box Image1, the hidden label Label1, and the
// outcome box. The game gives every place, size, name and picture.

import {siteFile} from "./sitefiles.js";

// Calls `then` whenever the screen's pixel ratio changes: a zoom, or the
// window moved to a screen of another density.
function whenPixelRatioChanges(then) {
    const watch = () => globalThis.matchMedia(`(resolution: ${globalThis.devicePixelRatio || 1}dppx)`)
        .addEventListener("change", () => {
            then();
            watch();
        }, {once: true});
    watch();
}

export class Form {
    constructor(document) {
        this.document = document;
        this.form = document.getElementById("Form1");
        this.dialog = document.getElementById("outcome");
        this.group = null;
        this.pictures = new Map(); // number -> an ImageBitmap, or a button's drawing
        this.nextPicture = 1;
        this.builtIn = new Map(); // hand name -> a loaded image of the drawn hand
    }

    // The window's title, which names the page and Form1, the game's name as
    // the page's heading (for a screen reader's list of headings; it is not
    // shown), the window's description, and the names of the group and the bar.
    describe({title, heading, formDescription, groupName, barName}) {
        this.document.title = title;
        this.form.setAttribute("aria-label", title);
        this.form.querySelector("h1").textContent = heading;
        this.form.setAttribute("aria-description", formDescription);
        this.groupName = groupName;
        this.barName = barName;
    }

    // The client area's size, the buttons' pictures' size, the box's place
    // under the bar and the pressed look; on a screen narrower than the client
    // area, Form1 is scaled down whole, keeping its shape and places.
    layOut({clientWidth, clientHeight, buttonPictureWidth, buttonPictureHeight, image1Border, boxBelowBar,
        pressedShade, pressedFrameWidth}) {
        this.boxBelowBar = boxBelowBar;
        const style = this.document.documentElement.style;
        style.setProperty("--client-width", `${clientWidth}px`);
        style.setProperty("--client-height", `${clientHeight}px`);
        style.setProperty("--button-picture-width", `${buttonPictureWidth}px`);
        style.setProperty("--button-picture-height", `${buttonPictureHeight}px`);
        style.setProperty("--image1-border", `${image1Border}px`);
        style.setProperty("--pressed-shade", `${pressedShade / 255}`);
        style.setProperty("--pressed-frame", `${pressedFrameWidth}px`);
        // Fitted as the page is first laid out and whenever its width changes:
        // asking the width now would lay the page out before its controls are made.
        const fit = ([page]) => style.setProperty("--fit", `${Math.min(1, page.contentRect.width / clientWidth)}`);
        new ResizeObserver(fit).observe(this.document.documentElement);
    }

    place(element, left, top, width, height) {
        Object.assign(element.style, {left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px`});
    }

    // A placed canvas given the screen's own pixels for what is inside its
    // border (the border is part of its size), so that it draws sharp at any zoom.
    fillWithPixels(canvas, width, height) {
        const border = parseFloat(getComputedStyle(canvas).borderLeftWidth) || 0;
        const ratio = globalThis.devicePixelRatio || 1;
        canvas.width = Math.round((width - 2 * border) * ratio);
        canvas.height = Math.round((height - 2 * border) * ratio);
    }

    // The picture box: its fixed single border is part of its size; the picture fills what is inside.
    makeImage(name, {left, top, width, height}) {
        const canvas = this.document.createElement("canvas");
        canvas.id = name;
        canvas.setAttribute("aria-hidden", "true");
        this.place(canvas, left, top, width, height);
        this.form.append(canvas);
        this.image = canvas;
        this.imagePen = null; // its 2D context, made at its first picture
    }

    makeLabel(name, {left, top, width, height}) {
        const label = this.document.createElement("span");
        label.id = name;
        label.hidden = true;
        this.place(label, left, top, width, height);
        this.form.append(label);
        this.label = label;
    }

    // The bar is drawn on a canvas and told to assistive tools as a progress
    // bar. A <progress> in Form1's look is restyled and laid out by the
    // engine at every step; a canvas is only painted again.
    makeBar(name, place) {
        const bar = this.document.createElement("canvas");
        bar.id = name;
        bar.setAttribute("role", "progressbar");
        bar.setAttribute("aria-label", this.barName);
        bar.setAttribute("aria-valuemin", "0");
        this.place(bar, place.left, place.top, place.width, place.height);
        this.form.append(bar);
        this.bar = bar;
        this.barPlace = place;
        this.barPen = null; // made at the first fill (takeBarLook)
        this.barMax = 0;
        this.barValue = 0;
        const takeAgain = () => {
            if (this.barPen) {
                this.takeBarLook();
                this.drawBar();
            }
        };
        globalThis.matchMedia("(forced-colors: active)").addEventListener("change", takeAgain);
        whenPixelRatioChanges(takeAgain);
    }

    // The bar's pixels, and its fill in the system's highlight colour (its
    // CSS colour): taken at its first fill, as reading its style while Form1
    // is being made would lay the page out before the rest of it is there,
    // and again when forced colours come or go or the screen's ratio changes
    // (which empties the canvas and its pen).
    takeBarLook() {
        const {width, height} = this.barPlace;
        this.fillWithPixels(this.bar, width, height);
        this.barPen = this.bar.getContext("2d");
        if (this.barPen)
            this.barPen.fillStyle = getComputedStyle(this.bar).color;
    }

    drawBar() {
        const filled = this.barMax > 0 ? Math.min(1, Math.max(0, this.barValue / this.barMax)) : 0;
        if (!this.barPen && filled > 0)
            this.takeBarLook();
        if (!this.barPen)
            return;
        const {width, height} = this.bar;
        this.barPen.clearRect(0, 0, width, height);
        this.barPen.fillRect(0, 0, Math.round(width * filled), height);
    }

    // Each button stands in the group at its place in the tab order (from 0),
    // whatever the order of making, which Tab and the arrow keys follow.
    makeOption(name, {left, top, width, height}, handName, picture, tabPosition, pressed) {
        if (!this.group) {
            this.group = this.document.createElement("div");
            this.group.className = "choices";
            this.group.setAttribute("role", "radiogroup");
            this.group.setAttribute("aria-label", this.groupName);
            this.groupBox = {left, top, right: left + width, bottom: top + height};
            this.form.append(this.group);
        }
        const box = this.groupBox;
        Object.assign(box, {left: Math.min(box.left, left), top: Math.min(box.top, top),
            right: Math.max(box.right, left + width), bottom: Math.max(box.bottom, top + height)});
        this.place(this.group, box.left, box.top, box.right - box.left, box.bottom - box.top);

        const button = this.document.createElement("label");
        button.id = name;
        button.className = "choice";
        button.dataset.tabPosition = tabPosition;
        button.dataset.left = left;
        button.dataset.top = top;
        this.place(button, 0, 0, width, height);
        const radio = this.document.createElement("input");
        radio.type = "radio";
        radio.name = "hand";
        radio.setAttribute("aria-label", handName);
        radio.checked = pressed;
        const drawing = this.document.createElement("img");
        drawing.src = siteFile(picture);
        drawing.alt = "";
        button.append(radio, drawing);
        // The game's own picture of the hand, for a reveal file it cannot use.
        this.builtIn.set(handName, drawing);
        const after = [...this.group.children].find((made) => Number(made.dataset.tabPosition) > tabPosition);
        this.group.insertBefore(button, after ?? null);
        // Each button's place is the layout's, whatever the group's grew to.
        for (const made of this.group.children)
            this.place(made, made.dataset.left - box.left, made.dataset.top - box.top, width, height);
    }

    // The maximum is told only when it changes.
    setBar(max, value) {
        if (this.barMax !== max) {
            this.barMax = max;
            this.bar.setAttribute("aria-valuemax", `${max}`);
        }
        this.barValue = value;
        this.bar.setAttribute("aria-valuenow", `${value}`);
        this.drawBar();
    }

    setLabel(caption) {
        this.label.textContent = caption;
    }

    optionValue(name) {
        return this.document.querySelector(`#${name} input`).checked;
    }

    // A picture the page holds for the game, by number, until the game lets it go.
    addPicture(source) {
        const number = this.nextPicture++;
        this.pictures.set(number, source);
        return number;
    }

    builtInPicture(hand) {
        return this.addPicture(this.builtIn.get(hand));
    }

    // A decoded bitmap's memory goes at once; the drawing of a hand stays with its button.
    releasePicture(number) {
        const source = this.pictures.get(number);
        if (source instanceof ImageBitmap)
            source.close();
        this.pictures.delete(number);
    }

    // Stretched to the box, whose canvas has the pixels the game gives (its
    // inside's, in the screen's own), and named for the hand it shows; between
    // turns the box is empty and nameless.
    showPicture(number, hand, {width, height}) {
        // A canvas given new pixels is empty; one never drawn on has no pen yet.
        if (this.image.width !== width || this.image.height !== height)
            Object.assign(this.image, {width, height});
        else
            this.imagePen?.clearRect(0, 0, width, height);
        const source = this.pictures.get(number);
        if (!source) {
            this.image.removeAttribute("role");
            this.image.removeAttribute("aria-label");
            this.image.setAttribute("aria-hidden", "true");
            return;
        }
        this.imagePen ??= this.image.getContext("2d");
        this.imagePen.imageSmoothingQuality = "high";
        this.imagePen.drawImage(source, 0, 0, width, height);
        this.image.removeAttribute("aria-hidden");
        this.image.setAttribute("role", "img");
        this.image.setAttribute("aria-label", hand);
    }

    // The outcome box, under the bar, modal; resolves when it is closed by
    // OK, Enter or Escape. A screen reader says its name and description as
    // it opens, once: the title, then the computer's hand and the outcome.
    showMessage(title, text, announcement) {
        const dialog = this.dialog;
        this.document.getElementById("outcome-title").textContent = title;
        this.document.getElementById("outcome-announcement").textContent = announcement;
        this.document.getElementById("outcome-text").textContent = text;
        return new Promise((resolve) => {
            const ok = this.document.getElementById("outcome-ok");
            // The game goes on the moment the box closes, as on the desktop,
            // before any other input reaches the page (the dialog's own close
            // event comes a task later, after a click could change the choice).
            const close = (event) => {
                event?.preventDefault();
                ok.removeEventListener("click", close);
                dialog.removeEventListener("cancel", close);
                dialog.removeEventListener("focusout", keepFocus);
                dialog.close();
                resolve();
            };
            // A click on the page behind does not take Enter away from OK.
            const keepFocus = () => setTimeout(() => {
                if (dialog.open && this.document.activeElement !== ok)
                    ok.focus();
            }, 0);
            ok.addEventListener("click", close);
            dialog.addEventListener("cancel", close); // Escape
            dialog.addEventListener("focusout", keepFocus);
            dialog.showModal();
            // Centred under the bar, so that the computer's hand stays in sight.
            const bar = this.bar.getBoundingClientRect();
            const client = this.form.getBoundingClientRect();
            Object.assign(dialog.style, {margin: "0", top: `${bar.bottom + this.boxBelowBar}px`,
                left: `${Math.max(0, client.left + (client.width - dialog.offsetWidth) / 2)}px`});
            ok.focus();
        });
    }
}
