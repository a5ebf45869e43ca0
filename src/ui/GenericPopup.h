#pragma once
// The game's modal message box: centred text rows, an optional picture, a
// green confirm button and an optional red cancel button on a framed panel
// that slides in over a dimmed screen. Once in, it registers on the popup
// stack with `cancel` as its close callback, so the back key cancels it.
//
// Exactly one of `onConfirm` and `onCancel` ever runs, and at most once;
// then the popup slides out, `onClose` runs (it tells a confirm from a
// cancel by `confirming`), `MsgPopupClose` reaches the game-wide receiver,
// and the popup leaves the stack and is destroyed. The record lives as long
// as its root object, whether or not the caller keeps it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"
#include "ui/Button.h"

/// An extra row under the message: a text, or a text with its font and scale.
struct GenericPopupRow {
    std::string text;
    std::string font;  // empty: the text font
    double scale = 1;
    GenericPopupRow(std::string t) : text(std::move(t)) {}  // NOLINT: rows are usually plain texts
    GenericPopupRow(const char* t) : text(t ? t : "") {}    // NOLINT
    GenericPopupRow(std::string t, std::string f, double s = 1)
        : text(std::move(t)), font(std::move(f)), scale(s) {}
};
struct GenericPopupParams {
    std::string id = "1";
    std::string confirm = "MENU_CONFIRM";  // a localization key or a localized text
    std::optional<std::string> cancel;     // present: there is a cancel button
    bool quickDismiss = true;              // a tap outside the panel closes it
    bool noDismiss = false;                // neither outside taps nor confirm close it
    std::vector<GenericPopupRow> extra;
    std::string sprite, spritesheet;  // a picture, shown when both are given
    double disable_time = 0;          // seconds the confirm button counts down
    /// The popup's buttons and outside tap answer whatever the tutorial
    /// blocks: for the notices that stop play, which nothing else answers.
    bool tutorialExempt = false;
};

class GenericPopup : public std::enable_shared_from_this<GenericPopup> {
  public:
    using Row = GenericPopupRow;
    using Params = GenericPopupParams;

    /// Builds the popup, waits for its images and returns once its slide-in
    /// has started. When a popup with the same id is on screen, returns at
    /// once a record on which every method does nothing and whose callbacks
    /// never run (its handles are dead and its buttons null). When the
    /// calling task ends while the images load, the half-built popup goes.
    [[nodiscard]] static eng::Task<std::shared_ptr<GenericPopup>> New(std::string message,
                                                                      std::string layer,
                                                                      double priority,
                                                                      eng::GameObject parent = {},
                                                                      Params params = {});

    eng::GameObject gameobject;  // the root, tagged "GenericPopup" + id
    std::string layer;
    double priority = 0;
    bool hidden = false;
    bool confirming = false;
    /// Set when the cancel was accepted; like `confirming`, it keeps the other
    /// answer and the outside tap from acting while `onCancel` waits.
    bool cancelling = false;
    std::vector<eng::TextRaster> textObjs;
    eng::NineSlice bgSprite;
    eng::GameObject panel;
    std::shared_ptr<Button> confirmButton, cancelButton;

    eng::Callback<> onConfirm, onCancel, onClose;

    /// `message` as a popup without extra rows or picture can show it with its
    /// panel and buttons on the screen: unchanged when it fits, else cut
    /// (never inside a UTF-8 sequence) to the rows that fit, with "..." after
    /// them. For outside texts, which may hold any number of lines.
    static std::string fitMessage(std::string message);

    /// Whether this is a live popup (false for the record of a duplicate id).
    bool live() const { return live_; }

    void addTextRow(std::string text = {}, std::string font = {}, double scale = 1);
    /// Slides the popup out and reports the close; it stays until `close`.
    [[nodiscard]] eng::Task<> hide();
    /// `hide` unless hidden, then leaves the popup stack and destroys the popup.
    [[nodiscard]] eng::Task<> close();
    /// The back key's close step: `onCancel`, then `close` in a task of its own.
    [[nodiscard]] eng::Task<> cancel();

  private:
    static eng::Task<> confirmTapped(std::weak_ptr<GenericPopup> popup);
    static eng::Task<> cancelFrom(std::weak_ptr<GenericPopup> popup);
    static eng::Task<> outsideTapped(std::weak_ptr<GenericPopup> popup);
    static eng::Task<> registerAfterSlideIn(std::weak_ptr<GenericPopup> popup, eng::Action slide);
    static eng::Task<> countDown(std::weak_ptr<GenericPopup> popup, int seconds);
    static eng::Task<> closeTask(std::shared_ptr<GenericPopup> popup);
    /// The end of a slide-out: the back key on, `onClose`, `MsgPopupClose`.
    eng::Task<> finishHide();
    /// Runs `close` in a task bound to the root, so it never outlives the popup.
    void closeLater();
    bool answered() const { return hidden || confirming || cancelling; }

    Params params_;
    bool live_ = false;
    enum class HidePhase { None, Sliding, Closing, Done };
    struct HideMark;
    HidePhase hidePhase_ = HidePhase::None;
    bool hiding_ = false;         // a slide-out is under way
    bool hideAbandoned_ = false;  // its task ended before it was through
    bool closing_ = false;        // `close` has begun: a second one does nothing
    double rowsBottom_ = 0;       // below the panel's top
    double panelTop_ = 0;         // the panel's top, from the screen centre
    std::string confirmCaption_;
    eng::Action fadeIn_, slideIn_, slideOut_;
};
