#pragma once
// The content-download progress popup; a fresh instance for every use.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

struct DlcPopupParams {
    bool quickDismiss = false;  // a tap outside the panel closes it
};

class DlcPopup {
public:
    using Params = DlcPopupParams;
    /// Builds the popup (tag "DLCPopup") and returns it without waiting;
    /// none when one is on screen already. It closes itself when the
    /// download completes.
    static std::shared_ptr<DlcPopup> New(std::string layer, double priority, Params params = {});

    [[nodiscard]] eng::Task<> hide();
    void close();

    eng::GameObject gameobject;
};
