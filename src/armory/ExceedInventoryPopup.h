#pragma once
// The arsenal-limit popup: the arsenal holds more items than it may. Two
// ways out: the arsenal screen ("MENU_ARSENAL"), to get rid of items, or
// the storage offer ("MENU_INCREASE_LIMIT"); after a purchase that brings
// the arsenal within its limit it closes itself 0.75 s later. A tap beside
// the frame or the back key closes it. While one with the same id shows, a
// `New` opens no second one and gives the one shown.

#include <memory>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

struct ExceedInventoryPopupOptions {
    std::string id = "1";
    std::string confirm = "MENU_ARSENAL";        // the left button's caption key
    std::string cancel = "MENU_INCREASE_LIMIT";  // the right button's
};

class ExceedInventoryPopup : public std::enable_shared_from_this<ExceedInventoryPopup> {
  public:
    using Options = ExceedInventoryPopupOptions;

    /// Builds the popup and returns while it slides in; does not wait.
    static std::shared_ptr<ExceedInventoryPopup> New(std::string message, std::string layer,
                                                     double priority, eng::GameObject parent = {},
                                                     Options options = {});

    eng::GameObject gameobject;  // "ExceedInventoryPopup" + id
    eng::GameObject panel;       // "popupObj" + id
    std::string layer;
    double priority = 0;
    bool hidden = false;
    std::vector<eng::TextRaster> textObjs;
    eng::NineSlice bgSprite;
    std::shared_ptr<Button> arsenalButton, increaseButton;

    /// The slide-out; waits for it.
    [[nodiscard]] eng::Task<> hide();
    /// Slides out unless hidden already, leaves the popup stack and goes.
    [[nodiscard]] eng::Task<> close();
    void addTextRow(std::string_view text);

  private:
    void layout();
    double rowsBottom_ = 115;  // below the panel's top
};
