#pragma once
// The big buttons of the market and of the black market: each has its
// resting place on the screen, comes in from below the screen one after the
// other, and leaves the same way; the black-market button of the one and the
// bag button of the other count the bags the player's gold buys.

#include <memory>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Badge;
class MenuButton;

namespace MarketButtons {

struct Slot {
    std::shared_ptr<MenuButton> button;
    double rest = 0;    // its y at rest
    double travel = 0;  // from below the screen up to its rest
};

/// Puts the slot's button just below the screen and records its travel.
void putBelow(Slot& slot);
/// Slides the buttons up to their places, one every 0.2 s (scaled), each
/// with its sound; waits for the last interval.
[[nodiscard]] eng::Task<> slideIn(eng::GameObject root, std::vector<Slot> slots);
/// Slides them down below the screen, one every 0.15 s (scaled); waits
/// until the last has arrived.
[[nodiscard]] eng::Task<> slideOut(eng::GameObject root, std::vector<Slot> slots);

/// Shows on `badge` how many bags at `price` the player's gold buys; hidden
/// at none, and when nothing is on sale (no price).
void showBagsAffordable(Badge& badge, double price);

}  // namespace MarketButtons
