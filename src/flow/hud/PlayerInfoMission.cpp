// The player panel's parts for the tower and combat: the avatar-skill
// button, the stash drawer, and the hits and heals on the player. The rest
// of the panel is in PlayerInfo.cpp.

#include <algorithm>
#include <cmath>
#include <random>

#include "armory/InventoryMenu.h"
#include "combat/DamageText.h"
#include "flow/hud/PlayerInfo.h"
#include "market/Avatar.h"
#include "native/GameHud.h"
#include "native/GameMissionRoad.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ProgressBar.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSkillSheet = "xml_resources/sprite_avatar_abilities.xml";
constexpr const char* kSkillAnims = "xml_bin/anim_avatar_attacks.bin";
constexpr const char* kStatusAnims = "xml_bin/anim_battle_elements.bin";
constexpr const char* kBattleAnims = "xml_bin/anim_battle.bin";
constexpr double kAvatarX = -235;  // under the portrait (PlayerInfo.cpp)
constexpr double kSkillY = 90;
// The drawer rests at y = -185 under the panel; `travel` and the hidden position in showInventory
// are both worked out from this value, so the three move together.
constexpr double kDrawerRest = 185;
constexpr double kHoldSeconds = 0.5;
constexpr double kTipSeconds = 2;

// An avatar skill of -1 means that the PVP fight has none. The button then stays but is kept
// blank: no icon, no number, no cover and no ready animation.
bool inPVPWithoutHeroSkill() {
    return game::inPVP() && game::getPVPAvatarSkill() == -1;
}

eng::Sprite addFrame(eng::GameObject on, std::string_view frame, const std::string& layer,
                     double priority) {
    eng::Sprite s = on.addSpriteFrame(kSkillSheet, frame);
    s.SetLayerByName(layer);
    s.SetPriority(priority);
    return s;
}

}  // namespace

// ============================================================ skill button

void PlayerInfo::buildSkillButton() {
    auto sb = std::make_shared<SkillButton>();
    const double p = priority;
    const std::string word = DamageTypeString(game::getPlayerAvatar().damage_type);
    // Every part's priority is an offset from the panel's own, so the parts keep their order among
    // themselves whether the panel sits at 50 or, as a loadout header, at 100.
    sb->button = Button::New(kSkillSheet, "btn_avatar_" + word, "btn_avatar_" + word + "_over",
                             layer, p - 11, base, kAvatarX, kSkillY);
    sb->button->setTag("AVATAR_ABILITY_BUTTON");
    eng::GameObject o = sb->button->gameobject;
    sb->frame = addFrame(o, "btn_avatar_frame", layer, p - 6);
    sb->cooldownCover = addFrame(o, "btn_avatar_cooldown", layer, p - 12);
    sb->icon = addFrame(o, "", layer, p - 13);
    sb->cooldownText = o.addTextRaster(game::getTextFont(), "", 1, eng::TextFormat::Center);
    sb->cooldownText.SetLayerByName(layer);
    sb->cooldownText.SetPriority(p - 14);
    sb->status = o.addAEAnim(kStatusAnims);
    sb->status.SetLayerByName(layer);
    sb->status.SetPriority(p - 17);
    sb->status.setPos(0, -95);
    // Stored before the next call, because changeSkillButton returns at once while the member is
    // empty and the button would stay undressed.
    avatarSkillButton = sb;
    changeSkillButton();
    // Has to follow changeSkillButton, which makes the icon opaque and records a skill id; both
    // are undone here when there is no skill to show.
    if (inPVPWithoutHeroSkill()) {
        shownSkillId = -1;
        sb->icon.setColour({1, 1, 1, 0});
    }

    // The button's tasks end with the root, which keeps the record.
    PlayerInfo* raw = this;
    // The hold task gets a weak pointer because it waits half a second and more, and must not keep
    // the panel alive meanwhile.
    sb->button->onTouchDown = [raw]() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        if (raw->avatarSkillButton)
            raw->avatarSkillButton->button->gameobject.addCoroutine(holdTip(raw->weak_from_this()));
        co_return;
    };
    sb->button->onTouchUp = [raw](bool) -> Task<> { co_await raw->skillTapped(); };
    sb->button->onTouchCancel = [raw]() -> Task<> {
        raw->closeSkillTip();
        co_return;
    };
}

