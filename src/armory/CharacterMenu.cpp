/*
 * Runs the loadout screen: one page per loadout in a snapping swiper, with a loop that turns
 * native messages into choosers and popups. When a scroll stops, the page under the swiper becomes
 * the current one and is marked as changed; it is equipped shortly after, or earlier if the player
 * taps a slot, item or skill. Pressing Enter freezes the screen and requests the mission or the
 * friend fight. The state lives in world-state structs, not in the coroutines, so after a wait a
 * coroutine has to check its own root object before it touches them.
 */
#include "armory/CharacterMenu.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "armory/CharacterPage.h"
#include "armory/ItemInfoPopup.h"
#include "armory/ItemSelect.h"
#include "armory/SkillInfoPopup.h"
#include "armory/SkillSelect.h"
#include "flow/hud/PlayerInfo.h"
#include "native/Game.h"
#include "native/GameTower.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"

namespace CharacterMenu {

using eng::GameObject;
using eng::Task;

namespace {
constexpr double P = 50;
constexpr const char* kLayer = "TopHud";
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kAdPlacement = "dungeon_enter_exit";
// How far the bottom bar is moved off its place: `show` starts it at y 300 and slides it to 0,
// `hide` moves it back by the same amount.
constexpr double kBarDrop = 300;

// One visit. `show` replaces it as a whole; `hide` destroys the objects but leaves the struct, so
// its handles can be dead while the pages and `ref` are still readable.
struct Screen {
    Ref ref;
    GameObject root, pageLayer, pane, dotObj, btnObj, bottom;
    eng::SwipeObject swiper;
    std::vector<eng::Sprite> dots;
    // Screen-wide zone, disabled until Enter is pressed.
    std::shared_ptr<Button> blocker;
    bool shown = false;
    /// From the moment it is asked for until it is closed.
    bool itemChooser = false;
    // Set when a popup is opened here and cleared by `hide` or the next `show`, not when the
    // player closes the popup.
    bool itemPopup = false;
};

/// Outlives each visit: the pages freeze once Enter is pressed; equipment
/// updates count only after a chooser has been opened since the last snap.
struct Flags {
    // Set by `pressEnter`, cleared by `show`.
    bool disableStatRefresh = false;
    bool canUpdateEquipment = false;
};

Screen& screen() {
    return eng::worldState<Screen>();
}

/// The attack-slot side of a visit: the skill chooser, open from its
/// opening on, and the attack slot tapped last, which its skills fill.
struct SkillChoice {
    bool chooserOpen = false;
    int attackSlot = 0;
};
SkillChoice& skillChoice() {
    return eng::worldState<SkillChoice>();
}
Flags& flags() {
    return eng::worldState<Flags>();
}

// Pages lie 50 further apart than the screen is wide. Positions, snap size, scroll size and start
// offset must all use this value: on a screen 640 wide, page 2 sits at 1380 and is in view at
// offset -1380.
double pageWidth() {
    return sys::screenWidth() + 50;
}

// Null outside the range, so callers may ask for the neighbours of the first and last page.
std::shared_ptr<CharacterPage> pageAt(const Ref& r, int i) {
    if (i < 0 || i >= int(r.pages.size())) return nullptr;
    return r.pages[std::size_t(i)];
}

// Turning on is refused without pages or once Enter has been pressed; turning off goes through
// regardless. Without navigation there is no button and nothing happens.
void enableEnter(bool on) {
    auto& b = screen().ref.enter_button;
    if (!b) return;
    if (on && !screen().ref.pages.empty() && !flags().disableStatRefresh) {
        b->enable();
    } else if (!on) {
        b->disable();
    }
}

Task<> pressEnter() {
    auto page = CharacterPage::ref();
    // An invalid loadout only brings up a message; nothing is frozen yet, so the player can fix it
    // and press again.
    if (!page || !page->loadout.isValid()) {
        game::sendMenuCommand("POPUP", LOC("INVALID_LOADOUT"));
        co_return;
    }
    if (game::adEnabled(kAdPlacement)) {
        const std::string param = game::adParam(kAdPlacement);
        if (game::isAdLoaded(kAdPlacement, param)) {
            eng::debugLog("ad is already loaded: " + game::adName(kAdPlacement));
        } else {
            game::loadAd(kAdPlacement);
        }
    } else {
        eng::debugLog(std::string("ad placement is disabled: ") + kAdPlacement);
    }
    // From here on equipment updates are ignored and a scroll that is just ending can neither
    // equip another page nor bring Enter back.
    flags().disableStatRefresh = true;
    if (game::challengingFriend()) {
        game::sendMenuCommand("TRANSITION", "from_start_to_combat");
    } else {
        game::requestMissionData();
    }
    enableEnter(false);
    if (screen().blocker) screen().blocker->enable();
}

/// The 0.1 s after a scroll stopped: the new page is equipped and Enter
/// comes back, unless Enter was pressed meanwhile or the screen has gone.
Task<> afterScroll(GameObject root, bool changed) {
    co_await ActionHelper::wait(root, 0.1);
    // The root is tested first: after a new `show`, `screen()` describes another visit, which this
    // coroutine must not touch.
    if (!root.alive() || flags().disableStatRefresh) co_return;
    // Does nothing if a tap during the 0.1 s has already equipped the page, because `pageChanged`
    // is clear by then.
    if (changed) screen().ref.equipLoadout();
    if (screen().ref.showNav) enableEnter(true);
}

Task<> swiperEvents(eng::SwipeObject swiper, GameObject root) {
    while (swiper.alive()) {
        eng::Message m = co_await eng::waitFor(swiper.receiver(), eng::MsgType::GameObjectEvent);
        const std::string event = m.text("event_");
        Ref& r = screen().ref;
        if (event == "EndScroll") {
            const bool changed = r.updatePages();
            // Bound to the root: a screen gone by then has nothing to do.
            root.addCoroutine(afterScroll(root, changed));
        } else if (event == "StartScroll") {
            // Enter is off while the pages move, so it can't be pressed for a page that is about
            // to change. With a single page it stays on.
            if (r.showNav && r.pages.size() > 1) enableEnter(false);
        } else if (event == "Snap") {
            // Coming to rest on a page ends the effect of the last chooser: updates are ignored
            // until another is opened. The avatar is set for display but not sent on with
            // `updateAvatar`.
            flags().canUpdateEquipment = false;
            applyAvatar(false);
        }
    }
}

// Handles one message at a time: a branch that awaits a chooser or a page refresh holds up the
// following ones until it is done.
Task<> messages(GameObject root) {
    eng::WaitRequest req;
    req.add(game::receiver(), eng::MsgType::SlotSelected)
        .add(game::receiver(), eng::MsgType::ItemSelected)
        .add(game::receiver(), eng::MsgType::AttackSlotSelected)
        .add(game::receiver(), eng::MsgType::SkillSelected)
        .add(game::receiver(), eng::MsgType::EquipmentUpdate)
        .add(game::receiver(), eng::MsgType::Menu)
        .add(game::engineReceiver(), eng::MsgType::Update);
    while (root.alive()) {
        eng::Message m = co_await eng::waitFor(req);
        Ref& r = screen().ref;
        switch (m.type) {
            case eng::MsgType::SlotSelected:
                // A tap can come before the delayed equip after a scroll, so the page in view is
                // equipped first; the same holds for the item and skill branches below.
                equipLoadout();
                co_await openSelectMenu("SLOT", std::to_string(int(m.number("slot"))), "ALL", true);
                break;
            case eng::MsgType::ItemSelected: {
                equipLoadout();
                const game::Item item(int(m.number("id")));
                if (!item.isNull()) showItemPopup(item);
                break;
            }
            case eng::MsgType::AttackSlotSelected: {
                // A slot behind an open chooser leaves the chooser's slot as it is.
                const int slot = m.integer("slot", -1);
                // A message without a slot reads as -1 and is dropped; 0 to 2 are accepted.
                if (slot < 0 || slot > 2 || skillChoice().chooserOpen) break;
                skillChoice().attackSlot = slot;
                equipLoadout();
                co_await openSkillSelectMenu();
                break;
            }
            case eng::MsgType::SkillSelected:
                equipLoadout();
                // The popup needs the attack slot chosen when the chooser was opened, so without a
                // chooser the message only equips the page.
                if (skillChoice().chooserOpen)
                    showSkillPopup(game::getSkillById(m.integer("id", -1)),
                                   skillChoice().attackSlot);
                break;
            case eng::MsgType::EquipmentUpdate:
                if (!flags().canUpdateEquipment || flags().disableStatRefresh) break;
                // With the flag, the choosers close and the stats of all pages are renewed, but
                // only the current page gets a full refresh. Without it, an open item list is
                // renewed in place.
                if (m.flag("refresh")) {
                    closeSelectMenu();
                    for (auto& p : r.pages) p->refreshStats();
                    if (auto page = CharacterPage::ref()) co_await page->refresh();
                } else if (screen().itemChooser && ItemSelect::shown()) {
                    eng::RunIndyCoroutine(ItemSelect::refresh());
                }
                break;
            case eng::MsgType::Menu:
                if (m.text("command_") == "PLAYER" && m.text("param_") == "UPDATE_PLAYER") {
                    if (auto page = CharacterPage::ref()) page->refreshStats();
                }
                break;
            default:
                // Ticks the current page and its two neighbours, which can come into view during a
                // swipe. On page 0, the index -1 gives no page and is skipped.
                for (int i = r.lastPage - 1; i <= r.lastPage + 1; ++i) {
                    auto page = pageAt(r, i);
                    if (page && page->playerInfo) page->playerInfo->onTick();
                }
                break;
        }
    }
}

std::shared_ptr<Button> cornerButton(GameObject parent, bool enter) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    auto b = Button::New(kSheet, enter ? "btn_corner_selected" : "btn_corner",
                         enter ? "btn_corner_selected_over" : "btn_corner_over", kLayer, 25, parent,
                         enter ? 245 : -245, sh - 45, enter);
    b->addOverlaySprite(kSheet, "btn_corner_frame", "btn_corner_frame", 1, 0, 0, enter);
    b->setText(LOC(enter ? "MENU_ENTER" : "MENU_CANCEL"), game::getTextFont(), 0.9);
    b->setTag(enter ? "ENTER_BUTTON" : "BACK_BUTTON");
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    if (enter) {
        b->onTouchUp = [](bool) -> Task<> { co_await pressEnter(); };
    } else {
        // Cancel only asks for the transition; it changes none of the screen's state itself.
        b->onTouchUp = [](bool) -> Task<> {
            game::sendMenuCommand("TRANSITION", "previous_menu");
            co_return;
        };
    }
    (void)sw;
    return b;
}
}  // namespace

