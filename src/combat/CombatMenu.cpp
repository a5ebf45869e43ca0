/*
 * Runs the combat screen: attack slots, small buttons, the enemy's health, both buff columns, and
 * the animations and sounds of hits and skills. Everything hangs on one state whose screen is
 * replaced for each fight, so code that has waited must compare the root to learn whether its
 * fight is still the one shown. Showing builds the parts and slides them in, and the end of an
 * exchange enables the buttons or passes for a player who cannot attack. A move is counted and
 * handed to the game, whose results come back through the hit, heal and skill functions.
 */
#include "combat/CombatMenu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "combat/BuffButton.h"
#include "combat/DamageText.h"
#include "flow/hud/Hud.h"
#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameCombat.h"
#include "native/GameFlow.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/GradientShader.h"
#include "ui/ProgressBar.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

namespace CombatMenu {

namespace {

using eng::Task;

constexpr const char* kBattleSheet = "xml_resources/sprite_battle_elements.xml";
constexpr const char* kMenuSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kBattleAnims = "xml_bin/anim_battle.bin";
constexpr const char* kElementAnims = "xml_bin/anim_battle_elements.bin";
constexpr const char* kHitAnims = "xml_bin/anim_hit.bin";
constexpr double kHudHeight = 320;  // the "battle_bottom" frame's height

// Indexed by damage type, so the order is fixed: 0 is slashing, 5 demonic. The words also go into
// shader, image and animation names, such as "gradient_burning_btn".
constexpr std::array<const char*, 6> kElements = {"slashing", "crushing", "burning",
                                                  "caustic",  "radiant",  "demonic"};

/// The element word of a damage type; none outside 0..5 (the type comes
/// from outside and never indexes past the table).
std::optional<std::string> element(double type) {
    // The range test is negated so that NaN is refused as well. 2 gives burning; 2.5 fails the
    // floor test and gives none.
    if (!(type >= 0 && type < 6) || type != std::floor(type)) return std::nullopt;
    return kElements[std::size_t(type)];
}

/// The number colour of a damage type: 0..5 their own, 6 repeats demonic.
std::string damageColor(double type) {
    if (type == 6) return std::string(Color::DEMONIC);
    return std::string(Color::forDamageType(type));
}

/// Element buffs: the damage type they give the player's attacks.
std::optional<int> buffDamageType(std::string_view name) {
    // The numbers are places in kElements: ENFLAME's 2 is burning, LEADEN's 1 is crushing.
    static constexpr std::pair<std::string_view, int> table[] = {
        {"SHARPEN", 0}, {"BRIGHTEN", 4}, {"ENFLAME", 2}, {"CURSE", 5}, {"INFECT", 3}, {"LEADEN", 1},
    };
    for (const auto& [n, t] : table)
        if (n == name) return t;
    return std::nullopt;
}

bool isFrozen(std::string_view name) {
    return name == "FROZEN_LIGHT" || name == "FROZEN_MEDIUM" || name == "FROZEN_HARD";
}

// One attack button and the state behind its look. move is the number given to the game for the
// attack and its cooldown; defaultType is the weapon's damage type and currentType the one shown,
// which an element buff can change. locked lasts as long as the screen, cooldownOn comes and goes.
struct Slot {
    std::shared_ptr<Button> button;
    int move = 0;
    int defaultType = 0;
    int currentType = 0;
    bool cooldownOn = false;
    bool locked = false;
    std::string lockMessage;
    eng::Sprite icon;
    std::string skillName;
    eng::TextRaster cooldownText;
    eng::AEAnim status;
    std::string freezeName, paralyzeName;
    std::shared_ptr<ToolTipPopup> tip;
};

// A pass, run or tavern button. locked is a sprite of its own that toggleSmall shows in place of
// the two normal ones.
struct Small {
    std::shared_ptr<Button> button;
    eng::Sprite locked;
    eng::AEAnim status;
    std::shared_ptr<ToolTip> tip;
};

// One buff in a column. index is its place counted from the column's start, used to slide it when
// the places change. btn is null once the buff has been taken away, while the row stays in the map
// under its key.
struct Row {
    std::shared_ptr<BuffButton> btn;
    bool updated = false;
    int index = 0;
    std::string name;
};
using Rows = std::map<RowKey, Row>;

// Everything that belongs to one fight's screen. show assigns a fresh one, so a member added here
// starts each fight at its default.
struct Screen {
    bool built = false;
    bool quitToTavern = false;
    eng::GameObject root, playerFx, hitEnemy, hud, monsterSkillObj, enemy, logLine, counter;
    eng::AEAnim playerHitAnim, monsterHitAnim, playerSkillAnim, monsterSkillAnim;
    std::array<Slot, 3> slots;
    Small pass, run, tavern;
    std::shared_ptr<Button> monsterZone;
    Rows playerRows, monsterRows;
    /// Frozen and paralysing buffs now shown: the look ends with the last.
    int frozen = 0, paralysed = 0;

    // Enemy HUD.
    double currentHealth = 0;
    // The health last drawn; -1 stands for nothing drawn yet, so the first redraw is not skipped
    // as unchanged.
    double lastHealthChange = -1;
    // Asks the next redraw to move the bar gradually; that redraw lowers it again.
    bool animateHealth = false;
    eng::TextRaster healthText, levelText;
    std::shared_ptr<ProgressBar> bar;

    // PVP counter.
    bool counterShowing = false;
    eng::TextRaster counterText;
    eng::AEAnim explosion;
    std::shared_ptr<ToolTip> counterTip;