void PlayerInfo::changeSkillButton() {
    // Panels built without a skill button (PVP loadout headers) have nothing to dress.
    if (!avatarSkillButton) return;
    SkillButton& sb = *avatarSkillButton;
    // A forced id of 0 or more wins, so 0 counts as a real id and only negative values fall
    // through to the player's own skill.
    const int id = forceAvatarSkillId >= 0 ? forceAvatarSkillId
                                           : game::getSkillID(game::Formulas_CombatMove_Avatar);
    shownSkillId = id;
    const game::SkillRecord skill = game::getSkillById(id);
    const std::string word = DamageTypeString(game::getPlayerAvatar().damage_type);
    sb.button->upSprite.setSpriteName("btn_avatar_" + word);
    sb.button->downSprite.setSpriteName("btn_avatar_" + word + "_over");
    sb.icon.setSpriteName(skill.icon);
    sb.icon.setColour({1, 1, 1, 1});
    sb.skillname = skill.name;
    sb.desc = skill.desc;
    // Kept for later: activate() plays "overlay_" plus this word and skillTapped() "attack_" plus
    // it, so it has to match animation names as well as the button sprites.
    sb.damageTypeString = word;
}

void PlayerInfo::enableSkillButton() {
    if (!avatarSkillButton) return;
    // This runs skillUpdate() through unlock() while `hideCooldown` still has its old value, and
    // does nothing if the button was not locked. The second skillUpdate() below covers both cases
    // and brings the number back.
    handleAvatarSkillButton("ENABLE");
    avatarSkillButton->hideCooldown = false;
    skillUpdate();
}

void PlayerInfo::disableSkillButton(bool hideCooldown) {
    if (!avatarSkillButton) return;
    // Set before the updates below, so that they already draw the cooldown text empty when the
    // caller wants it hidden.
    avatarSkillButton->hideCooldown = hideCooldown;
    // The ready object is destroyed before the lock, so there is nothing left for lock() to fade.
    // A bare "DISABLE" word fades it instead and keeps it for unlock().
    deactivate();
    handleAvatarSkillButton("DISABLE");
    skillUpdate();
}

void PlayerInfo::updateSkillButton() {
    handleAvatarSkillButton("UPDATE");
}
void PlayerInfo::updateSkillButtonCD() {
    handleAvatarSkillButton("UPDATE_COOLDOWN");
}

// Maps a command word to a state change; an unknown word does nothing. The lock() and unlock() it
// calls use the button without testing it, and rely on the test made here.
void PlayerInfo::handleAvatarSkillButton(std::string_view word) {
    if (!avatarSkillButton) return;
    SkillButton& sb = *avatarSkillButton;
    // A look set by a command word; clearing it plays its "_off" once.
    auto look = [&sb](bool& flag, bool on, const std::string& name) {
        // Both looks share the one status animation, so the one started last is what shows. An
        // "off" with nothing played yet is ignored, and a second FREEZE_OFF finds
        // "freeze_avatar_off" as the current name and does not replay it.
        flag = on;
        if (on) {
            sb.status.play(name + "_on");
        } else if (!sb.status.currentName().empty() && sb.status.currentName() != name + "_off") {
            sb.status.play(name + "_off");
        }
    };
    if (word == "ENABLE") {
        unlock();
    } else if (word == "DISABLE") {
        lock();
    } else if (word == "FREEZE_ON") {
        look(sb.frozen, true, "freeze_avatar");
    } else if (word == "FREEZE_OFF") {
        look(sb.frozen, false, "freeze_avatar");
    } else if (word == "PARALYZE_ON") {
        look(sb.paralyzed, true, "paralyze_avatar");
    } else if (word == "PARALYZE_OFF") {
        look(sb.paralyzed, false, "paralyze_avatar");
    } else if (word == "UPDATE") {
        skillUpdate();
    } else if (word == "UPDATE_COOLDOWN") {
        skillUpdateCD();
    }
}

