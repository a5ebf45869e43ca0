// Placeholder bodies until the main menu lands.

#include "flow/MainMenu.h"

#include "flow/ScreenStub.h"

namespace MainMenu {

namespace {
const ScreenStub kScreen("MainMenu");
}

eng::Task<> show() { co_await kScreen.show(); }
eng::Task<> hide() { co_await kScreen.hide(); }

}  // namespace MainMenu
