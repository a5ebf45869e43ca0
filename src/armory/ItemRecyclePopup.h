#pragma once
// The confirmation before the items marked for dismantling turn into dust:
// how much dust they give, cancel and confirm. Confirm starts the dismantle
// in the native layer (`startDismantle`, answered by `MsgStartDismantle`,
// on which the opener runs the dismantle itself), then calls `onConfirm`
// and closes. A tap beside the frame, cancel and the back key close it
// without a native call. One at a time.

#include <memory>
#include <string>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

namespace ItemRecyclePopup {

struct Record {
    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "ItemRecyclePopup"
    eng::NineSlice bgSprite;
    /// After the dismantle has been started, before the close.
    eng::Callback<> onConfirm;
    /// At the end of every close, once.
    eng::Callback<> onClose;
    bool closing = false;
};

/// Opens the popup over the marked batch (`item` is not used: every opener
/// passes none) and starts its entrance; returns at once. Nothing, and no
/// popup, when nothing is marked, the marked items give no dust or a popup
/// is open. The parent is not used: the popup stands at the screen centre.
std::shared_ptr<Record> New(game::Item item, std::string layer, double priority,
                            eng::GameObject parent = {});
/// Closes the open popup and waits for its exit slide; nothing when none is
/// open or it is closing already.
[[nodiscard]] eng::Task<> hide();
/// Takes the open popup down at once, off the popup stack, without its
/// exit slide and without its record's callbacks; nothing when none is open.
void takeDown();
/// Whether a popup is open (closing included).
bool isOpen();

}  // namespace ItemRecyclePopup
