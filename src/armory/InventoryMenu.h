#pragma once
// Placeholder until the in-mission stash lands: `show` builds one tagged
// object under the drawer, its bottom bar "slides" for as long as the real
// one does, and `hide` takes it down. Its mode stays "IDLE" unless a test
// or the stand-in sets it.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

namespace InventoryMenu {

/// The stash `show` gives: its bottom bar with the recycle button.
class Stash {
  public:
    eng::GameObject gameobject;  // "InventoryMenu"
    /// Slides the bottom bar up into view; returns when it is in.
    [[nodiscard]] eng::Task<> showBottom();
    /// Starts the bottom bar's slide back down; does not wait.
    void hideBottom();
};

/// Builds the stash under `parent`; does not wait.
std::shared_ptr<Stash> show(eng::GameObject parent);
/// Starts fading the stash out; does not wait.
void fade();
/// Destroys the stash's objects at once; nothing when there are none.
void hide();
/// "IDLE", or "RECYCLE" while the stash is in recycle mode.
const std::string& mode();
void setMode(std::string mode);

}  // namespace InventoryMenu
