/*
 * Steps through a fixed table of mission lists and, once the choice has rested, asks for the
 * chosen list. An arrow tap runs step, which moves the index and greys the label, then update,
 * which redraws it. The watch coroutine adds up frame time and, past the rest period, queues the
 * request if the entry differs from the last one requested, whitens the label and arms the short
 * wait of the next refresh. The busy flag shuts the arrows out from the request until the
 * populated event, and settled_ keeps the watcher quiet until something changes.
 */
#include "flow/hud/TowerSelect.h"

#include <cstdio>
#include <utility>

#include "native/GameMissions.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"

using eng::GameObject;
using eng::Task;

// Rows stand in the order the arrows step through, and New picks the PVP row by its index 3, so
// reordering the table means changing that number too.
const TowerSelect::Entry TowerSelect::entries[kEntries] = {
    {game::Mission_TOWER, 1, "TITLE_ADVENTURE"},
    {game::Mission_HEROIC, 4, "TITLE_HEROIC"},
    {game::Mission_BONUS, 6, "TITLE_BONUS"},
    {game::Mission_PVP, 20, "TITLE_PVP"},
};

namespace {
constexpr const char* kLayer = "InventoryBackground";
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kTowerSheet = "xml_resources/sprite_tower_select.xml";
constexpr const char* kBackgrounds = "xml_resources/sprite_tower_backgrounds.xml";
constexpr double kPictureWindow = 230;
constexpr double kPictureInset = 50;
constexpr double kIdleSeconds = 0.5;

int entryOf(int missionType) {
    for (int i = 0; i < TowerSelect::kEntries; ++i) {
        if (TowerSelect::entries[i].missionType == missionType) return i;
    }
    return -1;
}

std::string pictureFrame(int number) {
    char name[32];
    // Pads to three digits: picture 4 gives floor_004 and picture 20 gives floor_020.
    std::snprintf(name, sizeof name, "floor_%03d", number);
    return name;
}

eng::Sprite frame(GameObject on, const char* sheet, std::string_view name, double priority,
                  double x, double y) {
    eng::Sprite s = on.addSpriteFrame(sheet, name);
    s.SetLayerByName(kLayer);
    s.SetPriority(priority);
    s.setPos(x, y);
    return s;
}
}  // namespace

