#pragma once
// The first panel of a mission's end: it says the mission is complete,
// names it, shows the row of the mission's keys with the collected ones lit
// and how many were collected, and offers Continue. The HUD opens it and
// decides in `onConfirm` what follows: the treasure room with a collected
// key, else the mission verified popup. It never closes by itself and has
// no back-key entry.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class MissionCompletePopup : public std::enable_shared_from_this<MissionCompletePopup> {
  public:
    /// Builds the popup, waits for the frame's images, starts the slide-in
    /// and returns. `parent` is not used.
    [[nodiscard]] static eng::Task<std::shared_ptr<MissionCompletePopup>> New(
        std::string layer, double priority, eng::GameObject parent);

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "MissionCompletePopup"
    eng::GameObject panel;       // "popupObj"
    eng::NineSlice bgSprite;
    std::shared_ptr<Button> continueButton;
    /// The keys of the mission the player collected; 0 for a mission without keys.
    int totalKeysCollected = 0;
    /// Runs once, after Continue, when the panel has slid out.
    eng::Callback<> onConfirm;

    /// Appends a centred text row below the previous one.
    void addTextRow(const std::string& text);
    /// Slides the popup out and stops the fire loop; waits.
    [[nodiscard]] eng::Task<> hide();
    /// Destroys the popup.
    void close();

  private:
    double rowsBottom_ = 0;  // below the panel's top
    double panelHeight_ = 0;
    int fireLoop_ = 0;
    bool continued_ = false;
};