    /// Moves made on this screen; an automatic pass acts only when none was
    /// made while it waited, and only one waits at a time.
    int moves = 0;
    bool autoPassWaiting = false;
};

// What lasts beyond a screen. showPlayerHit is lowered by a skill with an "_apply" animation and
// raised again by the next player hit, the end of an exchange or a new screen.
struct State {
    Screen screen;
    std::string lastMsg;  // kept from one fight to the next
    bool showPlayerHit = true;
};

// Made on first use and never freed. A world reset assigns a fresh State to the same memory, so
// references stay valid, but what they refer to may have changed after a wait.
State& st() {
    static State* s = [] {
        auto* n = new State();
        eng::onWorldReset([n] { *n = State(); });
        return n;
    }();
    return *s;
}
Screen& sc() {
    return st().screen;
}

/// Waits on an object of its own at the top of the world, so nothing the
/// screen destroys can leave the waiting task stranded.
Task<> pause(double seconds) {
    eng::GameObject clock = eng::GetGameWorld().createGameObject();
    clock.setTag("CombatMenuClock");
    co_await ActionHelper::wait(clock, seconds);
    eng::GetGameWorld().destroyGameObject(clock);
}

// Every move goes through here, also the automatic pass: the raised count is how a waiting
// autoPass learns that the player has acted.
void move(int m) {
    ++sc().moves;
    game::useCombatMove(m);
}

// ------------------------------------------------------------ attack slots

void changeType(Slot& s, int type) {
    // A type outside the table changes neither the stored type nor the look.
    const std::optional<std::string> e = element(type);
    if (!e) return;
    s.currentType = type;
    // During a cooldown the type is stored but the silver stays; toggleCooldown paints the stored
    // type when the cooldown ends.
    if (s.cooldownOn || !s.button) return;
    s.button->upSprite.setShader(GradientShader::getShader("gradient_" + *e + "_btn"));
    s.button->downSprite.setShader(GradientShader::getShader("gradient_" + *e + "_btn_over"));
}

// Silver while on, the element's gradient while off. The cooldown text follows unless ignoreText
// is set.
void toggleCooldown(Slot& s, bool on, bool ignoreText = false) {
    s.cooldownOn = on;
    if (!s.button) return;
    if (on) {
        const eng::ShaderProgram silver = GradientShader::getShader("gradient_silver_btn");
        s.button->upSprite.setShader(silver);
        s.button->downSprite.setShader(silver);
    } else {
        const int t = s.currentType;
        // The -1 shows whether changeType accepted the type: one outside the table returns early
        // there, leaves the -1, and the old value is put back.
        s.currentType = -1;
        changeType(s, t);
        if (s.currentType == -1) s.currentType = t;
    }
    if (!ignoreText) s.cooldownText.setVisible(on);
}

// Holds for the rest of the screen, since enableButtons and updateCooldownVisual both test locked;
// the latter writes the message where the cooldown number would stand. The slot must have its
// button already.
void lock(Slot& s, std::string message) {
    s.locked = true;
    s.lockMessage = std::move(message);
    toggleCooldown(s, true);
    s.button->disable();
}

Task<> closeSlotTip(int i) {
    Slot& s = sc().slots[std::size_t(i)];
    // Taken out of the slot before the wait, so a second call while the tip is closing finds
    // nothing to close.
    if (auto tip = std::exchange(s.tip, nullptr)) co_await tip->close();
}

// Started by each touch. The tip appears only if the button is still held after half a second, and
// goes 2 seconds after it has been shown unless the release closes it sooner.
Task<> holdTip(int i, eng::GameObject root) {
    co_await ActionHelper::wait(root, 0.5);
    if (!root.alive()) co_return;
    Slot& s = sc().slots[std::size_t(i)];
    if (!s.button || !s.button->isDown || s.tip) co_return;
    ToolTipPopup::Options o;
    o.xOffset = s.button->touchX;
    o.yOffset = s.button->touchY;
    o.maxWidth = sys::screenWidth();
    o.centered = 0;
    o.title = s.skillName;
    // Read from the game when the tip opens, so the numbers are those of the current moment.
    const std::string text =
        LOC("SHORT_DAMAGE") + " - " + Utils::TextValue(game::getAttackDamage(i)).str() + "\n" +
        LOC("SHORT_HIT") + " - " + Utils::TextValue(game::getAttackHitChance(i)).str() + "%\n" +
        LOC("SHORT_BLOCK") + " - " + Utils::TextValue(game::getAttackBlock(i)).str();
    s.tip = ToolTipPopup::New(text, "Popups", 24, {}, o);
    std::shared_ptr<ToolTipPopup> tip = s.tip;
    co_await tip->setVisible(true);
    co_await ActionHelper::wait(root, 2);
    // Compared with this call's own tip: after a release and a new press the slot may hold another
    // one, which has a timer of its own.
    if (root.alive() && sc().slots[std::size_t(i)].tip == tip) co_await closeSlotTip(i);
}

// i runs from 0 to 2, left to right. Slots 0 and 2 take the side frame at x -170 and 170, slot 1
// the middle frame, lower down. The slot is reset first, so nothing of an earlier build is left in
// it.
void buildSlot(int i, const game::SkillRecord& skill) {
    Screen& s = sc();
    Slot& slot = s.slots[std::size_t(i)];
    slot = Slot{};
    slot.move = i;
    const bool side = i != 1;
    const char* frame = side ? "btn_battle_side" : "btn_battle_mid";
    const double x = i == 0 ? -170 : i == 1 ? 0 : 170;
    const double y = side ? 13 : 75;
    slot.button = Button::New(kBattleSheet, frame, frame, "TopHud", 24, s.hud, x, y, i == 0);
    slot.button->setTag("ATTACK_BUTTON_" + std::to_string(i));
    slot.button->setSpamDelay(1);
    // Stays off until enableButtons, so that no move can be made while the bar is still sliding
    // in.
    slot.button->disable();
    slot.icon = slot.button->gameobject.addSpriteFrame(kMenuSheet, skill.icon);
    slot.icon.SetLayerByName("TopHud");
    slot.icon.SetPriority(22);
    slot.icon.setScale(0.8);
    // The name found through the skill's id is preferred; the record's own name steps in when that
    // one is empty.
    slot.skillName = game::getSkillById(game::getSkillID(i)).name;
    if (slot.skillName.empty()) slot.skillName = skill.name;
    slot.cooldownText = slot.button->gameobject.addTextRaster(game::getTextFont(), " ");
    slot.cooldownText.SetLayerByName("TopHud");
    slot.cooldownText.SetPriority(20);
    slot.cooldownText.setVisible(false);
    slot.status = slot.button->gameobject.addAEAnim(kElementAnims);
    slot.status.SetLayerByName("TopHud");
    slot.status.SetPriority(15);
    slot.status.setPos((i - 1) * 5, 5);
    // statusLook adds "_on" or "_off" to these names.
    slot.freezeName = side ? "freeze_rotated" : "freeze";
    slot.paralyzeName = side ? "paralyze_rotated" : "paralyze";
    slot.defaultType = game::getItemInSlot(game::ItemSlot_WEAPON).getStats().damage_type;
    slot.currentType = slot.defaultType;
    changeType(slot, slot.defaultType);

    const eng::GameObject root = s.root;
    slot.button->onTouchDown = [i, root]() -> Task<> {
        game::playSfx("audio/sfx/menu_click_03.wav");
        // The timer runs on the screen's root and not in the handler, which returns at once.
        root.addCoroutine(holdTip(i, root));
        co_return;
    };
    slot.button->onTouchUp = [i](bool) -> Task<> {
        // A release can still arrive while the bar slides out; built is false by then and no move
        // is sent.
        if (!sc().built) co_return;
        move(i);
        co_await closeSlotTip(i);
    };
    slot.button->onTouchCancel = [i]() -> Task<> { co_await closeSlotTip(i); };

    // Without a worn shield this skill is locked. The test is made only here, when the screen is
    // built.
    if (skill.id == 7 && DamageText::wornShieldImage().empty()) {
        lock(slot, LOC("NO_SHIELD"));
    } else {
        toggleCooldown(slot, false);
    }
}

// ------------------------------------------------------------ small buttons

void toggleSmall(Small& b, bool on) {
    if (!b.button) return;
    // Changes the look by alpha alone: with on, the locked sprite is opaque and the normal ones
    // transparent. Whether the button takes touches is left to the caller.
    b.locked.setColour({1, 1, 1, on ? 1.0 : 0.0});
    b.button->upSprite.setColour({1, 1, 1, on ? 0.0 : 1.0});
    b.button->downSprite.setColour({1, 1, 1, on ? 0.0 : 1.0});
}

// Looks the tag up again after each removal until none is left, so several pulses would go too. It
// relies on a destroyed object no longer being found alive, or the loop would not end.
void stopPulse() {
    for (eng::GameObject o = eng::GetGameWorld().getObjectByTag("PassButtonSkipAnimObj"); o.alive();
         o = eng::GetGameWorld().getObjectByTag("PassButtonSkipAnimObj"))
        eng::GetGameWorld().destroyGameObject(o);
}

void startPulse() {
    // Cleared first, so that repeated calls leave one pulse.
    stopPulse();
    Screen& s = sc();
    if (!s.pass.button) return;
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setTag("PassButtonSkipAnimObj");
    o.setParent(s.pass.button->gameobject);
    eng::AEAnim a = o.addAEAnim(kElementAnims);
    a.SetLayerByName("TopHud");
    a.SetPriority(22);
    a.play("btn_skip_pulse", true);
}

/// A tooltip over a small button that hands its touches on to the button.
std::shared_ptr<ToolTip> smallTip(const std::shared_ptr<Button>& b, std::string text) {
    const double w = b->getWidth();
    auto tip = ToolTip::New(std::move(text), 22, b->gameobject, 0, 0, w, w, "TopHud", "Popups");
    tip->delay = 0.2;
    // Weak, because these handlers live in the tip: a strong pointer would keep the button alive
    // for as long as the tip exists.
    std::weak_ptr<Button> weak = b;
    // Sends the button a touch message as if it had been touched itself. The position is the
    // centre of the button's touch area, wherever on the tip the finger was.
    auto forward = [weak](eng::TouchEvent e) {
        auto btn = weak.lock();
        if (!btn || !btn->touch.alive()) return;
        eng::Message m(eng::MsgType::GameObjectTouchEvent);
        m.set("event", double(int(e)));
        m.set("x", btn->touch.centreX());
        m.set("y", btn->touch.centreY());
        btn->gameobject.receiver().Send(m);
    };
    tip->onDown = [forward]() -> Task<> {
        forward(eng::TouchEvent::Down);
        co_return;
    };
    tip->onClick = [forward]() -> Task<> {
        forward(eng::TouchEvent::Up);
        co_return;
    };
    tip->onCancel = [forward]() -> Task<> {
        forward(eng::TouchEvent::Cancel);
        co_return;
    };
    return tip;
}

// Makes a button in its normal look but disabled; enableButtons turns it on when the player may
// act.
Small buildSmall(const char* up, const char* down, const char* lockedFrame, double x, double y) {
    Screen& s = sc();
    Small b;
    b.button = Button::New(kBattleSheet, up, down, "TopHud", 23, s.hud, x, y);
    b.button->setSpamDelay(1);
    b.button->disable();
    b.locked = b.button->gameobject.addSpriteFrame(kBattleSheet, lockedFrame);
    b.locked.SetLayerByName("TopHud");
    b.locked.SetPriority(21);
    b.status = b.button->gameobject.addAEAnim(kElementAnims);
    b.status.SetLayerByName("TopHud");
    b.status.SetPriority(15);
    b.button->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    toggleSmall(b, false);
    return b;
}

void buildSmallButtons() {
    Screen& s = sc();
    s.pass = buildSmall("btn_pass", "btn_pass_over", "btn_pass_locked", -283, -78);
    s.pass.button->onTouchUp = [](bool) -> Task<> {
        if (!sc().built) co_return;
        game::logFlurryEvent("PLAYER_PASSED");
        move(PASS);
        stopPulse();
    };
    stopPulse();
    s.pass.tip = smallTip(s.pass.button, LOC("MENU_PASS"));

    s.run = buildSmall("btn_run", "btn_run_over", "btn_run_locked", 283, -78);
    s.run.button->onTouchUp = [](bool) -> Task<> {
        if (sc().built) move(RUN);
        co_return;
    };
    s.run.tip = smallTip(s.run.button, "");
    auto runTip = s.run.tip;
    // In PVP the tip speaks of forfeiting; otherwise the "XXX" in the text is filled with the
    // current chance to run.
    const auto runText = [] {
        return game::inPVP() ? LOC("FORFEIT")
                             : Utils::FillText(LOC("MENU_RUN_CHANCE"), "XXX",
                                               Utils::TextValue(game::getRunChance()));
    };
    runTip->message = runText();
    std::weak_ptr<ToolTip> weakRun = runTip;
    // The handler that smallTip installed is kept, because the next assignment replaces it. The
    // new one rebuilds the text at each touch, as the chance may have changed, and then passes the
    // touch on.
    eng::Callback<> forwardDown = runTip->onDown;
    runTip->onDown = [weakRun, forwardDown, runText]() -> Task<> {
        if (auto t = weakRun.lock()) t->message = runText();
        co_await eng::call(forwardDown);
    };

    Small& t = s.tavern;
    // The bar's origin is the middle of the screen, so this x puts the button 77 from the left
    // edge at any width: on 640 it is -243.
    t.button = Button::New(kMenuSheet, "btn_corner", "btn_corner_over", "TopHud", 13, s.hud,
                           -sys::screenWidth() / 2 + 77, 105);
    t.button->setTag("TAVERN_BUTTON");
    t.button->addOverlaySprite(kMenuSheet, "btn_corner_frame");
    t.button->setText(LOC("MENU_TAVERN"), game::getTextFont(), 0.9, 2, 32);
    t.locked = t.button->gameobject.addSpriteFrame(kMenuSheet, "btn_corner_disabled");
    t.locked.SetLayerByName("TopHud");
    t.locked.SetPriority(13);
    toggleSmall(t, false);
    t.button->disable();
    t.button->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    t.button->onTouchUp = [](bool) -> Task<> {
        GenericPopup::Params p;
        p.id = "CombatTavern";
        p.confirm = LOC("YES");
        p.cancel = LOC("NO");
        auto popup = co_await GenericPopup::New(LOC("CONFIRM_LEAVE_TOWER"), "Popups", 20, {}, p);
        // Without a live popup there is no question to attach the answer to.
        if (!popup || !popup->live()) co_return;
        popup->onConfirm = []() -> Task<> {
            leaveForTavern();
            co_return;
        };
    };
}

// ------------------------------------------------------------- enemy HUD

void buildEnemy() {
    Screen& s = sc();
    const bool pvp = game::inPVP();
    s.enemy = eng::GetGameWorld().createGameObject();
    s.enemy.setTag("CombatMenuEnemy");
    s.enemy.setParent(s.root);
    s.enemy.setPos(sys::screenWidth() / 2 - 300, 325);
    // The first game-object event tells whether the fight was started by
    // the player: then the red hit ramp is made ready.
    s.enemy.addCoroutine([]() -> Task<> {
        const eng::Message m =
            co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent);
        if (m.text("name") == "initiatedFight") (void)GradientShader::getShader("gradient_red_hit");
    }());
    const double total = game::getTotalMonsterHp();
    const std::string totalText = Utils::FormatNumber(total);
    s.healthText = s.enemy.addTextRaster(game::getTextFont(), totalText + " / " + totalText, 0.7);
    s.healthText.SetLayerByName("TopHud");
    s.healthText.SetPriority(29);
    s.healthText.setShrinkToFit(225);
    s.healthText.setPos(0, 10);
    if (pvp) s.healthText.setVisible(false);
    // The scaled width of the health text, capped at 225, decides the frame: at 150 the frame is
    // 225 + 50 = 275 wide and shifted by -5, and up to 100 it stays at 225.
    const double t = std::min(s.healthText.width() * 0.7, 225.0);
    const double frameWidth = 225 + std::max(0.0, t - 100);
    const double shift = t > 70 ? -5 : 0;
    // Moved right by half the frame's width, which keeps the left edge in the same place however
    // wide the frame becomes.
    s.enemy.setPos(s.enemy.x() + frameWidth / 2, s.enemy.y() + (pvp ? 50 : 0));
    eng::NineSlice frame = s.enemy.addNineSlice("gfx/menu/enemy_hud", frameWidth, 105, 47);
    frame.SetLayerByName("TopHud");
    frame.SetPriority(30);
    frame.setPos(shift, 0);
    const double left = -frameWidth / 2 + shift;
    // This text only holds the place until redraw writes the monster's level.
    s.levelText = s.enemy.addTextRaster(game::getWhiteTextFont(), "22");
    s.levelText.SetLayerByName("TopHud");
    s.levelText.SetPriority(29);
    s.levelText.setShrinkToFit(30);
    s.levelText.setPos(left + 28, 0);
    // The bar's colour is the monster's element; a type from outside the
    // table takes the first one rather than building a name from it.
    const std::string barImage =
        "gfx/menu/stat_bar_" + element(game::getMonsterDamageType()).value_or(kElements[0]);
    const double barWidth = frameWidth - 105;
    const double barY = pvp ? 0 : -12;
    // The track is the bar's own image in grey, laid behind the fill at the same place and width,
    // so the lost part of the health stays visible.
    eng::GameObject track = eng::GetGameWorld().createGameObject();
    track.setTag("CombatMenuTest");
    track.setParent(s.enemy);
    eng::NineSlice trackImage = track.addNineSlice(barImage, barWidth, 12, 6);
    trackImage.SetLayerByName("TopHud");
    trackImage.SetPriority(29);
    trackImage.setAnchor(0, 0.5);
    trackImage.setPos(left + 60, barY);
    track.setColour(game::GetColour(game::COLOUR_GREY));
    s.bar = ProgressBar::New("", "", barImage, "TopHud", 28, s.enemy, left + 60, barY, barWidth);
    s.bar->playSounds = false;
    // Starts invisible; showHud fades it in after the bar has slid up.
    s.enemy.setAlpha(0);
}

void redraw() {
    Screen& s = sc();
    if (!s.built && !s.enemy.alive()) return;
    const double total = game::getTotalMonsterHp();
    const int level = game::getMonsterLevel();
    // A total or level of 0 means there is nothing to draw yet, and stopping here keeps the
    // division below from a zero divisor. Health equal to the last drawn value is skipped too.
    if (total == 0 || level == 0 || s.lastHealthChange == s.currentHealth) return;
    s.levelText.changeText(std::to_string(level));
    const double hp = std::max(0.0, s.currentHealth);
    s.lastHealthChange = hp;
    s.healthText.changeText(Utils::FormatNumber(hp) + " / " + Utils::FormatNumber(total));
    const double fraction = std::max(0.0, hp / total);
    if (!s.bar) return;
    // Used up by one redraw, so only the change that asked for it is animated and other redraws
    // set the bar directly.
    if (s.animateHealth) {
        s.bar->setPercent(fraction, fraction == 0 ? 0.005 : 0.01, {}, std::nullopt,
                          s.bar->percent >= fraction);
        s.animateHealth = false;
    } else {
        s.bar->setPercent(fraction);
    }
}

void buildCounter() {
    Screen& s = sc();
    // With no turns to count, s.counter stays an empty handle and counterSlideIn returns at once.
    if (game::pvpTurnsUntilStalemate() <= 0) return;
    s.counter = eng::GetGameWorld().createGameObject();
    s.counter.setTag("CountDownObj");
    s.counter.setParent(s.hud);
    s.counter.setPos(0, 120);
    eng::Sprite f = s.counter.addSpriteFrame(kBattleSheet, "counter");
    f.SetLayerByName("TopHud");
    f.SetPriority(26);
    s.counterText = s.counter.addTextRaster(game::getTextFont(),
                                            std::to_string(game::pvpTurnsUntilStalemate()));
    s.counterText.SetLayerByName("TopHud");
    s.counterText.SetPriority(25.9);
    s.counterText.setWrapWidth(150);
    s.counterText.setPos(0, -23);
    s.explosion = s.counter.addAEAnim("xml_bin/anim_avatar_attacks.bin");
    s.explosion.SetLayerByName("TopHud");
    s.explosion.SetPriority(25);
    s.explosion.setPos(0, -10);
    s.counterTip =
        ToolTip::New(LOC("PVP_COUNTER_TOOLTIP"), 25, s.counter, 0, 0, 125, 125, "TopHud", "Popups");
    s.counterShowing = true;
    const eng::GameObject counter = s.counter;
    // The object is passed as an argument because a coroutine keeps its parameters but not the
    // captures of a temporary lambda, which is gone after the first wait.
    counter.addCoroutine([](eng::GameObject c) -> Task<> {
        while (c.alive()) {
            const eng::Message m =
                co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                      eng::whereText("name", "COMBAT_ROUND_ENDED"));
            (void)m;
            Screen& s = sc();
            const int turns = game::pvpTurnsUntilStalemate();
            // While turns are left the number is rewritten and the loop waits for the next round.
            if (turns > 0) {
                if (s.counterTip) s.counterTip->disable = false;
                s.counterText.changeText(std::to_string(turns));
                continue;
            }
            // The explosion has already been played; later rounds without turns change nothing.
            if (!s.counterShowing) continue;
            if (s.counterTip) s.counterTip->disable = true;
            game::playSfx("audio/sfx/avatar/avatar_attack.wav");
            s.explosion.play("attack_burning");
            co_await ActionHelper::wait(c, 0.9);
            c.movePosition(0, 100, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
            sc().counterShowing = false;
            game::playSfx("audio/sfx/attack_enrage.wav");
        }
    }(counter));
}

Task<> counterSlideIn(eng::GameObject counter) {
    if (!counter.alive()) co_return;
    // The counter stands at 120 during this wait and then rises by 100 to 20. Whether it is alive
    // is tested again afterwards, since the screen may have been taken down.
    co_await ActionHelper::wait(counter, 2);
    if (!counter.alive()) co_return;
    eng::Action a = counter.movePosition(0, -100, 1 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    a.start();
    co_await ActionHelper::waitForAction(a);
}

// ------------------------------------------------------------ buff columns

struct RefreshResult {
    bool added = false, removed = false;
};

void statusLook(const std::string& suffixOf, bool on) {
    Screen& s = sc();
    const std::string tail = on ? "_on" : "_off";
    auto set = [&](eng::AEAnim a, const std::string& name) {
        // An off animation is played only where an on animation ran before: a status that has
        // played nothing, or already shows its off animation, is left alone.
        if (!on && (a.currentName().empty() || a.currentName() == name)) return;
        a.play(name);
    };
    // For "freeze" the side slots play "freeze_rotated_on", the middle one "freeze_on", and run
    // and pass share "freeze_sm_on".
    for (Slot& slot : s.slots)
        set(slot.status, (suffixOf == "freeze" ? slot.freezeName : slot.paralyzeName) + tail);
    set(s.run.status, suffixOf + "_sm" + tail);
    set(s.pass.status, suffixOf + "_sm" + tail);
}

// Counts the buffs of each kind and acts on the first only: with FROZEN_LIGHT up, FROZEN_HARD
// raises the count to 2 and nothing is played again.
void arrival(const std::string& name) {
    Screen& s = sc();
    if (isFrozen(name)) {
        if (s.frozen++ > 0) return;
        statusLook("freeze", true);
        game::queueMenuCommand("AVATAR_SKILL_BUTTON", "FREEZE_ON", false);
        game::playSfx("audio/sfx/freeze.wav");
    } else if (name == "PARALYZE") {
        if (s.paralysed++ > 0) return;
        statusLook("paralyze", true);
        game::queueMenuCommand("AVATAR_SKILL_BUTTON", "PARALYZE_ON", false);
    }
}

void departure(const std::string& name) {
    Screen& s = sc();
    if (isFrozen(name)) {
        // Two frozen buffs: the look lasts until the last one ends.
        if (s.frozen > 0 && --s.frozen > 0) return;
        statusLook("freeze", false);
        game::queueMenuCommand("AVATAR_SKILL_BUTTON", "FREEZE_OFF", false);
        game::playSfx("audio/sfx/unfreeze.wav");
    } else if (name == "PARALYZE") {
        // Counted like the frozen ones. The count does not fall below 0, and a departure that
        // finds it at 0 still switches the look off.
        if (s.paralysed > 0 && --s.paralysed > 0) return;
        statusLook("paralyze", false);
        game::queueMenuCommand("AVATAR_SKILL_BUTTON", "PARALYZE_OFF", false);
    } else if (buffDamageType(name)) {
        // The end of an element buff gives the slots back the weapon's own type.
        for (Slot& slot : s.slots) changeType(slot, slot.defaultType);
    }
}

void takeAway(Row& row, bool player) {
    if (player) departure(row.name);
    // The row loses its button at once, so the next refresh sees it as free, while the button
    // lives on for a second to play its leaving animation.
    std::shared_ptr<BuffButton> b = std::exchange(row.btn, nullptr);
    b->hide();
    const eng::GameObject o = b->gameobject;
    // The shared pointer travels as an argument and keeps the button alive through the wait. It is
    // dropped before the object that runs this coroutine is destroyed.
    o.addCoroutine([](eng::GameObject self, std::shared_ptr<BuffButton> keep) -> Task<> {
        co_await ActionHelper::wait(self, 1);
        keep.reset();
        eng::GetGameWorld().destroyGameObject(self);
    }(o, std::move(b)));
}

RefreshResult refreshColumn(bool player, const Utils::AttackInfo* info) {
    Screen& s = sc();
    RefreshResult r;
    Rows& rows = player ? s.playerRows : s.monsterRows;
    // All marks are cleared, the game's list sets them again for each buff it still holds, and the
    // rows left unmarked are taken away at the end.
    for (auto& [key, row] : rows) row.updated = false;
    const std::optional<std::vector<game::BuffRecord>> list =
        player ? game::getPlayerBuffs() : game::getMonsterBuffs();
    // Without a list, or with one of 100 entries or more, no row gets marked, and the loop at the
    // end empties the column.
    if (list && list->size() < 100) {
        int n = 0;
        for (const game::BuffRecord& buff : *list) {
            // Finished buffs take up no place, so the ones after them move up.
            if (buff.isDone()) continue;
            // The id alone would not do: two buffs of the same id differ in their index and have
            // rows of their own.
            const RowKey key{buff.id(), buff.getIndex()};
            auto it = rows.find(key);
            // The player's column climbs from the lower left, the monster's runs down from the
            // upper right. On a height of 1136 the player's rows stand at 811, 766 and so on, the
            // monster's at 240, 285 and so on.
            const double x = player ? -sys::screenWidth() / 2 + 40 : sys::screenWidth() / 2 - 40;
            const double y = player ? sys::screenHeight() - 325 - 45 * n : 240 + 45 * n;
            if (it != rows.end() && it->second.btn) {
                if (it->second.index != n) {
                    // A relative move: a player's row going from place 2 to 1 gets -45 * -1 = 45,
                    // one step down towards the column's start.
                    const double dy = (player ? -45 : 45) * (n - it->second.index);
                    it->second.btn->gameobject.movePosition(0, dy, 1, sys::Quadratic_EASEIN)
                        .start();
                }
            } else if (!player || !buff.remove) {
                // Reached for the monster's new buffs, and for the player's unless they are
                // already marked for removal, so a buff on its way out causes no arrival look or
                // sound.
                if (player) arrival(buff.name());
                Row& row = rows[key];
                row.name = buff.name();
                row.btn = BuffButton::New(buff, player ? "SubPopups" : "TopHud", 25, s.root, x, y,
                                          1, player);
                r.added = true;
                it = rows.find(key);
            }
            if (player) {
                // A buff being removed that has no row changes no slot.
                if (const auto t = buffDamageType(buff.name()); t && it != rows.end()) {
                    // Repeated at each refresh, in list order, so with several element buffs the
                    // last one in the list sets the slots' colour.
                    for (Slot& slot : s.slots) changeType(slot, *t);
                }
            }
            if (it != rows.end() && it->second.btn) {
                it->second.btn->update(buff, info);
                it->second.updated = true;
                it->second.index = n;
            }
            ++n;
        }
    }
    for (auto& [key, row] : rows) {
        if (!row.btn) continue;
        // The destroy flag counts in the player's column only; a monster's row goes when the
        // game's list no longer holds the buff.
        if (!row.updated || (player && row.btn->destroy)) {
            takeAway(row, player);
            r.removed = true;
        }
    }
    return r;
}

void buffSounds(RefreshResult r) {
    if (r.added) game::playSfx("audio/sfx/proc_applied.wav");
    if (r.removed) game::playSfx("audio/sfx/proc_worn_off.wav");
}

// Removes both columns at once, with no second of leaving animation. departure is not called for
// the rows, so the two counts are set back here directly.
void clearColumns() {
    Screen& s = sc();
    for (Rows* rows : {&s.playerRows, &s.monsterRows}) {
        for (auto& [key, row] : *rows) {
            if (!row.btn) continue;
            row.btn->hide();
            eng::GetGameWorld().destroyGameObject(row.btn->gameobject);
        }
        rows->clear();
    }
    s.frozen = s.paralysed = 0;
}

// ----------------------------------------------------------------- the HUD

Task<> showHud() {
    Screen& s = sc();
    eng::Sprite frame = s.hud.addSpriteFrame(kBattleSheet, "battle_bottom");
    frame.SetLayerByName("TopHud");
    frame.SetPriority(14);
    // The bar is 320 high and its centre starts 160 below the screen's edge; the slide of 320
    // brings the centre to rest 160 above it.
    s.hud.setPos(0, sys::screenHeight() + kHudHeight / 2);
    for (int i = 0; i < 3; ++i)
        buildSlot(i, game::getEquippedSkill(game::Formulas_CombatMove_Attack1 + i));
    buildSmallButtons();
    s.monsterZone = Button::zone("Combat", 23, s.hud, 120, -400, 450, 500);
    s.monsterZone->disable();
    s.monsterZone->onTouchUp = [](bool) -> Task<> {
        // Touching the monster shows the last message once more, since an empty text leaves the
        // stored one in place.
        if (!game::inPVP()) addCombatLog({});
        co_return;
    };
    buildCounter();
    const eng::GameObject hud = s.hud;
    hud.movePosition(0, -kHudHeight, 0.6, sys::Quadratic_EASEOUT).start();
    // Not the slide's own end: a screen built again meanwhile destroys this
    // bar, its slide never ends, and the cover waiting for this show would
    // stay up for good.
    co_await pause(0.6);
    // Another screen, or none, stands here after the wait; its enemy and buttons are not this
    // call's to touch.
    if (!sc().built || sc().hud != hud) co_return;
    sc().enemy.moveAlpha(1, 2, sys::Quadratic_EASEOUT).start();
    // The first exchange end gives the player control, or starts the automatic pass for one who
    // cannot attack.
    co_await finishedCombatExchange();
    game::enableBackButton(true);
}

/// An automatic pass, 2 s on, unless the player moves first or one is
/// already on its way.
Task<> autoPass() {
    Screen& s = sc();
    if (s.autoPassWaiting) co_return;
    s.autoPassWaiting = true;
    // Both are noted before the wait. A higher count afterwards means somebody has moved; another
    // root means another fight, whose own autoPassWaiting must not be cleared from here.
    const int moves = s.moves;
    const eng::GameObject root = s.root;
    co_await pause(2);
    Screen& now = sc();
    if (now.root != root) co_return;
    now.autoPassWaiting = false;
    if (!now.built || now.moves != moves || now.quitToTavern || game::isPlayerDead()) co_return;
    move(PASS);
}

}  // namespace

// -------------------------------------------------------------- operations

/// The objects a screen is made of, top first.
std::vector<eng::GameObject> screenObjects(const Screen& s) {
    // hitEnemy and the counter are left out because they hang on playerFx and hud. The log line
    // has no parent, so it has to be listed.
    return {s.hud, s.enemy, s.monsterSkillObj, s.playerFx, s.root, s.logLine};
}

bool built() {
    return sc().built;
}

Task<> show() {
    State& all = st();
    // A screen still up (shown twice without a hide in between) goes first.
    clearColumns();
    for (eng::GameObject o : screenObjects(all.screen)) eng::GetGameWorld().destroyGameObject(o);
    // Only now, since the handles of the old objects were stored in the screen being replaced.
    all.screen = Screen{};
    Screen& s = sc();
    s.built = true;
    all.showPlayerHit = true;
    const double w = sys::screenWidth(), h = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    s.root = world.createGameObject();
    s.root.setTag("CombatMenu");
    // The root stands at the middle of the width, so its children count x from there.
    s.root.setPos(w / 2, 0);
    s.root.addCoroutine([]() -> Task<> {
        while (true) {
            co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                  eng::whereText("name", "PVP_STALEMATE"));
            eng::debugLog("CombatMenu: PVP stalemate");
        }
    }());
    s.playerFx = world.createGameObject();
    s.playerFx.setTag("CombatMenuPlayer");
    s.playerFx.setPos(w / 2, h / 2);
    s.playerHitAnim = s.playerFx.addAEAnim(kHitAnims);
    s.playerHitAnim.SetLayerByName("MidPopUps");
    s.playerHitAnim.SetPriority(20);
    s.hitEnemy = world.createGameObject();
    s.hitEnemy.setTag("CombatMenuHitEnemy");
    s.hitEnemy.setParent(s.playerFx);
    s.hitEnemy.setPos(80, 0);
    s.monsterHitAnim = s.hitEnemy.addAEAnim(kBattleAnims);
    s.monsterHitAnim.SetLayerByName("TopHud");
    s.monsterHitAnim.SetPriority(13);
    s.hud = world.createGameObject();
    s.hud.setTag("CombatMenuCombat");
    s.hud.setParent(s.root);
    s.playerSkillAnim = s.hud.addAEAnim(kBattleAnims);
    s.playerSkillAnim.SetLayerByName("PlayerInfo");
    s.playerSkillAnim.SetPriority(20);
    s.playerSkillAnim.setPos(0, -100);
    s.playerSkillAnim.setAnchor(0.5, 1);
    s.monsterSkillObj = world.createGameObject();
    s.monsterSkillObj.setTag("monsterSpecialSkillAnimObj");
    s.monsterSkillObj.setPos(game::getMonsterTextX(), game::getMonsterTextY());
    s.monsterSkillAnim = s.monsterSkillObj.addAEAnim(kBattleAnims);
    s.monsterSkillAnim.SetLayerByName("PlayerInfo");
    s.monsterSkillAnim.SetPriority(20);
    buildEnemy();

