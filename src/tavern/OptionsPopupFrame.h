#pragma once
// The frame the options screen's two small popups (the alert settings and
// the game service) share: over a dimmed screen on "Loading", a frame that
// slides in from the left; a tap outside it, or the back key, closes it.
// One popup of each kind at a time, kept by its tag.

#include <functional>
#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class OptionsPopupFrame : public std::enable_shared_from_this<OptionsPopupFrame> {
  public:
    static constexpr const char* kLayer = "Loading";
    static constexpr double kBase = 10;

    /// Builds the frame tagged `tag` + "1" (root) and "2" (panel), lets
    /// `fill` add the contents on the panel, starts the slide-in and
    /// registers with `close` as the back key's callback. Returns at once.
    static std::shared_ptr<OptionsPopupFrame> New(const std::string& tag,
                                                  std::function<void()> onClosed);

    /// Slides out (once), unregisters, runs `onClosed` and destroys the
    /// popup. A second close neither slides nor runs `onClosed` again.
    [[nodiscard]] eng::Task<> close();

    eng::GameObject root;
    eng::GameObject panel;
    /// False from the registration on; true from the moment closing begins.
    bool hidden = true;

  private:
    std::function<void()> onClosed_;
    bool closing_ = false;
};

class Button;

/// The options' icon buttons: frames `up`/`down` of the main menu sheet, the
/// icon 130 left of the centre, the text at 0.9, a click on touch-down, and
/// a touch area 65 larger each way that reaches out towards the icon.
std::shared_ptr<Button> optionsIconButton(eng::GameObject parent, double x, double y,
                                          const char* icon, const std::string& text, const char* up,
                                          const char* down, const std::string& layer,
                                          double priority);
