#pragma once
// The reward sequence at the end of a mission: a framed panel that counts up
// the experience won, fills the experience bar and plays each level-up it
// reaches (with its reward text and skills), announces a diamond reward,
// counts up the shards, gold, dust and team points, shows the items behind
// the collected keys, and then offers Continue. Continue runs `onConfirm`
// (the HUD hands the mission in there), slides the panel out and offers the
// mission advert. A tap anywhere ends a running count; a tap-to-continue
// panel (a level-up or the diamonds) closes on a tap once it has faded in.
//
// `New` returns once Continue shows, or earlier, once the first level-up
// panel shows; the rest then runs in a free-standing task after the tap.
// It never closes by itself and has no back-key entry.

#include <memory>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;
class ProgressBar;

class MissionVerifiedPopup : public std::enable_shared_from_this<MissionVerifiedPopup> {
  public:
    static constexpr const char* kAdPlacement = "dungeon_enter_exit";

    /// A tap-to-continue panel: a level-up or the diamond reward.
    struct TapPanel {
        eng::GameObject gameobject;  // fades; holds the texts and the skills
        eng::AEAnim anim;
        bool canClose = false;
        bool closed = false;
        eng::Callback<> onConfirm;
    };

    /// A counter's looping sound: started, shaped by the share counted, stopped.
    struct Counter {
        bool coins = true;  // else dust
        int ref = 0;
        double t = 0;
        void Start();
        void Update(double fraction);
        void Finish();
    };

    /// A currency row: its title and the value counted up.
    struct Row {
        eng::GameObject gameobject;
        eng::TextRaster value;
        double amount = 0;
        bool coins = true;
    };

    /// Builds the popup and runs the sequence (see above). `parent` is not used.
    [[nodiscard]] static eng::Task<std::shared_ptr<MissionVerifiedPopup>> New(
        std::string layer, double priority, eng::GameObject parent);

    /// The popup on screen, if any (also while `New` still runs).
    static std::shared_ptr<MissionVerifiedPopup> current();

    /// Slides the popup out, stops its sounds, offers the advert and
    /// destroys it. Continue calls it after `onConfirm`.
    [[nodiscard]] eng::Task<> hide();

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // "MissionVerifiedPopup"
    eng::GameObject panel;       // "popupObj"
    eng::GameObject itemsObj;    // "itemsObj"
    eng::NineSlice bgSprite;
    std::shared_ptr<Button> continueButton;
    std::shared_ptr<ProgressBar> bar;
    eng::TextRaster xpText, levelText;
    eng::AEAnim levelAnim;
    Row xpRow;
    std::vector<Row> rows;
    bool animating = false;
    bool skipAnimation = false;
    std::shared_ptr<TapPanel> popup;
    eng::Callback<> onConfirm;

    // Carried from pass to pass.
    double curXP = 0, totalXP = 0, xpGained = 0, remainingXP = 0, startPercent = 0;
    bool levelUp = false;
    int playerLevel = 1;
    bool gemsWon = false;

  private:
    [[nodiscard]] eng::Task<> animateVal(eng::TextRaster text, double target, Counter& counter);
    /// One pass: the bar's fill, then a level-up panel, or the rest up to Continue.
    [[nodiscard]] eng::Task<> displayXPGained();
    [[nodiscard]] eng::Task<> showLevelUp();
    [[nodiscard]] eng::Task<> showDiamonds();
    [[nodiscard]] eng::Task<> showItems();
    std::shared_ptr<TapPanel> tapPanel(const char* file, const char* anim, double textY);
    bool atTop() const;
    void showXP();
    /// A wait of `seconds` on the popup; false when it has gone meanwhile.
    [[nodiscard]] eng::Task<bool> pause(double seconds);

    int fireLoop_ = 0;
    Counter coinsSfx_{true}, dustSfx_{false};
    double panelY_ = 0;  // where the tap-to-continue panels stand
    double rowsEnd_ = 0;
    bool continued_ = false;
};
