/*
 * Builds the player panel with its portrait, three bars and counters, and keeps what it shows in
 * step with the game's values. New assembles the parts and fills them through update; the HUD's
 * own panel also becomes the live one that ref returns and gets a per-frame task, while a loadout
 * header gets neither. update and onTick remember most of the values they last showed and touch
 * those texts, bars and animations just when a value differs. onTick handles the action points and
 * their countdown, and runs both every frame and at the end of update. Taps lead on to the
 * player's sheet, the currency popup or the action point offer.
 */
#include "flow/hud/PlayerInfo.h"

#include <algorithm>
#include <cmath>

#include "flow/hud/PlayerDetails.h"
#include "flow/hud/TowerSelect.h"
#include "market/Avatar.h"
#include "market/CurrencyPopup.h"
#include "native/GameHud.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GenericPopup.h"
#include "ui/ProgressBar.h"
#include "ui/ResourceHelper.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kAnims = "xml_bin/anim_menu_elements.bin";
// Across the 640 px band: the portrait at the left edge, the bars in the
// middle, the counters with their numbers against the right edge.
constexpr double kBarX = 10;
// The row distance for bars and counters alike: rows lie at -55, 0 and 55 around the band's
// middle.
constexpr double kBarGap = 55;
constexpr double kAvatarX = -235;
constexpr double kCounterX = 210;

// Weak, so the panel still goes when its root object does.
std::weak_ptr<PlayerInfo>& liveRef() {
    return eng::worldState<std::weak_ptr<PlayerInfo>>();
}

/// part / whole for a bar, 0 when the whole is missing or not above 0, so a
/// bad total shows an empty bar instead of a NaN.
double fraction(double part, double whole) {
    // Written as a negation so that a NaN total is caught too, since every comparison with NaN is
    // false.
    if (!(whole > 0) || !std::isfinite(whole) || !std::isfinite(part)) return 0;
    // Values outside the range stay on the bar: 150 of 100 gives 1, and -5 of 100 gives 0.
    return std::clamp(part / whole, 0.0, 1.0);
}

std::string plain(double n) {
    return Utils::TextValue(n).str();
}

eng::TextRaster addText(eng::GameObject on, const std::string& font, std::string_view text,
                        double scale, eng::TextFormat format, const std::string& layer,
                        double priority) {
    eng::TextRaster t = on.addTextRaster(font, text, scale, format);
    t.SetLayerByName(layer);
    t.SetPriority(priority);
    return t;
}

eng::Sprite addFrame(eng::GameObject on, const char* sheet, std::string_view frame,
                     const std::string& layer, double priority, double x, double y) {
    eng::Sprite s = on.addSpriteFrame(sheet, frame);
    s.SetLayerByName(layer);
    s.SetPriority(priority);
    s.setPos(x, y);
    return s;
}

}  // namespace

// The record can outlive its object while someone still holds a pointer, so a panel whose object
// is destroyed counts as none.
std::shared_ptr<PlayerInfo> PlayerInfo::ref() {
    auto p = liveRef().lock();
    return p && p->gameobject.alive() ? p : nullptr;
}

