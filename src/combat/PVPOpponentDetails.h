#pragma once
// The PVP opponent sheet.

#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class PVPOpponentDetails {
  public:
    /// The sheet of the player `id`, or of the opponent being fought; waits
    /// while its images load.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPOpponentDetails>> New(
        std::string layer, double priority, eng::GameObject parent,
        std::optional<std::string> id = {});
    eng::GameObject gameobject;
};
