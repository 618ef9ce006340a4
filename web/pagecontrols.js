// The functions the module calls to work Form1 in the page (webform.cpp).
// Each hands its work on to the page's own script, which the page gives the
// module as Module.page (main.js). Two wait for the page without blocking it:
// a reveal picture's reading and the outcome box's closing.
mergeInto(LibraryManager.library, {
    tavrolo_describe: function (title, formDescription, groupName) {
        Module.page.describe(UTF8ToString(title), UTF8ToString(formDescription), UTF8ToString(groupName));
    },
    tavrolo_lay_out: function (clientWidth, clientHeight, buttonPictureWidth, buttonPictureHeight, boxBelowBar,
        pressedShade, pressedFrameWidth) {
        Module.page.layOut({clientWidth, clientHeight, buttonPictureWidth, buttonPictureHeight, boxBelowBar,
            pressedShade, pressedFrameWidth});
    },
    tavrolo_reveal_rules: function (deadline, racyGrain, pastTheDeadline, crashed) {
        Module.page.revealRules({deadline, racyGrain, pastTheDeadline, crashed});
    },
    tavrolo_make_control: function (name, left, top, width, height, handName, picture, pressed) {
        Module.page.makeControl(UTF8ToString(name), {left, top, width, height}, UTF8ToString(handName),
            UTF8ToString(picture), pressed !== 0);
    },
    tavrolo_set_bar: function (max, value) {
        Module.page.setBar(max, value);
    },
    tavrolo_set_timer: function (interval, enabled) {
        Module.page.setTimer(interval, enabled !== 0);
    },
    tavrolo_set_label: function (caption) {
        Module.page.setLabel(UTF8ToString(caption));
    },
    tavrolo_option_value: function (option) {
        return Module.page.optionValue(option) ? 1 : 0;
    },
    tavrolo_image_pixels: function (width, height) {
        const {width: across, height: down} = Module.page.imagePixels();
        HEAP32[width >> 2] = across;
        HEAP32[height >> 2] = down;
    },
    tavrolo_prepare_reveal: function () {
        Module.page.prepareReveal();
    },
    // The picture's number, or 0 with why not in `failure`.
    tavrolo_load_picture: function (fileName, handName, width, height, failure) {
        return Asyncify.handleAsync(async function () {
            const loaded = await Module.page.loadPicture(UTF8ToString(fileName), UTF8ToString(handName), width,
                height);
            if (loaded.picture > 0)
                return loaded.picture;
            HEAP32[failure >> 2] = loaded.failure;
            return 0;
        });
    },
    tavrolo_builtin_picture: function (handName, handNumber) {
        return Module.page.builtInPicture(UTF8ToString(handName), handNumber);
    },
    tavrolo_show_picture: function (picture) {
        Module.page.showPicture(picture);
    },
    tavrolo_release_picture: function (picture) {
        Module.page.releasePicture(picture);
    },
    tavrolo_show_message: function (title, text, computersHand) {
        return Asyncify.handleAsync(async function () {
            await Module.page.showMessage(UTF8ToString(title), UTF8ToString(text), UTF8ToString(computersHand));
        });
    },
    tavrolo_current_folder: function (folder, folderSize) {
        stringToUTF8(Module.page.currentFolder(), folder, folderSize);
    },
    tavrolo_warn: function (line) {
        Module.page.warn(UTF8ToString(line));
    },
});