    s.currentHealth = game::getCurrentMonsterHp();
    s.lastHealthChange = -1;
    game::animateMonsterEntrance();
    redraw();
    const std::string shield = DamageText::wornShieldImage();
    // At scale 0 it cannot be seen. It is the same image that RAISE_SHIELD later puts into its
    // animation.
    if (!shield.empty()) s.root.addSprite(shield).setScale(0);

    // Copied before the wait: afterwards the current screen may be another one, with a counter of
    // its own.
    const eng::GameObject root = s.root;
    const eng::GameObject counter = s.counter;
    // The slide-in ends with the first exchange end; the ambush's pass and
    // the counter's slide-in come after it.
    co_await showHud();
    // Another show has taken over meanwhile, and this one must not start slides or passes on its
    // screen.
    if (sc().root != root) co_return;
    // Started on its own, so that show does not wait for the counter as well.
    eng::RunIndyCoroutine(counterSlideIn(counter));
    // An ambush opens with a pass, unless the first exchange end has already
    // made one (a player who cannot attack): never two.
    if (game::isPlayerAmbushed() && !game::isPlayerDead() && sc().moves == 0) {
        disableButtons();
        // The pass waits on the root's coroutine while show waits the same 2 seconds beside it.
        root.addCoroutine(autoPass());
        co_await pause(2);
    } else if (sc().currentHealth <= 0) {
        disableButtons();
    }
}

