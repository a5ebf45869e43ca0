/*
 * Runs the arsenal screen: an item chooser with a stat panel below it, and a confirm bar for
 * taking items apart. One per-world State holds everything; show fills it and starts messageTask
 * on the root, which turns game messages into popups, refreshes and the end of a dismantle. Mode
 * changes between IDLE, RECYCLE and REINFORCE go through changeMode, whose lock is held until the
 * confirm bar has finished any slide it starts. Code that resumes from a wait calls state() again
 * instead of using its old reference. The stat bar reads the mode to decide what to show, so the
 * mode must be set before it is refreshed.
 */
#include "armory/ArsenalMenu.h"

#include <algorithm>
#include <cmath>

#include "armory/ItemInfoPopup.h"
#include "armory/ItemRecyclePopup.h"
#include "armory/ItemReinforcePopup.h"
#include "armory/ItemSelect.h"
#include "native/Game.h"
#include "native/GameHud.h"
#include "native/GameLoadouts.h"
#include "native/GameMissions.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace ArsenalMenu {

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kStatLayer = "TopHudStats";
constexpr const char* kPopupLayer = "MidPopUps";
/// The confirm bar's top when up, from the bottom edge.
constexpr double kConfirmBarTop = 100;

std::string number(double v) {
    return Utils::TextValue(v).str();
}

struct ConfirmBar {
    eng::GameObject gameobject;  // "confirmHud"
    std::shared_ptr<Button> cancel, confirm;
    // Flipped when a slide starts, not when it ends, so taps during the way down already count as
    // hidden.
    bool hidden = true;
};

struct State {
    std::string mode = "IDLE";
    // While set, changeMode returns at once; the request is dropped, not queued.
    bool modeLock = false;
    // Set when the recycle popup is confirmed and cleared by the equipment update that follows,
    // which tells that update apart from others.
    bool dismantling = false;
    // Set by hide and cleared only near the end of the next show.
    bool hiding = false;
    /// The HUD's bottom bar was sent away by RECYCLE and not brought back.
    bool bottomBarAway = false;
    eng::GameObject root, panel;
    // How far the panel travelled on its way in; hide moves it back by the same amount.
    double panelDrop = 0;
    std::shared_ptr<Button> recycleButton;
    ConfirmBar bar;
    std::shared_ptr<ItemInfoPopup::Record> currentPopup;
    std::shared_ptr<ItemRecyclePopup::Record> recyclePopup;
    std::shared_ptr<ItemReinforcePopup> reinforcePopup;
    std::shared_ptr<ItemSelect::Record> chooser;
    std::shared_ptr<StatBar> statBar;
};
State& state() {
    return eng::worldState<State>();
}

// The flag is recorded along with each command, so that show and hide can tell whether the bar
// still has to be brought back.
void bottomBar(bool show) {
    state().bottomBarAway = !show;
    game::sendMenuCommand("BOTTOM_HUD", show ? "show" : "hide");
}

void releaseLock() {
    state().modeLock = false;
}

/// Releases the mode lock when the slide ends; a bar gone first (the screen
/// left meanwhile) releases nothing, and the next `show` starts unlocked.
void releaseAfter(eng::Action slide, bool showBottomBar = false) {
    // No slide means the bar was already where it should be. The lock goes at once and the HUD's
    // bottom bar is left alone, even if the caller asked for it.
    if (!slide) {
        releaseLock();
        return;
    }
    ActionHelper::onObjActionComplete(state().bar.gameobject, slide, [showBottomBar]() -> Task<> {
        // Only now that the confirm bar is out of the way, as both use the same strip of the
        // screen.
        if (showBottomBar) bottomBar(true);
        releaseLock();
        co_return;
    });
}

