#pragma once
// The skill chooser that the loadout screen lays over itself when the
// player taps an attack slot: a top bar of three dropdowns (category, a
// middle field that stays off, sort), the skill list under it and, as the
// caller asks, a dark backdrop and a cancel corner button. It owns the
// list's filter and reloads the list in place on a dropdown choice and, with
// its refresh switch on, when the equipment changes. Choosing a skill is not
// its business: a tapped tile reports to the native layer, which posts
// `MsgSkillSelected` to the screen that opened the chooser.
//
// Its dropdowns remember their choices in `g_ItemSelect_Sort` under keys of
// its own, apart from the item chooser's, so neither chooser is handed the
// other's words. It always starts with the filter its caller gives.
//
// One chooser at a time. `show`, `hide` and `refresh` wait and run inside
// the caller's task. Once `hide` has begun nothing reloads the list.

#include <array>
#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ArmoryDropdown;

namespace SkillSelect {

/// The keys of `g_ItemSelect_Sort` under which its category and sort
/// choices are remembered.
inline constexpr int kCategoryMemory = 10;
inline constexpr int kSortMemory = 12;

struct Options {
    std::string cat1 = "ALL";  // the category, the native layer's word
    std::string cat2 = "ALL";  // its parameter
    std::string cat3 = "ALL";  // the sort
    /// Whether equipment updates reload the list.
    bool showEmpty = true;
    /// False: the category dropdown has no caption and takes no touches.
    bool canChange = true;
    std::string layer = "TopHudStats";  // bars, dropdowns, cancel button
    std::string itemLayer = "Shelf";    // the tiles
    std::string fadeLayer = "GameHud";  // the backdrop
    /// The cancel corner button, and a place on the popup stack.
    bool backButton = false;
};

/// The chooser on screen; its presence tells the caller that one is open.
struct Record {
    eng::GameObject gameobject;  // "SkillSelect"
    std::array<std::shared_ptr<ArmoryDropdown>, 3> dropdowns;
};

/// Builds the chooser under `parent` at base priority `priority`, with the
/// backdrop when `fadeBG`; returns once the skill tiles have dropped in.
[[nodiscard]] eng::Task<std::shared_ptr<Record>> show(eng::GameObject parent, double priority,
                                                      bool fadeBG, Options options = {});
/// Takes the chooser away and destroys it; nothing when none is shown or
/// it is leaving already.
[[nodiscard]] eng::Task<> hide();
/// Reloads the list with the filter in effect (its tiles close, 0.5 s
/// pass, they open with the new skills); nothing once `hide` has begun.
[[nodiscard]] eng::Task<> refresh();

/// Whether a chooser is on screen (and not leaving).
bool shown();
/// The filter in effect: category, parameter, sort.
const std::array<std::string, 3>& filter();

/// The cancel button, the backdrop and the back key. Never cleared: every
/// caller sets its own before `show`.
extern eng::Callback<> back;

}  // namespace SkillSelect