Task<> hide() {
    Screen& s = sc();
    if (!s.built) co_return;
    // Lowered before anything moves: from here on attack touches, buff refreshes and new log lines
    // do nothing, though the objects are still there for the slide.
    s.built = false;
    // Every slot's tooltip goes with the screen.
    for (Slot& slot : s.slots)
        if (slot.tip) eng::GetGameWorld().destroyGameObject(slot.tip->gameobject);
    s.hud.movePosition(0, kHudHeight, 0.6, sys::Quadratic_EASEOUT).start();
    eng::GetGameWorld().destroyGameObject(s.logLine);
    eng::GetGameWorld().destroyGameObject(s.counter);
    clearColumns();
    game::queueMenuCommand("AVATAR_SKILL_BUTTON", "FREEZE_OFF", false);
    s.enemy.moveAlpha(0, 0.6, sys::Quadratic_EASEOUT).start();
    // What this screen is made of goes after the fade, even when a new
    // fight has been built meanwhile.
    const std::vector<eng::GameObject> objects = screenObjects(s);
    const eng::GameObject root = s.root;
    co_await pause(0.6);
    game::hideMonsterAnim();
    for (eng::GameObject o : objects) eng::GetGameWorld().destroyGameObject(o);
    Screen& now = sc();
    // A new fight has replaced the screen during the fade, and its buttons must stay.
    if (now.root != root) co_return;
    // Lets go of the widgets whose objects have just been destroyed; later calls then find null
    // buttons and skip them.
    now.slots = {};
    now.pass = now.run = now.tavern = Small{};
    now.monsterZone.reset();
    now.bar.reset();
    now.counterTip.reset();
}

