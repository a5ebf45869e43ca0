/*
 * Plays a fake advert: it covers the screen, counts down and reports how it ended. The countdown
 * task and the button both end in the same function, which destroys the root they depend on, so
 * whichever comes first shuts out the other.
 */
#include "flow/overlays/VideoAdPopup.h"

#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

namespace VideoAdPopup {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "Loading";
constexpr double kPriority = 100;

/// Ends the advert: the music comes back, the waiting screens hear how it
/// ended, and the overlay goes (ending whichever of its tasks is left).
void finish(GameObject root, bool watched) {
    game::setMusicVolume(game::musicVolume(), 1);
    game::engineReceiver().Send(game::MsgAdDidDismiss(game::ADCOLONY, watched ? "true" : "false"));
    eng::GetGameWorld().destroyGameObject(root);
}

// `run` shows 5 first; the loop then waits a second before each of 4, 3, 2, 1 and 0, five seconds
// in all. `finish` destroys the object this task is bound to, so it must stay the last step.
Task<> count(GameObject root, eng::TextRaster text) {
    for (int left = kCount - 1; left >= 0; --left) {
        co_await ActionHelper::wait(root, 1);
        text.changeText(std::to_string(left));
    }
    finish(root, true);
}
}  // namespace

Task<> run(std::vector<std::string> /*args*/) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    GameObject root = eng::GetGameWorld().createGameObject();
    root.setTag("VideoAd");
    root.setPos(sw / 2, sh / 2);

    // Covers the screen to catch touches; the button at priority 97 lies in front of it and still
    // gets its own.
    Button::zone(kLayer, kPriority, root, 0, 0, sw, sh);
    MenuBackground::addScreenBlack(root, kLayer, kPriority, MenuBackground::kDimAlpha);

    eng::NineSlice frame =
        root.addNineSlice("gfx/menu/nine_slice_confirmation_frame", 540, 100, 135, 130, 0, 0);
    frame.SetLayerByName(kLayer);
    frame.SetPriority(kPriority - 1);

    eng::TextRaster text =
        root.addTextRaster(game::getTextFont(), std::to_string(kCount), 1, eng::TextFormat::Center);
    text.setWrapWidth(540);
    text.SetLayerByName(kLayer);
    text.SetPriority(kPriority - 2);

    auto dismiss = Button::New("xml_resources/sprite_main_menu@2x.xml", "btn_confirmation_red",
                               "btn_confirmation_red_over", kLayer, kPriority - 3, root, 0, 100);
    dismiss->setText("Dismiss", game::getSilverTextFont(), 1);
    dismiss->onTouchUp = [root](bool) -> Task<> {
        finish(root, false);
        co_return;
    };

    // Bound to the root, so a dismissal also ends the count and no second result is sent.
    root.addCoroutine(count(root, text));
    co_return;
}

}  // namespace VideoAdPopup
