/*
 * Builds the panel once, then drives its reward sequence as a chain of coroutines over shared
 * fields. `New` lays everything out, slides the panel in, counts the experience row and enters
 * `displayXPGained`. That pass either ends in `showLevelUp`, whose tap handler reloads the
 * experience fields and starts another pass, or runs on through diamonds, currency rows and items
 * to Continue. Taps reach the sequence through two fields: `skipAnimation` for a running count and
 * `popup` for the panel that waits. The game object can vanish during a wait, so the sequence
 * checks the root before it goes on.
 */
#include "tower/MissionVerifiedPopup.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "native/GameArmory.h"
#include "native/GameBoot.h"
#include "native/GameMissions.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/ProgressBar.h"
#include "ui/ResourceHelper.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kWidth = 650;
constexpr double kHeight = 915;
constexpr double kRowGap = 40;

// Adds a text with its layer, priority and position in one go. Smaller priorities lie in front:
// the backdrop takes `priority`, the floor one less, and the texts two or more less.
eng::TextRaster text(GameObject on, const std::string& font, const std::string& s, double scale,
                     eng::TextFormat format, const std::string& layer, double priority, double x,
                     double y) {
    eng::TextRaster t = on.addTextRaster(font, s, scale, format);
    t.SetLayerByName(layer);
    t.SetPriority(priority);
    t.setPos(x, y);
    return t;
}

// Held weakly, so remembering the popup does not keep it alive.
struct Shown {
    std::weak_ptr<MissionVerifiedPopup> popup;
};
Shown& shown() {
    return eng::worldState<Shown>();
}

std::string levelSpan(int level) {
    return Color::span(Color::PLAYER_LEVEL, std::to_string(level));
}
}  // namespace

// ------------------------------------------------------------- counters

void MissionVerifiedPopup::Counter::Start() {
    // A nonzero `ref` means the loop already runs; a second start would lose the handle needed to
    // stop it.
    if (ref) return;
    ref = coins ? game::playSfxRef("audio/sfx/coins_counter.wav", 0.5, true)
                : game::playSfxRef("audio/sfx/dust_counter.wav", 0, true);
}

void MissionVerifiedPopup::Counter::Update(double f) {
    if (!ref) return;
    if (coins) {
        // `t` climbs by 0.04 and wraps at 1, so the pitch swings from 1 to about 1.2 and back in
        // some 25 updates, with the peak near t = 0.5.
        game::setSfxPitch(ref, 1 + 0.2 * std::sin(std::numbers::pi * t));
        t += 0.04;
        if (t >= 1) t = 0;
    } else if (f < 0.1) {
        // Dust fades in over the first tenth of the count: f = 0.05 gives 0.15, and f = 0.1 meets
        // the steady 0.3.
        game::setSfxVolume(ref, 0.3 * f / 0.1);
    } else if (f > 0.75) {
        // The last quarter fades out: f = 0.875 gives 0.15 and f = 1 gives 0, so the loop is
        // silent by the time it is stopped.
        game::setSfxVolume(ref, 0.3 - 0.3 * (f - 0.75) / 0.25);
    } else {
        game::setSfxVolume(ref, 0.3);
    }
}

void MissionVerifiedPopup::Counter::Finish() {
    // Zeroing `ref` while stopping makes a second call do nothing. `hide` relies on that, as it
    // finishes both counters whether or not they run.
    if (ref) game::stopSfxRef(std::exchange(ref, 0));
}

// ------------------------------------------------------------- building

bool MissionVerifiedPopup::atTop() const {
    // Two sources are asked because `playerLevel` is the popup's own copy, which `showLevelUp`
    // raises step by step. Without the constant, the fallback of 1e9 leaves the decision to
    // `playerIsMaxLevel`.
    return game::playerIsMaxLevel() ||
           playerLevel >= int(game::getConstant("PLAYER_MAX_LEVEL", 1e9));
}