Task<> finishedCombatExchange() {
    Screen& s = sc();
    if (!s.built || s.quitToTavern) co_return;
    // The columns come first, then the health and the buttons, so the player gets control over a
    // screen that is up to date.
    refreshBuffs();
    st().showPlayerHit = true;
    s.currentHealth = std::max(0.0, game::getCurrentMonsterHp());
    if (!game::canPlayerAttack()) {
        disableButtons();
        if (!game::playerHasBuff("FORCE_HAND")) {
            // Pass and run are turned on again after disableButtons, so the player need not wait
            // for the automatic pass. Using either raises the move count, and the waiting pass
            // then does nothing.
            for (Small* b : {&s.pass, &s.run})
                if (b->button) b->button->enable();
        }
        if (!game::isPlayerDead()) co_await autoPass();
        co_return;
    }
    if (game::isPlayerDead()) co_return;
    enableButtons();
    game::tutorialSignal("COMBAT_EXCHANGE_FINISH");
}

void enableButtons() {
    Screen& s = sc();
    if (!s.built || s.quitToTavern) return;
    // FORCE_HAND leaves only the attacks: pass and run get their locked look and take no touches.
    const bool forced = game::playerHasBuff("FORCE_HAND");
    for (Small* b : {&s.run, &s.pass}) {
        if (!b->button) continue;
        toggleSmall(*b, forced);
        if (forced) {
            b->button->disable();
        } else {
            b->button->enable();
        }
    }
    toggleSmall(s.tavern, false);
    if (s.tavern.button) s.tavern.button->enable();
    game::queueMenuCommand("AVATAR_SKILL_BUTTON", "ENABLE", false);
    if (s.monsterZone) s.monsterZone->enable();
    const bool blinded = game::playerHasBuff("BLINDING_RAYS");
    // Stays false when each slot is on cooldown, locked or blinded; the pass button then pulses.
    bool any = false;
    for (Slot& slot : s.slots) {
        if (!slot.button) continue;
        if (game::getAttackCooldown(slot.move) > 0 || slot.locked || blinded) {
            slot.button->disable();
        } else {
            slot.button->enable();
            any = true;
        }
    }
    if (any) {
        stopPulse();
    } else {
        startPulse();
    }
    // Comes after the slots have been enabled, to take off the silver that disableButtons put on
    // all of them.
    updateCooldownVisual();
    if (s.run.tip) s.run.tip->disable = false;
    if (s.pass.tip) s.pass.tip->disable = false;
}

