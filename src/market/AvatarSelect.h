#pragma once
// What the two hero selections share, the first choice among three
// (`AvatarSelectPopup`) and the roster (`AvatarSelectPopup2`): a hero's
// entry, its portrait between a pair of torches, and the frame both sit in,
// a root tagged "AvatarSelectPopup" centred on the screen with the card
// "popupObj", its frame and its title, over a dimmed zone that swallows taps.

#include <memory>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Avatar;

namespace AvatarSelect {

struct Entry {
    int id = 0;
    bool enabled = false;  // lit
    std::shared_ptr<Avatar> portrait;
    eng::AEAnim torches[2];
};

/// What both selections hold: their layer and base priority, the root and
/// the card, the heroes' entries and the confirm callback.
struct Popup {
    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // tagged "AvatarSelectPopup"
    eng::GameObject card;        // "popupObj"
    std::vector<Entry> entries;
    eng::Callback<> onConfirm;

  protected:
    /// The root, kept with `record`; the card with its frame, `height` high,
    /// and its title `titleTop` below the frame's top edge; the full-screen
    /// zone `zoneTag` and the dimmer. All on `layer`, from the base priority.
    eng::NineSlice buildFrame(std::shared_ptr<const void> record, double height, double titleTop,
                              const std::string& zoneTag);
};

/// The torches beside the entry's portrait, `dx` to either side and `dy`
/// below its centre, the left one mirrored, looping `anim`.
void addTorches(Entry& e, double dx, double dy, const std::string& anim, const std::string& layer,
                double priority);
/// Both torches loop `anim`.
void playTorches(Entry& e, const std::string& anim);

}  // namespace AvatarSelect