Task<std::shared_ptr<PlayerInfo>> PlayerInfo::New(eng::GameObject parent, Params params) {
    auto self = std::make_shared<PlayerInfo>();
    PlayerInfo& pi = *self;
    pi.isHeader = params.loadout;
    // All parts count down from this number, lower lying in front. The offsets used here go down
    // to 12, so a header takes 88 to 100 and the HUD's panel 38 to 50, and their parts do not mix.
    pi.priority = params.loadout ? 100 : 50;
    const double p = pi.priority;

    pi.gameobject = eng::GetGameWorld().createGameObject();
    pi.gameobject.setTag("PlayerInfo");
    if (parent) pi.gameobject.setParent(parent);
    // liveRef and the per-frame task hold the record weakly, so its root object has to keep it.
    g_KeepWithObject(pi.gameobject, self);
    pi.base = eng::GetGameWorld().createGameObject();
    pi.base.setParent(pi.gameobject);
    pi.band = addFrame(pi.base, kSheet, "hud_top", pi.layer, p, 0, 0);
    game::setTopHudHeight(pi.band.height());
    // Half the band's height down, which puts the band's top edge at the root: a band 200 high is
    // centred at 100 and covers 0 to 200.
    pi.base.setPos(0, pi.band.height() / 2);

    Avatar::Options portrait;
    portrait.noFrame = true;
    portrait.hideSkillButton = true;
    pi.avatar =
        Avatar::New(game::getPlayerAvatar().id, pi.layer, p - 5, pi.base, kAvatarX, 0, 1, portrait);

    // One step in front of the portrait, which sits at p - 5.
    pi.infoZone = Button::zone(pi.layer, p - 6, pi.base, kAvatarX, 0, 190, 200, false,
                               "PlayerInfoAvatarZone");
    PlayerInfo* raw = self.get();  // the zones' tasks end with the root, which keeps the record
    pi.infoZone->onTouchUp = [raw](bool) -> Task<> {
        // A frozen skill button also blocks the portrait, so the sheet does not open in that
        // state.
        if (raw->avatarSkillButton && raw->avatarSkillButton->frozen) co_return;
        PlayerDetails::Params sheet;
        sheet.loadout = raw->loadout;
        co_await PlayerDetails::New("MidPopUps", 10, raw->gameobject, sheet);
    };

    // Comes before update(), which may already change the skill button. It starts disabled, with
    // its cooldown hidden.
    if (!params.hideSkillButton) {
        pi.buildSkillButton();
        pi.disableSkillButton(true);
    }
    pi.buildBars();
    pi.buildCounters(game::inMission());
    pi.buildHitAnim();
    // The stash drawer: on the tower map (not a PVP floor) or in a fight.
    const bool onMap = game::inTower() && !game::inCombat() && !game::inPVP();
    // A header never gets the drawer, and a fight gets it in PVP as well, since the PVP test
    // belongs to the map case alone.
    if (!pi.isHeader && (onMap || game::inCombat())) pi.buildDrawer();

    pi.update();
    // A header is not the live panel and does not tick; it changes when its update() is called.
    if (!pi.isHeader) {
        liveRef() = self;
        pi.gameobject.addCoroutine(perFrame(self));
    }
    pi.onTick();
    // The wait comes last, so ref() already returns the HUD's panel, filled with values, while the
    // band image is loading.
    std::vector<eng::Drawable> band{pi.band};
    co_await g_WaitForResources(band);
    co_return self;
}

void PlayerInfo::buildBars() {
    const double p = priority;
    struct Spec {
        Bar* bar;
        double y;
        const char* fill;
        const char* icon;
        const char* tip;
    };
    // The rows from top to bottom. Each points at the member it fills, so one loop can build all
    // three bars.
    const Spec specs[] = {{&bar_xp, -kBarGap, "hud_bar_xp", "info_xp_02", "XP"},
                          {&bar_ap, 0, "hud_bar_ap", "info_ap", "ACTION_POINTS"},
                          {&bar_hp, kBarGap, "hud_bar_health", "info_health", "HEALTH"}};
    for (const Spec& s : specs) {
        Bar& b = *s.bar;
        b.progressBar = ProgressBar::New(kSheet, "", s.fill, layer, p - 6, base, kBarX, s.y);
        b.progressBar->setPercent(0);
        // The empty bar lies one step behind the fill at p - 6; the icon at p - 9 and the texts at
        // p - 10 and beyond lie in front of both.
        b.frame = addFrame(base, kSheet, "hud_bar_empty", layer, p - 5, kBarX, s.y);
        const double w = b.frame.width();
        // Centred on the bar's right end: with a bar 240 wide that is 10 + 120 = 130.
        b.icon = addFrame(base, kSheet, s.icon, layer, p - 9, kBarX + w / 2, s.y);
        b.toolTip = ToolTip::New(LOC(s.tip), p - 10, base, kBarX, s.y, w, b.frame.height(), layer,
                                 "Popups");
    }
    bar_hp.progressBar->playSounds = false;
    // The action point bar is left out because it has texts of its own, made below.
    for (Bar* b : {&bar_xp, &bar_hp}) {
        b->text =
            addText(base, game::getTextFont(), "", 0.75, eng::TextFormat::Center, layer, p - 10);
        b->text.setPos(kBarX, b == &bar_xp ? -kBarGap : kBarGap);
        b->text.setShrinkToFit(200);
    }

    // The count and time texts share an object so they move together.
    apPair = eng::GetGameWorld().createGameObject();
    apPair.setParent(base);
    apPair.setPos(kBarX, 0);
    // Ends at the pair's origin and grows to the left, while the time starts 15 to the right of
    // it, so a longer count never runs into the time.
    apCountText = addText(apPair, game::getTextFont(), "999/999", 0.75, eng::TextFormat::Right,
                          layer, p - 10);
    apCountText.setAnchor(1, 0.5);
    apTimeText =
        addText(apPair, game::getTextFont(), "00:00", 0.75, eng::TextFormat::Left, layer, p - 10);
    apTimeText.setAnchor(0, 0.5);
    apTimeText.setPos(15, 0);
    // Measured once from "00:00". onTick places the pair with this fixed width, so the countdown
    // does not shift it from second to second.
    timeTextWidth_ = apTimeText.width() * apTimeText.drawnScale();
    apFullText =
        addText(base, game::getTextFont(), "", 0.75, eng::TextFormat::Center, layer, p - 10);
    apFullText.setPos(kBarX, 0);
    apFullText.setShrinkToFit(190);
    PlayerInfo* raw = this;
    bar_ap.toolTip->zone->gameobject.setTag("PlayerInfoApZone");
    bar_ap.toolTip->onClick = [raw]() -> Task<> { co_await raw->apTapped(); };

    // A column 25 left of the bars, shared by the level and the AP label: with bars 240 wide it is
    // 10 - 120 - 25 = -135.
    const double left = kBarX - bar_xp.frame.width() / 2 - 25;
    levelText =
        addText(base, game::getWhiteTextFont(), "", 1, eng::TextFormat::Center, layer, p - 12);
    levelText.setPos(left, -kBarGap);
    levelText.setShrinkToFit(32);
    apLabel = addText(base, game::getWhiteTextFont(), Color::span(Color::ACTION_POINTS, "AP"), 0.75,
                      eng::TextFormat::Center, layer, p - 12);
    apLabel.setPos(left, 0);
}

