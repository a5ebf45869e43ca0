/*
 * Keeps buttons with two heights each, at rest and below the screen, and runs tasks that move them
 * between the two. The order of calls is `start`, then `add` for each button built under the root,
 * then `slideIn`. The tasks check the root after their pauses, because it can be destroyed while
 * they wait.
 */
#include "ui/MenuColumn.h"

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"

namespace {
constexpr const char* kSlideSound = "audio/sfx/buttons_slide_in.wav";
}  // namespace

eng::GameObject MenuColumn::start(std::string_view tag) {
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(root);
    rows.clear();
    root = world.createGameObject();
    root.setTag(tag);
    return root;
}

void MenuColumn::add(std::shared_ptr<MenuButton> button) {
    // The resting height has to be read before the move below. On a screen 1000 high, a 120 high
    // button built at y 400 gets restY 400 and startY 1120.
    Row row{button, button->gameobject.y(), sys::screenHeight() + button->getHeight()};
    button->gameobject.setPos(button->gameobject.x(), row.startY);
    rows.push_back(std::move(row));
}

eng::Task<bool> MenuColumn::slideIn(bool untilIn) const {
    // Copies, since `start` may replace both members while this task is suspended.
    const eng::GameObject root = this->root;
    const std::vector<Row> column = rows;
    eng::Action last;
    for (const Row& row : column) {
        const eng::GameObject o = row.button->gameobject;
        last = o.movePositionTo(o.x(), row.restY, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
        last.start();
        game::playSfx(kSlideSound);
        co_await ActionHelper::wait(root, 0.2 * gTransitionSpeed);
        if (!root.alive()) co_return false;
    }
    // The last move takes 0.5 and the pause after its start only 0.2, so about 0.3 of it is
    // normally left.
    if (untilIn && last && !last.done()) co_await ActionHelper::waitForAction(last);
    co_return root.alive();
}

eng::Task<> MenuColumn::slideOut(MenuColumn column) {
    const eng::GameObject root = column.root;
    const std::vector<Row>& rows = column.rows;
    if (!root.alive()) co_return;
    eng::Action last;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) co_await ActionHelper::wait(root, 0.15 * gTransitionSpeed);
        if (!root.alive()) co_return;
        const eng::GameObject o = rows[i].button->gameobject;
        last =
            o.movePositionTo(o.x(), rows[i].startY, 0.45 * gTransitionSpeed, sys::Quadratic_EASEIN);
        last.start();
        game::playSfx(kSlideSound);
    }
    if (last) co_await ActionHelper::waitForAction(last);
    eng::GetGameWorld().destroyGameObject(root);
}
