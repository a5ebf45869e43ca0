#pragma once
// The mission-type selector the player panel carries under its band on the
// mission lists: a framed label with the title and picture of a mission
// type and an arrow on each side. The arrows step through the adventure,
// heroic, bonus and PVP lists; half a second after the last step the
// selector asks the controller for that list ("GOTOMENU" "FloorSelect_" and
// the type), and takes no step until the list reports itself with
// "FLOORSELECT_POPULATED". A newly unlocked heroic or bonus dungeon shows a
// "new" marker once.
//
// The panel builds one with `New` and drops it with `hide`; the record lives
// with its object. An overwrite asked while no selector is built changes
// nothing: the next build starts from the list shown last.

#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class TowerSelect : public std::enable_shared_from_this<TowerSelect> {
  public:
    struct Entry {
        int missionType;
        int picture;
        const char* title;
    };
    static constexpr int kEntries = 4;
    static const Entry entries[kEntries];
    static constexpr double kSlide = 133;

    /// Builds the selector under the panel's root `parent` at (0, y) and
    /// slides it down into place; returns at once.
    static std::shared_ptr<TowerSelect> New(eng::GameObject parent, double y);

    /// Makes the entry of the type current and refreshes the label; the
    /// last requested entry stays. No change for a type without an entry.
    void overwriteTowerLabelMenu(int missionType);
    /// Refreshes the label for the current entry; the first refresh after a
    /// step waits a moment.
    [[nodiscard]] eng::Task<> update();
    /// Slides the selector up and destroys it.
    void hide();

    eng::GameObject gameobject;  // "TowerSelect"
    eng::GameObject label;
    std::shared_ptr<Button> leftArrow, rightArrow;
    eng::Sprite marker, picture;
    eng::TextRaster title, shortTitle;
    int current = 0;        // index into `entries`
    int lastRequested = 0;  // index into `entries`
    bool busy = false;
    double idle = 0;
    bool firstStep = true;

  private:
    bool settled_ = false;  // nothing changed since the watcher last acted
    void step(int by);
    static eng::Task<> watch(std::weak_ptr<TowerSelect> self);
};
