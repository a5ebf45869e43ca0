/*
 * Builds one row of the mission list, or a folder that drops its sub-rows down on chains, and
 * keeps the row's caption running. `New` assembles picture, frame, name and caption, and
 * `updateEventInfo` decides the timer and hands over to `addCaption`. From then on `timerTask`
 * drives the caption: engine updates go to `captionFrame` for the countdown, finished fades to
 * `captionFaded` for the next text. A folder is filled with `addButton`, then `update` sets its
 * marks. Its `open` and `close` shift by relative distances, so they must strictly alternate,
 * which `isOpen` and `locked` ensure.
 */
#include "tower/FloorSelectButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ResourceHelper.h"

using eng::GameObject;
using eng::Task;

namespace FloorType {
namespace {
constexpr const char* kFrameWords[] = {"burning", "caustic",  "crushing", "demonic",
                                       "radiant", "slashing", "pvp",      "all"};
}
std::string frameWord(int floorType) {
    // The table has eight words, so any type outside 0 to 7 falls back to the first one instead of
    // reading past the end.
    if (floorType < 0 || floorType > 7) return "burning";
    return kFrameWords[floorType];
}
std::string folderWord(int floorType) {
    // Arena folders borrow the slashing images; every other type uses its frame word.
    return floorType == ARENA ? "slashing" : frameWord(floorType);
}
}  // namespace FloorType

namespace {
constexpr const char* kBackgrounds = "xml_resources/sprite_tower_backgrounds.xml";
constexpr const char* kTowerSelect = "xml_resources/sprite_tower_select.xml";
constexpr const char* kFrameAnims = "xml_bin/anim_tower_select.bin";
constexpr double kFadeOutSeconds = 1.5;
constexpr double kFadeInSeconds = 3;
constexpr double kFolderSeconds = 0.3;

std::string floorFrame(int number) {
    char name[32];
    // Padded to three digits, so 7 gives "floor_007"; the remainder keeps larger numbers to three
    // digits, 1012 giving "floor_012".
    std::snprintf(name, sizeof name, "floor_%03d", number % 1000);
    return name;
}

/// The caption colour rule: "NEW" in the radiant colour, the rest grey.
std::string coloured(const std::string& text) {
    return Color::span(text == LOC("NEW") ? Color::RADIANT : Color::GRAY, text);
}
}  // namespace

