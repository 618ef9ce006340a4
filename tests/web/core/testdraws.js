// The draws the tests' hooks give the tests' build of the page (testhooks.js).
// (Emscripten's JavaScript optimizer reads no optional chaining.)
mergeInto(LibraryManager.library, {
    tavrolo_test_draw_count: function () {
        const hooks = globalThis.tavroloTestHooks;
        return hooks && hooks.draws ? hooks.draws.length : 0;
    },
    tavrolo_test_draw: function (index) {
        return globalThis.tavroloTestHooks.draws[index];
    },
});