void MissionVerifiedPopup::showXP() {
    if (atTop()) {
        xpText.changeText(LOC("MAX_LEVEL"));
    } else {
        xpText.changeText(Utils::FormatNumber(curXP) + " / " + Utils::FormatNumber(totalXP));
    }
}

// The root handle is copied into the coroutine before the wait, so the check afterwards reads no
// member of a popup that may be gone. Callers return at once on false.
Task<bool> MissionVerifiedPopup::pause(double seconds) {
    GameObject root = gameobject;
    co_await ActionHelper::wait(root, seconds);
    co_return root.alive();
}

Task<std::shared_ptr<MissionVerifiedPopup>> MissionVerifiedPopup::New(std::string layer,
                                                                      double priority, GameObject) {
    auto p = std::make_shared<MissionVerifiedPopup>();
    MissionVerifiedPopup& v = *p;
    v.layer = layer;
    v.priority = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    // Positions on the panel count from its centre, with y growing downwards: the top edge is at
    // -457.5, the bottom edge at 457.5.
    const double top = -kHeight / 2, bottom = kHeight / 2;
    const std::string white = game::getWhiteTextFont();
    eng::World world = eng::GetGameWorld();

    v.gameobject = world.createGameObject();
    v.gameobject.setTag("MissionVerifiedPopup");
    v.gameobject.setPos(sw / 2, sh / 2);
    v.panel = world.createGameObject();
    v.panel.setTag("popupObj");
    v.panel.setParent(v.gameobject);
    v.panel.inheritAlpha(false);
    v.itemsObj = world.createGameObject();
    v.itemsObj.setTag("itemsObj");
    v.itemsObj.setParent(v.panel);
    v.fireLoop_ = game::playSfxRef("audio/sfx/fire_loop.wav", 0.15, true);

    eng::TextRaster title = text(v.panel, game::getTextFont(), LOC("MISSION_CLEARED"), 1,
                                 eng::TextFormat::Center, layer, priority - 2, 0, top + 105);
    title.setWrapWidth(470);

    // The experience line: its text drawn on the bar, the level at its left.
    const double xpY = top + 150;
    // Taken as the state before the reward, since the sequence adds the gained amount itself.
    // These three fields and `xpText` must be set before `showXP`, which reads them.
    v.curXP = game::getCurrentXp();
    v.totalXP = game::getTotalXp();
    v.playerLevel = game::getPlayerLevel();
    v.xpText = text(v.panel, white, "", 0.8, eng::TextFormat::Center, layer, priority - 3, 27, xpY);
    v.showXP();
    eng::Sprite frame = v.panel.addSpriteFrame(kMainSheet, "info_bar_empty");
    frame.SetLayerByName(layer);
    frame.SetPriority(priority - 2);
    frame.setPos(0, xpY);
    v.bar = ProgressBar::New(kMainSheet, "", "info_bar_xp", layer, priority - 4, v.panel, 27, xpY);
    eng::Sprite icon = v.panel.addSpriteFrame(kMainSheet, "info_xp_02");
    icon.SetLayerByName(layer);
    icon.SetPriority(priority - 3);
    icon.setPos(-frame.width() / 2, xpY);
    // A level's total of 0 (the top of the table) draws a full bar, never a division.
    v.bar->setPercent(v.atTop() || v.totalXP <= 0 ? 1 : v.curXP / v.totalXP);
    const double levelX = -frame.width() / 2 - 40;
    v.levelAnim = v.panel.addAEAnim("xml_bin/anim_avatar_attacks.bin");
    v.levelAnim.SetLayerByName(layer);
    v.levelAnim.SetPriority(priority - 5);
    v.levelAnim.setPos(levelX, xpY);
    v.levelText = text(v.panel, white, levelSpan(v.playerLevel), 1, eng::TextFormat::Center, layer,
                       priority - 4, levelX, xpY);
    v.levelText.setShrinkToFit(32);

    // The experience row, then the currencies won.
    const double rowY = xpY + 45;
    // Builds a row that stays hidden until its turn in the sequence. `amount` is the target of its
    // count and `coins` picks the counting sound.
    auto makeRow = [&](const char* key, double amount, bool coins, double y) {
        Row r;
        r.gameobject = world.createGameObject();
        r.gameobject.setParent(v.panel);
        r.gameobject.setPos(0, y);
        // The title ends 10 left of the centre; the value stands at the right.
        text(r.gameobject, white, LOC(key), 0.8, eng::TextFormat::Right, layer, priority - 3, -10,
             0)
            .setAnchor(1, 0.5);
        r.value = text(r.gameobject, white, "0", 0.8, eng::TextFormat::Center, layer, priority - 3,
                       120, 0);
        r.amount = amount;
        r.coins = coins;
        r.gameobject.setVisible(false);
        return r;
    };
    v.xpRow = makeRow("XP_GAINED", game::getXPGained(), true, rowY);
    v.xpRow.value.changeText(Utils::FormatNumber(v.xpRow.amount));
    // The tap panels share the space of the currency rows, which stay hidden until the last such
    // panel has closed.
    v.panelY_ = rowY + 90;
    // Below the unlock level the amount is forced to 0, which also drops its row from the table
    // below.
    const double tp =
        v.playerLevel >= game::getConstant("SOCIAL_UNLOCK_LEVEL", 10) ? game::getTPEarned() : 0;
    struct Won {
        const char* key;
        double amount;
        bool coins;
        bool shown;
    };
    const Won won[] = {
        {"SHARDS_COLLECTED", game::getShardsCollected(), true, game::getShardsCollected() != 0},
        {"GOLD_COLLECTED", game::getGoldCollected(), true, game::getGoldCollected() != 0},
        {"DUST_COLLECTED", game::getDustCollected(), false, game::getDustCollected() > 0},
        {"TP_EARNED", tp, false, tp != 0},
    };
    // `y` moves only for a row that is shown, so skipped ones leave no gap. With gold and dust
    // alone, the rows stand at `rowY` + 40 and + 80 and `rowsEnd_` is `rowY` + 80; with no row it
    // stays at `rowY`.
    double y = rowY;
    for (const Won& w : won) {
        if (!w.shown) continue;
        y += kRowGap;
        v.rows.push_back(makeRow(w.key, w.amount, w.coins, y));
    }
    v.rowsEnd_ = y;
    v.gemsWon = game::getGemReward() > 0;

    // Stays an empty handle when there is no tip, which the fade-in further down tests.
    GameObject tip;
    const std::string tipText = game::getProTip();
    if (!tipText.empty()) {
        tip = world.createGameObject();
        tip.setTag("MissionVerifiedproObj");
        tip.setParent(v.panel);
        eng::TextRaster t =
            text(tip, white, tipText, 0.8, eng::TextFormat::Center, layer, priority - 4, 0, 0);
        t.setWrapWidth(480);
        // Measured after the wrap width is set, since wrapping changes the height that the box and
        // its position depend on.
        const double th = t.height() * t.drawnScale();
        eng::NineSlice box =
            tip.addNineSlice("gfx/menu/tooltip", t.width() * t.drawnScale() + 22, th + 4, 15);
        box.SetLayerByName(layer);
        box.SetPriority(priority - 3);
        tip.setPos(0, bottom - 20 - th / 2);
        tip.setAlpha(0);
    }

    v.continueButton =
        Button::New(kMainSheet, "btn_confirmation_green", "btn_confirmation_green_over", layer,
                    priority - 20, v.panel, 0, bottom - 205);
    v.continueButton->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    v.continueButton->setTag("MISSION_VERIFIED_CONTINUE");
    v.continueButton->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    // The handlers hold the popup weakly: it owns the button, so a strong reference would form a
    // cycle that frees neither.
    std::weak_ptr<MissionVerifiedPopup> weak = p;
    v.continueButton->onTouchUp = [weak](bool) -> Task<> {
        auto self = weak.lock();
        if (!self || self->continued_) co_return;
        // Set before the first wait, so a second tap during `onConfirm` or the slide-out does
        // nothing.
        self->continued_ = true;
        eng::Callback<> confirm = self->onConfirm;
        co_await eng::call(confirm);
        co_await self->hide();
    };
    // The end of `displayXPGained` shows it again, so the player cannot continue in mid-sequence.
    v.continueButton->hide();

    for (int side : {-1, 1}) {
        eng::AEAnim torch = v.panel.addAEAnim("xml_bin/anim_menu_elements.bin", "torch");
        torch.SetLayerByName(layer);
        torch.SetPriority(priority - 2);
        torch.setPos(130 * side, bottom - 115);
        torch.play("torch", true);
    }
    // The panel starts a full screen height above its place, so its animations have to tick while
    // it is still out of view.
    v.panel.tickAnimsOffScreen(true);
    v.bgSprite = v.panel.addNineSlice("gfx/menu/nine_slice_floor_complete", kWidth, kHeight, 235,
                                      235, 288, 288);
    v.bgSprite.SetLayerByName(layer);
    v.bgSprite.SetPriority(priority - 1);

    // Covers the whole screen one step behind Continue, at `priority` - 19 against - 20, so that
    // Continue keeps its own taps.
    auto overlay = Button::zone(layer, priority - 19, v.gameobject, 0, 0, sw, sh);
    overlay->setTag("MISSION_VERIFIED_OVERLAY");
    overlay->onTouchUp = [weak](bool) -> Task<> {
        auto self = weak.lock();
        if (!self) co_return;
        if (self->animating) self->skipAnimation = true;
        // The local reference keeps the tap panel, and with it the callback being run, alive after
        // that callback clears `popup`. The popup itself is released before the wait.
        if (auto panel = self->popup) {
            self.reset();
            co_await eng::call(panel->onConfirm);
        }
    };
    eng::NineSlice backdrop = v.gameobject.addNineSlice("gfx/black", sw, sh);
    backdrop.SetLayerByName(layer);
    backdrop.SetPriority(priority);
    backdrop.setColour({1, 1, 1, 150.0 / 255});
    g_KeepWithObject(v.gameobject, p);
    // Registered before the first wait, so `current` finds the popup while the images still load.
    shown().popup = p;

    // In.
    GameObject root = v.gameobject;
    root.setAlpha(0);
    // The slide below is a relative move: from -sh it travels sh and ends at 0.
    v.panel.setPos(0, -sh);
    std::vector<eng::Drawable> frameImages{v.bgSprite};
    co_await g_WaitForResources(std::move(frameImages));
    if (!root.alive()) co_return p;
    const double t = 0.4 * gTransitionSpeed;
    root.moveAlpha(1, t, sys::Quadratic_EASEOUT).start();
    eng::Action slide = v.panel.movePosition(0, sh, t, sys::Quadratic_EASEOUT);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    co_await ActionHelper::waitForAction(slide);
    if (!root.alive()) co_return p;
    if (tip) tip.moveAlpha(1, 0.7 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();

    // The sequence.
    if (!co_await p->pause(0.5)) co_return p;
    // With 80 of 100 and 50 gained, the remainder is 30 and a level-up follows; with 10 gained it
    // is -10 and none does. The remainder has to be taken here, before `displayXPGained` caps
    // `xpGained`.
    v.xpGained = v.xpRow.amount;
    v.remainingXP = v.curXP + v.xpGained - v.totalXP;
    v.levelUp = v.remainingXP > 0 && !game::playerIsMaxLevel();
    v.startPercent = v.bar->percent;
    v.xpRow.gameobject.setVisible(true);
    co_await p->animateVal(v.xpRow.value, v.xpGained, v.coinsSfx_);
    if (!root.alive()) co_return p;
    co_await p->displayXPGained();
    co_return p;
}

std::shared_ptr<MissionVerifiedPopup> MissionVerifiedPopup::current() {
    // Someone may still hold the popup after its game object was destroyed, so a successful lock
    // is not enough.
    auto p = shown().popup.lock();
    return p && p->gameobject.alive() ? p : nullptr;
}

Task<> MissionVerifiedPopup::animateVal(eng::TextRaster value, double target, Counter& counter) {
    // A zero target gets no sound and never reaches the division by `target` below, just a pause
    // in place of the count.
    if (target == 0) {
        co_await pause(0.5);
        co_return;
    }
    counter.Start();
    animating = true;
    double current = 0;
    while (current < target) {
        if (skipAnimation) {
            current = target;
        } else {
            // The step is a twentieth of the value, at least 1: single steps below 40, then 2, and
            // from 100 it goes to 105. Large amounts thus speed up as they grow, and the minimum
            // with `target` keeps the last step from overshooting.
            current = std::min(target, current + std::max(1.0, std::floor(current / 20)));
        }
        value.changeText(Utils::FormatNumber(current));
        counter.Update(current / target);
        if (!co_await pause(0.02)) co_return;
    }
    // Cleared at the end of the count, so a tap that cut this one short does not carry over to the
    // next.
    animating = false;
    skipAnimation = false;
    counter.Finish();
}

Task<> MissionVerifiedPopup::displayXPGained() {
    GameObject root = gameobject;
    // One pass takes in no more than the level's total; what goes beyond the level already sits in
    // `remainingXP`.
    xpGained = std::min(xpGained, totalXP);
    if (xpGained > 0 && !game::playerIsMaxLevel() && totalXP > 0) {
        animating = true;
        // Copied for the callback, which then needs no access to the popup. It turns the bar's
        // share back into points: 0.5 of a total of 100 reads 50.
        const double total = totalXP;
        eng::TextRaster shown = xpText;
        bar->setPercent((xpGained + curXP) / totalXP, 0.01,
                        [shown, total](double f) {
                            shown.changeText(Utils::FormatNumber(std::floor(total * f)) + " / " +
                                             Utils::FormatNumber(total));
                        },
                        startPercent);
        // The bar fills on its own, so the pass polls it and leaves as soon as the popup is gone.
        while (bar->animating) {
            if (!co_await pause(0.1)) co_return;
        }
    }
    // The next level's bar fills from empty, and the gain of this pass is used up.
    startPercent = 0;
    xpGained = 0;
    // A level-up ends this pass, and the tap on its panel starts the next. Diamonds, rows and
    // items thus come once, after the last level-up.
    if (levelUp) {
        co_await showLevelUp();
        co_return;
    }
    if (atTop()) xpText.changeText(LOC("MAX_LEVEL"));
    if (gemsWon) {
        co_await showDiamonds();
        if (!root.alive()) co_return;
    }
    // Each row counts to its end before the next appears. The references stay valid across the
    // waits because `rows` does not change once `New` has built it.
    for (Row& r : rows) {
        r.gameobject.setVisible(true);
        co_await animateVal(r.value, r.amount, r.coins ? coinsSfx_ : dustSfx_);
        if (!root.alive()) co_return;
    }
    co_await showItems();
    if (!root.alive()) co_return;
    continueButton->show();
}

// Nests two objects: the holder carries the animation, its child the texts. The child starts
// transparent and is the one that fades; destroying its parent removes both. The callers add the
// texts, the fade-in and `onConfirm`.
std::shared_ptr<MissionVerifiedPopup::TapPanel> MissionVerifiedPopup::tapPanel(const char* file,
                                                                               const char* anim,
                                                                               double textY) {
    auto t = std::make_shared<TapPanel>();
    GameObject holder = eng::GetGameWorld().createGameObject();
    holder.setParent(panel);
    holder.setPos(0, panelY_);
    t->anim = holder.addAEAnim(file, anim);
    t->anim.SetLayerByName(layer);
    t->anim.SetPriority(priority - 3);
    t->anim.play(anim);
    t->gameobject = eng::GetGameWorld().createGameObject();
    t->gameobject.setParent(holder);
    t->gameobject.setPos(0, textY);
    t->gameobject.setAlpha(0);
    return t;
}

Task<> MissionVerifiedPopup::showLevelUp() {
    game::playSfx("audio/sfx/avatar/avatar_attack.wav");
    levelAnim.play("attack_caustic");
    if (!co_await pause(0.9)) co_return;
    game::playSfx("audio/sfx/level_up.wav");
    // Raised only after the attack animation has had its 0.9 seconds. The reward text, the skills
    // and `atTop` below all refer to the new level.
    ++playerLevel;
    levelText.changeText(levelSpan(playerLevel));

    auto t = tapPanel("xml_bin/anim_text.bin", "level_up_in", 45);
    t->gameobject.setTag("MissionVerifiedrewardObj");
    const std::string white = game::getWhiteTextFont();
    eng::TextRaster reward = text(t->gameobject, white, game::getLevelUpText(playerLevel), 0.8,
                                  eng::TextFormat::Center, layer, priority - 3, 0, 0);
    reward.setWrapWidth(400);
    // `y` tracks the lower end of the content. With a text 50 high, the icons stand at 110, their
    // names at 170 and the tap prompt at 240; without skills the prompt stands at 80.
    double y = reward.height() * reward.drawnScale();
    const auto skills = game::getRewardSkills(playerLevel);
    if (game::getLevelUpRewardType(playerLevel) == "SKILL" && skills && !skills->empty()) {
        y += 60;
        const double n = double(skills->size());
        for (std::size_t i = 0; i < skills->size(); ++i) {
            const int id = (*skills)[i];
            if (id <= 0) continue;
            const game::SkillRecord s = game::getSkillById(id);
            if (s.id <= 0) continue;
            // Centres the icons: two skills stand at -64 and 64, three at -128, 0 and 128. A
            // skipped id leaves its slot empty, as `n` counts the whole list.
            const double x = (double(i) - (n - 1) / 2) * 128;
            eng::Sprite iconSprite = t->gameobject.addSpriteFrame(kMainSheet, s.icon);
            iconSprite.SetLayerByName(layer);
            iconSprite.SetPriority(priority - 2);
            iconSprite.setPos(x, y);
            text(t->gameobject, white, s.name, 0.6, eng::TextFormat::Center, layer, priority - 2, x,
                 y + 60);
        }
        y += 100;
    }
    text(t->gameobject, white, LOC("TAP_TO_CONTINUE"), 0.8, eng::TextFormat::Center, layer,
         priority - 3, 0, y + 30);
    eng::Action in = t->gameobject.moveAlpha(1, 0.5, sys::Quadratic_EASEOUT);
    in.start();
    std::weak_ptr<TapPanel> weakPanel = t;
    // Taps count only from the end of the fade-in, so one meant for the count before cannot
    // dismiss a panel still appearing.
    ActionHelper::onObjActionComplete(t->gameobject, in, [weakPanel]() -> Task<> {
        if (auto panel = weakPanel.lock()) panel->canClose = true;
        co_return;
    });
    // From here the overlay passes taps on to this panel.
    popup = t;
    if (atTop()) xpText.changeText(LOC("MAX_LEVEL"));

    std::weak_ptr<MissionVerifiedPopup> weak = weak_from_this();
    t->onConfirm = [weak, weakPanel]() -> Task<> {
        auto self = weak.lock();
        auto panel = weakPanel.lock();
        if (!self || !panel || !panel->canClose || panel->closed) co_return;
        // Set before the fade starts, so further taps cannot start a second fade or a second pass.
        panel->closed = true;
        panel->anim.play("level_up_out");
        eng::Action out = panel->gameobject.moveAlpha(0, 0.9, sys::Quadratic_EASEOUT);
        out.start();
        self->popup.reset();
        // The tap panel may be freed before the fade ends, so the completion keeps the holder's
        // handle instead.
        const GameObject faded = panel->gameobject.parent();
        ActionHelper::onObjActionComplete(self->gameobject, out, [weak, faded]() -> Task<> {
            auto me = weak.lock();
            if (!me) co_return;
            // The next pass, from the new level's start.
            me->totalXP = game::getTargetXP(me->playerLevel);
            me->curXP = 0;
            // The surplus becomes the gain of the next pass. With 150 left and a new total of 120,
            // 30 remain and another level-up follows; with 50 left the remainder is -70 and the
            // pass runs through to Continue.
            me->xpGained = me->remainingXP;
            me->remainingXP = me->xpGained - me->totalXP;
            me->levelUp = me->remainingXP > 0;
            // At the highest level the surplus is dropped. The zero total also keeps
            // `displayXPGained` from filling the bar and dividing by it.
            if (me->playerLevel >= int(game::getConstant("PLAYER_MAX_LEVEL", 1e9))) {
                me->levelUp = false;
                me->remainingXP = me->xpGained = me->totalXP = 0;
            }
            me.reset();
            // The lambda captures nothing and takes its values as parameters: those are copied
            // into the coroutine, while captures would die with the temporary lambda at the first
            // wait.
            eng::RunIndyCoroutine(
                [](std::weak_ptr<MissionVerifiedPopup> w, GameObject gone) -> Task<> {
                    auto popup = w.lock();
                    if (!popup) co_return;
                    co_await popup->displayXPGained();
                    // The faded holder stays until the pass returns, which may already be at the
                    // next level-up panel.
                    eng::GetGameWorld().destroyGameObject(gone);
                }(weak, faded));
        });
    };
}

// Unlike `showLevelUp`, this stays inside the running pass: it returns once the panel has closed
// or the popup is gone, so the currency rows wait for the tap.
Task<> MissionVerifiedPopup::showDiamonds() {
    const double gems = game::getGemReward();
    auto t = tapPanel("xml_bin/anim_diamond.bin", "diamond_in", 50);
    t->gameobject.setTag("MissionVerifiedrewardObj2");
    const std::string white = game::getWhiteTextFont();
    const char* key = gems > 1 ? "DIAMOND_REWARD_MULTIPLE_MESSAGE" : "DIAMOND_REWARD_MESSAGE";
    eng::TextRaster msg = text(t->gameobject, white, Utils::FillText(LOC(key), {gems}), 0.8,
                               eng::TextFormat::Center, layer, priority - 3, 0, 0);
    msg.setWrapWidth(400);
    text(t->gameobject, white, LOC("TAP_TO_CONTINUE"), 0.8, eng::TextFormat::Center, layer,
         priority - 3, 0, msg.height() * msg.drawnScale() + 30);
    game::playSfx("audio/sfx/diamond_reward.wav");
    eng::Action in = t->gameobject.moveAlpha(1, 0.5, sys::Quadratic_EASEOUT);
    in.start();
    std::weak_ptr<TapPanel> weakPanel = t;
    ActionHelper::onObjActionComplete(t->gameobject, in, [weakPanel]() -> Task<> {
        if (auto panel = weakPanel.lock()) panel->canClose = true;
        co_return;
    });
    std::weak_ptr<MissionVerifiedPopup> weak = weak_from_this();
    t->onConfirm = [weak, weakPanel]() -> Task<> {
        auto self = weak.lock();
        auto panel = weakPanel.lock();
        if (!self || !panel || !panel->canClose || panel->closed) co_return;
        panel->anim.play("diamond_out");
        eng::Action out = panel->gameobject.moveAlpha(0, 0.5, sys::Quadratic_EASEOUT);
        out.start();
        // Clearing `popup` is what stops further taps here. `closed` cannot do it, as it is set
        // only after the fade-out, to end the waiting loop below.
        self->popup.reset();
        ActionHelper::onObjActionComplete(panel->gameobject, out, [weakPanel]() -> Task<> {
            if (auto p = weakPanel.lock()) p->closed = true;
            co_return;
        });
    };
    popup = t;
    // The pass waits for the tap and the fade-out.
    while (!t->closed) {
        if (!co_await pause(0.05)) co_return;
    }
    eng::GetGameWorld().destroyGameObject(t->gameobject.parent());
}

// Lays the items out in at most two rows of four, below the last currency row. An empty list still
// plays the sound and the fade.
Task<> MissionVerifiedPopup::showItems() {
    std::vector<int> items = game::getMissionKeys("", true);
    if (items.size() > 8) items.resize(8);
    const double n = double(items.size());
    // Up to three items keep the full size, then they shrink: four give 0.45, five 0.4, six or
    // more 0.35. The spacing follows, so four items stand 112.5 apart.
    const double scale = n > 3 ? std::max(0.35, 0.5 - 0.05 * (n - 3)) : 0.5;
    const double step = 250 * scale;
    const double firstRow = double(std::min<std::size_t>(items.size(), 4));
    // Centres the first row, and a second one starts under its left end. Four items begin at
    // -168.75.
    const double startX = -(firstRow - 1) / 2 * step;
    itemsObj.setPos(0, rowsEnd_ + 80);
    itemsObj.setAlpha(0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        eng::Sprite s = itemsObj.addSprite(game::Item(items[i]).getFullSpriteName());
        s.SetLayerByName(layer);
        s.SetPriority(priority - 5);
        s.setScale(2 * scale);
        s.setPos(startX + double(i % 4) * step, double(i / 4) * step);
    }
    game::playSfx("audio/sfx/diamond_reward.wav");
    eng::Action fade = itemsObj.moveAlpha(1, 0.4, sys::Quadratic_EASEIN);
    fade.start();
    co_await ActionHelper::waitForAction(fade);
}

Task<> MissionVerifiedPopup::hide() {
    GameObject root = gameobject;
    if (!root.alive()) co_return;
    const double t = 0.4 * gTransitionSpeed;
    root.moveAlpha(0, t, sys::Quadratic_EASEIN).start();
    eng::Action slide = panel.movePosition(0, -sys::screenHeight(), t, sys::Quadratic_EASEIN);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    if (fireLoop_) game::stopSfxRef(std::exchange(fireLoop_, 0));
    // `hide` can be called while a count still runs, so the counting loops are stopped here too.
    coinsSfx_.Finish();
    dustSfx_.Finish();
    co_await ActionHelper::waitForAction(slide);
    if (bar) bar->hide();

    // The advert comes after the slide-out but before the root is destroyed, so `current` still
    // returns the popup during the wait below.
    if (game::adEnabled(kAdPlacement)) {
        const std::string param = game::adParam(kAdPlacement);
        if (game::isAdLoaded(kAdPlacement, param)) {
            game::showAd(kAdPlacement, param);
            if (game::adName(kAdPlacement) == "adcolony") {
                // Filters both messages of the wait below by their type, with -1 standing in when
                // a message has none. Either the dismissal or the result ends the wait.
                eng::Predicate ours = [](const eng::Message& m) {
                    const int type = m.integer("type", -1);
                    return type == game::ADCOLONY || type == game::FULLSCREEN;
                };
                eng::WaitRequest r{{game::engineReceiver(), eng::MsgType::AdDidDismiss, ours},
                                   {game::engineReceiver(), eng::MsgType::AdResult, ours}};
                co_await eng::waitFor(r);
            }
            game::setMusicVolume(game::musicVolume(), 1);
        } else {
            // With no advert ready, this only starts loading one, and the popup closes without
            // showing any.
            game::loadAd(kAdPlacement);
        }
    }
    eng::GetGameWorld().destroyGameObject(root);
}