void PlayerInfo::skillUpdate() {
    if (!avatarSkillButton) return;
    // The number comes first because toggleCooldown() reads the stored cooldown to decide whether
    // the skill is ready. With 2 left in the tower the text is "2" and the cover shows; at 0 and
    // unlocked the cover goes and activate() runs.
    skillUpdateCD();
    // A running cooldown covers the button only in the tower, while a lock covers it anywhere,
    // even at 0.
    bool inCooldown =
        (game::inTower() && game::getAttackCooldown(game::Formulas_CombatMove_Avatar) > 0) ||
        avatarSkillButton->locked;
    if (inPVPWithoutHeroSkill()) {
        shownSkillId = -1;
        inCooldown = false;
    }
    toggleCooldown(inCooldown);
}

// Redraws the number and stores the cooldown, but leaves cover and ready animation as they are.
// The stored value is the real one even when the text is hidden, since unlock() and
// toggleCooldown() decide by it.
void PlayerInfo::skillUpdateCD() {
    if (!avatarSkillButton || inPVPWithoutHeroSkill()) return;
    SkillButton& sb = *avatarSkillButton;
    const int c = game::getAttackCooldown(game::Formulas_CombatMove_Avatar);
    sb.cooldownText.changeText(c > 0 && !sb.hideCooldown ? std::to_string(c) : "");
    sb.cooldown = c;
}

void PlayerInfo::toggleCooldown(bool on) {
    if (!avatarSkillButton) return;
    if (on && inPVPWithoutHeroSkill()) return;
    SkillButton& sb = *avatarSkillButton;
    sb.inCooldown = on;
    sb.cooldownText.setVisible(on);
    sb.cooldownCover.setVisible(on);
    // Exactly 0 is needed: the starting -1, which stays while a PVP fight has no hero skill, never
    // readies the button, nor does a cooldown left over outside the tower.
    if (!on && sb.cooldown == 0) activate();
}

// Shows the skill as ready. It is reached on every update with the cooldown at 0, so it must be
// repeatable; outside combat it takes the ready animation down instead.
void PlayerInfo::activate() {
    if (!avatarSkillButton || !game::tutorialHasReachedStep("TUT_END_01")) return;
    if (!game::inCombat()) {
        deactivate();
        return;
    }
    SkillButton& sb = *avatarSkillButton;
    const std::string ready = "overlay_" + sb.damageTypeString;
    // The right overlay is already there: going on would restart it, replay the ready sound and
    // signal the tutorial again.
    if (sb.readyAnim.alive() && sb.readyAnim.currentName() == ready) return;
    eng::GameObject o = sb.button->gameobject;
    const double p = priority;
    // An object still alive here shows another damage type's overlay; it is reused and only gets
    // the new animation below.
    if (!sb.readyObj.alive()) {
        sb.readyObj = eng::GetGameWorld().createGameObject();
        sb.readyObj.setParent(o);
        sb.readyAnim = sb.readyObj.addAEAnim(kSkillAnims);
        sb.readyAnim.SetLayerByName(layer);
        sb.readyAnim.SetPriority(p - 16);
        sb.loopCount = 0;
        // Hung on the button and not on the ready object, so that it outlives deactivate():
        // skillTapped() starts the explosion and removes the ready object right after.
        if (!sb.explosionAnim.alive()) {
            sb.explosionAnim = o.addAEAnim(kSkillAnims);
            sb.explosionAnim.SetLayerByName(layer);
            sb.explosionAnim.SetPriority(p - 16.1);
        }
        sb.readyObj.addCoroutine(loopSounds(weak_from_this(), sb.readyAnim));
    }
    sb.readyAnim.play(ready, true);
    // Makes the first sound marker of this overlay silent in loopSounds(), as the ready sound on
    // the next line already accompanies that pass.
    sb.loopCount = 0;
    game::playSfx("audio/sfx/avatar/avatar_abillity_ready.wav");
    // The tutorial waits until an open notice has been read.
    if (eng::GetGameWorld().getObjectByTag("GenericPopup1").alive()) {
        o.addCoroutine(readyAfterPopup(weak_from_this()));
    } else {
        game::tutorialRunThis("xml_bin/avatar_ability_tut.bin");
        game::tutorialSignal("AVATAR_ABILITY_READY");
    }
}

// The panel is not needed after the wait, since both calls go to the game, so the pointer has no
// name.
Task<> PlayerInfo::readyAfterPopup(std::weak_ptr<PlayerInfo>) {
    co_await eng::waitFor(game::receiver(), eng::MsgType::PopupClose);
    game::tutorialRunThis("xml_bin/avatar_ability_tut.bin");
    game::tutorialSignal("AVATAR_ABILITY_READY");
}

