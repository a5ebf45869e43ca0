#pragma once
// The black-market reveal: a closed chest or bag over the screen, opened by
// a tap, followed by the details of what it held.

#include <optional>
#include <string>

#include "native/Task.h"

namespace BlackMarketReveal {

struct Options {
    std::optional<std::string> anim_file;
    std::optional<std::string> anim_name;
    std::optional<std::string> item_id;  // a hero that comes with an item
    bool fadeBG = false;
};

/// Shows the closed chest and returns at once. kind: "ornate", "avatar",
/// "backpack" or "prize".
void show(const std::string& id, const std::string& kind, const Options& options = {});
/// Ends the reveal; runs `onClose` in a task of its own.
[[nodiscard]] eng::Task<> hide();

/// Belongs to the module, not to one reveal: every caller sets it right
/// after each `show`.
extern eng::Callback<> onClose;

}  // namespace BlackMarketReveal