// The confirm bar: on the popup stack while up, so the back key cancels.
eng::Action showBar() {
    ConfirmBar& b = state().bar;
    // The moves are relative, so a second raise would lift the bar another 100. The empty action
    // returned here tells the caller there is nothing to wait for.
    if (!b.hidden || !b.gameobject.alive()) return {};
    // The callback holds a bare pointer to the cancel button, so the registration has to end
    // before the bar's buttons are released; hideBar and hide both see to that.
    g_RegisterPopup(b.gameobject, [cancel = b.cancel.get()]() -> Task<> {
        co_await eng::call(cancel->onTouchUp, false);
    });
    b.hidden = false;
    eng::Action a =
        b.gameobject.movePosition(0, -100, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    a.start();
    return a;
}
eng::Action hideBar() {
    ConfirmBar& b = state().bar;
    // The same guard as in showBar, for the way down: the bar can't be lowered twice.
    if (b.hidden || !b.gameobject.alive()) return {};
    g_UnregisterPopup(b.gameobject);
    b.hidden = true;
    eng::Action a =
        b.gameobject.movePosition(0, 100, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    a.start();
    return a;
}

void setRecycleFrames(bool lit) {
    auto& b = state().recycleButton;
    if (!b) return;
    // In RECYCLE the button at rest wears its pressed frame, so it looks held down for the whole
    // mode.
    b->upSprite.setSpriteName(lit ? "btn_recycle_over" : "btn_recycle");
    b->downSprite.setSpriteName("btn_recycle_over");
}

void buildConfirmBar() {
    State& s = state();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    s.bar = {};
    s.bar.gameobject = eng::GetGameWorld().createGameObject();
    s.bar.gameobject.setTag("confirmHud");
    // The centre starts 50 below the bottom edge and showBar lifts it by 100: on a screen 1000
    // high it goes from 1050 to 950.
    s.bar.gameobject.setPos(sw / 2, sh + 50);
    auto cancel =
        Button::New(kSheet, "btn_corner", "btn_corner_over", "TopHud", 25, s.bar.gameobject, -245);
    cancel->addOverlaySprite(kSheet, "btn_corner_frame");
    cancel->setText(LOC("MENU_CANCEL"), game::getTextFont());
    cancel->onTouchUp = [](bool) -> Task<> {
        if (state().bar.hidden) co_return;
        // The marks are dropped first, so the refresh after the mode change reads figures without
        // them.
        game::abortDismantle();
        co_await changeMode("IDLE");
        refresh();
        game::tutorialSignal("ARSENAL_RECYCLE_OFF");
    };
    auto confirm = Button::New(kSheet, "btn_corner_selected", "btn_corner_selected_over", "TopHud",
                               25, s.bar.gameobject, 245, 0, true);
    confirm->addOverlaySprite(kSheet, "btn_corner_frame", {}, 1, 0, 0, true);
    confirm->setText(LOC("MENU_CONFIRM"), game::getTextFont());
    confirm->setTag("ARSENAL_MENU_CONFIRM");
    confirm->onTouchUp = [](bool) -> Task<> {
        // Both checks are needed: a reinforce popup opened from RECYCLE leaves the bar up while
        // the mode is REINFORCE.
        if (state().bar.hidden || state().mode != "RECYCLE") co_return;
        showRecyclePopup();
        co_return;
    };
    s.bar.cancel = cancel;
    s.bar.confirm = confirm;
}

void buildPanel() {
    State& s = state();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    s.panel = w.createGameObject();
    s.panel.setTag("ArmoryHudBottom");
    eng::Sprite frame = s.panel.addSpriteFrame(kSheet, "armory_hud_inventory");
    frame.setScale(game::menuScale());
    frame.SetLayerByName(kStatLayer);
    frame.SetPriority(48);
    const double pw = frame.width() * game::menuScale(), ph = frame.height() * game::menuScale();
    // On the HUD's bottom bar, whose place the confirm bar takes in
    // RECYCLE: never lower than the confirm bar's top, which would lie
    // under the panel's touch zone.
    const double above = std::max(game::getBottomHudHeight(), kConfirmBarTop);
    s.panel.setPos(sw / 2, sh - above - ph / 2);
    // Taps on the panel never reach the list behind it.
    Button::zone(kStatLayer, 50, s.panel, 0, 0, pw, ph, false, "ArmoryHudBottomZone");
    eng::Sprite fade = s.panel.addSprite("gfx/gradient");
    fade.setFlipY(true);
    // Anchored by its lower edge, so the gradient stands on the panel's top edge and reaches
    // upwards.
    fade.setAnchor(0.5, 1);
    fade.setPos(0, -ph / 2);
    fade.SetLayerByName(kStatLayer);
    fade.SetPriority(49);

    auto recycle =
        Button::New(kSheet, "btn_recycle", "btn_recycle_over", kStatLayer, 49, s.panel, 0, 30);
    recycle->addOverlaySprite(kSheet, "btn_recycle_icon");
    recycle->setTag("BUTTON_RECYCLE");
    recycle->onTouchDown = []() -> Task<> {
        game::playSfx(state().mode == "RECYCLE" ? "audio/sfx/menu_click_01.wav"
                                                : "audio/sfx/menu_click_03.wav");
        co_return;
    };
    recycle->onTouchUp = [](bool) -> Task<> {
        State& st = state();
        if (st.hiding || st.modeLock || ItemSelect::hiding()) co_return;
        // In RECYCLE a tap only clicks; the way back is the confirm bar's cancel button.
        if (st.mode != "IDLE") co_return;
        co_await changeMode("RECYCLE");
        game::tutorialSignal("ARSENAL_RECYCLE_ON");
    };
    s.recycleButton = recycle;

    auto bar = std::make_shared<StatBar>();
    struct Def {
        const char* key;
        const char* icon;
        const char* tip;
        int column, row;
    };
    // The keys are fixed names: StatBar::refresh looks up all five and uses the results unchecked,
    // so removing or renaming a row here breaks it.
    static const Def kDefs[] = {{"str", "icon_strength", "STAT_STRENGTH", 0, 0},
                                {"con", "material_constitution", "STAT_CONSTITUTION", 1, 0},
                                {"dex", "icon_dexterity", "STAT_DEXTERITY", 2, 0},
                                {"loot", "loot", "EQUIP_POINTS", 3, 0},
                                {"dust", "material_dust", "DUST", 0, 1}};
    for (const Def& d : kDefs) {
        StatBar::Stat st;
        st.holder = w.createGameObject();
        st.holder.setTag(std::string("ArsenalStat_") + d.key);
        st.holder.setParent(s.panel);
        // The first row comes out at x -237, -77, 83 and 243 with y -30; dust stands under the
        // first stat at y 30.
        st.holder.setPos(-237 + 160 * d.column, -30 + 60 * d.row);
        if (std::string_view(d.key) == "loot") {
            st.suffix = "/" + number(game::getMaxLootPoints());
            st.value = 0.0;
        }
        const std::string first = std::string_view(d.key) == "loot" ? "0" + st.suffix : "0";
        st.drawing =
            PlayerStat::New(st.holder, kStatLayer, 50, d.icon, first, 0, 0, LOC(d.tip), {});
        bar->stats.emplace_back(d.key, std::move(st));
    }
    s.statBar = bar;
    bar->refresh();

    // In from below the screen; not waited for.
    s.panelDrop = ph + 30 + above;
    s.panel.setPos(s.panel.x(), s.panel.y() + s.panelDrop);
    s.panel.movePosition(0, -s.panelDrop, 0.7 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
}

Task<> messageTask() {
    eng::WaitRequest req;
    for (eng::MsgType t : {eng::MsgType::ItemSelected, eng::MsgType::OpenReinforcePopup,
                           eng::MsgType::EquipmentUpdate, eng::MsgType::StartDismantle})
        req.add(game::receiver(), t);
    // Messages are handled one after another: a handler that is awaited holds the loop until it
    // returns.
    while (true) {
        const eng::Message m = co_await eng::waitFor(req);
        State& s = state();
        switch (m.type) {
            case eng::MsgType::ItemSelected:
                if (s.mode == "IDLE") {
                    showItemPopup(game::Item(int(m.number("id", -1))));
                } else if (s.mode == "RECYCLE") {
                    // A tap in RECYCLE changes what is marked, so the confirm button and the dust
                    // figure have to follow.
                    refresh();
                }
                break;
            case eng::MsgType::OpenReinforcePopup:
                co_await showReinforcePopup(game::Item(int(m.number("id", -1))));
                break;
            case eng::MsgType::EquipmentUpdate:
                eng::debugLog("equipment update " + s.mode);
                // Other equipment updates leave the mode as it is. After a dismantle the confirm
                // bar is already down, so changeMode does not bring the HUD's bottom bar back, and
                // that is done here.
                if (s.dismantling) {
                    s.dismantling = false;
                    co_await changeMode("IDLE");
                    bottomBar(true);
                    eng::debugLog("Finished Dismantling");
                }
                break;
            case eng::MsgType::StartDismantle:
                // Only the bar goes down now; the mode stays RECYCLE until the equipment update
                // arrives.
                releaseAfter(hideBar());
                break;
            default:
                break;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- stat bar

std::vector<eng::Drawable> StatBar::Stat::drawables() const {
    std::vector<eng::Drawable> d;
    for (eng::Drawable x : {eng::Drawable(drawing->frame), eng::Drawable(drawing->icon),
                            eng::Drawable(drawing->title), eng::Drawable(drawing->text)}) {
        // Parts that do not exist are left out, so callers can set a layer on every result without
        // checking.
        if (x.alive()) d.push_back(x);
    }
    return d;
}

StatBar::Stat* StatBar::stat(std::string_view key) {
    for (auto& [k, s] : stats) {
        // Points into the list itself, so changes made through it stick; an unknown key gives
        // null.
        if (k == key) return &s;
    }
    return nullptr;
}
const StatBar::Stat* StatBar::stat(std::string_view key) const {
    // The other overload only searches, so casting const away here modifies nothing.
    return const_cast<StatBar*>(this)->stat(key);
}

std::string StatBar::shown(std::string_view key) const {
    const Stat* s = stat(key);
    return s ? s->drawing->text.plainText() : std::string();
}

void StatBar::changeStat(Stat& s, std::string_view key, std::variant<double, std::string> value,
                         bool always) {
    // An equal value leaves the drawing untouched, whatever text or colour it has, unless the
    // caller insists.
    if (value == s.value && !always) return;
    s.value = std::move(value);
    if (key == "loot") s.suffix = "/" + number(game::getMaxLootPoints());
    const std::string text = std::holds_alternative<double>(s.value)
                                 ? number(std::get<double>(s.value))
                                 : std::get<std::string>(s.value);
    // The stored value never includes the suffix: 40 points with a limit of 60 are kept as 40 and
    // shown as "40/60".
    s.drawing->changeText(text + s.suffix);
}

void StatBar::refresh() {
    for (auto& [k, s] : stats) game::resetTextColor(s.drawing->text);
    const game::PlayerStatsRecord p = game::getPlayerStats();
    changeStat(*stat("str"), "str", p.str);
    changeStat(*stat("con"), "con", p.con);
    changeStat(*stat("dex"), "dex", p.dex);
    changeStat(*stat("loot"), "loot", game::getLootPoints());
    const State& st = state();
    std::variant<double, std::string> dust;
    if (st.mode == "RECYCLE") {
        // Stored as coloured text, not a number, so previewStat leaves it alone.
        dust = Color::span(Color::STAT_INCREASE, number(game::getDust(true)));
    } else if (st.mode == "REINFORCE") {
        if (st.reinforcePopup) {
            // What would be left after paying. With 30 owned and a cost of 50 the difference is
            // -20, shown as 20 in the decrease colour without a minus sign.
            const double d = game::getDust(false) - st.reinforcePopup->dustData.amount;
            dust = d < 0 ? std::variant<double, std::string>(
                               Color::span(Color::STAT_DECREASE, number(-d)))
                         : std::variant<double, std::string>(d);
        } else {
            // The mode is already REINFORCE but no popup is there to give a cost, so the figure is
            // blank.
            dust = std::string();
        }
    } else {
        dust = game::getDust(false);
    }
    // Always written: the reinforce popup's figures replace its text
    // without changing its value.
    changeStat(*stat("dust"), "dust", dust, true);
}

void StatBar::changeMode(std::string_view mode) {
    // Absolute fades: modes changed in a row never drift the stats' alpha.
    const double to = mode == "IDLE" ? 1.0 : 0.3;
    // Dust is not in this list and keeps its full alpha, since the other modes change its figure.
    for (const char* k : {"str", "con", "dex", "loot"}) {
        stat(k)->holder.moveAlpha(to, 0.5, sys::Quadratic_EASEOUT).start();
    }
}

void StatBar::changeStatLayer(std::string_view layer, bool ignore) {
    // Each mode lifts the stats its popup is about: IDLE all but dust, REINFORCE dust alone. With
    // ignore set, both move all five. In RECYCLE nothing moves, even with ignore.
    const std::string mode = state().mode;
    for (auto& [k, s] : stats) {
        const bool dust = k == "dust";
        bool move = false;
        if (mode == "IDLE") move = !dust || ignore;
        if (mode == "REINFORCE") move = dust || ignore;
        if (!move) continue;
        for (eng::Drawable d : s.drawables()) d.SetLayerByName(layer);
    }
}

void StatBar::previewStat(std::string_view key, double delta) {
    Stat* s = stat(key);
    if (!s || !std::holds_alternative<double>(s->value)) return;
    const double value = std::get<double>(s->value);
    std::string_view colour = Color::DEFAULT;
    if (key == "loot") {
        // For loot only the limit counts as bad. With a limit of 60, going from 58 to 62 takes the
        // decrease colour, while any other change, even a drop, takes the increase colour.
        if (value + delta > game::getMaxLootPoints()) {
            colour = Color::STAT_DECREASE;
        } else if (delta != 0) {
            colour = Color::STAT_INCREASE;
        }
    } else if (delta > 0) {
        colour = Color::STAT_INCREASE;
    } else if (delta < 0) {
        colour = Color::STAT_DECREASE;
    }
    game::resetTextColor(s->drawing->text);
    s->drawing->changeText(Color::span(colour, number(value + delta) + s->suffix));
    // The previewed figure is stored as the value, so a later refresh sees a difference and writes
    // the real one. A strength of 40 previewed at 45 goes back to 40 that way.
    s->value = value + delta;
}

void StatBar::resetStatColor(std::string_view key) {
    Stat* s = stat(key);
    if (!s) return;
    game::resetTextColor(s->drawing->text);
    const std::string text = std::holds_alternative<double>(s->value)
                                 ? number(std::get<double>(s->value))
                                 : std::get<std::string>(s->value);
    // Written again from the stored value, which drops a colour span that a preview had put around
    // the text.
    s->drawing->changeText(text + s->suffix);
}

void StatBar::updateStat(std::string_view key, std::string_view text) {
    Stat* s = stat(key);
    if (!s) return;
    resetStatColor(key);
    // Changes only what is drawn; the stored value keeps its old figure.
    s->drawing->changeText(text);
}

StatBar* ref() {
    // Null until the first show. The bar is not cleared by hide, so a pointer alone does not mean
    // the panel exists; refresh and changeMode check the panel too.
    return state().statBar.get();
}

// ---------------------------------------------------------------- screen

std::string mode() {
    return state().mode;
}
bool dismantling() {
    return state().dismantling;
}
bool hiding() {
    return state().hiding;
}
bool itemPopupOpen() {
    return state().currentPopup != nullptr;
}

Task<> show() {
    State& s = state();
    // Whatever the last visit left (left during a mode change, or in
    // RECYCLE): unlocked, IDLE, and the HUD's bottom bar back.
    s.mode = "IDLE";
    s.modeLock = false;
    s.dismantling = false;
    s.currentPopup.reset();
    s.recyclePopup.reset();
    s.reinforcePopup.reset();
    if (s.bottomBarAway) bottomBar(true);
    const double sw = sys::screenWidth();
    s.root = eng::GetGameWorld().createGameObject();
    s.root.setTag("ArsenalMenu");
    s.root.setPos(sw / 2, 0);
    buildPanel();

    ItemSelect::changeMode("IDLE");
    ItemSelect::Options o;
    o.showFuseEffect = true;
    o.itemCount = true;
    o.showLastItem = true;
    auto chooser = co_await ItemSelect::show(state().root, 50, false, o);
    State& st = state();
    st.chooser = chooser;
    ItemSelect::onChange = []() -> Task<> {
        refresh();
        co_return;
    };
    buildConfirmBar();
    game::tutorialSignal("ARSENAL_START");
    // On a later visit the flag has stayed set since the last hide, so the recycle button did
    // nothing while the chooser was being built.
    st.hiding = false;
    // Started last, once the chooser and the confirm bar that its handlers use are in place.
    st.root.addCoroutine(messageTask());
}

Task<> hide() {
    State& s = state();
    if (!s.root.alive() || s.hiding) co_return;
    // The pointer is emptied before the popup is told to hide, so its onClose no longer finds
    // itself in the state and does not switch the mode back.
    if (auto r = std::exchange(s.reinforcePopup, nullptr)) r->hide();
    if (ItemRecyclePopup::isOpen()) eng::RunIndyCoroutine(ItemRecyclePopup::hide());
    s.recyclePopup.reset();
    if (s.currentPopup) {
        co_await ItemInfoPopup::hide();
        state().currentPopup.reset();
    }
    state().hiding = true;
    // Left in RECYCLE, or while turning to it: the chooser's mode is the
    // module's, and the hub and the loadouts expect the HUD's bottom bar.
    ItemSelect::changeMode("IDLE");
    if (state().bottomBarAway) bottomBar(true);
    // The list is waited for; the rest of the chooser then leaves while the panel slides down.
    co_await ItemSelect::hideList();
    eng::RunIndyCoroutine(ItemSelect::hide(false));
    State& st = state();
    st.chooser.reset();
    eng::Action out =
        st.panel.movePosition(0, st.panelDrop, 0.7 * gTransitionSpeed, sys::Quadratic_EASEIN);
    out.start();
    co_await ActionHelper::waitForAction(out);
    State& after = state();
    // Before the bar is cleared below, since the registered callback points at its cancel button.
    g_UnregisterPopup(after.bar.gameobject);
    eng::World w = eng::GetGameWorld();
    w.destroyGameObject(after.root);
    w.destroyGameObject(after.panel);
    w.destroyGameObject(after.bar.gameobject);
    // Emptied handles make the later alive checks fail, so callbacks that arrive late find no
    // screen.
    after.root = after.panel = {};
    after.bar = {};
    after.recycleButton.reset();
    after.mode = "IDLE";
}

void refresh() {
    updateButtons();
    if (state().statBar && state().panel.alive()) state().statBar->refresh();
}

void updateButtons() {
    State& s = state();
    // Outside RECYCLE the button keeps its state; changeMode calls this again on the way in.
    if (s.mode != "RECYCLE" || !s.bar.confirm) return;
    Button& b = *s.bar.confirm;
    const int n = game::numItemsToDismantle();
    // Acts only when the state has to flip: the first marked item turns the button white and live,
    // and unmarking the last turns it grey and dead.
    if (!b.enabled && n > 0) {
        b.enable();
        b.setColour(game::GetColour(game::COLOUR_WHITE));
    } else if (b.enabled && n == 0) {
        b.disable();
        b.setColour(game::GetColour(game::COLOUR_GREY));
    }
}

Task<> changeMode(std::string mode) {
    State& s = state();
    eng::debugLog(std::string("modeLock status: ") + (s.modeLock ? "true" : "false"));
    if (s.modeLock) co_return;
    s.modeLock = true;
    setRecycleFrames(false);
    const std::string previous = s.mode;
    s.mode = mode;
    ItemSelect::changeMode(mode);
    if (mode == "IDLE") {
        if (s.chooser) s.chooser->enableAllTouch();
        if (previous == "RECYCLE") {
            // The bar already down (after a dismantle): the caller brings
            // the HUD's bar back.
            eng::Action a = hideBar();
            // The lock is kept until the bar is down, so RECYCLE can't be entered again during the
            // slide.
            if (a) {
                releaseAfter(a, true);
            } else {
                releaseLock();
            }
        } else {
            releaseLock();
        }
        refresh();
    } else if (mode == "RECYCLE") {
        setRecycleFrames(true);
        if (s.chooser) s.chooser->disableAllTouch();
        bottomBar(false);
        // Half a second between sending the HUD's bottom bar away and raising the confirm bar in
        // its place.
        co_await ActionHelper::wait(s.root, 0.5);
        // The screen may have been left during the wait; the bar must not come up then, and the
        // lock must not stay behind.
        if (state().hiding || !state().root.alive()) {
            releaseLock();
            co_return;
        }
        // Coming back from REINFORCE the bar is still up, so showBar gives no slide and the lock
        // goes at once.
        releaseAfter(showBar());
        refresh();
    } else {
        // REINFORCE moves no bar, so there is nothing to wait for.
        releaseLock();
    }
    if (StatBar* bar = ref(); bar && state().panel.alive()) bar->changeMode(mode);
    updateButtons();
    game::tutorialSignal("ARSENAL_CHANGE_MODE");
}

void showItemPopup(game::Item item) {
    State& s = state();
    // One popup at a time: a further selection is ignored until onClose has cleared the pointer.
    if (s.currentPopup || item.isNull() || s.hiding) return;
    const game::PlayerStatsRecord was = game::getPlayerStats();
    const game::PlayerStatsRecord with = game::getItemSetStats(item);
    ItemInfoPopup::Options o;
    o.reinforce = true;
    o.maxSize = 85;
    o.parent = s.root;
    s.currentPopup = ItemInfoPopup::New(item, kPopupLayer, 50, o);
    // The previews give way to the real values as the popup starts closing.
    ItemInfoPopup::onStartClose = []() -> Task<> {
        refresh();
        co_return;
    };
    ItemInfoPopup::onClose = []() -> Task<> {
        State& st = state();
        if (st.mode == "IDLE" && st.statBar && st.panel.alive())
            st.statBar->changeStatLayer(kStatLayer, true);
        // In every mode, or the next tap would open nothing.
        st.currentPopup.reset();
        co_return;
    };
    StatBar& bar = *s.statBar;
    bar.changeStatLayer(kPopupLayer);
    bar.previewStat("str", with.str - was.str);
    bar.previewStat("con", with.con - was.con);
    bar.previewStat("dex", with.dex - was.dex);
    const game::Item worn = game::getItemInSlot(item.getSlot());
    // Compared with what the slot holds now: an item of 12 points replacing one of 8 previews +4,
    // and in an empty slot the full 12.
    bar.previewStat("loot", item.getLootPoints() - (worn.isNull() ? 0 : worn.getLootPoints()));
}

void showRecyclePopup() {
    State& s = state();
    auto popup = ItemRecyclePopup::New({}, kPopupLayer, 50, s.root);
    if (!popup) return;
    s.recyclePopup = popup;
    popup->onConfirm = []() -> Task<> {
        // Only marks the dismantle as under way; messageTask leaves the mode once the equipment
        // has changed.
        state().dismantling = true;
        co_return;
    };
    popup->onClose = []() -> Task<> {
        state().recyclePopup.reset();
        co_return;
    };
}

Task<> showReinforcePopup(game::Item item) {
    State& s = state();
    if (s.reinforcePopup || s.hiding) co_return;
    auto popup = ItemReinforcePopup::New(item, kPopupLayer, 50, s.root);
    if (!popup) co_return;
    s.reinforcePopup = popup;
    // Its close returns to the mode it was opened from: in RECYCLE the marks
    // and the confirm bar are still there.
    const std::string from = s.mode == "RECYCLE" ? "RECYCLE" : "IDLE";
    co_await changeMode("REINFORCE");
    // Comes after the mode change because the stat bar reads the mode: in REINFORCE this lifts
    // dust alone above the screen.
    if (StatBar* bar = ref()) bar->changeStatLayer(kPopupLayer);
    // The popup owns this callback, so a shared pointer in it would keep the popup alive for good.
    ItemReinforcePopup* raw = popup.get();
    popup->onUpdate = [raw](std::optional<double> amount) -> Task<> {
        StatBar* bar = ref();
        if (!bar || !state().panel.alive()) co_return;
        const double owned = game::getDust(false);
        // While the popup animates the cost is left out and the owned amount is shown as it
        // stands.
        const double shown = raw->isAnimating ? owned : owned - amount.value_or(0);
        const std::string text = shown < 0 ? Color::span(Color::STAT_DECREASE, number(-shown))
                                           : Color::span(Color::DEFAULT, number(shown));
        bar->updateStat("dust", text);
    };
    popup->refresh();
    std::weak_ptr<ItemReinforcePopup> weak = popup;
    popup->onClose = [weak, from]() -> Task<> {
        State& st = state();
        auto p = weak.lock();
        // False when hide has already taken the popup out of the state.
        const bool ours = p && st.reinforcePopup == p;
        if (ours) st.reinforcePopup.reset();
        // The screen is going or gone: nothing of it to bring back, and no
        // list to build for a chooser that is leaving.
        if (!ours || st.hiding || !st.root.alive()) co_return;
        // A lock still held would make the changeMode below return without doing anything.
        releaseLock();
        // Moved back while still in REINFORCE, which moves every stat.
        if (StatBar* bar = ref()) bar->changeStatLayer(kStatLayer, true);
        co_await changeMode(from);
        // Returning to RECYCLE waits half a second, in which the screen may have been left.
        if (state().hiding || !state().root.alive()) co_return;
        if (p->requireRefresh) {
            eng::RunIndyCoroutine(ItemSelect::refresh());
            refresh();
        }
        game::tutorialSignal("ITEM_REINFORCE_CLOSE");
    };
}

}  // namespace ArsenalMenu
