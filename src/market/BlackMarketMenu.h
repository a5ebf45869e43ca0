#pragma once
// The black market: a chest sold for diamonds and a bag sold for gold, each
// a large menu button with its price, over a news panel telling what they
// hold. A running event re-skins the offers and replaces the panel's text.
// Buying asks the native layer through the request helper; the native
// layer then has the purchase revealed by a reveal command to the
// controller, which hides this screen for the reveal and shows it again
// after it, built from fresh data.

#include <string>

#include "native/GameHud.h"
#include "native/Task.h"

namespace BlackMarketMenu {

/// Builds the screen and waits while the offers slide in; then signals
/// "BLACK_MARKET_START". Nothing when it is shown already.
[[nodiscard]] eng::Task<> show();
/// Slides it out and removes it; nothing when it is not shown or already going.
[[nodiscard]] eng::Task<> hide();
/// Present only while the black market is shown: refreshes the bag's badge.
bool hasUpdate();
void update();

/// The news panel's text without an event: the chest's and the bag's
/// titles, names and descriptions. Names are data (`NewsMarkup::plain`):
/// their "<" and ">" are shown as "‹" and "›", so a name never opens markup.
std::string infoText(const game::BlackMarketPackageRecord& chest,
                     const game::BlackMarketPackageRecord& bag);

}  // namespace BlackMarketMenu