Task<std::shared_ptr<FloorSelectButton>> FloorSelectButton::New(std::optional<game::Mission> data,
                                                                std::string layer, double priority,
                                                                GameObject parent, double xPos,
                                                                double yPos, double,
                                                                Params params) {
    auto r = std::make_shared<FloorSelectButton>();
    // A null mission is treated as no mission, so the code below needs to test only `data`.
    if (data && data->isNull()) data.reset();
    r->data = data;
    r->layer = layer;
    r->priority = priority;
    r->isFolder = params.isFolder;
    r->groupData = params.groupData;
    eng::World world = eng::GetGameWorld();
    r->gameobject = world.createGameObject();
    r->gameobject.setTag(data ? "FloorSelectButton_" + data->getNameID()
                              : std::string("FloorSelectButton_folder"));
    if (parent) r->gameobject.setParent(parent);
    r->gameobject.setPos(xPos, yPos);
    // The foot marks where the next row of the list attaches. It starts at the row's own position
    // and moves only when a folder opens or closes.
    r->foot = world.createGameObject();
    r->foot.setTag("FloorSelectButton_foot");
    r->foot.setParent(r->gameobject);
    if (data) {
        r->type = data->getType();
        r->id = data->getId();
    }

    // Name, picture and frame.
    r->name_ = data ? data->getName() : params.name;
    // A group's name wins over the mission's and the caller's. If the name stays empty, the first
    // sub-row with a mission supplies it in `addButton`.
    if (r->groupData) r->name_ = r->groupData->name;
    std::string picture = "floor_999";
    r->sheet_ = kBackgrounds;
    r->frameName = "burning";
    // The look is settled in order: a frame given by the caller, then the group, then the mission.
    // A row with none of these keeps the burning frame and "floor_999".
    if (params.frame) {
        r->frameName = *params.frame;
        picture = params.background;
    } else if (r->groupData) {
        r->frameName = FloorType::frameWord(r->groupData->type);
        picture = "folder_bg_" + FloorType::folderWord(r->groupData->type);
        r->sheet_ = kTowerSelect;
    } else if (data) {
        picture = floorFrame(data->getTileSet());
        r->frameName = FloorType::frameWord(data->getFloorType());
    }

    if (data && !r->isFolder) {
        // The highest unlocked floor is still to be beaten, so only floors below it count as
        // completed.
        const int maxFloor = game::getMaxFloorUnlocked(r->type);
        if (r->type == game::Mission_TOWER) {
            r->completedBefore = data->minFloor() < maxFloor;
        } else if (r->type == game::Mission_HEROIC) {
            const int start = int(game::getConstant("HEROIC_MISSION_ID_START", 79));
            // Heroic floors are numbered from `start`, while the limit counts from 1. With the
            // default 79 and a limit of 3, floors below 81 are complete, that is 79 and 80.
            r->completedBefore = data->minFloor() < maxFloor + start - 1;
        } else {
            // Other types have no rising limit, so completion is looked up by id in the list of
            // finished bonus floors.
            const auto done = game::getBonusFloorsCompleted();
            r->completedBefore = std::find(done.begin(), done.end(), r->id) != done.end();
        }
    }

    r->button = Button::New(r->sheet_, picture, {}, layer, priority - 0.01, r->gameobject, 0, -7);
    r->button->setTag(data ? "FLOOR_SELECT_BUTTON_" + data->getNameID()
                           : std::string("FLOOR_SELECT_BUTTON_folder"));
    r->button->autoDarken = true;

    r->bgBlack = r->gameobject.addSpriteFrame(kTowerSelect, "floor_999");
    r->bgBlack.SetLayerByName(layer);
    r->bgBlack.SetPriority(priority);
    r->bgBlack.setPos(0, -7);
    r->bgFrame = r->gameobject.addAEAnim(kFrameAnims);
    r->bgFrame.SetLayerByName(layer);
    r->bgFrame.SetPriority(priority - 0.1);
    r->bgFrame.setPos(0, -19);
    r->bgFrame.play(r->frameName + (r->completedBefore ? "_complete" : ""), true);

    bool isNew = false;
    if (data && !r->isFolder) {
        // A tower or heroic mission is new only if it is the highest unlocked one and was never
        // played; older unplayed floors get no mark.
        if (r->type == game::Mission_TOWER || r->type == game::Mission_HEROIC) {
            isNew =
                !game::playedMission(r->id) && r->id == game::getMaxFloorUnlocked(r->type, true);
        } else if (r->type == game::Mission_BONUS) {
            isNew = !game::playedBonusMission(r->id) && !r->completedBefore;
        }
    }
    // Made before the banner because `showNewFloor` makes the name again, now with the narrower
    // width.
    r->createNameText();
    if (isNew) r->showNewFloor();
    // Has to be set before `updateEventInfo`, whose `addCaption` fills in the entry cost only if
    // the subtitle is still empty.
    if (params.caption) r->subtitle_ = *params.caption;
    // A row without a mission gets its caption from its owner (the arena's
    // training row), or a fixed one.
    if (data && !r->isFolder) r->updateEventInfo(*data);

    if (r->isFolder) {
        const int groupType = r->groupData ? r->groupData->type : 0;
        r->arrow =
            r->gameobject.addSpriteFrame(kTowerSelect, "arrow_" + FloorType::folderWord(groupType));
        r->arrow.SetLayerByName(layer);
        r->arrow.SetPriority(priority - 0.02);
        // Placed 65 inside the left edge of the picture: at a width of 600 that is x = -235.
        r->arrow.setPos(-r->pictureWidth() / 2 + 65, -7);
    }
    g_KeepWithObject(r->gameobject, r);
    // Waiting is optional. Without it `New` can return before the frame animation has loaded.
    if (params.waitForResources) {
        std::vector<eng::Drawable> images{r->bgFrame};
        co_await g_WaitForResources(std::move(images));
    }
    co_return r;
}

double FloorSelectButton::pictureWidth() const {
    return button ? button->getWidth() : 0;
}
double FloorSelectButton::getHeight() const {
    return button ? button->getHeight() : 0;
}

