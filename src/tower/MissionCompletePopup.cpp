/*
 * Shows the panel that ends a mission: its name, the keys found and a continue button, over a
 * dimmed screen with a looping fire sound. `New` stacks the contents from the top down, waits for
 * the panel's image and slides the panel in. The button then runs `hide`, `onConfirm` and `close`
 * in that order, so the callback runs after the panel has left but before the root is destroyed.
 * `hide` and `close` share the sound handle, and whichever comes first stops the loop.
 */
#include "tower/MissionCompletePopup.h"

#include <utility>
#include <vector>

#include "native/GameMissions.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/ResourceHelper.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kKeySheet = "xml_resources/sprite_keys.xml";
constexpr double kWidth = 650;
constexpr double kWrap = 470;
}  // namespace

// Adds a centred row below the previous one and moves `rowsBottom_` down by its drawn height. The
// panel's origin is its centre, so `panelHeight_` and `rowsBottom_` must be set first: with 600
// and 110 the row starts at y = -190, and if it is 60 high the next starts at -130.
void MissionCompletePopup::addTextRow(const std::string& text) {
    eng::TextRaster t =
        panel.addTextRaster(game::getTextFont(), text, game::menuScale(), eng::TextFormat::Center);
    t.SetLayerByName(layer);
    t.SetPriority(priority - 2);
    t.setWrapWidth(kWrap);
    t.setAnchor(0.5, 0);
    t.setPos(0, -panelHeight_ / 2 + rowsBottom_);
    rowsBottom_ += t.height() * t.drawnScale();
}