// All slots turn silver, even those without a cooldown; updateCooldownVisual sorts them out again
// later. The tooltips of run and pass are switched off too.
void disableButtons() {
    Screen& s = sc();
    for (Slot& slot : s.slots) {
        if (!slot.button) continue;
        toggleCooldown(slot, true);
        slot.button->disable();
    }
    for (Small* b : {&s.run, &s.pass, &s.tavern}) {
        if (!b->button) continue;
        toggleSmall(*b, true);
        b->button->disable();
    }
    game::queueMenuCommand("AVATAR_SKILL_BUTTON", "DISABLE", false);
    if (s.monsterZone) s.monsterZone->disable();
    if (s.run.tip) s.run.tip->disable = true;
    if (s.pass.tip) s.pass.tip->disable = true;
}

void updateCooldownVisual() {
    Screen& s = sc();
    const bool blinded = game::playerHasBuff("BLINDING_RAYS");
    for (Slot& slot : s.slots) {
        if (!slot.button) continue;
        const int cd = game::getAttackCooldown(slot.move);
        if (cd > 0 || slot.locked || blinded) {
            toggleCooldown(slot, true);
            // The lock message goes before the number, and the number before a blank: a slot that
            // is only blinded is silver with no text.
            slot.cooldownText.changeText(slot.locked ? slot.lockMessage
                                         : cd > 0    ? std::to_string(cd)
                                                     : " ");
        } else {
            toggleCooldown(slot, false);
            slot.cooldownText.changeText(" ");
        }
    }
    game::sendMenuCommand("AVATAR_SKILL_BUTTON", "UPDATE_COOLDOWN", false);
}

