#pragma once
// The friends screen: the week's team treasure at the top (today's and the
// week's TP, the bar toward the next prize chest, the time left), then one
// expandable entry per friend (hero, rank, level, last login, TP) whose
// opened part shows the friend's last loadout and offers a message, a
// challenge and the removal; at the foot, the add-friend button.
//
// The entries form a chain: each hangs under the foot of the one before,
// so moving a foot moves every entry below it.

#include "native/Task.h"

namespace FriendsMenu {

/// Builds the screen, slides it in and waits for it.
[[nodiscard]] eng::Task<> show();
/// Slides it out, waits, and removes it; nothing when not shown.
[[nodiscard]] eng::Task<> hide();
/// The add-friend button's action: asks for a friend code and sends a
/// friend request.
[[nodiscard]] eng::Task<> addFriend();

/// The pane's content height as the list counts it now.
double contentHeight();

}  // namespace FriendsMenu
