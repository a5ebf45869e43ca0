#pragma once
// A tick box with a label, as the options screen and the alert settings
// use it: a box button, a tick on it, and a label to its right. A tap flips
// its flag and reports the new one.

#include <functional>
#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class Checkbox {
  public:
    /// A box centred on (x, y) of `parent`, its label starting 65 to the
    /// right. `reversed`: the tick shows while the flag is false.
    static std::shared_ptr<Checkbox> New(const std::string& label, std::string layer,
                                         double priority, eng::GameObject parent, double x,
                                         double y, bool reversed = false);

    /// Sets the flag and redraws the tick.
    void set(bool on);
    bool ticked() const { return ticked_; }
    bool tickShown() const;
    /// Touchable and white / not touchable and grey.
    void enable();
    void disable();

    /// Called with the new flag after a tap.
    std::function<void(bool)> onChange;
    std::shared_ptr<Button> button;

  private:
    eng::Sprite tick_;
    bool ticked_ = true;
    bool reversed_ = false;
};