void FloorSelectButton::createNameText(std::optional<std::string> newName) {
    if (newName) name_ = *newName;
    // The text is made again, not changed, so the call also picks up the current `newFloor` width.
    // Without a new name the present one is kept.
    floorNameTxt.destroy();
    floorNameTxt = gameobject.addTextRaster(game::getTextFont(), name_, 1, eng::TextFormat::Right);
    floorNameTxt.SetLayerByName(layer);
    floorNameTxt.SetPriority(priority - 0.02);
    // Its right edge, not its centre, 27 inside the picture's.
    floorNameTxt.setAnchor(1, 0.5);
    floorNameTxt.setPos(pictureWidth() / 2 - 27, -22);
    // The banner takes part of the row, so a new floor's name must fit into 300 instead of the
    // whole picture width.
    floorNameTxt.setShrinkToFit(newFloor ? 300 : pictureWidth());
}

void FloorSelectButton::showNewFloor() {
    if (newBanner.alive()) return;
    newBanner = gameobject.addAEAnim(kFrameAnims, "new");
    newBanner.SetLayerByName(layer);
    newBanner.SetPriority(priority - 0.2);
    newBanner.setPos(0, -19);
    newBanner.play("new", true);
    // Set before the name is made again, since `createNameText` reads it for the width. A folder
    // also reads it from its sub-rows in `update`.
    newFloor = true;
    createNameText();
}

void FloorSelectButton::addBonusGfx(std::optional<std::string> name) {
    // Any earlier banner goes first, so calling this again never stacks two, and calling it
    // without a name just removes it.
    eng::GetGameWorld().destroyGameObject(bonusGfx);
    bonusGfx = {};
    if (!name) return;
    bonusGfx = eng::GetGameWorld().createGameObject();
    bonusGfx.setParent(gameobject);
    eng::Sprite frame = bonusGfx.addSpriteFrame(kTowerSelect, "frame_special");
    frame.SetLayerByName(layer);
    frame.SetPriority(priority);
    bonusGfx.setPos(0, -7 + getHeight() / 2 + 15);
    eng::TextRaster t = bonusGfx.addTextRaster(game::getSilverTextFont(), *name, 1);
    t.SetLayerByName(layer);
    t.SetPriority(priority - 0.02);
}

// Runs at creation and again whenever `captionFrame` sees the event start or end, so everything an
// earlier state left behind is cleared first.
void FloorSelectButton::updateEventInfo(const game::Mission& mission) {
    event = mission.getEventInfo();
    addBonusGfx(std::nullopt);
    timeLeft.reset();
    timerExpireMessage.clear();
    if (event.active) {
        // A running event takes precedence over the bonus timer. Times arrive in milliseconds and
        // are kept in seconds, so 90000 becomes 90.
        timeLeft = event.timeRemainingMs / 1000;
        timerExpireMessage = LOC("EVENT_EXPIRED");
        addBonusGfx(event.name);
    } else if (type != game::Mission_TOWER && type != game::Mission_HEROIC &&
               type != game::Mission_TUTORIAL) {
        const auto bonus = mission.getBonusData();
        const double t = bonus ? bonus->timeRemainingMs : 0;
        // -1 stands for no time limit and leaves `timeLeft` empty, so the caption never shows a
        // countdown.
        if (t != -1) {
            // 0 and below: a timer that has already run out.
            timeLeft = t > 0 ? t / 1000 : t;
            timerExpireMessage = LOC("EVENT_EXPIRED");
        }
    }
    addCaption();
}

// The old colour is reset before the text is set, because the new text brings its own colour span.
void FloorSelectButton::showCaptionText(const std::string& text) {
    if (!caption || !caption->text.alive()) return;
    game::resetTextColor(caption->text);
    caption->text.changeText(coloured(text));
}

