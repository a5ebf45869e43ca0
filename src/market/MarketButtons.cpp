/*
 * Moves a column of menu buttons in and out by relative distances: putBelow records each button's
 * travel, slideIn subtracts it and slideOut adds it back, so putBelow has to come first.
 */
#include "market/MarketButtons.h"

#include <cmath>

#include "native/Game.h"
#include "native/GameHud.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Badge.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"

using eng::Task;

namespace MarketButtons {

namespace {
constexpr const char* kSlideSound = "audio/sfx/buttons_slide_in.wav";
}  // namespace

void putBelow(Slot& slot) {
    eng::GameObject o = slot.button->gameobject;
    // With a screen height of 960, a button height of 120 and a rest of 420, start is 1080 and
    // travel 660.
    const double start = sys::screenHeight() + slot.button->getHeight();
    slot.travel = start - slot.rest;
    o.setPos(o.x(), start);
}

Task<> slideIn(eng::GameObject root, std::vector<Slot> slots) {
    for (const Slot& slot : slots) {
        slot.button->gameobject
            .movePosition(0, -slot.travel, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT)
            .start();
        game::playSfx(kSlideSound);
        co_await ActionHelper::wait(root, 0.2 * gTransitionSpeed);
    }
}

Task<> slideOut(eng::GameObject root, std::vector<Slot> slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        eng::Action down = slots[i].button->gameobject.movePosition(
            0, slots[i].travel, 0.45 * gTransitionSpeed, sys::Quadratic_EASEIN);
        down.start();
        game::playSfx(kSlideSound);
        if (i + 1 < slots.size()) {
            co_await ActionHelper::wait(root, 0.15 * gTransitionSpeed);
        } else {
            // All moves last equally long, so the last one started is the last to finish.
            co_await ActionHelper::waitForAction(down);
        }
    }
}

void showBagsAffordable(Badge& badge, double price) {
    const double n = price > 0 ? std::floor(game::getGold() / price) : 0;
    // A count of 1e9 or more becomes 0, which keeps the conversion within int.
    const int bags = n > 0 && n < 1e9 ? int(n) : 0;
    badge.setText(bags);
    badge.setVisible(bags > 0);
}

}  // namespace MarketButtons
