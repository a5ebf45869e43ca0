/*
 * Runs the first hero choice. `New` builds three rows with all heroes unlit, then lights one
 * through `select`, which also creates the Continue button on its first call. `select` and `light`
 * share `guard_`, which blocks a new choice until the lighting fade ends. Continue stores the
 * choice, slides the card out through `hide`, and only then calls `onConfirm`.
 */
#include "market/AvatarSelectPopup.h"

#include "market/Avatar.h"
#include "market/AvatarPopup.h"
#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMarket.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kCardW = 750, kCardH = 1000;
}  // namespace

Task<std::shared_ptr<AvatarSelectPopup>> AvatarSelectPopup::New(std::string layer,
                                                                double priority) {
    const double sh = sys::screenHeight();
    const double p = priority;
    auto a = std::make_shared<AvatarSelectPopup>();
    a->layer = layer;
    a->priority = p;
    // Needs the layer and priority set above. Passing the record itself lets the root keep it
    // alive.
    a->buildFrame(a, kCardH, 80, "AvatarSelectZone");
    eng::GameObject card = a->card;

    AvatarSelectPopup* raw = a.get();  // the zones' tasks end with the root, which keeps the record
    for (int i = 0; i < 3; ++i) {
        Entry e;
        e.id = kHeroes[i];
        // All rows share x -175, and their centres lie at y -250, -5 and 240.
        const double x = -kCardW / 2 + 200, y = -kCardH / 2 + 250 + 245 * i;
        e.portrait = Avatar::New(e.id, layer, p - 2, card, x, y, 1);
        e.portrait->disable();
        eng::GameObject face = e.portrait->gameobject;
        eng::TextRaster name = face.addTextRaster(game::getSilverTextFont(), LOC(AvatarKey(e.id)),
                                                  1, eng::TextFormat::Left);
        name.setWrapWidth(500);
        name.setAnchor(0, 1);
        // The name is anchored at its bottom and the description at its top, 5 either side of the
        // portrait's centre line, so longer text grows away from that line.
        name.setPos(115, -5);
        eng::TextRaster desc = face.addTextRaster(
            game::getTextFont(), LOC(AvatarKey(e.id) + "_DESC"), 0.8, eng::TextFormat::Left);
        desc.setWrapWidth(425);
        desc.setShrinkToFit(425);
        desc.setAnchor(0, 0);
        desc.setPos(115, 5);
        for (eng::TextRaster t : {name, desc}) {
            t.SetLayerByName(layer);
            t.SetPriority(p - 2);
        }
        AvatarSelect::addTorches(e, 82, 45, "torch_off", layer, p - 7);
        // Shifted by 175, the zone is centred on the card and covers portrait and text. Its height
        // of 225 leaves a gap of 20 between rows that are 245 apart.
        auto zone = Button::zone(layer, p - 2, card, x + 175, y, 550, 225, false,
                                 "AvatarSelect_" + std::to_string(e.id));
        const int id = e.id;
        zone->onTouchUp = [raw, id](bool) -> Task<> {
            for (const Entry& en : raw->entries) {
                if (en.id == id && !en.enabled) raw->select(id);
            }
            co_return;
        };
        a->entries.push_back(std::move(e));
    }
    // Puts every hero out without a fade and leaves `guard_` set, so the `select` below still
    // takes effect.
    for (Entry& e : a->entries) a->light(e, false, true);

    const int current = game::getPlayerAvatar().id;
    a->select(current == 0 ? 1 : current);

    a->gameobject.setAlpha(0);
    // Moves are relative: the card starts one screen height above its place and travels down by
    // that height, ending at y -25.
    card.setPos(0, -25 - sh);
    a->gameobject.moveAlpha(1, 0.2).start();
    eng::Action in = card.movePosition(0, sh, 0.25, sys::Quadratic_EASEOUT);
    in.start();
    co_await ActionHelper::waitForAction(in);
    game::playSfx("audio/sfx/menu_slide_in.wav");
    co_return a;
}

void AvatarSelectPopup::light(Entry& e, bool on, bool instant) {
    AvatarSelect::playTorches(e, on ? "torch" : "torch_off");
    eng::GameObject face = e.portrait->gameobject;
    const eng::Colour c = game::GetColour(on ? game::COLOUR_WHITE : game::COLOUR_GREY);
    if (on) {
        e.portrait->enable();
    } else {
        e.portrait->disable();
    }
    e.enabled = on;
    if (instant) {
        face.setColour(c);
        if (on) guard_ = true;
        return;
    }
    eng::Action fade = face.moveColour(c, on ? 0.5 : 0.3, sys::Quadratic_EASEOUT);
    fade.start();
    if (on) {
        // Closed for the 0.5 s of this fade and reopened by its completion. Fading out doesn't
        // touch the guard, so the order in which `select` handles the heroes doesn't matter. The
        // weak pointer lets the popup go away in the middle of a fade.
        guard_ = false;
        std::weak_ptr<AvatarSelectPopup> weak = weak_from_this();
        ActionHelper::onObjActionComplete(gameobject, fade, [weak]() -> Task<> {
            if (auto self = weak.lock()) self->guard_ = true;
            co_return;
        });
    }
}

void AvatarSelectPopup::select(int id) {
    // A call during a fade is dropped, not queued; `selectedAvatar` stays as it was and still
    // matches the lit hero.
    if (!guard_) return;
    for (Entry& e : entries) {
        if (e.id == id && !e.enabled) light(e, true, false);
        if (e.id != id && e.enabled) light(e, false, false);
    }
    selectedAvatar = id;
    // Later choices reuse the button, which reads `selectedAvatar` when tapped and not when
    // created.
    if (!btnContinue) addContinue();
}

void AvatarSelectPopup::addContinue() {
    auto b = Button::New(kMainSheet, "btn_confirmation_green", "btn_confirmation_green_over", layer,
                         priority - 5, card, 0, kCardH / 2 - 80);
    b->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    b->setTag("AVATAR_SELECT_CONTINUE");
    b->gameobject.setAlpha(0);
    b->gameobject.moveAlpha(1, 0.2).start();
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    AvatarSelectPopup* raw = this;
    b->onTouchUp = [raw](bool) -> Task<> {
        if (raw->confirming_) co_return;
        // Never reset, so one popup confirms at most once, even if Continue is tapped again during
        // the slide-out.
        raw->confirming_ = true;
        game::setPlayerAvatar(raw->selectedAvatar, true);
        game::sendAvatar();
        // Not in the button's task: the slide-out destroys the button.
        eng::RunIndyCoroutine([](std::shared_ptr<AvatarSelectPopup> self) -> Task<> {
            // Called after `hide` has returned, so `onConfirm` runs with the root already
            // destroyed.
            eng::Callback<> done = self->onConfirm;
            co_await self->hide();
            co_await eng::call(done);
        }(raw->shared_from_this()));
        co_return;
    };
    btnContinue = b;
}

Task<> AvatarSelectPopup::hide() {
    // Destroying the root ends its hold on the record; this reference keeps the record valid until
    // the function has finished.
    auto keep = shared_from_this();
    const double sh = sys::screenHeight();
    gameobject.moveAlpha(0, 0.4, sys::Quadratic_EASEIN).start();
    eng::Action out = card.movePosition(0, -sh, 0.4, sys::Quadratic_EASEIN);
    out.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    eng::GameObject root = gameobject;
    co_await ActionHelper::waitForAction(out);
    eng::GetGameWorld().destroyGameObject(root);
}