void FloorSelectButton::addCaption() {
    const std::string cost = data ? std::to_string(data->getCost()) : std::string();
    const std::string costCaption = cost + " " + LOC("AP") + " " + LOC("TO_ENTER");
    // A forced caption is final; events that start or end later do not replace it.
    if (caption && caption->forced) return;
    // The first call creates the caption and its one timer task. Later calls keep both and only
    // replace the texts and the timing, so a second task never runs beside the first.
    if (!caption) {
        caption = std::make_shared<Caption>();
        Caption& c = *caption;
        c.gameobject = eng::GetGameWorld().createGameObject();
        c.gameobject.setTag("FSBtextObj");
        c.gameobject.setParent(gameobject);
        if (subtitle_.empty()) subtitle_ = data ? costCaption : std::string();
        c.text =
            c.gameobject.addTextRaster(game::getWhiteTextFont(), "", 0.7, eng::TextFormat::Right);
        c.text.SetLayerByName(layer);
        c.text.SetPriority(priority - 0.02);
        c.text.setAnchor(1, 0.5);
        c.text.setPos(pictureWidth() / 2 - 33, 6);
        c.text.setShrinkToFit(pictureWidth());
        if (data) {
            if (auto bonus = data->getBonusData()) c.texts = bonus->alternateTexts;
            c.texts.push_back(subtitle_);
        }
        c.currentText = 1;
        c.timeLeft = timeLeft;
        c.showingTime = false;
        // With a timer the caption starts by fading out, to reach the countdown soon. Without one
        // it fades in first, and a single text then simply stays.
        c.fadeOut = timeLeft.has_value();
        c.gameobject.setAlpha(1);
        showCaptionText(subtitle_);
        if (data) {
            // The task gets a weak pointer, so the endless loop on the row's object does not
            // itself keep the row alive.
            gameobject.addCoroutine(timerTask(weak_from_this()));
            changeCaption();
        }
        return;
    }
    // Again: the event started or ended while the row is shown. The "NEW"
    // mark belongs to a running event only.
    Caption& c = *caption;
    // The list begins again with the entry cost, so texts of the previous state, such as an ended
    // event's "NEW", disappear.
    c.texts = {costCaption};
    if (event.active) c.texts.push_back(LOC("NEW"));
    if (data) {
        if (auto bonus = data->getBonusData()) {
            c.texts.insert(c.texts.end(), bonus->alternateTexts.begin(),
                           bonus->alternateTexts.end());
        }
    }
    c.currentText = 1;
    showCaptionText(costCaption);
    c.timeLeft = timeLeft;
    c.showingTime = false;
    c.fadeOut = timeLeft.has_value();
    c.gameobject.setAlpha(1);
    // The earlier text may have left its own colour behind; the tint goes back to plain white.
    c.text.setColour({1, 1, 1, 1});
    changeCaption();
}

void FloorSelectButton::forceCaption(const std::string& text) {
    if (caption) {
        // Removing the caption's object ends its display, and `forced` makes the timer, the fades
        // and `addCaption` leave it alone. The replacement hangs directly on the row, so no fade
        // reaches it.
        eng::GetGameWorld().destroyGameObject(caption->gameobject);
        caption->forced = true;
    }
    eng::TextRaster t = gameobject.addTextRaster(
        game::getWhiteTextFont(), "<c=#CFCFCFFF>" + text + "</c>", 0.7, eng::TextFormat::Right);
    t.SetLayerByName(layer);
    t.SetPriority(priority - 0.02);
    t.setAnchor(1, 0.5);
    t.setPos(pictureWidth() / 2 - 33, 6);
    t.setShrinkToFit(pictureWidth());
}

void FloorSelectButton::changeCaption() {
    if (isFolder || !caption || caption->forced) return;
    Caption& c = *caption;
    // A fade still running would pull the alpha against the new one, so it is stopped first.
    c.gameobject.stopActions();
    if (c.fadeOut) {
        c.gameobject.setAlpha(1);
        c.fade = c.gameobject.moveAlpha(0, kFadeOutSeconds, sys::Quadratic_EASEIN);
    } else {
        c.gameobject.setAlpha(0);
        c.fade = c.gameobject.moveAlpha(1, kFadeInSeconds, sys::Quadratic_EASEOUT);
    }
    c.fade.start();
    // After this line `fadeOut` names the next fade and not the running one. `captionFaded`
    // therefore reads false as "the caption has just become invisible".
    c.fadeOut = !c.fadeOut;
}

void FloorSelectButton::captionFaded() {
    if (!caption || caption->forced) return;
    Caption& c = *caption;
    // One text and no timer leave nothing to alternate. The last fade was a fade-in, so the
    // caption stays visible.
    if (c.texts.size() == 1 && !c.timeLeft) return;
    // Texts change only while the caption is invisible. After a fade-in this block is skipped and
    // the next fade-out just starts.
    if (!c.fadeOut) {
        const int n = int(c.texts.size());
        // The countdown takes its turn after the last text. Two texts with a timer give first,
        // second, time, first again; a single text alternates with the time; without a timer the
        // texts simply go round.
        if (c.currentText >= n) {
            c.currentText = 1;
            if (c.timeLeft) c.showingTime = !c.showingTime;
        } else if (c.showingTime) {
            c.showingTime = false;
        } else {
            ++c.currentText;
        }
        if (!c.showingTime && c.currentText >= 1 && c.currentText <= n)
            showCaptionText(c.texts[std::size_t(c.currentText - 1)]);
        // Makes the next frame write the countdown at once; otherwise the old text could fade in
        // until the next full second.
        c.forceUpdate = true;
    }
    changeCaption();
}

