/*
 * Shows a two-button popup for the platform's game service in a shared options frame, kept per
 * game world. New reads the connection once, to choose the sign button's label and to grey out the
 * achievements button when signed out. Neither is refreshed while the popup stands, so an action
 * that goes through ends by closing it.
 */
#include "tavern/GooglePlayPopup.h"

#include <memory>

#include "native/GameOptions.h"
#include "tavern/OptionsPopupFrame.h"
#include "ui/Button.h"
#include "ui/Utils.h"

namespace GooglePlayPopup {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kUp = "btn_confirmation_green";
constexpr const char* kDown = "btn_confirmation_green_over";

std::shared_ptr<OptionsPopupFrame>& frame() {
    return eng::worldState<std::shared_ptr<OptionsPopupFrame>>();
}
}  // namespace

void New() {
    if (frame() && frame()->root.alive()) return;
    frame() = OptionsPopupFrame::New("GooglePlayPopup", {});
    const eng::GameObject panel = frame()->panel;
    const double base = OptionsPopupFrame::kBase - 5;
    const bool connected = game::isConnectedToGooglePlay();
    auto sign = optionsIconButton(panel, 45, -70, "btn_google_plus",
                                  LOC(connected ? "GP_SIGN_OUT" : "GP_SIGN_IN"), kUp, kDown,
                                  OptionsPopupFrame::kLayer, base);
    sign->setTag("GP_SIGN");
    sign->onTouchUp = [](bool) -> eng::Task<> {
        game::toggleGooglePlay();
        co_await close();
    };
    auto achieve = optionsIconButton(panel, 45, 70, "btn_google_achievement", LOC("GP_ACHIEVE"),
                                     kUp, kDown, OptionsPopupFrame::kLayer, base);
    achieve->setTag("GP_ACHIEVE");
    achieve->onTouchUp = [](bool) -> eng::Task<> {
        // Asked again at the tap, because the connection may have changed since New set the button
        // up.
        if (!game::isConnectedToGooglePlay()) co_return;
        game::showAchievements();
        co_await close();
    };
    if (!connected) {
        achieve->setColour(game::GetColour(game::COLOUR_GREY));
        achieve->disable();
    }
}

eng::Task<> close() {
    // The copy keeps this frame alive through the wait, even if the slot is given another
    // meanwhile.
    const std::shared_ptr<OptionsPopupFrame> f = frame();
    if (f) co_await f->close();
}

bool hidden() {
    return !frame() || frame()->hidden;
}

}  // namespace GooglePlayPopup