void update() {
    redraw();
}

void updateMonsterInfo() {
    Screen& s = sc();
    // Takes the health from the game, while monsterHitLog subtracts each hit from the value
    // already shown.
    s.currentHealth = std::max(0.0, game::getCurrentMonsterHp());
    s.animateHealth = true;
    redraw();
}

void leaveForTavern() {
    Screen& s = sc();
    // Set before the buttons are disabled and not lowered here: finishedCombatExchange,
    // enableButtons and autoPass all test it, so none of them can give control back.
    s.quitToTavern = true;
    // Nothing may be played once the mission is being handed in.
    if (s.built) disableButtons();
    game::logFlurryEvent("RETURN_TO_TAVERN");
    game::verifyMissionData(game::challengingFriend() ? "from_combat_to_friends"
                                                      : "from_tower_to_menu");
}

// ------------------------------------------------------------------ feed

void refreshBuffs() {
    if (!sc().built) return;
    const RefreshResult p = refreshColumn(true, nullptr);
    const RefreshResult m = refreshColumn(false, nullptr);
    // The two columns share the sounds, so one refresh plays each of them at most once.
    buffSounds({p.added || m.added, p.removed || m.removed});
}

// Shows one line at a time, the new one replacing the old. An empty text repeats the last message,
// which may come from an earlier fight.
void addCombatLog(std::string text) {
    Screen& s = sc();
    if (!s.built) return;
    eng::World world = eng::GetGameWorld();
    world.destroyGameObject(s.logLine);
    const bool carried = !text.empty() || text.data() != nullptr;
    if (!text.empty()) st().lastMsg = text;
    s.logLine = world.createGameObject();
    s.logLine.setTag("addCombatLogText");
    s.logLine.setPos(sys::screenWidth() / 2, sys::screenHeight() - 215);
    s.logLine.setScale(0.65);
    s.logLine.setAlpha(0);
    s.logLine.addCoroutine([](eng::GameObject line, std::string msg) -> Task<> {
        eng::TextRaster t = line.addTextRaster(game::getTextFont(), msg);
        t.SetLayerByName("SubPopups");
        t.SetPriority(27);
        t.setWrapWidth(380);
        t.setAnchor(0.5, 1);
        // The fade-in begins after 0.4 seconds and takes 0.5. The 4 seconds count from its start,
        // so the line stands at full strength for about 3.5 before it fades.
        co_await ActionHelper::wait(line, 0.4);
        line.moveAlpha(1, 0.5, sys::Quadratic_EASEIN).start();
        co_await ActionHelper::wait(line, 4);
        if (line.alpha() != 0) line.moveAlpha(0, 1, sys::Quadratic_EASEOUT).start();
    }(s.logLine, st().lastMsg));
    (void)carried;
    if (!game::inPVP()) refreshBuffs();
}

Task<> doCombatMove() {
    Screen& s = sc();
    if (s.logLine.alive()) {
        s.logLine.stopActions();
        // The coroutine must be stopped along with the actions, or it would fade the line in again
        // after the alpha has been set to 0.
        s.logLine.killCoroutines();
        s.logLine.setAlpha(0);
    }
    if (s.built) {
        // In this order, because updateCooldownVisual takes the silver off slots that are ready;
        // called second, it would undo part of disableButtons.
        updateCooldownVisual();
        disableButtons();
    }
    co_return;
}

Task<> runAway(std::string text) {
    if (!sc().built) co_return;
    disableButtons();
    addCombatLog(std::move(text));
    // Gives the message a second on the screen before the monster leaves.
    co_await pause(1);
    game::monsterRun();
}

// Type 2 with strength 1 gives "burning_medium", and a critical hit gives "burning_critical"
// whatever its strength. A strength outside 0 to 2 counts as light; an unknown type leaves only
// the suffix.
std::string hitAnimation(double damageType, double strength, bool critical) {
    static constexpr std::array<const char*, 3> suffix = {"_light", "_medium", "_hard"};
    std::string name = element(damageType).value_or("");
    if (critical) return name + "_critical";
    const bool known = strength >= 0 && strength < 3 && strength == std::floor(strength);
    return name + suffix[known ? std::size_t(strength) : 0];
}

Task<> monsterHit(std::string text) {
    Screen& s = sc();
    const Utils::AttackInfo a = Utils::ToAttackInfo(text);
    const bool critical = a.critical == 1;
    std::string anim = hitAnimation(a.damageType, a.strength, critical);
    // Ordinary hits are turned by a random 1 to 360 degrees so that they do not all look alike;
    // critical and demonic ones stay upright.
    double rotation = critical || a.damageType == 5 ? 0 : double(1 + std::rand() % 360);
    std::optional<std::string> overrideSound;
    if (a.isFromBuff == 1) {
        static constexpr std::array<std::pair<const char*, const char*>, 6> dot = {{
            {"hit_bleeding_enemy", "attack_bleeding.wav"},
            {"hit_suffocating_enemy", "attack_suffocate.wav"},
            {"hit_engulf_enemy", "attack_engulfed.wav"},
            {"hit_poison_enemy", "attack_poison.wav"},
            {"hit_judged_enemy", "attack_judged.wav"},
            {"hit_damned_enemy", "attack_damned.wav"},
        }};
        // element accepts only whole types from 0 to 5, which makes the index into dot valid. Type
        // 3 takes the poison animation and sound; any other value keeps the ordinary ones.
        if (element(a.damageType)) {
            anim = dot[std::size_t(a.damageType)].first;
            overrideSound = dot[std::size_t(a.damageType)].second;
        }
    }
    if (a.dead == 1) game::logFlurryEvent("KILLED_MONSTER", "name", game::getMonsterName());
    game::monsterHit(a.damage, a.dead == 1);
    s.hitEnemy.setRotation(rotation);
    s.monsterHitAnim.play(anim);
    if (a.sfx != "no_sfx") game::playSfx(a.sfx);
    if (overrideSound) {
        game::playSfx("audio/sfx/" + *overrideSound);
    } else {
        const bool known = a.strength >= 0 && a.strength < 3;
        const double strength = known ? a.strength : 0;
        // The sounds add up: strength 2 plays the first three together, and a critical hit adds
        // the fourth.
        game::playSfx("audio/sfx/attack_01.wav");
        if (strength >= 1) game::playSfx("audio/sfx/attack_02.wav");
        if (strength >= 2) game::playSfx("audio/sfx/attack_03.wav");
        if (critical) game::playSfx("audio/sfx/attack_04.wav");
    }
    // The attack goes along so that an absorbing buff's counter falls by what this hit took from
    // it.
    if (s.built) buffSounds(refreshColumn(false, &a));
    co_return;
}