Task<std::shared_ptr<MissionCompletePopup>> MissionCompletePopup::New(std::string layer,
                                                                      double priority, GameObject) {
    auto p = std::make_shared<MissionCompletePopup>();
    p->layer = layer;
    p->priority = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double ms = game::menuScale();
    eng::World world = eng::GetGameWorld();
    p->gameobject = world.createGameObject();
    p->gameobject.setTag("MissionCompletePopup");
    p->gameobject.setPos(sw / 2, sh / 2);
    p->panel = world.createGameObject();
    p->panel.setTag("popupObj");
    p->panel.setParent(p->gameobject);
    // The root's fade is meant for the backdrop; the panel stays opaque and slides instead.
    p->panel.inheritAlpha(false);
    p->fireLoop_ = game::playSfxRef("audio/sfx/fire_loop.wav", 0.15, true);

    const std::vector<int> keys = game::getMissionKeys("all");
    p->panelHeight_ = keys.empty() ? 600 : 775;
    p->rowsBottom_ = 110;
    p->addTextRow(LOC("MISSION_COMPLETE"));
    p->addTextRow(
        Utils::FillText(LOC("MISSION_COMPLETE_MESSAGE"), {game::getCurrentMissionName()}));

    // The key row, the collected keys lit.
    const double keyY = -p->panelHeight_ / 2 + p->rowsBottom_ + 175;
    GameObject row = world.createGameObject();
    row.setTag("MissionCompletekeys");
    row.setParent(p->panel);
    row.setPos(0, keyY);
    // More than six keys are drawn smaller to fit the panel: six span 5 * 80.5 = 402.5 between the
    // outer centres, seven span 6 * 63.25 = 379.5.
    const double scale = keys.size() > 6 ? 0.55 : 0.7;
    const double step = 115 * scale;
    int collected = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        GameObject k = world.createGameObject();
        k.setTag("MissionCompletekey" + std::to_string(i));
        k.setParent(row);
        // Centres the row on x = 0: three keys sit at -80.5, 0 and 80.5. The conversions to double
        // keep the half step for even counts and avoid unsigned wrap-around.
        k.setPos((double(i) - (double(keys.size()) - 1) / 2) * step, 0);
        eng::Sprite s = k.addSpriteFrame(kKeySheet, "key_" + game::getKeyForItem(keys[i]));
        s.SetLayerByName(layer);
        s.SetPriority(priority - 3);
        s.setScale(scale);
        if (game::playerFoundItem(keys[i])) {
            ++collected;
        } else {
            k.setAlpha(0.3);
        }
    }
    p->totalKeysCollected = collected;
    std::string count;
    // Tested first because a mission without keys also has collected equal to the key count, and
    // would otherwise claim that all were collected.
    if (collected == 0) {
        count = LOC("NO_KEYS_COLLECTED");
    } else if (collected == int(keys.size())) {
        count = LOC("ALL_KEYS_COLLECTED");
    } else {
        count = Utils::FillText(LOC("X_KEYS_COLLECTED"), {collected});
    }
    eng::TextRaster countText =
        p->panel.addTextRaster(game::getTextFont(), count, ms, eng::TextFormat::Center);
    countText.SetLayerByName(layer);
    countText.SetPriority(priority - 2);
    countText.setWrapWidth(kWrap);
    countText.setPos(0, keyY - 125);

    p->continueButton =
        Button::New(kMainSheet, "btn_confirmation_green", "btn_confirmation_green_over", layer,
                    priority - 3, p->panel, 0, p->panelHeight_ / 2 - 210);
    p->continueButton->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    p->continueButton->setTag("MISSION_COMPLETE_BUTTON");
    p->continueButton->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    std::weak_ptr<MissionCompletePopup> weak = p;
    p->continueButton->onTouchUp = [weak](bool) -> Task<> {
        auto self = weak.lock();
        if (!self || self->continued_) co_return;
        // Set before the first wait, so further taps during the slide do nothing.
        self->continued_ = true;
        co_await self->hide();
        // Taking the callback out of the record leaves it empty, while `self` keeps the record
        // alive across both waits.
        eng::Callback<> confirm = std::exchange(self->onConfirm, nullptr);
        co_await eng::call(confirm);
        self->close();
    };

    for (int side : {-1, 1}) {
        eng::AEAnim torch = p->panel.addAEAnim("xml_bin/anim_menu_elements.bin", "torch");
        torch.SetLayerByName(layer);
        torch.SetPriority(priority - 2);
        torch.setScale(ms);
        torch.setPos(130 * side, p->panelHeight_ / 2 - 106);
        torch.play("torch", true);
    }
    // The panel starts off screen, and the torches should already be burning when it slides in.
    p->panel.tickAnimsOffScreen(true);
    p->bgSprite = p->panel.addNineSlice("gfx/menu/nine_slice_floor_complete", kWidth,
                                        p->panelHeight_, 235, 235, 288, 288);
    p->bgSprite.SetLayerByName(layer);
    p->bgSprite.SetPriority(priority - 1);
    p->bgSprite.setScale(ms);

    // Touches beside the button go nowhere; the screen behind is dimmed.
    Button::zone(layer, priority, p->gameobject, 0, 0, sw, sh);
    eng::NineSlice backdrop = p->gameobject.addNineSlice("gfx/black", sw, sh);
    backdrop.SetLayerByName(layer);
    backdrop.SetPriority(priority);
    backdrop.setColour({1, 1, 1, 150.0 / 255});

    g_KeepWithObject(p->gameobject, p);
    p->gameobject.setAlpha(0);
    // The panel waits one screen height above its resting place. The moves are relative: at sh =
    // 800 it goes from -800 by +800 to 0, and `hide` takes it back by -800.
    p->panel.setPos(0, -sh);
    GameObject root = p->gameobject;
    std::vector<eng::Drawable> frameImages{p->bgSprite};
    co_await g_WaitForResources(std::move(frameImages));
    if (!root.alive()) co_return p;
    const double t = 0.4 * gTransitionSpeed;
    root.moveAlpha(1, t, sys::Quadratic_EASEOUT).start();
    p->panel.movePosition(0, sh, t, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    co_return p;
}

Task<> MissionCompletePopup::hide() {
    GameObject root = gameobject;
    if (!root.alive()) co_return;
    const double t = 0.4 * gTransitionSpeed;
    root.moveAlpha(0, t, sys::Quadratic_EASEIN).start();
    eng::Action slide = panel.movePosition(0, -sys::screenHeight(), t, sys::Quadratic_EASEIN);
    slide.start();
    co_await ActionHelper::waitForAction(slide);
    game::playSfx("audio/sfx/menu_slide_out.wav");
    // Zero means no loop is playing, so the later `close` does not stop it a second time.
    if (fireLoop_) game::stopSfxRef(std::exchange(fireLoop_, 0));
}

// Takes the popup down at once, without animation; it also stops the loop when `hide` has not run.
void MissionCompletePopup::close() {
    if (fireLoop_) game::stopSfxRef(std::exchange(fireLoop_, 0));
    eng::GetGameWorld().destroyGameObject(gameobject);
}
