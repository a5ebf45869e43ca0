#pragma once
// One item full screen. Reveal mode, for an item just received: the reveal
// animation of its damage type with its large picture, the rarity's sound
// and banner; a tap slides the item panel up over it and a further tap
// closes. View mode, for an owned item: the animation's "info" form behind a
// fade to black, closed by a tap or the back key.
//
// One presentation at a time, one root, one close callback: `onClose`
// belongs to the module and is consumed by each close, so every caller sets
// it after each `New` (one that sets none gets none). It runs at the black
// point of the closing fade and may start the next presentation.

#include <memory>
#include <string>

#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/Task.h"

class Button;
class ItemInfo;

namespace ItemDetails {

struct Record {
    std::string layer = "ItemDetails";
    double priority = 50;
    eng::GameObject gameobject;  // the root
    eng::GameObject popupObj;    // the pane
    eng::GameObject detailsObj;  // carries the panel and its frame
    eng::AEAnim anim;            // the reveal animation
    eng::AEAnim textAnim;        // the rarity banner
    eng::NineSlice bgSprite;     // the panel's frame
    std::shared_ptr<Button> disablerButton;
    std::shared_ptr<ItemInfo> panel;
    bool reveal = false;
    bool finishedLoading = false;  // the banner step has run
    bool hasBeenOpened = false;    // the panel was slid up
    double slide = 0;
    /// Slides the panel up and waits for it.
    [[nodiscard]] eng::Task<> open();
    /// Puts the panel below the screen at once.
    void close();
};

/// Starts loading, invisibly, the images the presentation of the item needs.
void preload(game::Item item);
/// Starts the presentation and returns at once.
std::shared_ptr<Record> New(game::Item item, bool reveal = false);
/// The same for the item with that id.
std::shared_ptr<Record> New(int itemId, bool reveal = false);
/// Closes the presentation; returns at once. Nothing when none is shown or
/// one is closing already.
void hide();
/// Takes the presentation down at once, off the popup stack, without its
/// closing fade and without `onClose` (dropped); the music and the sounds
/// are as after a close. Nothing when none is shown.
void takeDown();
/// The presentation shown, if any.
std::shared_ptr<Record> current();

extern eng::Callback<> onClose;

}  // namespace ItemDetails
