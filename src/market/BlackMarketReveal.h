#pragma once
// The black-market reveal: a closed chest or bag in the middle of the
// screen; a tap opens it, and two seconds later its content is revealed: an
// item through the item reveal, or a hero through the hero reveal. A hero
// that comes with an item is revealed first; the item then follows from a
// hero chest of its own (the controller's next chest reveal). Serves the
// black market's purchases and the game's prizes.
//
// One reveal at a time. `onClose` belongs to the module, not to one reveal:
// it stays for the next one until a caller replaces it, so every caller sets
// it right after each `show`; it runs in a task of its own when the reveal
// has ended, and switching the back key on is then up to it.

#include <optional>
#include <string>

#include "native/Task.h"

namespace BlackMarketReveal {

struct Options {
    std::optional<std::string> anim_file;  // inside "xml_bin/"
    std::optional<std::string> anim_name;  // the closed chest; opening: the same and "_open"
    std::optional<std::string> item_id;    // kind "avatar": the item that comes with the hero
    bool fadeBG = false;                   // a dark backdrop behind the chest
};

/// Shows the closed chest and returns at once. kind: "ornate" (also when
/// empty), "avatar" (id: the hero), "backpack" or "prize" (id: the item).
/// An id that names no hero or item ends the reveal at once, through `hide`,
/// once the caller has set `onClose`; an unknown kind shows nothing.
void show(const std::string& id, const std::string& kind, const Options& options = {});
/// Ends the reveal: the done signal, the parameter reset, the chest gone,
/// then `onClose` (or, without one, the back key on). Nothing when none is shown.
[[nodiscard]] eng::Task<> hide();
/// Whether a reveal is on screen.
bool shown();

extern eng::Callback<> onClose;

/// The closed animation of a kind, before the caller's `anim_name`; empty
/// for an unknown kind. `damageType` is the item's (kind "ornate").
std::string closedAnimation(const std::string& kind, int damageType);

}  // namespace BlackMarketReveal
