#pragma once
// The frame the daily chain's popups (the login bonus and the team-treasure
// report) share: a torch-lit frame centred on the screen over a dimmed
// backdrop, with a full-screen zone that swallows every stray tap. It drops
// in from above, and registers on the popup stack without a close callback,
// so the back key does nothing while it is up; it leaves upwards.

#include <string>

#include "native/Scene.h"
#include "native/Task.h"

struct DailyFrame {
    static constexpr double kWidth = 650;

    eng::GameObject root;   // at the screen's centre
    eng::GameObject panel;  // slides; keeps its own alpha while the root fades
    std::string layer;
    double base = 0;
    double height = 0;
    int torchSound = -1;

    /// Builds the root (tagged `rootTag`), the panel (`panelTag`) and the
    /// torch loop; `setHeight` adds the frame and the torches once the
    /// contents know how high the frame is.
    static DailyFrame build(std::string rootTag, std::string panelTag, std::string layer,
                            double base);
    void setHeight(double h);
    /// The frame's top edge, in the panel's coordinates.
    double top() const { return -height / 2; }

    /// Fades the root in, then drops the panel into place; waits for it,
    /// then registers the root on the popup stack.
    [[nodiscard]] eng::Task<> slideIn() const;
    /// Fades out while the panel rises, stops the torches, waits, then takes
    /// the root off the popup stack and destroys it. Nothing when gone.
    [[nodiscard]] eng::Task<> slideOut();
};