void FloorSelectButton::captionFrame(double dt) {
    // An event starting or ending under the shown row is looked for once a
    // second, as often as the countdown changes, not on every frame.
    eventCheckClock_ += dt;
    if (data && eventCheckClock_ >= kEventCheckSeconds) {
        eventCheckClock_ = 0;
        // Compared with the event stored at the last update. `updateEventInfo` stores the new one,
        // so each change is handled once.
        if (data->getEventInfo().active != event.active) {
            updateEventInfo(*data);
            // The caption and its time have just been set anew, so this frame's step must not be
            // taken off them.
            return;
        }
    }
    if (!caption || caption->forced || !caption->text.alive()) return;
    Caption& c = *caption;
    if (!c.timeLeft) return;
    // The whole second before the step, used to redraw only when it is reached or passed. Going
    // from 12.01 to 11.99 with 12 here redraws; going from 12.50 to 12.48 does not.
    const double w = std::floor(*c.timeLeft);
    *c.timeLeft -= dt;
    // The time runs down even while a text is showing, so the countdown is right when its turn
    // comes.
    if (!c.showingTime) return;
    const double t = *c.timeLeft;
    if (t > 0 && (t <= w || c.forceUpdate)) {
        showCaptionText(game::formatTimeSecs(t, true) + " " + LOC("REMAINING"));
        c.forceUpdate = false;
    }
    if (t <= 0) showCaptionText(timerExpireMessage);
}

Task<> FloorSelectButton::timerTask(std::weak_ptr<FloorSelectButton> self) {
    // One frame of the countdown per engine update; a finished fade moves
    // the caption on. The wait names the fade running now, so a fade
    // replaced before its end is simply forgotten; it is built again only
    // when the fade changes.
    eng::WaitRequest req;
    std::uint64_t fadeWaitedFor = 0;
    bool built = false;
    while (true) {
        {
            // The row is held only inside this block and released before the wait, so a removed
            // row can be freed while the task sleeps.
            auto row = self.lock();
            if (!row) co_return;
            const eng::Action fade = row->caption ? row->caption->fade : eng::Action{};
            if (!built || fade.id() != fadeWaitedFor) {
                req = {};
                req.add(game::engineReceiver(), eng::MsgType::Update);
                // Without a caption there is no fade to wait for, and the task wakes on engine
                // updates alone.
                if (fade) req.add(fade.receiver(), eng::MsgType::ActionCompleted);
                fadeWaitedFor = fade.id();
                built = true;
                ++row->timerWaitsBuilt_;
            }
        }
        // A copy is passed in, so the request can serve again on the next frame without being
        // rebuilt.
        const eng::Message m = co_await eng::waitFor(eng::WaitRequest(req));
        auto row = self.lock();
        if (!row) co_return;
        if (m.type == eng::MsgType::Update) {
            // An update may replace the caption's fade; the next turn notices the changed id and
            // builds a new request.
            row->captionFrame(m.number("time"));
        } else if (row->caption && row->caption->fade.id() == fadeWaitedFor) {
            row->captionFaded();
        }
    }
}

// ------------------------------------------------------------------ folders

void FloorSelectButton::addButton(std::shared_ptr<FloorSelectButton> row) {
    // Closed sub-rows lie flattened behind the folder; `open` gives them their full height.
    row->gameobject.setScale(kSubRowWidth, kSubRowHeight);
    row->hidden = true;
    buttons.push_back(row);
    if (name_.empty() && row->data) {
        const std::string n = row->data->getName();
        // Only the part before the first " - " is used: "Crypt - Hall" names the folder "Crypt",
        // and a name without the separator is taken whole.
        const auto cut = n.find(" - ");
        createNameText(cut == std::string::npos ? n : n.substr(0, cut));
    }
    // One sub-row with a running event is enough to mark the folder. The mark is set on adding and
    // not looked at again here.
    if (row->event.active) addBonusGfx(LOC("SPECIAL_EVENT"));
}

void FloorSelectButton::update() {
    const bool anyNew =
        std::any_of(buttons.begin(), buttons.end(), [](auto& b) { return b->newFloor; });
    if (anyNew) showNewFloor();
    const bool allDone =
        !buttons.empty() &&
        std::all_of(buttons.begin(), buttons.end(), [](auto& b) { return b->completedBefore; });
    if (allDone) bgFrame.play(frameName + "_complete", true);
}