Task<> PlayerInfo::loopSounds(std::weak_ptr<PlayerInfo> weak, eng::AEAnim anim) {
    while (true) {
        co_await ActionHelper::waitForMarker(anim, "TRIGGER_SOUND");
        // Locked anew in each round and dropped at its end, so the endless loop does not hold the
        // panel during the wait.
        auto self = weak.lock();
        if (!self || !self->avatarSkillButton) co_return;
        SkillButton& sb = *self->avatarSkillButton;
        // Silent on the first pass and while the button is covered, for a locked button's overlay
        // is only faded out and its markers still come. Passes are counted either way.
        if (sb.loopCount > 0 && !sb.inCooldown)
            game::playSfx("audio/sfx/avatar/avatar_abillity_loop.wav");
        ++sb.loopCount;
    }
}

void PlayerInfo::deactivate() {
    if (!avatarSkillButton) return;
    SkillButton& sb = *avatarSkillButton;
    if (sb.readyObj.alive()) eng::GetGameWorld().destroyGameObject(sb.readyObj);
    // The handles are emptied so that activate() builds a new object next time. `explosionAnim` is
    // left alone, as an attack may just be playing on it.
    sb.readyObj = {};
    sb.readyAnim = {};
}

void PlayerInfo::lock() {
    SkillButton& sb = *avatarSkillButton;
    if (sb.locked) return;
    // Set before skillUpdate(), which reads it to put the cover on; the test above makes a
    // repeated lock do nothing.
    sb.locked = true;
    skillUpdate();
    // Faded and not destroyed, so that unlock() can bring the same animation back without a new
    // ready sound or tutorial signal.
    if (sb.readyObj.alive() && sb.readyObj.alpha() > 0)
        sb.readyObj.moveAlpha(0, 0.25, sys::Quadratic_EASEOUT).start();
}

void PlayerInfo::unlock() {
    SkillButton& sb = *avatarSkillButton;
    if (!sb.locked) return;
    sb.locked = false;
    // If the skill is ready this reaches activate(), which finds a faded overlay still playing and
    // returns, or builds one if there was none. The fade below then brings the old one back.
    skillUpdate();
    if (sb.cooldown == 0) {
        if (sb.readyObj.alive() && sb.readyObj.alpha() < 1)
            sb.readyObj.moveAlpha(1, 0.25, sys::Quadratic_EASEOUT).start();
    } else {
        // The cooldown began while the button was locked, so the hidden ready object is out of
        // date and goes.
        deactivate();
    }
}

Task<> PlayerInfo::skillTapped() {
    SkillButton& sb = *avatarSkillButton;
    // `inCooldown` is also set by a lock, so one test refuses both. A refused tap still reaches
    // the end of the method and closes the tip.
    if (!sb.inCooldown && game::inTower() && game::inCombat()) {
        // Before the tutorial's end the button was never readied: no explosion to play.
        if (sb.explosionAnim.alive()) sb.explosionAnim.play("attack_" + sb.damageTypeString);
        deactivate();
        game::playSfx("audio/sfx/avatar/avatar_attack.wav");
        game::sendMenuCommand("DO_COMBAT_MOVE", "");
        std::weak_ptr<PlayerInfo> weak = weak_from_this();
        // The menu command goes out at once, but the native move is used and the cover drawn only
        // 0.9 seconds later, while the attack is playing.
        eng::Action wait = gameobject.wait(0.9);
        wait.start();
        ActionHelper::onObjActionComplete(gameobject, wait, [weak]() -> Task<> {
            game::useCombatMove(game::Formulas_CombatMove_Avatar);
            // Puts the cover on without reading the new cooldown; the number follows with the next
            // skillUpdate() or skillUpdateCD(). Only this step needs the panel, hence the weak
            // pointer.
            if (auto self = weak.lock()) self->toggleCooldown(true);
            co_return;
        });
    }
    closeSkillTip();
    co_return;
}

void PlayerInfo::closeSkillTip() {
    if (!avatarSkillButton) return;
    // The member is emptied before the bubble starts closing, because holdTip() opens nothing
    // while it is set; a new hold can thus open its own bubble during the close.
    if (auto tip = std::exchange(avatarSkillButton->toolTip, nullptr))
        tip->gameobject.addCoroutine(tip->close());
}