Task<> monsterHitLog(std::string text) {
    Screen& s = sc();
    const Utils::AttackInfo a = Utils::ToAttackInfo(text);
    std::optional<std::string> message;
    std::optional<std::string> sound;
    if (a.param(2) == "COMBAT_MISS") {
        sound = "attack_miss.wav";
        message = LOC("COMBAT_MISS");
    } else if (a.param(2) == "COMBAT_IMMUNE") {
        sound = "avatar_immune.wav";
        message = LOC("COMBAT_IMMUNE");
    } else if (a.damage == 0 && a.absorbed > 0) {
        // A hit absorbed whole gets the immune sound but no message.
        sound = "avatar_immune.wav";
    }
    if (sound) game::playSfx("audio/sfx/" + *sound);
    s.animateHealth = true;
    // Counted down from the health shown, not below 0: 30 left and 45 damage gives 0.
    s.currentHealth = std::max(0.0, s.currentHealth - a.damage);
    redraw();
    const double x = game::getMonsterTextX();
    const double y = game::getMonsterTextY() + (a.critical == 1 ? 50 : 0);
    const std::string colour = damageColor(a.damageType);
    if (a.text) {
        // The extra line stands above the number, a little higher when it has a line break.
        const double above = a.text->find('\n') != std::string::npos ? 47 : 40;
        auto extra =
            DamageText::New("Shelf_FG", 10, colour, a.damage, a.block, x, y - above, false, 0.7);
        // Runs on its own, so that the line and the number show at the same time; only the number
        // is awaited. The parameter keeps the text object alive meanwhile.
        eng::RunIndyCoroutine([](std::shared_ptr<DamageText> d, std::string line) -> Task<> {
            co_await d->play(line);
        }(extra, *a.text));
    }
    auto number = DamageText::New("Shelf_FG", 10, colour, a.damage, a.block, x, y);
    co_await number->play(message);
}

Task<> monsterHeal(std::string text) {
    Screen& s = sc();
    const Utils::HealInfo h = Utils::ToHealInfo(text);
    // Read before the game is told of the heal, so the amount is added here and capped at the
    // total: 90 of 100 healed by 30 shows 100.
    s.currentHealth = std::min(game::getTotalMonsterHp(), game::getCurrentMonsterHp() + h.amount);
    game::playSfx("audio/sfx/enemy_heal.wav");
    game::monsterHeal(h.amount);
    redraw();
    // The number rises by the enemy's health display, or at the monster's text position when that
    // display is gone.
    const double x = s.enemy.alive() ? s.enemy.wx() - 5 : game::getMonsterTextX();
    const double y = s.enemy.alive() ? s.enemy.wy() - 25 : game::getMonsterTextY();
    auto number = DamageText::New("TopHud", 25, std::string(Color::STAT_INCREASE), h.amount,
                                  h.block, x, y, true);
    co_await number->play();
}

namespace {

// How one skill word looks and sounds on either side. Sounds are file names without folder and
// ending, an empty one plays nothing, and wait is how many seconds the caller is held.
struct SkillLook {
    std::string_view word;
    std::string_view playerAnim, playerSound, monsterAnim, monsterSound;
    double wait;
};
constexpr SkillLook kSkills[] = {
    {"ENRAGE", "attack_enrage", "attack_enrage", "enemy_enrage", "enemy_enrage", 1},
    {"HEAL", "attack_heal", "attack_heal", "enemy_heal", "", 0},
    {"RAISE_SHIELD", "attack_shield", "attack_shield", "enemy_shield", "enemy_shield", 0},
    {"SUNDER", "attack_sunder", "attack_sunder", "enemy_sunder", "enemy_sunder", 1},
    {"SOUL_LINK", "attack_soul_link", "attack_soul_link", "enemy_soul_link", "enemy_soul_link", 1},
    {"RECKLESSNESS", "attack_reckless", "recklessness", "enemy_reckless", "recklessness", 1},
    {"POISON", "hit_poison_apply", "attack_poison", "hit_poison_enemy_apply", "attack_poison", 0},
    {"BLEED", "hit_bleeding_apply", "attack_bleeding", "hit_bleeding_enemy_apply",
     "attack_bleeding", 0},
    {"ENGULFED", "hit_engulf_apply", "attack_engulfed", "hit_engulf_enemy_apply", "attack_engulfed",
     0},
    {"SUFFOCATE", "hit_suffocating_apply", "attack_suffocate", "hit_suffocating_enemy_apply",
     "attack_suffocate", 0},
    {"JUDGED", "hit_judged_apply", "attack_judged", "hit_judged_enemy_apply", "attack_judged", 0},
    {"DAMNED", "hit_damned_apply", "attack_damned", "hit_damned_enemy_apply", "attack_damned", 0},
};

const SkillLook* skillLook(std::string_view word) {
    for (const SkillLook& l : kSkills)
        if (l.word == word) return &l;
    return nullptr;
}

}  // namespace

Task<> specialPlayerSkill(std::string word) {
    Screen& s = sc();
    const SkillLook* l = skillLook(word);
    // Words without a row are passed over in silence.
    if (!l) co_return;
    if (word == "RAISE_SHIELD") {
        const std::string shield = DamageText::wornShieldImage();
        // The worn shield is put in before the animation starts; without one the animation keeps
        // the image it has.
        if (!shield.empty()) s.playerSkillAnim.remap("shield", shield);
    }
    s.playerSkillAnim.play(l->playerAnim);
    game::playSfx("audio/sfx/" + std::string(l->playerSound) + ".wav");
    // True for the last six rows, POISON to DAMNED. The next playerHit then plays no hit animation
    // of its own.
    const bool dot = std::string_view(l->playerAnim).ends_with("_apply");
    if (dot) st().showPlayerHit = false;
    co_await pause(l->wait);
}

Task<> specialMonsterSkill(std::string word) {
    Screen& s = sc();
    // A monster with no health left shows no skill.
    if (s.currentHealth <= 0) co_return;
    const SkillLook* l = skillLook(word);
    if (!l) co_return;
    if (!l->monsterSound.empty())
        game::playSfx("audio/sfx/" + std::string(l->monsterSound) + ".wav");
    // The position is asked for again at each skill, as it may differ from the one at build time.
    s.monsterSkillObj.setPos(game::getMonsterTextX(), game::getMonsterTextY());
    s.monsterSkillAnim.play(l->monsterAnim);
    co_await pause(l->wait);
}

Task<> playerHit(std::string text) {
    Screen& s = sc();
    const Utils::AttackInfo a = Utils::ToAttackInfo(text);
    // No animation for a hit that was absorbed whole, nor for the one after an "_apply" skill. The
    // flag is raised again below, so it holds back a single hit.
    if (st().showPlayerHit && !(a.damage == 0 && a.absorbed > 0)) {
        if (const auto e = element(a.damageType)) s.playerHitAnim.play("hit_" + *e);
    }
    st().showPlayerHit = true;
    // The attack goes along so that the player's absorbing buffs count down by what they soaked.
    if (s.built) buffSounds(refreshColumn(true, &a));
    co_return;
}

}  // namespace CombatMenu