std::shared_ptr<TowerSelect> TowerSelect::New(GameObject parent, double y) {
    auto t = std::make_shared<TowerSelect>();
    eng::World world = eng::GetGameWorld();
    t->gameobject = world.createGameObject();
    t->gameobject.setTag("TowerSelect");
    t->gameobject.setParent(parent);
    // Starts kSlide above its place; the slide at the end of New adds the same distance back, so
    // the selector comes to rest at y.
    t->gameobject.setPos(0, y - kSlide);
    t->label = world.createGameObject();
    t->label.setParent(t->gameobject);

    // The frame's two halves, the left one mirrored.
    eng::Sprite right = frame(t->gameobject, kMainSheet, "reinforce_frame", 47, 0, 0);
    // The width can be read only once the sprite exists, so the right half is built at 0 and then
    // moved out.
    const double half = right.width() / 2;
    right.setPos(half, 0);
    eng::Sprite left = frame(t->gameobject, kMainSheet, "reinforce_frame", 47, -half, 0);
    left.setFlipX(true);

    t->picture = frame(t->label, kBackgrounds, pictureFrame(entries[0].picture), 48.5, 0, 0);
    const double h = t->picture.height();
    eng::NineSlice backing = t->gameobject.addNineSlice("gfx/black", 300, h);
    backing.SetLayerByName(kLayer);
    backing.SetPriority(49);
    t->title = t->label.addTextRaster(game::getTextFont(), "", 1, eng::TextFormat::Center);
    t->title.SetLayerByName(kLayer);
    t->title.SetPriority(48);
    t->marker = frame(t->label, kTowerSheet, "new", 46, 90, 0);
    t->marker.setScale(0.85);
    t->shortTitle = t->label.addTextRaster(game::getTextFont(), "", 1, eng::TextFormat::Center);
    t->shortTitle.SetLayerByName(kLayer);
    t->shortTitle.SetPriority(48);
    t->shortTitle.setPos(-20, 0);
    t->shortTitle.setShrinkToFit(125);

    // The start entry: the arena during its tutorial, else the list shown last.
    int start = 0;
    if (game::tutorialCurrentID() == "TUT_PVP") {
        start = 3;
    } else if (int e = entryOf(game::getLastMissionListType()); e >= 0) {
        start = e;
    }
    // With both equal, the start entry counts as already requested and the watcher queues nothing
    // for it.
    t->current = t->lastRequested = start;
    t->gameobject.addCoroutine(watch(t));

    // The arrows belong to the record, so a shared pointer in their handlers would form a cycle
    // that keeps both alive.
    std::weak_ptr<TowerSelect> weak = t;
    for (int side : {-1, 1}) {
        auto arrow = Button::New(kMainSheet, "btn_reinforce_right", "btn_reinforce_right_over",
                                 kLayer, 45, t->gameobject, 155 * side, -4, side < 0);
        arrow->setSpamDelay(0);
        arrow->setTag(side < 0 ? "TowerSelectLeft" : "TowerSelectRight");
        arrow->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        arrow->onTouchUp = [weak, side](bool) -> Task<> {
            auto self = weak.lock();
            // Taps made while a list is being fetched are dropped, not queued.
            if (!self || self->busy) co_return;
            self->step(side);
            co_await self->update();
        };
        (side < 0 ? t->leftArrow : t->rightArrow) = arrow;
    }
    t->gameobject.addCoroutine(t->update());
    t->gameobject.movePosition(0, kSlide, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    g_KeepWithObject(t->gameobject, t);
    return t;
}

void TowerSelect::step(int by) {
    // Adding kEntries keeps the left operand from going negative, as -1 % 4 is -1 in C++. From 0 a
    // step of -1 gives 3 % 4 = 3, and from 3 a step of 1 gives 8 % 4 = 0.
    current = (current + by + kEntries) % kEntries;
    label.setColour(game::GetColour(game::COLOUR_GREY));
    // Each step restarts the rest period, so a quick run of taps leads to one request, for the
    // entry it ends on.
    idle = 0;
    settled_ = false;
}

void TowerSelect::overwriteTowerLabelMenu(int missionType) {
    const int e = entryOf(missionType);
    if (e < 0) return;
    current = e;
    // Wakes the watcher without resetting idle: if the selector has already rested long enough, a
    // changed entry is requested on a coming frame with no new half second.
    settled_ = false;
    gameobject.addCoroutine(update());
}

Task<> TowerSelect::update() {
    const Entry entry = entries[current];
    title.changeText(LOC(entry.title));
    shortTitle.changeText(LOC(entry.title));
    if (firstStep) {
        // The handle is copied into the coroutine because the record may be gone after the wait;
        // the copy is tested before any member is touched.
        GameObject o = gameobject;
        co_await ActionHelper::wait(o, 0.01);
        if (!o.alive()) co_return;
        firstStep = false;
        // The watcher may have settled during the wait and armed firstStep, which the line above
        // has just cleared. Clearing settled_ makes it run again and arm the next wait.
        settled_ = false;
    }
    // The label may have moved on while we waited.
    const Entry shown = entries[current];
    picture.setSpriteName(pictureFrame(shown.picture));
    // Set after the frame swap because the mask takes its height from the new picture.
    picture.SetMaskCorrect(kPictureInset, 0, kPictureWindow, picture.height());
    marker.setVisible(false);
    shortTitle.setVisible(false);
    title.setVisible(true);
    bool isNew = false;
    // The hide flag is set in the same pass that shows the marker, so the next refresh of this
    // entry brings back the plain title.
    if (shown.missionType == game::Mission_HEROIC && game::heroicDungeonUnlocked() &&
        !game::hideHeroicBadge()) {
        isNew = true;
        game::setHideHeroicBadge(true);
    } else if (shown.missionType == game::Mission_BONUS && game::bonusDungeonUnlocked() &&
               !game::hideBonusBadge()) {
        isNew = true;
        game::setHideBonusBadge(true);
    }
    if (isNew) {
        marker.setVisible(true);
        shortTitle.setVisible(true);
        title.setVisible(false);
    }
}

void TowerSelect::hide() {
    GameObject o = gameobject;
    // Stops the watcher first, so that no list is requested while the selector slides away.
    o.killCoroutines();
    eng::Action slide = o.movePosition(0, -kSlide, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    ActionHelper::onObjActionComplete(o, slide, [o]() -> Task<> {
        eng::GetGameWorld().destroyGameObject(o);
        co_return;
    });
}

Task<> TowerSelect::watch(std::weak_ptr<TowerSelect> weak) {
    // Built once: the selector wakes every frame to count its idle time.
    eng::WaitRequest req;
    req.add(game::engineReceiver(), eng::MsgType::Update);
    req.add(game::receiver(), eng::MsgType::GameObjectEvent);
    while (true) {
        // A copy is handed over so that the request built above can be used again on the next
        // turn.
        const eng::Message m = co_await eng::waitFor(eng::WaitRequest(req));
        // Locked only after the wait and released at the end of each turn, so the sleeping watcher
        // never keeps the record alive.
        auto self = weak.lock();
        if (!self) co_return;
        if (m.type == eng::MsgType::Update) {
            self->idle += m.number("time");
        } else if (m.textView("eventMessage") == "FLOORSELECT_POPULATED") {
            self->busy = false;
            // An overwrite can change the entry even while busy; looking again here lets that
            // entry be requested now.
            self->settled_ = false;
        }
        // Settled once after anything it acts on changed (a step, an
        // overwrite, the first-step wait, an answer): later frames do nothing.
        if (self->idle > kIdleSeconds && !self->busy && !self->settled_) {
            // Stepping away and back within the rest period ends on the entry last requested, so
            // nothing is queued and only the label turns white again.
            if (self->current != self->lastRequested) {
                self->busy = true;
                self->lastRequested = self->current;
                game::queueMenuCommand(
                    "GOTOMENU",
                    "FloorSelect_" + std::to_string(entries[self->current].missionType));
            }
            self->label.setColour(game::GetColour(game::COLOUR_WHITE));
            self->firstStep = true;
            self->settled_ = true;
        }
    }
}
