#pragma once
// The column of large menu buttons the tavern, the armory and the tower
// menu share: each button starts below the screen and slides up to its
// place, one after another, with the slide-in sound; on leaving they slide
// back down one after another and the column's root goes with the last.

#include <memory>
#include <string_view>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"
#include "ui/MenuButton.h"

class MenuColumn {
  public:
    struct Row {
        std::shared_ptr<MenuButton> button;
        double restY = 0;   // where it stands
        double startY = 0;  // below the screen, where it comes from and goes back to
    };

    /// Takes down the column shown before and starts anew with an empty root
    /// tagged `tag`, which the caller hangs its buttons under; returns it.
    eng::GameObject start(std::string_view tag);

    /// Moves `button` from where it was built to below the screen, to slide
    /// up to that place.
    void add(std::shared_ptr<MenuButton> button);

    /// Starts each row's slide up, one every 0.2 s (of the transition speed);
    /// with `untilIn`, also waits for the last to arrive. False when the
    /// column's root went meanwhile.
    [[nodiscard]] eng::Task<bool> slideIn(bool untilIn = false) const;

    /// Slides the rows of `column` down one every 0.15 s, waits for the last,
    /// then destroys its root. Nothing when the root is gone.
    [[nodiscard]] static eng::Task<> slideOut(MenuColumn column);

    eng::GameObject root;
    std::vector<Row> rows;
};
