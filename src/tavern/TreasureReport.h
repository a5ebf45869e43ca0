#pragma once
// The report of the weekly team treasure, the daily chain's second popup:
// the player's and the friends' contributions of the day filled onto the
// week's bar between the chest of the prize last reached and that of the
// next one. A report that closes a week first shows the closing week,
// reveals the prize won, then shows the new week. Its last Continue tells
// the native layer that it was shown and sends "TRANSITION" "to_updates".

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

namespace TreasureReport {

struct Report {
    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;
    /// Runs right before the report closes, when set.
    eng::Callback<> onConfirm;
};

/// Builds the report on "Popups" at priority 30 and animates its first
/// stage; returns once Continue is shown. Run it in a task of its own.
[[nodiscard]] eng::Task<> show();
/// The same on `layer` at base priority `priority`; hands back the record
/// (none when a report is already up).
[[nodiscard]] eng::Task<std::shared_ptr<Report>> New(std::string layer, double priority);
/// Closes the report and hands on to the daily chain; nothing when none.
[[nodiscard]] eng::Task<> hide();

}  // namespace TreasureReport
