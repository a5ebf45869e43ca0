#pragma once
// A covering screen change: an in-part covers the screen (a fade to black,
// the versus screen), `onTransIn` swaps what lies underneath, an out-part
// uncovers it, `onTransOut` runs and the transition removes itself. While it
// lives it swallows every touch (a full-screen zone on "Tutorial") and sits
// on the popup stack without a close callback, so the back key and the
// periodic new-day check do nothing meanwhile.
//
// The watching task is bound to the object and holds the record, so a caller
// may drop the pointer once it has set the callbacks (right after `New`).
// The first end of either part counts as the in-part's end and the next as
// the out-part's, so an animation that reports the wrong name, or a part
// that loops, can never leave the screen covered for ever.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class Transition : public std::enable_shared_from_this<Transition> {
  public:
    /// Returns at once, the in-part playing. `transOut` empty: the in-part
    /// again, of which only the last 0.05 s then plays.
    static std::shared_ptr<Transition> New(std::string animFile, std::string transIn,
                                           std::string transOut = {},
                                           std::string layer = "Tutorial", double priority = 0);

    std::string transIn, transOut, layer;
    double priority = 0;
    eng::GameObject gameobject;  // tagged "Transition"; callers parent texts to it
    eng::AEAnim anim;            // callers may remap its image layers
    std::shared_ptr<Button> zone;
    bool transInComplete = false;

    /// Runs in the transition's task once the screen is covered; the out-part
    /// starts when it returns, so the screen stays covered while it waits.
    eng::Callback<> onTransIn;
    /// Runs when the out-part has played, just before the transition goes.
    eng::Callback<> onTransOut;

    /// How much of a repeated in-part plays as the out-part.
    static constexpr double kTail = 0.05;

  private:
    static eng::Task<> watch(std::shared_ptr<Transition> self);
};