// Makes the page under the swiper the current one and tells whether that changed anything.
// `pageChanged` stays set until `equipLoadout` runs, even if the loadout is already equipped here.
bool Ref::updatePages() {
    Screen& s = screen();
    if (!s.swiper.alive() || pages.empty()) return false;
    // Clamped because the index is used directly on `pages`: with three pages, 3 becomes 2 and -1
    // becomes 0.
    const int page = std::clamp(s.swiper.snapIndex(), 0, int(pages.size()) - 1);
    if (page == lastPage) return false;
    pageChanged = true;
    for (std::size_t i = 0; i < s.dots.size(); ++i) {
        s.dots[i].setSpriteName(int(i) == page ? "page_002" : "page_001");
    }
    lastPage = page;
    CharacterPage::setRef(pages[std::size_t(page)]);
    if (game::shouldEquipLoadout(isPVP ? "pvp" : "tower"))
        game::equipLoadout(pages[std::size_t(page)]->loadout);
    return true;
}

// Equips the current page at most once per page change, so it can be called before every action
// that depends on the loadout.
void Ref::equipLoadout() {
    auto page = pageAt(*this, lastPage);
    if (!pageChanged || !page) return;
    pageChanged = false;
    game::equipLoadout(page->loadout);
}

void Ref::applyAvatar(bool canUpdate) {
    // The page the swiper rests on; once the screen is gone, the last one.
    const eng::SwipeObject swiper = screen().swiper;
    const int current = swiper.alive() && !pages.empty()
                            ? std::clamp(swiper.snapIndex(), 0, int(pages.size()) - 1)
                            : lastPage;
    auto page = pageAt(*this, current);
    if (!page) return;
    // `pages` outlives the screen's objects, so the player panel is updated only while the page
    // still stands.
    if (page->playerInfo && page->gameobject.alive()) page->playerInfo->update();
    const int hero = page->loadout.getAvatarId();
    game::setPlayerAvatar(hero, false);
    // Compared with the avatar found at the start of the visit: after arriving with 4, swiping to
    // 7 and back to 4 sends nothing, while ending on 7 does.
    if (canUpdate && hero != initialAvatar) game::updateAvatar();
}

