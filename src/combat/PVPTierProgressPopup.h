#pragma once
// The PVP tier progress after a verified PVP run.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class PVPTierProgressPopup {
  public:
    /// Waits while the popup plays its progress.
    [[nodiscard]] static eng::Task<std::shared_ptr<PVPTierProgressPopup>> New(
        std::string layer, double priority, eng::GameObject parent);
    eng::GameObject gameobject;
    eng::Callback<> onConfirm;
};
