#pragma once
// The news screen: one long scrolling text assembled from the native
// layer's news items, bonus missions (each named once with all its tiers),
// black-market chests and bags, events and the standing news, shown by a
// news panel without frame. Once it has slid in, the news counts as seen.

#include <string>
#include <string_view>

#include "native/Task.h"

namespace News {

/// Builds the screen and waits for its entrance (nothing when shown).
[[nodiscard]] eng::Task<> show();
/// Waits for its exit and removes it.
[[nodiscard]] eng::Task<> hide();

/// The screen's text, as `show` assembles it now.
std::string assembleText();
/// The tier of a bonus-mission suffix ("<c=#FFD700FF>XIV</c>"): a roman
/// numeral of I, V, X, L, C, D, M in either case; 0 for an empty suffix or
/// one with any other character.
int decodeRomanNumeral(std::string_view suffix);

}  // namespace News
