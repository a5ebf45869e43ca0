#pragma once
// The inbox: the title with the count of mails against the capacity, then
// one expandable row per mail (the sender's portrait, a NEW mark while
// unread, the sender, the subject and the date). An opened row shows the
// mail by its type: a message with its gift, a friend request to accept or
// decline, a reply button, a delete button. The rows hang in a chain under
// each other's feet, like the friends list.

#include "native/Task.h"

namespace MailMenu {

/// Builds the inbox, slides it in and waits for it.
[[nodiscard]] eng::Task<> show();
/// Slides it out, waits, and removes it; nothing when not shown.
[[nodiscard]] eng::Task<> hide();

/// The pane's content height as the inbox counts it now.
double contentHeight();

}  // namespace MailMenu
