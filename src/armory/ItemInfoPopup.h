#pragma once
// The modal popup on a tapped item: the item panel in a frame that scrolls
// when the panel is taller than the room on screen, and under it the
// actions its opener allows: favourite, view full screen, equip, unequip or
// change, and reinforce or fuse. One at a time; a `New` while one is open
// opens nothing and returns an empty record.
//
// Reports back through the module callbacks `onStartClose` and `onClose`
// (cleared by `New`, set by the opener after it, each cleared after its
// call), the record's `onChange`, native actions, menu commands, and two
// posted messages: `MsgOpenReinforcePopup` (`id`, sent) and, at the close
// after a favourite change, `MsgEquipmentUpdate` (`refresh` false, queued).

#include <memory>
#include <string>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;

namespace ItemInfoPopup {

struct Options {
    bool itemView = false;    // a pure view: no buttons, no room for them
    bool frontmost = false;   // the front layer set
    bool reinforce = false;   // the reinforce or fuse button
    double maxSize = 0;       // > 0: the content ends at most this far below the centre
    bool changeItem = false;  // the equip button reads "CHANGE" and calls `onChange`
    eng::GameObject parent;
};

struct Record {
    eng::NineSlice bgSprite;
    /// Run in a free-standing task when the change button is tapped.
    eng::Callback<> onChange;
    std::shared_ptr<Button> favButton, viewButton, equipButton, reinforceButton;
    bool scrolls = false;
    double height = 0;  // H, the buttons included
};

/// Builds the popup and starts its entrance; never waits. The layer
/// argument is not used: the layers follow `frontmost`.
std::shared_ptr<Record> New(game::Item item, std::string layer, double priority,
                            Options options = {});
/// Closes the popup and waits for its exit slide; callable with none open.
[[nodiscard]] eng::Task<> hide();
/// Takes the open popup down at once, off the popup stack, without its
/// exit slide or the module callbacks (both dropped), together with the
/// full view its view button opened; the back key is on again if its
/// entrance had switched it off. For an opener that goes at once itself;
/// nothing when none is open.
void takeDown();
/// Whether a popup is open.
bool isOpen();

extern eng::Callback<> onStartClose;
extern eng::Callback<> onClose;

}  // namespace ItemInfoPopup
