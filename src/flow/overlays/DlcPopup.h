#pragma once
// The modal popup that shows the progress of a content download: title,
// spinning wheel, percentage, bar, Wi-Fi warning and, where the phone can
// download in the background, a line saying so. It closes itself when the
// download reaches its end without error; errors are the controller's.
//
// A fresh record for every use, no state kept between uses; the tag check
// keeps one such popup on screen. It sits on the popup stack without a close
// callback, so the back key does nothing while it is up.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ProgressBar;

struct DlcPopupParams {
    bool quickDismiss = false;  // a tap outside the panel closes it
};

class DlcPopup : public std::enable_shared_from_this<DlcPopup> {
  public:
    using Params = DlcPopupParams;

    /// Builds the popup (tag "DLCPopup"), starts its slide-in and its
    /// progress task and returns without waiting; none when one is on screen.
    static std::shared_ptr<DlcPopup> New(std::string layer, double priority, Params params = {});

    /// Slides the popup out; waits.
    [[nodiscard]] eng::Task<> hide();
    /// `hide` unless hidden, then leaves the popup stack and is destroyed.
    [[nodiscard]] eng::Task<> close();

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;
    eng::GameObject panel;
    bool hidden = false;
    eng::NineSlice bgSprite;
    eng::TextRaster percentText;
    std::shared_ptr<ProgressBar> bar;

  private:
    void showProgress(double fraction);
    static eng::Task<> follow(std::weak_ptr<DlcPopup> self);
    bool closing_ = false;
};
