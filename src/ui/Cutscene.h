#pragma once
// One animation played over the screen (the intro story, the fuse effect),
// optionally with its own music, optionally skipped by a tap or the back
// key, optionally closing itself at the animation's end. A full-screen zone
// on the cutscene's layer swallows the touches meanwhile, and the cutscene
// sits on the popup stack, so the back key never reaches what lies beneath.
//
// One cutscene at a time: `New` while one is shown closes that one first
// (its `onClose`, then `hide`), so no orphan keeps covering the screen.
// Whichever way it closes (tap, back key, the animation's end, a second
// `New`), `onClose` runs exactly once, even when they coincide while it waits.

#include <memory>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

struct CutsceneParams {
    /// A music path, played once the images have loaded; empty: none.
    std::string audio;
    bool autoClose = false;
    bool canSkip = false;
};

class Cutscene : public std::enable_shared_from_this<Cutscene> {
  public:
    using Params = CutsceneParams;

    /// Builds the cutscene, waits for its animation's images, starts the
    /// music and the animation and returns the record; set `onClose` on it.
    [[nodiscard]] static eng::Task<std::shared_ptr<Cutscene>> New(std::string animFile,
                                                                  std::string animName,
                                                                  std::string layer = "Tutorial",
                                                                  double priority = 0,
                                                                  Params params = {});
    /// The cutscene on screen, or null.
    static std::shared_ptr<Cutscene> current();

    /// `onClose`, then `hide`; nothing once closing has begun.
    [[nodiscard]] eng::Task<> close();
    /// Leaves the popup stack and destroys the cutscene, without `onClose`.
    void hide();

    std::string layer;
    double priority = 0;
    eng::GameObject gameobject;  // tagged "Cutscene"
    eng::AEAnim anim;
    std::shared_ptr<Button> zone;
    bool autoClose = false;
    bool canSkip = false;
    bool closing = false;

    eng::Callback<> onClose;

  private:
    /// The zone's release and the back key: a skippable cutscene closes.
    static eng::Task<> skip(std::weak_ptr<Cutscene> self);
    static eng::Task<> closeAtEnd(std::weak_ptr<Cutscene> self);
};
