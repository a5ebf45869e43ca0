#pragma once
// The daily login-bonus popup: the award for the count of login days and
// the award for the current streak, each of gold, diamonds or both, shown
// one after the other over the empty screen of the daily chain. Continue
// closes it, tells the native layer that it was shown and sends
// "TRANSITION" "to_updates", the next link of the chain.

#include <string>
#include <string_view>

#include "native/Scene.h"
#include "native/Task.h"

namespace LoginBonus {

/// The amounts an award text names: "g:250" is 250 gold, "D:5" five
/// diamonds; the first entry of each kind counts, anything else is ignored.
struct Award {
    long long gold = 0;
    long long diamonds = 0;
};
Award parseAward(std::string_view text);

/// Builds the popup on "Popups" at priority 30 and plays its sequence;
/// returns once Continue stands. Run it in a task of its own.
[[nodiscard]] eng::Task<> show();
/// The same on `layer` at base priority `priority`.
[[nodiscard]] eng::Task<> New(std::string layer, double priority);
/// Closes the popup and hands on to the daily chain; nothing when none.
[[nodiscard]] eng::Task<> hide();

}  // namespace LoginBonus
