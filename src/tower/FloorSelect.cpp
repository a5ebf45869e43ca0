/*
 * Builds the mission screen, fills it with rows and carries a tap through to the loadouts, all
 * over one shared `State`. `show` builds the frame and asks the native layer for missions, and
 * `populateList` later replaces the rows, so it needs a live root and does nothing while the
 * screen closes. Each row hangs from the foot of the row above it, so moving a row or a foot
 * carries everything below along. A tap runs through `rowTapped`, `chooseMission` and
 * `floorSelected`, and `chosen` stops a second choice. Since every slide waits, the functions
 * check after waiting whether their objects still live.
 */
#include "tower/FloorSelect.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "combat/ArenaMenu.h"
#include "flow/hud/Hud.h"
#include "flow/overlays/DlcPopup.h"
#include "native/Sys.h"
#include "tower/FloorSelectButton.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/ResourceHelper.h"

namespace FloorSelect {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kRowLayer = "TopHudStats";
constexpr const char* kHudLayer = "TopHud";
constexpr const char* kSlideSound = "audio/sfx/buttons_slide_in.wav";
constexpr double kGradientHeight = 190;
constexpr double kBandHeight = 130;

using Row = std::shared_ptr<FloorSelectButton>;

// Shared by all functions here, and kept after `hide` so that `requestedList` can name the type to
// show next time. The objects from `header` to `list` are descendants of `root` and go with it.
struct State {
    int requestedList = MissionType::TOWER;
    // Set by `hide` before its first wait and cleared only by `show`. Meanwhile taps on missions
    // are ignored and a `populateList` that is still waiting gives up.
    bool closing = false;
    std::shared_ptr<ArenaMenu> arenaMenu;
    // `pane` sits in the swiper and stays for the life of the screen, while `list` below it is
    // thrown away and made anew at each population.
    GameObject root, header, footer, pane, list;
    eng::SwipeObject swiper;
    std::shared_ptr<Button> zone;
    // Holds folders and their sub-rows in one flat sequence, each folder directly before its
    // sub-rows. `hideItems` walks it backwards and relies on that order.
    std::vector<Row> floorButtons;
    double listHeight = 0;
    /// The list's limit differs from the one of the last choice.
    bool limitChanged = false;
    // The limit used by the last population, negative for none. It is stored natively only once a
    // mission is chosen, see `chooseMission`.
    int limit = -1;
    /// A mission has been chosen on this screen: other taps wait for the next list.
    bool chosen = false;
};

State& state() {
    return eng::worldState<State>();
}

void queuePopulated() {
    game::receiver().Queue(
        eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", "FLOORSELECT_POPULATED"));
}

bool locked(int type) {
    // Only these three types can be locked; for any other type the result is false and the list is
    // requested.
    return (type == MissionType::HEROIC && !game::heroicDungeonUnlocked()) ||
           (type == MissionType::BONUS && !game::bonusDungeonUnlocked()) ||
           (type == MissionType::PVP && !game::pvpDungeonUnlocked());
}

// Meant for a type that `locked` reported: whatever is neither heroic nor bonus gets the PVP text.
const char* lockedText(int type) {
    if (type == MissionType::HEROIC) return "HEROIC_MISSIONS_LOCKED_MESSAGE";
    if (type == MissionType::BONUS) return "BONUS_MISSIONS_LOCKED_MESSAGE";
    return "PVP_MISSIONS_LOCKED_MESSAGE";
}

/// The smaller of two floor limits, where a negative one means none.
int combinedLimit(int a, int b) {
    // For example, -1 and 12 give 12, 20 and 12 give 12, and -1 with -1 stays -1.
    if (a < 0) return b < 0 ? -1 : b;
    if (b < 0) return a;
    return std::min(a, b);
}

/// A band of an image stretched to w x h, centred on (x, y) of `parent`.
eng::Sprite band(GameObject parent, const char* image, double x, double y, double w, double h,
                 bool flipY = false) {
    GameObject o = eng::GetGameWorld().createGameObject();
    o.setParent(parent);
    o.setPos(x, y);
    eng::Sprite s = o.addSprite(image);
    s.SetLayerByName(kHudLayer);
    s.SetPriority(49);
    s.setFlipY(flipY);
    // The scale is the wanted size over the image's own, so an image 10 wide on a band of 640 is
    // scaled by 64. An image reporting no size keeps scale 1 instead of dividing by zero.
    o.setScale(s.width() > 0 ? w / s.width() : 1, s.height() > 0 ? h / s.height() : 1);
    return s;
}

Task<> contentChecks(bool& stop) {
    // Stopping is the default, and only the last branch, where no content work is pending, lets
    // the mission start. The result goes out by reference, so the caller's variable has to outlive
    // the wait.
    stop = true;
    // A needed reset comes before a download: the player must confirm it, and the popup cannot be
    // dismissed quickly. Otherwise the content is requested and the progress popup opens.
    if (game::shouldCheckDLC() || game::needsToReset()) {
        if (game::needsToReset()) {
            GenericPopup::Params p;
            p.id = "DLC_POPUP";
            p.confirm = "OK";
            p.quickDismiss = false;
            auto popup = co_await GenericPopup::New(LOC("NEW_DLC"), "Network", 60, {}, p);
            popup->onConfirm = []() -> Task<> {
                game::resetGame();
                co_return;
            };
        } else {
            game::requestDLC();
            DlcPopup::New("MidPopUps", 20, DlcPopup::Params{true});
        }
    } else if (game::processingDLC()) {
        DlcPopup::New("MidPopUps", 20, DlcPopup::Params{true});
    } else if (game::dlcError()) {
        game::requestDLC();
        DlcPopup::New("MidPopUps", 20, DlcPopup::Params{true});
    } else if (game::insuffiecientDiskSpace()) {
        // Too little disk space repeats the request without a popup of its own, and the tap still
        // ends here.
        game::requestDLC();
    } else {
        stop = false;
    }
}

Task<> rowTapped(std::weak_ptr<FloorSelectButton> weak) {
    auto row = weak.lock();
    // Sub-rows of a closed folder are hidden and must not react, and a row without a mission has
    // nothing to start.
    if (!row || row->hidden || !row->data || state().closing || state().chosen) co_return;
    // The mission is copied and the row released before the first wait, so a popup left open does
    // not keep a removed row alive.
    const game::Mission mission = *row->data;
    row.reset();
    // Missions with ids below 5 start without the content checks; from 5 on, any pending content
    // work ends the tap.
    if (mission.getId() >= 5) {
        bool stop = false;
        co_await contentChecks(stop);
        if (stop) co_return;
    }
    co_await chooseMission(mission);
}

void setTaps(const Row& row) {
    row->button->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    // The button belongs to the row and holds this callback, so a shared pointer in it would form
    // a cycle and the row would never be freed.
    std::weak_ptr<FloorSelectButton> weak = row;
    if (row->isFolder) {
        row->button->onTouchUp = [weak](bool) -> Task<> {
            // `open` and `close` ignore the call while the folder is still moving, so quick taps
            // cannot mix the two movements.
            if (auto f = weak.lock()) f->isOpen ? f->close() : f->open();
            co_return;
        };
    } else {
        row->button->onTouchUp = [weak](bool) -> Task<> { co_await rowTapped(weak); };
    }
}

void place(const Row& row, double ypos, double offset) {
    // `ypos` is the row's place in the whole list with all folders closed, while `offset` is
    // relative to its parent. The third row, for instance, has `ypos` 355 + 2 * 165 = 685 but an
    // offset of 165.
    row->ypos = ypos;
    row->targetY = offset;
    row->startY = sys::screenHeight() + 100;
    row->difY = row->targetY - row->startY;
    state().floorButtons.push_back(row);
}

}  // namespace

int requestedList() {
    return state().requestedList;
}
const std::vector<Row>& floorButtons() {
    return state().floorButtons;
}
double listHeight() {
    return state().listHeight;
}

Task<> show(int missionType) {
    auto& s = state();
    // Zero or less means the type shown last. That type may be PVP too, so the arena test looks at
    // the resolved type and not at the argument.
    const int type = missionType > 0 ? missionType : s.requestedList;
    if (type == MissionType::PVP && game::pvpDungeonUnlocked()) {
        game::requestMissionInfo(MissionType::PVP);
        if (missionType > 0) s.requestedList = missionType;
        auto arena = co_await ArenaMenu::show();
        // The arena is remembered so that `hide` can close it; this path builds none of the
        // objects below.
        state().arenaMenu = arena;
        queuePopulated();
        co_return;
    }
    if (type == MissionType::PVP) queuePopulated();
    s.closing = false;
    s.chosen = false;
    eng::World world = eng::GetGameWorld();
    // A screen still standing is removed first, with everything under its root, and its rows are
    // dropped along with it.
    world.destroyGameObject(s.root);
    s.floorButtons.clear();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();

    s.root = world.createGameObject();
    s.root.setTag("FloorSelect");
    s.root.setPos(sw / 2, 0);
    GameObject root = s.root;
    s.header = world.createGameObject();
    s.header.setTag("FloorSelecthudTop");
    s.header.setParent(root);
    s.header.setPos(0, kBandHeight);
    // With the header at y 130, the black band covers 0 to 130 and the gradient 130 to 320. The
    // footer's gradient is the same image flipped, covering the last 190 above the bottom edge.
    band(s.header, "gfx/black", 0, -kBandHeight / 2, sw, kBandHeight);
    band(s.header, "gfx/gradient", 0, kGradientHeight / 2, sw, kGradientHeight);
    s.footer = world.createGameObject();
    s.footer.setTag("FloorSelecthudBottom");
    s.footer.setParent(root);
    s.footer.setPos(0, sh);
    band(s.footer, "gfx/gradient", 0, -kGradientHeight / 2, sw, kGradientHeight, true);
    s.header.setAlpha(0);
    s.footer.setAlpha(0);
    Button::addDisableMessage(s.header);

    s.swiper = world.createGameObject("SwipeObject").CastToSwipeObject();
    s.swiper.setTag("FSswiper");
    s.swiper.setParent(root);
    s.swiper.setDirection(eng::SwipeDirection::Vertical);
    s.swiper.setMode(eng::SwipeMode::Free);
    s.swiper.setSteps(15);
    s.swiper.setWindowSize(sh);
    s.pane = world.createGameObject();
    s.pane.setTag("FloorSelectpaneObj");
    s.pane.setParent(s.swiper);
    s.list = world.createGameObject();
    s.list.setTag("FloorSelectlistObj");
    s.list.setParent(s.pane);
    // The touch zone spans the whole screen and feeds the swiper, so a drag can also begin in the
    // gaps between rows.
    s.zone = Button::zone(kRowLayer, 2, root, 0, sh / 2, sw, sh);
    s.swiper.listenTo(s.zone->gameobject);
    // Rows are cut off above y 150, so they do not scroll across the top bar. The clipping applies
    // to the layer and not to this screen, which is why `hide` has to widen it again.
    game::setClipping(kRowLayer, 0, kClipTop, sw, sh - kClipTop);

    if (missionType > 0) s.requestedList = missionType;

    // A sprite scaled to nothing, there only so that the row images can be waited for before a
    // list arrives.
    eng::Sprite preload = root.addSprite("gfx/menu/sprite_tower_select");
    preload.setScale(0);
    std::vector<eng::Drawable> images{preload};
    co_await g_WaitForResources(std::move(images));
    // The local `root` is tested and not `s.root`: if another `show` replaced the screen during
    // the wait, `s.root` is alive but belongs to that call.
    if (!root.alive()) co_return;

    const double fade = 0.5 * gTransitionSpeed;
    // A locked type requests no missions, so no population follows; the message takes the list's
    // place and the footer stays invisible.
    if (locked(s.requestedList)) {
        eng::TextRaster t = s.header.addTextRaster(
            game::getTextFont(), LOC(lockedText(s.requestedList)), 1, eng::TextFormat::Center);
        t.SetLayerByName(kHudLayer);
        t.SetPriority(48);
        t.setWrapWidth(400);
        // The header already lies at 130, so subtracting it puts the text 40 below the middle of
        // the screen.
        t.setPos(0, sh / 2 + 40 - kBandHeight);
        queuePopulated();
    } else {
        game::requestMissionInfo(s.requestedList);
        s.footer.moveAlpha(1, fade, sys::Quadratic_EASEOUT).start();
    }
    s.header.moveAlpha(1, fade, sys::Quadratic_EASEOUT).start();
}

Task<> populateList() {
    auto& s = state();
    if (!s.root.alive()) {
        eng::debugLog("FloorSelect is not initialized!");
        co_return;
    }
    if (s.closing) {
        eng::debugLog("FloorSelect is closing!");
        co_return;
    }
    // The old rows must be gone before new ones are made, as both use `floorButtons` and the
    // swiper. The screen may have been closed during this wait, hence the second test.
    co_await hideItems();
    if (!s.root.alive() || s.closing) co_return;
    eng::World world = eng::GetGameWorld();
    s.list = world.createGameObject();
    s.list.setTag("FloorSelectlistObj");
    s.list.setParent(s.pane);
    s.chosen = false;
    const int type = s.requestedList;
    const double sh = sys::screenHeight();

    int n = game::getNumMissions(type);
    const int limit =
        combinedLimit(game::getMaxFloorUnlocked(type), game::getGlobalMaxFloorUnlocked(type));
    // The limit cuts off the missions with the highest indices: with 40 missions and a limit of
    // 12, indices 11 down to 0 are listed.
    if (limit >= 0 && limit < n) n = limit;
    int remembered = game::getLastMissionId();
    s.limit = limit;
    s.limitChanged = false;
    // If the limit moved since the last choice, the remembered mission is dropped, so the list
    // starts at the top, at the newest floors, and opens its first folder. Bonus and PVP lists
    // keep the remembered mission.
    if (type != MissionType::BONUS && type != MissionType::PVP &&
        limit != game::getLastFloorLimit(type)) {
        remembered = -1;
        s.limitChanged = true;
    }

    // One line of the list: a single mission with group -1, or a folder with all its missions.
    struct Entry {
        int group = -1;
        std::vector<game::Mission> missions;
    };
    std::vector<Entry> entries;
    // Maps a group to its index in `entries`. An index stays valid while the vector grows, which a
    // pointer or reference would not.
    std::map<int, std::size_t> groupEntry;
    const std::vector<int> activeIds = game::getActiveMissionIds(type);
    const std::set<int> active(activeIds.begin(), activeIds.end());
    // Runs from the highest index down. A folder takes the place of its first member found: for
    // missions A, B, C, D with B and D in one group, the list becomes A, folder of B and D, C.
    for (int k = 1; k <= n; ++k) {
        const game::Mission m = game::getMission(type, n - k);
        if (m.isNull() || !active.count(m.getId())) continue;
        const int g = game::getMissionGroupId(m);
        if (g == -1) {
            entries.push_back({-1, {m}});
        } else if (auto it = groupEntry.find(g); it != groupEntry.end()) {
            entries[it->second].missions.push_back(m);
        } else {
            groupEntry[g] = entries.size();
            entries.push_back({g, {m}});
        }
    }

    const int lastType = game::getLastMissionType();
    double y = kFirstRowY;
    std::optional<double> rememberedY;
    Row targetFolder, firstItem;
    GameObject above = s.list;
    bool first = true;
    for (const Entry& e : entries) {
        if (e.missions.empty()) continue;
        const double offset = first ? kFirstRowY : kRowSpacing;
        auto matches = [&](const game::Mission& m) {
            // Ids are compared together with the type, unless no last type is known (0), in which
            // case the id alone decides.
            return m.getId() == remembered && (lastType == 0 || m.getType() == lastType);
        };
        Row row;
        if (e.group == -1) {
            const FloorSelectButton::Params plain;
            row = co_await FloorSelectButton::New(e.missions.front(), kRowLayer, 45, above, 0,
                                                  offset, 1, plain);
            // Creating a row can wait, and the screen may be gone by then; the rest of the list
            // would have no parent.
            if (!s.root.alive()) co_return;
            place(row, y, offset);
            if (matches(e.missions.front())) rememberedY = y;
        } else {
            FloorSelectButton::Params p;
            p.isFolder = true;
            p.groupData = game::getMissionGroup(type, e.group);
            row = co_await FloorSelectButton::New(std::nullopt, kRowLayer, 44, above, 0, offset, 1,
                                                  p);
            if (!s.root.alive()) co_return;
            place(row, y, offset);
            // Sub-rows follow the order of the group's own list. Members that are inactive or
            // above the limit are not among `e.missions` and are skipped.
            for (int id : p.groupData->missions) {
                auto it = std::find_if(e.missions.begin(), e.missions.end(),
                                       [id](const game::Mission& m) { return m.getId() == id; });
                if (it == e.missions.end()) continue;
                const FloorSelectButton::Params plain;
                Row sub = co_await FloorSelectButton::New(*it, kRowLayer, 45, row->gameobject, 0, 0,
                                                          1, plain);
                if (!s.root.alive()) co_return;
                row->addButton(sub);
                // A sub-row counts at its folder's height, since it lies behind the folder until
                // that opens. Remembering a mission inside a folder therefore scrolls to the
                // folder.
                place(sub, y, 0);
                setTaps(sub);
                if (matches(*it)) {
                    rememberedY = y;
                    targetFolder = row;
                }
            }
            // Must follow the last `addButton`, because the folder's new and completed marks are
            // worked out from its sub-rows.
            row->update();
            // A raw pointer, because the callbacks are stored in the row itself and a shared one
            // would keep it alive forever.
            FloorSelectButton* folder = row.get();
            row->onOpen = [folder]() -> Task<> {
                auto& st = state();
                st.swiper.setScrollSize(st.swiper.scrollSize() + folder->footOffset());
                // Brings the folder to the height of the first row. If it stands at 685, the
                // offset changes by 355 - 685 = -330, and more negative means further down the
                // list.
                st.swiper.glideTo(st.swiper.scrollOffset() + kFirstRowY - folder->gameobject.wy(),
                                  0.3);
                co_return;
            };
            row->onClose = [folder]() -> Task<> {
                auto& st = state();
                st.swiper.setScrollSize(st.swiper.scrollSize() - folder->footOffset());
                co_return;
            };
        }
        setTaps(row);
        if (!firstItem) firstItem = row;
        // The next row hangs from this row's foot, so a folder makes room for its sub-rows by
        // moving its foot alone.
        above = row->foot;
        y += kRowSpacing;
        first = false;
    }

    // This is the height of the last row: 355 + 9 * 165 = 1840 for ten rows. An empty list gives
    // 190, and the limits below still yield a start offset of 0.
    s.listHeight = y - kRowSpacing;
    // Puts the remembered row at 355, but scrolls no further than near the end. With ten rows, the
    // fifth (1015) starts at offset 660, while the eighth (1510) is capped to 1485, so the offset
    // is 1130 and the row stands at 380.
    const double r = std::min(rememberedY.value_or(0), s.listHeight - kFirstRowY);
    const double startOffset = std::max(r - kFirstRowY, 0.0);
    std::vector<Row> arriving;
    for (const Row& row : s.floorButtons) {
        const double at = row->ypos - startOffset;
        if (row->hidden || at <= 0 || at >= sh) continue;
        // Rows are nested, so these shifts add up: the third arriving row begins three screen
        // heights down. Each slide below lifts its row and all later ones by one height, which
        // brings the rows in one after another.
        row->gameobject.setPos(row->gameobject.x(), row->gameobject.y() + sh);
        row->scrollIn = true;
        arriving.push_back(row);
    }
    s.swiper.setScrollSize(s.listHeight + kScrollExtra);
    s.swiper.setScrollOffset(-startOffset);

    GameObject list = s.list;
    eng::Action last;
    for (const Row& row : arriving) {
        last = row->gameobject.movePosition(0, -sh, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
        last.start();
        game::playSfx(kSlideSound);
        co_await ActionHelper::wait(list, 0.2 * gTransitionSpeed);
        if (!list.alive()) co_return;
    }
    if (last && !last.done()) co_await ActionHelper::waitForAction(last);
    if (!list.alive()) co_return;

    queuePopulated();
    // `open` refuses a locked folder, so the rows are unlocked before a folder is opened below.
    for (auto it = s.floorButtons.rbegin(); it != s.floorButtons.rend(); ++it)
        (*it)->locked = false;
    if (targetFolder) {
        targetFolder->open();
    } else if ((remembered == -1 || s.requestedList != lastType) && firstItem &&
               firstItem->isFolder && type != MissionType::BONUS && type != MissionType::PVP) {
        firstItem->open();
    }
    if (n > 0) game::tutorialSignal("TOWER_START");
}

Task<> chooseMission(game::Mission mission) {
    auto& s = state();
    if (s.chosen) co_return;
    if (game::exceedsArsenalLimit()) {
        Hud::showArsenalLimitPopup();
        co_return;
    }
    if (!mission.isActive()) {
        const GenericPopup::Params notice;
        co_await GenericPopup::New(LOC("EVENT_EXPIRED"), "Popups", 10, {}, notice);
        co_return;
    }
    // Saved only now, so a changed limit keeps starting the list at the top until the player
    // chooses a mission.
    if (s.limitChanged) game::setLastFloorLimit(mission.getType(), s.limit);
    co_await floorSelected(mission.getType(), mission.getId());
}

Task<> floorSelected(int missionType, int missionId, bool training) {
    // Two rows tapped before the screen changes choose one mission.
    if (state().chosen) co_return;
    // The mission has to be selected first, because the affordability questions below concern the
    // current mission.
    if (!game::selectMission(missionType, missionId)) co_return;
    if (game::canAffordCurrentMission()) {
        state().chosen = true;
        if (training) game::setInTraining(true);
        game::sendMenuCommand("GOTOMENU", "CharacterTower");
        co_return;
    }
    if (game::canNeverAffordCurrentMission()) {
        game::sendMenuCommand("POPUP", LOC("AP_NEVER_AFFORD"));
        co_return;
    }
    GenericPopup::Params ask;
    ask.confirm = "YES";
    ask.cancel = "NO";
    auto popup = co_await GenericPopup::New(LOC("MENU_AP_CONFIRMATION"), "Popups", 10, {}, ask);
    popup->onConfirm = [training]() -> Task<> {
        GenericPopup::Params sure;
        sure.id = "CONFIRM_MESSAGE";
        sure.confirm = "YES";
        sure.cancel = "NO";
        auto confirm = co_await GenericPopup::New(LOC("CONFIRM_MESSAGE"), "Popups", 20, {}, sure);
        confirm->onConfirm = [training]() -> Task<> {
            game::storeBuyItem("upgrade.action_points");
            // Tested again because both popups have waited for the player, and another choice may
            // have gone through meanwhile.
            if (game::getDiamonds() >= 1 && !state().chosen) {
                state().chosen = true;
                if (training) game::setInTraining(true);
                game::sendMenuCommand("GOTOMENU", "CharacterTower");
            }
            co_return;
        };
    };
}

Task<> hideItems() {
    auto& s = state();
    if (!s.list.alive()) co_return;
    GameObject list = s.list;
    // Copies of the list and rows are used, as `floorButtons` may be cleared or refilled by
    // another call during the waits.
    const std::vector<Row> rows = s.floorButtons;
    for (const Row& row : rows) row->locked = true;
    const double sh = sys::screenHeight();
    eng::Action last;
    // From the bottom up, because moving a row carries those below it: each row's height is thus
    // read before any row above has moved it.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const Row& row = *it;
        const double wy = row->gameobject.wy();
        if (!row->hidden && wy > kClipTop && wy < sh) {
            last =
                row->gameobject.movePosition(0, sh, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
            last.start();
            game::playSfx(kSlideSound);
            co_await ActionHelper::wait(list, 0.1 * gTransitionSpeed);
            // A folder can be scrolled out at the top while its open part still reaches into view;
            // it is faded instead of slid.
            if (!list.alive()) co_return;
        } else if (row->isFolder && row->isOpen && row->foot.wy() > kClipTop) {
            row->gameobject.moveAlpha(0, 0.35 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
        }
    }
    if (last && !last.done()) co_await ActionHelper::waitForAction(last);
    // If the list was replaced during the waits, the state belongs to the new one and only the old
    // object is removed.
    if (s.list == list) {
        s.floorButtons.clear();
        s.list = {};
    }
    eng::GetGameWorld().destroyGameObject(list);
    s.swiper.setScrollOffset(0);
}

Task<> hide(bool removeInTask) {
    auto& s = state();
    if (s.arenaMenu) {
        // Taken out of the state before the wait, so a second `hide` meanwhile does not hide the
        // same arena twice.
        auto arena = std::exchange(s.arenaMenu, nullptr);
        co_await arena->hide();
        co_return;
    }
    if (!s.root.alive()) co_return;
    s.closing = true;
    const double fade = 0.5 * gTransitionSpeed;
    s.header.moveAlpha(0, fade, sys::Quadratic_EASEOUT).start();
    s.footer.moveAlpha(0, fade, sys::Quadratic_EASEOUT).start();
    co_await hideItems();
    game::setClipping(kRowLayer, 0, 0, sys::screenWidth(), sys::screenHeight());
    // The state gives up the root before it is destroyed, so a later call finds no screen even if
    // the removal runs in its own task.
    GameObject root = std::exchange(state().root, GameObject());
    state().zone.reset();
    auto remove = [root]() { eng::GetGameWorld().destroyGameObject(root); };
    if (removeInTask) {
        eng::RunIndyCoroutine(remove);
    } else {
        remove();
    }
}

}  // namespace FloorSelect
