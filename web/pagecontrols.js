// The functions the module calls to work Form1 in the page (webform.cpp).
// Each hands its work on to the page's own script, which the page gives the
// module as Module.page (main.js). Two wait for the page without blocking it:
// a reveal picture's reading and the outcome box's closing.
mergeInto(LibraryManager.library, {
    tavrolo_describe: function (title, formDescription, groupName, boxBelowBar) {
        Module.page.describe(UTF8ToString(title), UTF8ToString(formDescription), UTF8ToString(groupName), boxBelowBar);
    },
    tavrolo_make_control: function (name, left, top, width, height) {
        Module.page.makeControl(UTF8ToString(name), left, top, width, height);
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
    tavrolo_prepare_reveal: function () {
        Module.page.prepareReveal();
    },
    tavrolo_load_picture: function (fileName, handName, reason, reasonSize) {
        return Asyncify.handleAsync(async function () {
            const loaded = await Module.page.loadPicture(UTF8ToString(fileName), UTF8ToString(handName));
            if (loaded.picture > 0)
                return loaded.picture;
            stringToUTF8(loaded.failure, reason, reasonSize);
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
