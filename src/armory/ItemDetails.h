#pragma once
// Placeholder until the item details land: a full-screen zone on
// "ItemDetails" stands for the reveal of a won item; a tap closes it, as the
// real details close on the tap after their info panel, and runs the
// module's `onClose` once.

#include "native/Task.h"

namespace ItemDetails {

/// Shows the details of the item `itemId` (with `newItem`, as a new win).
/// Returns at once; the caller sets `onClose` right after.
void New(int itemId, bool newItem);
/// Closes the details; runs `onClose` once and clears it.
[[nodiscard]] eng::Task<> hide();

/// Belongs to the module: every caller sets it after each `New`.
extern eng::Callback<> onClose;

}  // namespace ItemDetails
