#pragma once
// Stand-in body for a screen or popup whose own module is not built yet:
// `show` builds one tagged root object and, like a real screen, waits for
// its entrance (one frame); `hide` waits for its exit and removes it. Lets
// the controller's flow run honestly end to end until the module arrives.

#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class ScreenStub {
  public:
    explicit ScreenStub(std::string tag) : tag_(std::move(tag)) {}

    /// Builds the root (when not shown yet) and waits one frame.
    [[nodiscard]] eng::Task<> show() const;
    /// Waits one frame, then removes the root; nothing when not shown.
    [[nodiscard]] eng::Task<> hide() const;
    /// Removes the root at once.
    void remove() const;
    bool shown() const;
    eng::GameObject root() const;
    const std::string& tag() const { return tag_; }

  private:
    std::string tag_;
};

/// One frame's wait, as a placeholder's stand-in for an animation.
[[nodiscard]] eng::Task<> stubFrame();

/// A daily-chain popup's placeholder: stands a frame under `tag` and goes,
/// then runs `done` (the native layer's note that it was shown) and hands
/// the chain on with "TRANSITION" "to_updates", as the real popups do.
[[nodiscard]] eng::Task<> stubDailyPopup(std::string tag, void (*done)());

/// Defines, in a placeholder screen module's namespace, the `show()` and
/// `hide()` its header declares, over a ScreenStub `kScreen` tagged `tag`
/// (for the module's other functions to use).
#define SCREEN_STUB_MODULE(tag)    \
    namespace {                    \
    const ScreenStub kScreen(tag); \
    }                              \
    eng::Task<> show() {           \
        return kScreen.show();     \
    }                              \
    eng::Task<> hide() {           \
        return kScreen.hide();     \
    }