void PlayerInfo::buildCounters(bool inMission) {
    const double p = priority;
    // Builds one counter row: the animation at 210, its number at 280, and a tap zone centred
    // between them at 245. The zone is 150 wide, so it runs from 170 to 320, the right edge of the
    // 640 px band.
    auto counter = [&](Counter& c, double y, eng::AEAnim anim, const std::string& tip,
                       ToolTip::Options o) {
        c.anim = anim;
        c.anim.SetLayerByName(layer);
        c.anim.SetPriority(p - 5);
        c.anim.setPos(kCounterX, y);
        c.text =
            addText(base, game::getTextFont(), "0", 0.9, eng::TextFormat::Center, layer, p - 7);
        c.text.setPos(kCounterX + 70, y);
        c.text.setShrinkToFit(80);
        c.toolTip = ToolTip::New(tip, p - 10, base, kCounterX + 35, y, 150, 60, layer, "Popups", o);
    };
    eng::AEAnim d = base.addAEAnim(kAnims);
    d.play("diamond_idle", true);
    ToolTip::Options wide;
    wide.bgWidth = 420;
    // The tip is left empty because update() writes it with the current shard count.
    counter(diamonds, -kBarGap, d, "", wide);
    diamonds.toolTip->zone->gameobject.setTag("PlayerInfoDiamondZone");
    diamonds.toolTip->onClick = []() -> Task<> {
        // Checked at the tap, so a panel built outside the tower also stops offering currency once
        // the player is inside.
        if (game::inTower()) co_return;
        CurrencyPopup::Options o;
        o.diamonds = true;
        co_await CurrencyPopup::New(o);
    };
    eng::AEAnim g = base.addAEAnim(kAnims);
    g.play("coin_idle", true);
    counter(gold, 0, g, LOC("MENU_GOLD"), {});
    // Outside a mission keys stays empty, and update() tests it before use.
    if (inMission) {
        keys.emplace();
        eng::AEAnim bag = base.addAEAnim("xml_bin/anim_token_bag.bin");
        bag.setScale(0.9);
        bag.play("empty");
        ToolTip::Options keyTip;
        keyTip.keys = true;
        keyTip.title = LOC("MENU_KEYS");
        counter(*keys, kBarGap, bag, "", keyTip);
        // Moves the bag from the p - 5 that counter() gave it to in front of the gold frame, which
        // takes that place.
        keys->anim.SetPriority(p - 8);
        addFrame(base, kSheet, "material_frame_gold", layer, p - 5, kCounterX, kBarGap);
        // Three digits, as update() writes them with "%03d".
        keys->text.changeText("000");
    }
}

