/*
 * Shows a loading bar that follows load messages and fades away when the load completes. The
 * world's state holds the handles of the newest bar for setPercent and hide, while each follow
 * coroutine works on its own copy. The bar's removal goes through fadeAway, whether hide or the
 * end of the load asks for it.
 */
#include "flow/overlays/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"

namespace LoadingBar {

using eng::GameObject;
using eng::MsgType;
using eng::Task;

namespace {
constexpr const char* kLayer = "Loading";
constexpr const char* kSheet = "xml_resources/sprite_loading.xml";

struct Bar {
    GameObject obj;
    eng::TextRaster percent;
    eng::Sprite fill;
};

/// The bar of the last `show`.
Bar& current() {
    return eng::worldState<Bar>();
}

void setFraction(const Bar& bar, double fraction) {
    // NaN would pass through the clamp and make the int cast undefined, so a non-finite value
    // counts as 0.
    if (!std::isfinite(fraction)) fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // A load reports far more often than its whole percent changes: the text
    // is redrawn only when what it reads changes.
    const std::string shown = std::to_string(int(std::floor(fraction * 100))) + "%";
    if (bar.percent.text() != shown) bar.percent.changeText(shown);
    // Uncovers the fill by width: at 0.25 a fill 400 wide shows its first 100.
    bar.fill.SetMaskCorrect(0, 0, fraction * bar.fill.width(), bar.fill.height());
}

// Taken by value because hide passes the handle stored in the shared state, which the first line
// may reset.
void fadeAway(GameObject obj) {
    // Clears the shared state only if it still names this bar, so an older bar that finishes late
    // leaves a newer one in place.
    if (current().obj == obj) current() = Bar();
    if (!obj) return;
    eng::Action fade = obj.moveAlpha(0, 0.4, sys::Quadratic_EASEOUT);
    fade.start();
    ActionHelper::onObjActionComplete(obj, fade, [obj]() -> Task<> {
        eng::GetGameWorld().destroyGameObject(obj);
        co_return;
    });
}

// Each bar follows the load on its own, so a second run of the module
// cannot steer or strand the first.
Task<> follow(Bar bar) {
    eng::WaitRequest req;
    req.add(game::receiver(), MsgType::LoadProgress).add(game::receiver(), MsgType::LoadComplete);
    while (true) {
        const eng::Message m = co_await eng::waitFor(req);
        // The bar leaves at the fraction last reported; completion does not fill it up.
        if (m.type == MsgType::LoadComplete) break;
        setFraction(bar, m.number("progress"));
    }
    fadeAway(bar.obj);
}
}  // namespace

void setPercent(double fraction) {
    setFraction(current(), fraction);
}

void show() {
    Bar& s = current();
    const eng::World world = eng::GetGameWorld();
    s.obj = world.createGameObject();
    s.obj.setTag("LoadingBar");
    s.obj.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    s.obj.setScale(game::menuScale());
    s.obj.setAlpha(0);

    eng::AEAnim anim = s.obj.addAEAnim("xml_bin/anim_loading.bin", "loading");
    anim.SetLayerByName(kLayer);
    anim.SetPriority(45);
    anim.play("loading", true);

    s.percent = s.obj.addTextRaster(game::getTextFont(), "0%", 1, eng::TextFormat::Center);
    s.percent.SetLayerByName(kLayer);
    s.percent.SetPriority(44);
    s.percent.setPos(0, -35);

    s.fill = s.obj.addSpriteFrame(kSheet, "loading_fill");
    s.fill.SetLayerByName(kLayer);
    s.fill.SetPriority(44);
    s.fill.setPos(0, 3);
    setFraction(s, 0);

    // Started after the handles are filled in, because follow copies the record as it stands at
    // this call.
    s.obj.addCoroutine(follow(s));
    s.obj.moveAlpha(1, 0.25, sys::Quadratic_EASEIN).start();
}

void hide() {
    fadeAway(current().obj);
}

Task<> run(std::vector<std::string> /*args*/) {
    // Returns as soon as the bar is up, without waiting for the load.
    show();
    co_return;
}

}  // namespace LoadingBar