Task<> PlayerInfo::holdTip(std::weak_ptr<PlayerInfo> weak) {
    auto self = weak.lock();
    if (!self || !self->avatarSkillButton) co_return;
    eng::GameObject o = self->avatarSkillButton->button->gameobject;
    // Released before the wait, so that the task does not keep a panel alive that is torn down
    // within the half second; it is looked up again afterwards.
    self.reset();
    co_await ActionHelper::wait(o, kHoldSeconds);
    self = weak.lock();
    if (!self || !self->avatarSkillButton) co_return;
    SkillButton& sb = *self->avatarSkillButton;
    // A finger lifted after 0.2 seconds leaves `isDown` false at the half-second mark, so a quick
    // tap shows no tip. A bubble already open is not doubled.
    if (!sb.button->isDown || sb.toolTip) co_return;
    ToolTipPopup::Options options;
    options.title = sb.skillname;
    options.xOffset = sb.button->touchX;
    options.yOffset = sb.button->touchY;
    options.maxWidth = sys::screenWidth();
    options.centered = 0;
    // Under the button: it goes with the panel.
    auto tip = ToolTipPopup::New(sb.desc, "Popups", self->priority - 26, o, options);
    // Stored before the opening is awaited, so that lifting the finger during it lets
    // closeSkillTip() find the bubble.
    sb.toolTip = tip;
    co_await tip->setVisible(true);
    self.reset();
    co_await ActionHelper::wait(o, kTipSeconds);
    // Only this bubble: a newer one, opened by a later hold, keeps its own time.
    self = weak.lock();
    if (self && self->avatarSkillButton && self->avatarSkillButton->toolTip == tip)
        self->avatarSkillButton->toolTip.reset();
    if (tip->gameobject.alive()) tip->gameobject.addCoroutine(tip->close());
}

// ================================================================== drawer

void PlayerInfo::buildDrawer() {
    Drawer& d = drawer.emplace();
    d.gameobject = eng::GetGameWorld().createGameObject();
    d.gameobject.setTag("InventoryDrawer");
    d.gameobject.setParent(gameobject);
    d.gameobject.setPos(0, -kDrawerRest);
    auto background = [](Drawer& dr) {
        dr.background = dr.gameobject.addSprite("gfx/menu/bg_inventory");
        dr.background.SetLayerByName("InventoryBackground");
        dr.background.SetPriority(48);
    };
    background(d);
    const double bw = d.background.width(), bh = d.background.height();
    // Measured from rest to open: the drawer ends at screen height - bh / 2 - 25. With a screen
    // height of 1000 and an image height of 600, travel is 185 + 1000 - 300 - 25 = 860, and y goes
    // from -185 to 675.
    d.travel = kDrawerRest + sys::screenHeight() - bh / 2 - 25;
    d.button = Button::New(kSkillSheet, "btn_inventory", "btn_inventory_over",
                           "InventoryBackground", 49, d.gameobject, bw / 2 - 115, bh / 2 - 85);
    d.button->setTag("INVENTORY_BUTTON");
    d.button->setText(LOC("MENU_STASH"), game::getTextFont(), game::menuScale(), 0, -10);
    d.button->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_02.wav");
        co_return;
    };
    PlayerInfo* raw = this;
    d.button->onTouchUp = [raw](bool) -> Task<> { co_await raw->stashTapped(); };
    // Needs `travel`, so it comes last. `inventoryEnabled` starts true and the drawer already
    // stands at rest, so on the map this changes nothing; in a fight it hides the drawer at once.
    showInventory(game::inTower() && !game::inCombat(), false);
}