void PlayerInfo::showTowerSelect(bool show) {
    // A selector whose object is already destroyed is forgotten first; otherwise it would count as
    // shown and a new one could not be opened.
    if (towerSelect && !towerSelect->gameobject.alive()) towerSelect.reset();
    if (show == bool(towerSelect)) return;
    if (show) {
        towerSelect = TowerSelect::New(gameobject, band.height() + 30);
    } else {
        // The member is emptied before hide() runs, so a call made during the hiding already sees
        // no selector.
        std::exchange(towerSelect, nullptr)->hide();
    }
}
void PlayerInfo::overwriteTowerLabelMenu(int missionType) {
    if (towerSelect && towerSelect->gameobject.alive())
        towerSelect->overwriteTowerLabelMenu(missionType);
}

double PlayerInfo::getHeight() const {
    return band.height() + 65;
}

// Brings the whole panel up to date and can be called at any time: repeated calls with unchanged
// values replay no counter animation.
void PlayerInfo::update() {
    if (!gameobject.alive()) return;
    const double level = game::getPlayerLevel();
    const bool levelChanged = level != oldLevelVal;
    if (levelChanged) {
        levelText.changeText(plain(level));
        oldLevelVal = level;
    }

    const double xp = game::getCurrentXp();
    // A new level also refreshes this part when the XP number is the same, because the total it is
    // measured against may differ.
    if (levelChanged || xp != oldXpVal) {
        oldXpVal = xp;
        if (game::playerIsMaxLevel()) {
            bar_xp.progressBar->setPercent(1);
            bar_xp.text.changeText(LOC("MAX_LEVEL"));
        } else {
            const double total = game::getTotalXp();
            bar_xp.progressBar->setPercent(fraction(xp, total));
            // With 300 of 1000 XP the bar stands at 0.3 and the text says 700. XP above the total
            // gives 0 rather than a negative number, and so does a total that is not finite.
            const double left = std::isfinite(total) ? std::max(0.0, total - xp) : 0;
            bar_xp.text.changeText(Utils::FormatNumber(left) + " " + LOC("XP_TO_NEXT_LEVEL"));
        }
    }

    // A value of 0 or more replaces the player's real health: the bar is full and the number
    // stands on both sides, so 500 reads as 500/500 in the number format. Below 0 means no
    // override.
    if (forceHp >= 0) {
        const std::string f = Utils::FormatNumber(forceHp);
        bar_hp.progressBar->setPercent(1);
        bar_hp.text.changeText(f + "/" + f);
    } else {
        const double hp = game::getCurrentPlayerHp(), total = game::getTotalPlayerHp();
        bar_hp.progressBar->setPercent(fraction(hp, total));
        bar_hp.text.changeText(Utils::FormatNumber(hp) + "/" + Utils::FormatNumber(total));
    }

    auto currency = [](Counter& c, double value, double& old, const char* collected,
                       const char* idle) {
        if (value == old) return;
        c.text.changeText(plain(value));
        // -1 marks a counter that has shown nothing yet. The first value, say 100, is written
        // without animation; a later 120 plays the collected animation and then returns to the
        // idle loop.
        if (old != -1) {
            c.anim.play(collected);
            c.anim.queue(idle, true);
        }
        old = value;
    };
    currency(diamonds, game::getDiamonds(), oldDiamondVal, "diamond_collected", "diamond_idle");
    if (keys && game::inTower()) {
        const double k = game::getNumOfKeys();
        if (k != oldKeyVal) {
            // Padded to three digits: 7 keys read 007.
            keys->text.changeText(Utils::FillText("%03d", {k}));
            if (oldKeyVal != -1) keys->anim.play("holding");
            oldKeyVal = k;
        }
    }
    currency(gold, game::getGold(), oldCoinVal, "coin_collected", "coin_idle");
    diamonds.toolTip->message = LOC("MENU_DIAMONDS") + "\n (" + plain(game::getShards()) + "/" +
                                plain(game::getConstant("SHARDS_PER_DIAMOND")) + " " +
                                LOC("MENU_SHARDS") + ")";

    // A forced hero of 0 or more wins over the player's own. Id 0 from either source becomes 1
    // before the comparison, so it does not look like a change on every call.
    int hero = forceAvatarId >= 0 ? forceAvatarId : game::getPlayerAvatar().id;
    if (hero == 0) hero = 1;
    const bool heroChanged = hero != lastAvatarId;
    if (heroChanged) {
        avatar->changeAvatar(hero);
        lastAvatarId = hero;
    }

    const int skill = forceAvatarSkillId >= 0 ? forceAvatarSkillId
                                              : game::getSkillID(game::Formulas_CombatMove_Avatar);
    // A new hero changes the button even when the skill id is the same. In PVP a skill of -1
    // leaves the button untouched.
    if ((heroChanged || skill != shownSkillId) &&
        !(game::inPVP() && game::getPVPAvatarSkill() == -1))
        changeSkillButton();

    // The only way a header's action points get refreshed, as it has no per-frame task.
    onTick();
}

