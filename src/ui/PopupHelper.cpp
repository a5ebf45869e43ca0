/*
 * Keeps the open popups in a vector whose back is the topmost one. Entries are found by comparing
 * objects, and registering refuses an object already listed.
 */
#include "ui/PopupHelper.h"

#include <algorithm>

std::vector<PopupEntry> gPopups;

bool g_RegisterPopup(eng::GameObject object, eng::Callback<> closeCallback) {
    // The static makes the first registration hook the reset, once; the list is global and would
    // otherwise keep entries from the old world.
    static const bool hooked = (eng::onWorldReset([] { gPopups.clear(); }), true);
    (void)hooked;
    const bool listed = std::any_of(gPopups.begin(), gPopups.end(), [&](const PopupEntry& e) {
        return eng::swig_equals(e.gameobject, object);
    });
    if (listed) return false;
    gPopups.push_back({object, std::move(closeCallback)});
    return true;
}

void g_UnregisterPopup(eng::GameObject object) {
    std::erase_if(gPopups,
                  [&](const PopupEntry& e) { return eng::swig_equals(e.gameobject, object); });
}

eng::Task<bool> g_CloseTopmostPopup() {
    while (!gPopups.empty() && !gPopups.back().gameobject.alive()) gPopups.pop_back();
    if (gPopups.empty()) co_return false;
    // Copied: the callback may unregister its entry while it runs.
    eng::Callback<> cb = gPopups.back().closeCallback;
    if (!cb) co_return false;
    co_await eng::call(cb);
    co_return true;
}
