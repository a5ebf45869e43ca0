#include "tavern/KeyboardEntry.h"

#include "native/Game.h"

namespace KeyboardEntry {

eng::Task<std::optional<std::string>> ask(std::string title, int maxLength) {
    // The keyboard answers on a later frame, once the player is done.
    game::showTextKeyboard(title, "", maxLength);
    const eng::Message m =
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::KeyboardEntryResult);
    if (m.flag("cancelled")) co_return std::nullopt;
    co_return m.text("text");
}

}  // namespace KeyboardEntry