// Runs every frame, so it compares each result with the one last shown before touching a bar, text
// or visibility.
void PlayerInfo::onTick() {
    if (!gameobject.alive()) return;
    const double ap = game::getActionPoints(), max = game::getMaxActionPoints();
    const double f = fraction(ap, max);
    // Decides which texts are used: 12 of 20 shows the count with the countdown, while 20 of 20 or
    // 25 of 20 shows the centred text without a time.
    const bool below = ap < max;
    const std::string count = plain(ap) + "/" + plain(max);
    if (lastApFraction != f) {
        bar_ap.progressBar->setPercent(f);
        lastApFraction = f;
    }
    // The side is compared as well as the count, because each side writes to a text object of its
    // own.
    if (lastApCount != count || lastApBelow != below) {
        (below ? apCountText : apFullText).changeText(count);
        lastApCount = count;
        // The count's width changes only with its text: the pair stays centred on the bar.
        apPair.setPos(kBarX + (apCountText.width() * apCountText.drawnScale() - timeTextWidth_) / 2,
                      0);
    }
    if (below) {
        const std::string time = Utils::FormatTime(game::getTimeUntilNextAp());
        if (lastApTime != time) {
            apTimeText.changeText(time);
            lastApTime = time;
        }
    }
    // Stays after the count test above, which needs the side shown before this call.
    if (lastApBelow != below) {
        apPair.setVisible(below);
        apFullText.setVisible(!below);
        lastApBelow = below;
    }
}

Task<> PlayerInfo::apTapped() {
    // No offer at or above the maximum, nor in the tower. The negated comparison also ends here if
    // either number is NaN.
    if (!(game::getActionPoints() < game::getMaxActionPoints()) || game::inTower()) co_return;
    GenericPopup::Params offer;
    offer.id = "MENU_AP_CONFIRMATION";
    offer.confirm = LOC("YES");
    offer.cancel = LOC("NO");
    auto popup =
        co_await GenericPopup::New(LOC("MENU_AP_CONFIRMATION"), "Popups", 5, gameobject, offer);
    // The popup may be missing or already gone, for instance when a notice with this id is open;
    // no callback is attached then.
    if (!popup || !popup->live()) co_return;
    // The popup hangs on the panel's root, so this position counts from there: half a screen
    // height down.
    popup->gameobject.setPos(0, sys::screenHeight() / 2);
    // A yes here buys nothing yet. It opens a second question, and the purchase is sent on the yes
    // to that one.
    popup->onConfirm = []() -> Task<> {
        GenericPopup::Params sure;
        sure.id = "CONFIRM_MESSAGE";
        sure.confirm = LOC("YES");
        sure.cancel = LOC("NO");
        auto confirm = co_await GenericPopup::New(LOC("CONFIRM_MESSAGE"), "Popups", 20, {}, sure);
        if (!confirm || !confirm->live()) co_return;
        confirm->onConfirm = []() -> Task<> {
            game::storeBuyItem("upgrade.action_points");
            co_return;
        };
    };
}

Task<> PlayerInfo::perFrame(std::weak_ptr<PlayerInfo> weak) {
    while (true) {
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
        // Locked after the wait and released at the end of each round, so the task holds no strong
        // pointer while it waits and cannot keep the panel's record alive.
        auto self = weak.lock();
        if (!self) co_return;
        self->onTick();
    }
}