Task<> show(bool showNav, bool showPVPLoadouts) {
    Screen& s = screen();
    eng::World w = eng::GetGameWorld();
    // Leftovers of an earlier visit must go before the struct is reset, which would drop the only
    // handles kept here.
    w.destroyGameObject(s.root);
    w.destroyGameObject(s.bottom);
    s = Screen();
    flags().disableStatRefresh = false;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();

    skillChoice() = SkillChoice();
    Ref& r = s.ref;
    r.showNav = showNav;
    r.initialAvatar = game::getPlayerAvatar().id;
    const game::Mission mission = game::getSelectedMission();
    r.isPVP = (!mission.isNull() && mission.getType() == game::Mission_PVP) || showPVPLoadouts ||
              game::challengingFriend();

    s.root = w.createGameObject();
    s.root.setTag("CharacterMenu");
    s.root.setPos(sw / 2, 0);
    GameObject root = s.root;
    s.pageLayer = w.createGameObject();
    s.pageLayer.setTag("CMpageObj");
    s.pageLayer.setParent(root);
    s.swiper = w.createGameObject("SwipeObject").CastToSwipeObject();
    s.swiper.setTag("CMswiper");
    s.swiper.setParent(s.pageLayer);
    s.swiper.setPos(0, sh / 2);
    s.pane = w.createGameObject();
    s.pane.setTag("CMpaneObj");
    s.pane.setParent(s.swiper);
    s.dotObj = w.createGameObject();
    s.dotObj.setTag("CMdotObj");
    s.dotObj.setParent(s.pageLayer);
    s.btnObj = w.createGameObject();
    s.btnObj.setTag("CMbtnObj");
    s.btnObj.setParent(s.pageLayer);
    s.bottom = w.createGameObject();
    s.bottom.setTag("CMbottomObj");
    // Not a child of the root, because it slides in from the opposite side; it therefore has to be
    // destroyed separately.
    s.bottom.setPos(sw / 2, 0);

    s.blocker = Button::zone("PopupsBackground", 20, s.bottom, 0, sh / 2, sw, sh);
    s.blocker->disable();

    std::vector<game::LoadoutRecord> loadouts;
    if (r.isPVP) {
        loadouts = game::getPVPLoadouts();
        game::editPVPLoadouts(true);
    } else {
        // Keeps the top 150 units free of the pages for a tower set; `hide` restores the full area
        // in either mode.
        game::setClipping(kLayer, 0, 150, sw, sh - 150);
        loadouts = game::getLoadouts();
    }

    int start = 0;
    for (std::size_t i = 0; i < loadouts.size(); ++i) {
        auto page = co_await CharacterPage::New(loadouts[i], s.pane, pageWidth() * double(i), 0);
        // Building a page can wait. If the screen was closed or shown anew meanwhile, this root is
        // dead, and going on would add pages to the wrong visit.
        if (!root.alive()) co_return;
        r.pages.push_back(page);
        eng::Sprite dot = s.dotObj.addSpriteFrame(kSheet, "page_001");
        dot.SetLayerByName(kLayer);
        dot.SetPriority(P);
        dot.setPos(20 * double(i), 0);
        s.dots.push_back(dot);
        // With several active loadouts the last one wins; with none the first page is the start.
        if (loadouts[i].active()) start = int(i);
    }
    // A tower set: the HUD's own player panel stands in for the start page's
    // header until the slide-in ends; the other pages keep theirs.
    std::shared_ptr<CharacterPage> standIn;
    if (!r.isPVP && std::size_t(start) < r.pages.size()) standIn = r.pages[std::size_t(start)];
    if (standIn && standIn->playerInfo) standIn->playerInfo->gameobject.setVisible(false);
    // Centres the row on x 238: three dots, 20 apart, start at 218 and end at 258.
    s.dotObj.setPos(238 - 10 * (double(loadouts.size()) - 1), 230);

    s.swiper.setDirection(eng::SwipeDirection::Horizontal);
    s.swiper.setMode(eng::SwipeMode::Snaps);
    s.swiper.setSteps(15);
    s.swiper.setSnapSize(pageWidth());
    s.swiper.setWindowSize(sw);
    // Counts at least one page, so the scroll area keeps a width when there are no loadouts.
    s.swiper.setScrollSize(pageWidth() * double(std::max<std::size_t>(loadouts.size(), 1)));
    s.swiper.setScrollOffset(-pageWidth() * start);
    // No scroll event has come yet, so the page placed by the offset above is taken over by hand.
    // Pages, snap size and offset must be set before this.
    r.updatePages();
    s.pane.addCoroutine(swiperEvents(s.swiper, root));

    if (showNav) {
        cornerButton(s.bottom, false);
        r.enter_button = cornerButton(s.bottom, true);
        if (r.pages.empty()) r.enter_button->disable();
    }
    // Covers the whole screen, so a swipe isn't tied to one part of the page.
    auto swipeZone = Button::zone(kLayer, 0, s.btnObj, 0, sh / 2, sw, sh);
    s.swiper.listenTo(swipeZone->gameobject);

    s.pageLayer.setPos(0, -sh);
    s.bottom.setPos(sw / 2, kBarDrop);
    s.bottom.movePosition(0, -kBarDrop, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    eng::Action in =
        s.pageLayer.movePosition(0, sh, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    in.start();
    // Both slides last equally long, so waiting for the pages covers the bar as well.
    co_await ActionHelper::waitForAction(in);
    if (!root.alive()) co_return;
    if (standIn && standIn->playerInfo) standIn->playerInfo->gameobject.setVisible(true);

    // Started after the slide-in, so no chooser or popup is opened from here while the pages still
    // move.
    root.addCoroutine(messages(root));

    // At most one tutorial starts; the general one goes before the PVP one, which then has to wait
    // for a later visit.
    if (game::tutorialHasReachedStep("TUT_END_01") &&
        !game::tutorialCompleted("xml_bin/character_tut.bin")) {
        game::tutorialRunThis("xml_bin/character_tut.bin");
    } else if (r.isPVP && game::tutorialHasReachedStep("TUT_END_02") &&
               game::tutorialCompleted("xml_bin/pvp_tut.bin") &&
               !game::tutorialCompleted("xml_bin/pvp_character_tut.bin")) {
        game::tutorialRunThis("xml_bin/pvp_character_tut.bin");
    }
    game::tutorialSignal("CHARACTER_MENU_START");
    // Set last, so it stays false while the screen is being built and sliding in.
    s.shown = true;
}

// Closes choosers and popups before the pages they belong to slide away. The PVP editing and the
// clipping are reset first, so that happens even if the root is already gone.
Task<> hide() {
    Screen& s = screen();
    game::editPVPLoadouts(false);
    game::setClipping(kLayer, 0, 0, sys::screenWidth(), sys::screenHeight());
    closeSelectMenu();
    if (s.itemPopup) {
        s.itemPopup = false;
        co_await ItemInfoPopup::hide();
    }
    // Copied because a `show` during the slide-out replaces the struct; the objects destroyed at
    // the end must be those of this visit.
    GameObject root = s.root, bottom = s.bottom, layer = s.pageLayer;
    s.shown = false;
    if (SkillInfoPopup::isOpen()) eng::RunIndyCoroutine(SkillInfoPopup::hide());
    if (!root.alive()) co_return;
    const double sh = sys::screenHeight();
    s.bottom.movePosition(0, kBarDrop, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action out = layer.movePosition(0, -sh, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
    out.start();
    co_await ActionHelper::waitForAction(out);
    eng::GetGameWorld().destroyGameObject(root);
    eng::GetGameWorld().destroyGameObject(bottom);
}

Task<> openSelectMenu(std::string cat1, std::string cat2, std::string cat3, bool wasSlot) {
    Screen& s = screen();
    if (s.itemChooser) co_return;
    auto page = CharacterPage::ref();
    if (!page || !page->gameobject.alive()) co_return;
    // Set before the chooser is awaited, so a second request meanwhile ends at the check above.
    s.itemChooser = true;
    flags().canUpdateEquipment = true;
    ItemSelect::back = []() -> Task<> {
        closeSelectMenu();
        co_return;
    };
    ItemSelect::Options o;
    o.canChange = false;
    o.showMaterials = false;
    o.showEmpty = false;  // only the slot's items
    o.layer = "ItemSelect_FG";
    o.itemLayer = "Shelf_FG";
    o.fadeLayer = "PlayerInfo";
    o.backButton = true;
    // The tile that empties the slot; never for the weapon, and in the tower
    // only while the belt can take what comes off.
    int slot = -1;
    // Tells a slot number from a word: "3" gives slot 3, while "ALL" fails to parse and leaves -1.
    const bool isSlot =
        std::from_chars(cat2.data(), cat2.data() + cat2.size(), slot).ec == std::errc{};
    if (cat1 == "SLOT" && isSlot && slot != game::ItemSlot_WEAPON && !wasSlot &&
        (!game::inTower() || game::hasRoomInBelt()))
        o.removeSlot = slot;
    // The strings are moved out only now because the test above still reads them.
    o.cat1 = std::move(cat1);
    o.cat2 = std::move(cat2);
    o.cat3 = std::move(cat3);
    (void)co_await ItemSelect::show(page->gameobject, 40, true, std::move(o));
}

Task<> openSkillSelectMenu(std::string cat1, std::string cat2, std::string cat3) {
    auto page = CharacterPage::ref();
    if (skillChoice().chooserOpen || !page || !page->gameobject.alive()) co_return;
    flags().canUpdateEquipment = true;
    // Set before the wait for the same reason as in `openSelectMenu`; it also keeps later
    // attack-slot taps from changing the slot being filled.
    skillChoice().chooserOpen = true;
    SkillSelect::back = []() -> Task<> {
        closeSelectMenu();
        co_return;
    };
    SkillSelect::Options o;
    o.cat1 = std::move(cat1);
    o.cat2 = std::move(cat2);
    o.cat3 = std::move(cat3);
    o.canChange = false;
    o.layer = "ItemSelect_FG";
    o.itemLayer = "Shelf_FG";
    o.fadeLayer = "PlayerInfo";
    o.backButton = true;
    (void)co_await SkillSelect::show(page->gameobject, 40, true, std::move(o));
}

// Clears each flag before starting its closing, so a repeated call does nothing. The closings
// aren't awaited. `canUpdateEquipment` is left alone, so updates that follow a choice still count.
void closeSelectMenu() {
    Screen& s = screen();
    if (s.itemChooser) {
        s.itemChooser = false;
        eng::RunIndyCoroutine(ItemSelect::hide());
    }
    if (skillChoice().chooserOpen) {
        skillChoice().chooserOpen = false;
        eng::RunIndyCoroutine(SkillSelect::hide());
    }
}

void showItemPopup(game::Item item) {
    ItemInfoPopup::Options o;
    // A change is offered only when the popup comes from the page itself; with the chooser open
    // the player is already choosing.
    o.changeItem = !screen().itemChooser;
    auto popup = ItemInfoPopup::New(item, "MidPopUps", 50, o);
    screen().itemPopup = true;
    // The callback keeps just the slot number and opens the item list for that slot.
    const int slot = item.getSlot();
    popup->onChange = [slot]() -> Task<> { co_await openSelectMenu("SLOT", std::to_string(slot)); };
}

void showSkillPopup(const game::SkillRecord& skill, int attackSlot) {
    SkillInfoPopup::Options o;
    o.combatSlot = attackSlot;
    auto page = CharacterPage::ref();
    // Without a current page the popup gets an empty object in place of the page's.
    SkillInfoPopup::New(skill, "MidPopUps", 50, page ? page->gameobject : GameObject(), o);
}

bool itemChooserOpen() {
    return screen().itemChooser;
}

void equipLoadout() {
    screen().ref.equipLoadout();
}
void applyAvatar(bool canUpdate) {
    screen().ref.applyAvatar(canUpdate);
}
// Still readable after `hide`; the next `show` resets it.
const Ref& ref() {
    return screen().ref;
}
// True from a successful press of Enter until the next `show`.
bool statRefreshDisabled() {
    return flags().disableStatRefresh;
}
// True from the opening of a chooser until the swiper next snaps, even after the chooser has
// closed.
bool canUpdateEquipment() {
    return flags().canUpdateEquipment;
}

}  // namespace CharacterMenu