// One toggle for both ways, called by the button and by the back key's popup entry. It does
// nothing during a slide or while the player moves; which branch runs depends on whether `stash`
// is set.
Task<> PlayerInfo::stashTapped() {
    if (!drawer || drawer->busy || game::playerMoving()) co_return;
    Drawer& d = *drawer;
    const double slide = 0.5 * gTransitionSpeed;
    if (game::floorMapEnabled() && !d.stash) {
        d.busy = true;
        game::setFloorMapAutoUnlock(false);
        game::enableFloorMap(false);
        d.stash = InventoryMenu::show(d.gameobject);
        d.button->upSprite.setSpriteName("btn_inventory_close");
        d.button->downSprite.setSpriteName("btn_inventory_close_over");
        d.button->text.changeText(LOC("MENU_CLOSE"));
        // A move by an amount, not to a place: opening adds `travel` and closing takes it off
        // again. It ends right only when started from a standstill, which `busy` ensures between
        // taps.
        d.gameobject.movePosition(0, d.travel, slide, sys::Quadratic_EASEOUT).start();
        game::playSfx("audio/sfx/inventory_open.wav");
        // A second owner for the wait: showInventory() may drop the drawer's pointer meanwhile,
        // and the copy also tells afterwards whether the drawer still has this same stash.
        auto stash = d.stash;
        co_await stash->showBottom();
        // A fight may have taken the drawer, and the stash with it, meanwhile.
        if (!drawer || drawer->stash != stash) co_return;
        game::tutorialSignal("INVENTORY_OPEN");
        PlayerInfo* raw = this;
        // Registered once the drawer is fully open, so the back key closes it through this same
        // method.
        g_RegisterPopup(d.gameobject, [raw]() -> Task<> { co_await raw->stashTapped(); });
        d.busy = false;
    } else if (d.stash && InventoryMenu::mode() != "RECYCLE") {
        // Taken at once: a back key during the slide finds the drawer busy.
        d.busy = true;
        // Undoes the two switches made on opening. This branch is not taken in "RECYCLE" mode,
        // where a tap leaves the stash open.
        game::setFloorMapAutoUnlock(true);
        game::enableFloorMap(true);
        d.button->upSprite.setSpriteName("btn_inventory");
        d.button->downSprite.setSpriteName("btn_inventory_over");
        d.button->text.changeText(LOC("MENU_STASH"));
        d.stash->hideBottom();
        eng::Action up = d.gameobject.movePosition(0, -d.travel, slide, sys::Quadratic_EASEOUT);
        up.start();
        InventoryMenu::fade();
        game::playSfx("audio/sfx/inventory_close.wav");
        // The stash is hidden and released only after the slide, so that its contents travel up
        // with the drawer.
        co_await ActionHelper::waitForAction(up);
        InventoryMenu::hide();
        d.stash.reset();
        game::tutorialSignal("INVENTORY_CLOSE");
        g_UnregisterPopup(d.gameobject);
        d.busy = false;
    }
}

