#pragma once
// The popup stack: the popups and covering transitions on screen that the
// back key may close, in the order they registered (the last is topmost).

#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

struct PopupEntry {
    eng::GameObject gameobject;
    eng::Callback<> closeCallback;  // none: the entry blocks the back key
};

/// The stack itself. The controller's periodic new-day check runs only
/// while it is empty.
extern std::vector<PopupEntry> gPopups;

/// Appends the object with its optional close callback; false, changing
/// nothing, when the object is listed already.
bool g_RegisterPopup(eng::GameObject object, eng::Callback<> closeCallback = {});
/// Removes the object's entry; nothing when it is not listed.
void g_UnregisterPopup(eng::GameObject object);
/// Drops entries whose object is gone, then calls the topmost entry's close
/// callback in the caller's task and gives true; false for an empty stack
/// or an entry without a callback (which stays, blocking the back key).
[[nodiscard]] eng::Task<bool> g_CloseTopmostPopup();
