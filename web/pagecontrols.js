// The functions the module calls to work Form1 in the page (webform.cpp).
// Each hands its work on to the page's own script, which the page gives the
// module as Module.page (main.js). Two wait for the page without blocking it:
// a reveal picture's reading and the outcome box's closing.
mergeInto(LibraryManager.library, {
    // An entity tag and a time as the game takes them (pagereveal.cpp): both
    // left out, and false, for a tag longer than its room.
    $writeValidators: function ({etag, lastModified}, tag, tagSize, modifiedMs) {
        const fits = !etag || lengthBytesUTF8(etag) < tagSize;
        if (fits && etag)
            stringToUTF8(etag, tag, tagSize);
        HEAPF64[modifiedMs >> 3] = fits && lastModified ? Date.parse(lastModified) || 0 : 0;
        return fits;
    },
    tavrolo_describe: function (title, heading, formDescription, groupName, barName) {
        Module.page.describe({title: UTF8ToString(title), heading: UTF8ToString(heading),
            formDescription: UTF8ToString(formDescription), groupName: UTF8ToString(groupName),
            barName: UTF8ToString(barName)});
    },
    tavrolo_lay_out: function (clientWidth, clientHeight, buttonPictureWidth, buttonPictureHeight, image1Border,
        boxBelowBar, pressedShade, pressedFrameWidth) {
        Module.page.layOut({clientWidth, clientHeight, buttonPictureWidth, buttonPictureHeight, image1Border,
            boxBelowBar, pressedShade, pressedFrameWidth});
    },
    tavrolo_reveal_deadline_in_force: function (gamesDeadline) {
        return Module.page.revealDeadlineInForce(gamesDeadline);
    },
    tavrolo_set_reader_rules: function (deadline, startBudget, pastTheDeadline, crashed, notStarted) {
        Module.page.setReaderRules({deadline, startBudget, pastTheDeadline, crashed, notStarted});
    },
    tavrolo_make_bar: function (name, left, top, width, height) {
        Module.page.makeBar(UTF8ToString(name), {left, top, width, height});
    },
    tavrolo_make_option: function (name, left, top, width, height, handName, picture, tabPosition, pressed) {
        Module.page.makeOption(UTF8ToString(name), {left, top, width, height}, UTF8ToString(handName),
            UTF8ToString(picture), tabPosition, pressed !== 0);
    },
    tavrolo_make_image: function (name, left, top, width, height) {
        Module.page.makeImage(UTF8ToString(name), {left, top, width, height});
    },
    tavrolo_make_label: function (name, left, top, width, height) {
        Module.page.makeLabel(UTF8ToString(name), {left, top, width, height});
    },
    tavrolo_set_bar: function (max, value) {
        Module.page.setBar(max, value);
    },
    tavrolo_wake_at: function (milliseconds) {
        Module.page.wakeAt(milliseconds);
    },
    tavrolo_set_label: function (caption) {
        Module.page.setLabel(UTF8ToString(caption));
    },
    tavrolo_option_value: function (name) {
        return Module.page.optionValue(UTF8ToString(name)) ? 1 : 0;
    },
    tavrolo_pixel_ratio: function () {
        return Module.page.pixelRatio();
    },
    tavrolo_prepare_reveal: function () {
        Module.page.prepareReveal();
    },
    // Whether the server answered with the file's validators, written where the game asks.
    tavrolo_look_at_file__deps: ["$writeValidators"],
    tavrolo_look_at_file: function (fileName, tag, tagSize, modifiedMs) {
        return Asyncify.handleAsync(async function () {
            const validators = await Module.page.lookAtFile(UTF8ToString(fileName));
            return validators && writeValidators(validators, tag, tagSize, modifiedMs) ? 1 : 0;
        });
    },
    // The picture's number, or 0 with why not in `failure`; the file's
    // validators, and when it was read.
    tavrolo_read_picture__deps: ["$writeValidators"],
    tavrolo_read_picture: function (fileName, width, height, failure, tag, tagSize, modifiedMs, readAtMs) {
        return Asyncify.handleAsync(async function () {
            const read = await Module.page.readPicture(UTF8ToString(fileName), width, height);
            if (read.validators)
                writeValidators(read.validators, tag, tagSize, modifiedMs);
            HEAPF64[readAtMs >> 3] = read.readAt;
            if (read.picture > 0)
                return read.picture;
            HEAP32[failure >> 2] = read.failure;
            return 0;
        });
    },
    tavrolo_builtin_picture: function (handName, handNumber) {
        return Module.page.builtInPicture(UTF8ToString(handName), handNumber);
    },
    tavrolo_show_picture: function (picture, handName, width, height) {
        Module.page.showPicture(picture, UTF8ToString(handName), {width, height});
    },
    tavrolo_release_picture: function (picture) {
        Module.page.releasePicture(picture);
    },
    tavrolo_show_message: function (title, text, announcement) {
        return Asyncify.handleAsync(async function () {
            await Module.page.showMessage(UTF8ToString(title), UTF8ToString(text), UTF8ToString(announcement));
        });
    },
    tavrolo_current_folder: function (folder, folderSize) {
        stringToUTF8(Module.page.currentFolder(), folder, folderSize);
    },
    tavrolo_warn: function (line) {
        Module.page.warn(UTF8ToString(line));
    },
});