void PlayerInfo::showInventory(bool show, bool animate) {
    if (!drawer) return;
    Drawer& d = *drawer;
    // Repeated calls with the same value stop here, so they neither restart a slide nor touch an
    // open stash.
    if (show == d.inventoryEnabled) return;
    d.inventoryEnabled = show;
    // A slide under way would go on pulling against the new one. The targets below are fixed
    // places, not distances, so the drawer arrives correctly from wherever it was stopped: with a
    // travel of 860, rest is -185 and hidden -1045.
    d.gameobject.stopActions();
    const double rest = -kDrawerRest, hidden = -kDrawerRest - d.travel;
    if (show) {
        d.button->enable();
        // Hiding destroys the image at its end, so it is made again with the layer and priority of
        // buildDrawer(). When a show cuts a hide short the old one may still be alive and is kept.
        if (!d.background.alive()) {
            d.background = d.gameobject.addSprite("gfx/menu/bg_inventory");
            d.background.SetLayerByName("InventoryBackground");
            d.background.SetPriority(48);
        }
        if (animate) {
            d.gameobject.movePositionTo(0, rest, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT)
                .start();
        } else {
            d.gameobject.setPos(0, rest);
        }
        return;
    }
    d.button->disable();
    if (d.stash) {
        // Leaving the map with the stash open: it goes whole, off the popup
        // stack too, so the back key of the fight asks to leave and the next
        // press on the floor opens it afresh.
        d.stash.reset();
        // stashTapped() returns without clearing `busy` when it finds its stash gone after the
        // wait; left set, it would block each later tap.
        d.busy = false;
        g_UnregisterPopup(d.gameobject);
        d.button->upSprite.setSpriteName("btn_inventory");
        d.button->downSprite.setSpriteName("btn_inventory_over");
        d.button->text.changeText(LOC("MENU_STASH"));
        InventoryMenu::hide();
    }
    if (!animate) {
        d.background.destroy();
        d.gameobject.setPos(0, hidden);
        return;
    }
    eng::Action slide =
        d.gameobject.movePositionTo(0, hidden, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    PlayerInfo* raw = this;  // the wait is bound to the drawer, which the panel owns
    // The image is kept until the slide is over, so that it is seen leaving.
    ActionHelper::onObjActionComplete(d.gameobject, slide, [raw]() -> Task<> {
        InventoryMenu::hide();
        if (raw->drawer) raw->drawer->background.destroy();
        co_return;
    });
}

// ======================================================== hits and heals

double PlayerInfo::extraTextScale(std::string_view text) {
    double capitals = 0;
    // Capitals are counted over the whole text, but only A to Z; letters outside that range add
    // length alone.
    for (char c : text) capitals += c >= 'A' && c <= 'Z';
    double length = double(text.size());
    if (const auto br = text.find('\n'); br != std::string_view::npos)
        length = std::max(double(br + 1), double(text.size() - br - 1));
    // Up to 16 characters cost nothing, each further one 0.03 and each capital 0.012. Twelve
    // characters with 8 capitals give 0.7 - 0.096 = 0.604; 26 small letters give 0.4; 30 would
    // give 0.28 and are held at 0.3. For two lines the longer one counts, the first including its
    // break.
    const double scale = 0.7 - 0.03 * (std::max(length, 16.0) - 16 + 0.4 * capitals);
    return std::max(scale, 0.3);
}

void PlayerInfo::buildHitAnim() {
    hitAnimHolder = eng::GetGameWorld().createGameObject();
    hitAnimHolder.setParent(base);
    hitAnimHolder.setPos(kAvatarX, 0);
    hitAnim = hitAnimHolder.addAEAnim(kBattleAnims);
    hitAnim.SetLayerByName("MidPopUps");
    hitAnim.SetPriority(5);
    // Hidden until playerHit() shows it, which it must do for each hit because the task below
    // hides it after every finished animation.
    hitAnim.setVisible(false);
    // A finished hit leaves no picture behind.
    eng::AEAnim anim = hitAnim;
    // The animation is passed as an argument and not captured: the lambda is a temporary, and a
    // coroutine reading its captures after the first wait would read freed memory.
    hitAnimHolder.addCoroutine([](eng::AEAnim a) -> Task<> {
        while (true) {
            co_await eng::waitFor(a.GetReceiver(), eng::MsgType::AnimationFinished);
            a.setVisible(false);
        }
    }(anim));
}

void PlayerInfo::updateHealth(bool animate, bool drain, const Utils::HealInfo* info) {
    const double amount = info ? info->amount : 0;
    const double total = game::getTotalPlayerHp();
    // Worked out before the native heal below, as the heal is added by hand here: 40 of 100 with a
    // heal of 25 gives 0.65. Read after it, the 25 would count twice. A total of 0 gives an empty
    // bar.
    double f = total > 0 ? (game::getCurrentPlayerHp() + amount) / total : 0;
    f = std::isfinite(f) ? std::max(0.0, f) : 0;
    // Every call passes through here; without `info` the amount is 0.
    game::playerHeal(amount);
    const double step = !animate ? 0 : drain ? 0.01 : 0.02;
    bar_hp.progressBar->setPercent(f, step, {}, std::nullopt, drain);
    // Read after the heal, so the text shows what the game really holds, not the sum made above.
    bar_hp.text.changeText(Utils::FormatNumber(game::getCurrentPlayerHp()) + "/" +
                           Utils::FormatNumber(game::getTotalPlayerHp()));
}

Task<> PlayerInfo::playerHit(std::string text) {
    const Utils::AttackInfo hit = Utils::ToAttackInfo(text);
    auto panel = ref();
    // Damage from a buff plays no animation over the portrait, but its native hit below still
    // applies.
    if (panel && hit.isFromBuff != 1) {
        // A fixed seed, started again with each world: only the hit's look
        // turns, and a script or test plays alike however many ran before.
        struct HitTurns {
            std::minstd_rand random{20140601};
        };
        std::minstd_rand& random = eng::worldState<HitTurns>().random;
        std::string name = "hit_" + DamageTypeString(int(hit.damageType));
        // Strength 1 gives "_medium", 2 and more "_hard", anything lower "_light"; a critical hit
        // takes "_critical" whatever its strength.
        const char* suffix = hit.strength >= 2 ? "_hard" : hit.strength >= 1 ? "_medium" : "_light";
        name += hit.critical == 1 ? "_critical" : suffix;
        const bool still = hit.damageType == 5 || hit.critical == 1;
        // The holder is turned, so the animation itself stays untouched. Damage type 5 and
        // critical hits play upright and draw no random number, so they do not advance the
        // sequence.
        panel->hitAnimHolder.setRotation(
            still ? 0 : double(std::uniform_int_distribution<int>(1, 360)(random)));
        panel->hitAnim.setVisible(true);
        panel->hitAnim.play(name);
    }
    game::playerHit(hit.damage, hit.dead != 0);
    co_return;
}

// Applies no damage: the bar is drained to whatever the native health is by now, so playerHit()
// for the same attack has to come first.
Task<> PlayerInfo::playerHitLog(std::string text) {
    const Utils::AttackInfo hit = Utils::ToAttackInfo(text);
    std::string sound = "generic_player_hit.wav";
    std::optional<std::string> message;
    const std::string_view raw = hit.param(2);
    if (raw == "COMBAT_MISS") {
        sound = "attack_miss.wav";
        message = LOC("COMBAT_MISS");
    } else if (raw == "COMBAT_IMMUNE") {
        sound = "avatar_immune.wav";
        message = LOC("COMBAT_IMMUNE");
    } else if (hit.damage == 0 && hit.absorbed > 0) {
        sound = "avatar_immune.wav";
    }
    if (hit.isFromBuff == 1) {
        // Indexed by damage type, so the order matters: type 3 plays attack_poison.wav. It
        // replaces a sound chosen above, while a type outside 0 to 5 keeps that one.
        static constexpr const char* kOverTime[] = {"attack_bleeding.wav", "attack_suffocate.wav",
                                                    "attack_engulfed.wav", "attack_poison.wav",
                                                    "attack_judged.wav",   "attack_damned.wav"};
        // Outside numbers index nothing unchecked.
        if (hit.damageType >= 0 && hit.damageType < 6) sound = kOverTime[int(hit.damageType)];
    }
    game::playSfx("audio/sfx/" + sound);
    if (auto panel = ref()) panel->updateHealth(true, true);

    const std::string colour(Color::forDamageType(hit.damageType));
    const double x = sys::screenWidth() / 2 - 220;
    double y = hit.critical == 1 ? 140 : 100;
    if (hit.text) {
        // Two lines need more room: the number moves down from 100 to 110 and the extra text
        // stands at 63; with one line they are at 100 and 60. A critical hit puts both 40 lower.
        const bool twoLines = hit.text->find('\n') != std::string::npos;
        if (twoLines) y += 10;
        auto extra = DamageText::New("MidPopUps", 2, colour, hit.damage, hit.block, x,
                                     y - (twoLines ? 47 : 40), false, extraTextScale(*hit.text));
        // The extra line plays on its own: it does not hold the queue.
        eng::RunIndyCoroutine(extra->play(*hit.text, {}, 0));
    }
    auto number = DamageText::New("MidPopUps", 2, colour, hit.damage, hit.block, x, y);
    co_await number->play(message, DamageText::wornShieldImage(), hit.absorbed);
}

Task<> PlayerInfo::playerHeal(std::string text) {
    const Utils::HealInfo heal = Utils::ToHealInfo(text);
    auto panel = ref();
    // The native heal must happen exactly once: updateHealth() makes it when there is a panel,
    // otherwise it is called directly. An amount of 0 skips both, yet its number still floats.
    if (heal.amount > 0) {
        if (panel) {
            panel->updateHealth(true, false, &heal);
        } else {
            game::playerHeal(heal.amount);
        }
    }
    if (game::inPVP()) game::playSfx("audio/sfx/attack_heal.wav");
    // A place near the middle of the top edge for when no panel exists; otherwise the number
    // starts 20 above the health bar's world position.
    double x = sys::screenWidth() / 2 + 35, y = 0;
    if (panel) {
        x = panel->bar_hp.progressBar->gameobject.wx();
        y = panel->bar_hp.progressBar->gameobject.wy();
    }
    auto number = DamageText::New("PlayerInfo", 3, std::string(Color::STAT_INCREASE), heal.amount,
                                  heal.block, x, y - 20, true);
    co_await number->play();
}