double FloorSelectButton::footOffset() const {
    // Equals the distance the last sub-row travels in `open`, so the foot ends level with it and
    // the next row follows at normal spacing. For three sub-rows it is 25 + 495 * kSubRowWidth.
    return 25 + kRowSpacing * double(buttons.size()) * kSubRowWidth;
}

void FloorSelectButton::open() {
    if (isOpen || locked) return;
    game::playSfx("audio/sfx/level_dropdown_open.wav");
    isOpen = true;
    // Held until the foot has arrived. The movements are relative, so closing halfway through
    // would leave the rows away from their starting places.
    locked = true;
    for (eng::Sprite* chain : {&chain1, &chain2}) {
        chain->destroy();
        *chain = gameobject.addSprite("gfx/menu/chain");
        chain->SetLayerByName(layer);
        chain->SetPriority(priority + 2);
        // Anchored at the top and masked to height 0, the chains start unseen; `chainTask`
        // uncovers them downwards.
        chain->setAnchor(0.5, 0);
        chain->SetMaskCorrect(0, 0, chain->width(), 0);
    }
    chain1.setPos(-100, 0);
    chain2.setPos(100, 0);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& b = buttons[i];
        b->gameobject
            .movePosition(0, 25 + double(i + 1) * kRowSpacing * kSubRowWidth, kFolderSeconds,
                          sys::Quadratic_EASEOUT)
            .start();
        b->gameobject.setScale(kSubRowWidth, kSubRowWidth);
        // The sub-rows accept taps from here on, before they have reached their places.
        b->hidden = false;
    }
    eng::Action move = foot.movePosition(0, footOffset(), kFolderSeconds, sys::Quadratic_EASEOUT);
    move.start();
    arrow.setFlipY(true);
    std::weak_ptr<FloorSelectButton> weak = weak_from_this();
    // Runs alongside the movement. The list's callback scrolls by the folder's own height, which
    // the moving foot does not change.
    if (onOpen) eng::RunIndyCoroutine(eng::call(onOpen));
    ActionHelper::onObjActionComplete(foot, move, [weak]() -> Task<> {
        if (auto self = weak.lock()) self->locked = false;
        co_return;
    });
    foot.addCoroutine(chainTask(weak));
}

void FloorSelectButton::close() {
    if (!isOpen || locked) return;
    game::playSfx("audio/sfx/level_dropdown_close.wav");
    isOpen = false;
    locked = true;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& b = buttons[i];
        b->gameobject
            .movePosition(0, -(25 + double(i + 1) * kRowSpacing * kSubRowWidth), kFolderSeconds,
                          sys::Quadratic_EASEOUT)
            .start();
        b->gameobject.setScale(kSubRowWidth, kSubRowHeight);
        // Set at the start, so a sub-row on its way back can no longer be tapped.
        b->hidden = true;
    }
    eng::Action move = foot.movePosition(0, -footOffset(), kFolderSeconds, sys::Quadratic_EASEOUT);
    move.start();
    arrow.setFlipY(false);
    std::weak_ptr<FloorSelectButton> weak = weak_from_this();
    if (onClose) eng::RunIndyCoroutine(eng::call(onClose));
    ActionHelper::onObjActionComplete(gameobject, move, [weak]() -> Task<> {
        auto self = weak.lock();
        if (!self) co_return;
        self->locked = false;
        // The chains stay until the rows are back, then go; `open` makes new ones each time.
        self->chain1.destroy();
        self->chain2.destroy();
        self->foot.killCoroutines();
    });
}

Task<> FloorSelectButton::chainTask(std::weak_ptr<FloorSelectButton> self) {
    while (true) {
        GameObject foot;
        {
            auto row = self.lock();
            if (!row || row->buttons.empty()) co_return;
            // The chains reach as far as the last sub-row has come, and the limit keeps the mask
            // height from turning negative.
            const double h = std::max(0.0, row->buttons.back()->gameobject.y());
            for (eng::Sprite* chain : {&row->chain1, &row->chain2})
                chain->SetMaskCorrect(0, 0, chain->width(), h);
            // The chains only grow while the rows move; then they rest.
            if (!row->locked) co_return;
            // Only the foot is carried into the wait, not the row, so the pause does not prolong
            // the row's life.
            foot = row->foot;
        }
        co_await ActionHelper::wait(foot, 0.01);
    }
}
