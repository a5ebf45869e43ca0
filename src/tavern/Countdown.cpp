/*
 * Runs a redraw callback from a per-frame task on an object, at most once a frame.
 */
#include "tavern/Countdown.h"

#include "native/Game.h"

namespace Countdown {
namespace {
eng::Task<> tick(eng::GameObject object, std::function<void()> redraw) {
    double next = game::getCurrentTime();
    while (object.alive()) {
        if (game::getCurrentTime() >= next) {
            redraw();
            // Steps from the due time, not from now, so late frames add no drift; after a long
            // stall it redraws on successive frames until it has caught up.
            next += 1;
        }
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    }
}
}  // namespace

void start(eng::GameObject object, std::function<void()> redraw) {
    // Ends the object's other coroutines too, so give the countdown an object of its own.
    object.killCoroutines();
    object.addCoroutine(tick(object, std::move(redraw)));
}

}  // namespace Countdown
