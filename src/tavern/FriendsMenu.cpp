/*
 * Shows the friends as a chain of rows in a scrolling list, with a header above and an add button
 * below. Each row hangs from the foot of the one before, so moving one foot carries everything
 * under it. Taps open or close a row, and its buttons send requests to the server. Opening,
 * closing and removing adjust the shared contentHeight first and then post a message, from which
 * listen resizes the scroll area; keep that order, or the list scrolls by an outdated height.
 */
#include "tavern/FriendsMenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "flow/controller/Requests.h"
#include "native/Game.h"
#include "native/GameHud.h"
#include "native/GameMissions.h"
#include "native/GameTavern.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "tavern/Countdown.h"
#include "tavern/FriendLoadout.h"
#include "tavern/KeyboardEntry.h"
#include "tavern/ListScreen.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/ProgressBar.h"
#include "ui/ScrollBox.h"
#include "ui/ToolTip.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace FriendsMenu {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kLayer = ListScreen::kRowLayer;
constexpr double kZonePriority = 13;
constexpr double kButtonPriority = 12;

// A row's objects and data. foot is a child of obj and the parent of the next row or of the ender,
// so sliding foot by subHeight makes room for the opened part.
struct Entry {
    GameObject obj, foot;
    // height is the closed row; subHeight is what opening adds, and is set by buildOpened.
    double height = 0, subHeight = 0;
    bool isOpen = false;
    bool removing = false;  // its removal waits for the server's answer
    std::string name;
    eng::Sprite arrow;
    std::shared_ptr<Button> zone;
    // Exists from the start of opening to the end of closing; removeEntry reads it to tell whether
    // subHeight is counted in contentHeight.
    GameObject subContents;
    game::FriendRecord record;
};

// The screen's shared data, replaced as a whole by each show.
struct State {
    ListScreen screen;
    // Running height of the list: header, rows, opened parts and ender.
    double contentHeight = 0;
    double titleOffset = 0;
    // One lock for the whole list, so two rows cannot move at the same time.
    bool menuLock = false;
    // Used until the first divider is built, which replaces it with a width taken from the sprite.
    double w = 560;
    GameObject ender;
    std::shared_ptr<Button> addButton, addDisabled;
    std::shared_ptr<ToolTip> fullHint;
    /// Lives as long as this state: a row's move that ends after the world's
    /// reset leaves the new state alone.
    std::shared_ptr<char> token = std::make_shared<char>();
};
State& state() {
    return eng::worldState<State>();
}

/// Holds `menuLock` while a row opens or closes, and frees it however the
/// move ends: finished, or cut off because the row went (its removal was
/// answered meanwhile) and took the move's task with it.
class MenuLock {
  public:
    // Takes the lock without testing it; open and close check menuLock themselves before making
    // one.
    explicit MenuLock(State& s) : state_(&s), token_(s.token) { s.menuLock = true; }
    MenuLock(const MenuLock&) = delete;
    MenuLock& operator=(const MenuLock&) = delete;
    ~MenuLock() {
        // An expired token means the state was replaced, so the flag there may belong to a newer
        // move, or the pointer may no longer be good.
        if (!token_.expired()) state_->menuLock = false;
    }

  private:
    State* state_;
    std::weak_ptr<char> token_;
};

eng::TextRaster text(GameObject parent, const std::string& font, const std::string& s, double scale,
                     eng::TextFormat format = eng::TextFormat::Center) {
    eng::TextRaster t = parent.addTextRaster(font, s, scale, format);
    t.SetLayerByName(kLayer);
    t.SetPriority(kZonePriority - 1);
    return t;
}

// Gives 12.3 for 12.34.
std::string oneDecimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

eng::Sprite divider(GameObject parent, double y) {
    eng::Sprite d = parent.addSpriteFrame(kSheet, "info_divider");
    d.SetLayerByName(kLayer);
    d.SetPriority(kZonePriority - 1);
    d.setPos(0, y);
    // Building a divider also sets the row width that later layout reads, so it has to come before
    // anything that uses w.
    state().w = d.width() - 32;
    return d;
}

/// The add-friend button or its greyed twin, by how full the list is.
void showAddButton() {
    State& s = state();
    // A full list leaves no room: with a maximum of 50, the 50th friend brings up the grey twin.
    const bool room = int(game::getFriends().size()) < game::getMaxFriends();
    if (!s.addButton) return;
    if (room) {
        s.addButton->show();
        s.addDisabled->hide();
    } else {
        s.addButton->hide();
        s.addDisabled->show();
    }
    if (s.fullHint) {
        // The hint explains why adding is impossible. Its zone covers the same spot as the
        // buttons, so it is switched off while the real button is shown.
        s.fullHint->disable = room;
        if (room) {
            s.fullHint->zone->disable();
        } else {
            s.fullHint->zone->enable();
        }
    }
}

void followDeleted(GameObject obj, const eng::Message& m) {
    state().screen.followDeleted(obj, m, state().titleOffset);
}

// Alerts the player only to an API error and hands the result on unchanged; other outcomes pass
// without a message.
[[nodiscard]] Task<Requests::Result> answered(Requests::Result r) {
    if (r.outcome == Requests::Outcome::ApiError) game::alertError(r.reason);
    co_return r;
}

// ------------------------------------------------------------ an entry

[[nodiscard]] Task<> open(std::shared_ptr<Entry> e);
[[nodiscard]] Task<> close(std::shared_ptr<Entry> e);

[[nodiscard]] Task<> removeEntry(std::shared_ptr<Entry> e) {
    // Set before the request goes out and never cleared, since the row is destroyed once the
    // answer is in. Until then it blocks a second removal.
    e->removing = true;
    const std::string id = e->record.id;
    (void)co_await answered(co_await Requests::request(game::removeFriend, id));
    // The screen may have closed during the request; then the state's height must not be touched
    // for a row that is already gone.
    if (!e->obj.alive()) co_return;
    // The row counts until it goes, with its opened part while that is
    // there (it may have opened or closed while the answer was awaited).
    state().contentHeight -= e->height + (e->subContents.alive() ? e->subHeight : 0);
    // Whatever the answer: the entry below moves up before this one goes.
    ListScreen::post("FriendDelete", e->foot);
    eng::GetGameWorld().destroyGameObject(e->obj);
}

[[nodiscard]] Task<> sendMessage(std::string id) {
    const std::optional<std::string> typed = co_await KeyboardEntry::ask(
        LOC("SEND_MESSAGE"), int(game::getConstant("MAX_MESSAGE_LENGTH", 140)));
    // No text means the entry was given up, so no request is made.
    if (!typed) co_return;
    std::function<void()> send = [id, text = *typed] { game::sendFriendMessage(id, text); };
    (void)co_await answered(co_await Requests::request(std::move(send)));
}

// Builds the opened part fully transparent for open to fade in, and works out subHeight, which
// open needs before it can move the foot.
void buildOpened(const std::shared_ptr<Entry>& e) {
    State& s = state();
    eng::World world = eng::GetGameWorld();
    e->subContents = world.createGameObject();
    e->subContents.setTag("FriendEntrySubContents");
    e->subContents.setParent(e->obj);
    e->subContents.setAlpha(0);
    const GameObject sub = e->subContents;

    // The loadout row starts 25 above the closed row's lower edge, the buttons are centred 75
    // below it.
    FriendLoadout::build(sub, e->record.lastLoadout, e->height - 25, s.w, kLayer, kButtonPriority);

    const double y = e->height + 75;
    const double half = s.w / 2;
    auto message = Button::New(kSheet, "btn_friends_green", "btn_friends_green_over", kLayer,
                               kButtonPriority, sub, 0, y);
    message->addOverlaySprite(kSheet, "btn_friends_mail", "btn_friends_mail");
    // The width is known only once the button exists, so it is placed afterwards, flush with the
    // left edge: a row of 560 and a button of 80 give -280 + 40 = -240.
    message->gameobject.setPos(-half + message->getWidth() / 2, y);
    message->setTag("FRIEND_ENTRY_BUTTON");
    message->onTouchDown = ListScreen::click;
    const std::string id = e->record.id;
    message->onTouchUp = [id](bool) -> Task<> { co_await sendMessage(id); };

    auto challenge = Button::New(kSheet, "btn_challenge", "btn_challenge_over", kLayer,
                                 kButtonPriority, sub, 0, y);
    challenge->setTag("CHALLENGE_BUTTON");
    challenge->onTouchDown = ListScreen::click;
    const std::string name = e->name;
    challenge->onTouchUp = [id, name](bool) -> Task<> {
        GenericPopup::Params params;
        params.id = "CONFIRM_CHALLENGE_FRIEND";
        params.confirm = "YES";
        params.cancel = "NO";
        const std::string question = Utils::FillText(LOC("CONFIRM_CHALLENGE_FRIEND"), {name});
        auto popup = co_await GenericPopup::New(question, "Popups", 20, {}, params);
        // Runs only after a yes: the challenge is issued first, then the menu is told to change.
        popup->onConfirm = [id]() -> Task<> {
            game::challengeFriend(id);
            game::sendMenuCommand("GOTOMENU", "CharacterTower");
            co_return;
        };
    };
    // While duels are locked the button stays in view but grey and disabled, and a hint of the
    // same size at the same place gives the reason.
    if (!game::pvpDungeonUnlocked()) {
        challenge->disable(false);
        challenge->setColour(game::GetColour(game::COLOUR_GREY));
        ToolTip::New(LOC("PVP_LOCKED"), 6, sub, 0, y, challenge->getWidth(), challenge->getHeight(),
                     kLayer, kLayer);
    }

    auto remove = Button::New(kSheet, "btn_friends_red", "btn_friends_red_over", kLayer,
                              kButtonPriority, sub, 0, y);
    remove->addOverlaySprite(kSheet, "btn_friends_trash", "btn_friends_trash");
    remove->gameobject.setPos(half - remove->getWidth() / 2, y);
    remove->setTag("FRIEND_ENTRY_BUTTON");
    remove->onTouchDown = ListScreen::click;
    // The handlers hold the entry weakly, so neither an open question nor this button keeps a
    // removed row alive.
    std::weak_ptr<Entry> weak = e;
    remove->onTouchUp = [weak, name](bool) -> Task<> {
        // A row whose removal is under way takes no second one.
        if (auto entry = weak.lock(); !entry || entry->removing) co_return;
        GenericPopup::Params params;
        params.id = "DELETE_FRIEND";
        params.confirm = "YES";
        params.cancel = "NO";
        const std::string question = Utils::FillText(LOC("DELETE_FRIEND"), {name});
        auto popup = co_await GenericPopup::New(question, "Popups", 20, {}, params);
        // Checked again here, because the row may have gone, or its removal begun, while the
        // question was on screen.
        popup->onConfirm = [weak]() -> Task<> {
            // The removal belongs to the entry, not to the question: closing
            // the question cannot cut it off half-way.
            if (auto entry = weak.lock(); entry && entry->obj.alive() && !entry->removing)
                entry->obj.addCoroutine(removeEntry(entry));
            co_return;
        };
    };
    // A button 60 high and a divider of 16 give 75 + 60 + 8 + 20 = 163.
    e->subHeight = 75 + remove->getHeight() + ListScreen::dividerHeight() / 2 + 20;
}

Task<> open(std::shared_ptr<Entry> e) {
    State& s = state();
    if (s.menuLock) co_return;
    // Lives in the coroutine's frame, so it is released at the end of the move or when the task is
    // destroyed.
    const MenuLock lock(s);
    // Must come before the move, which uses the subHeight set there.
    buildOpened(e);
    eng::Action move = e->foot.movePosition(0, e->subHeight, 0.3, sys::Quadratic_EASEOUT);
    move.start();
    e->subContents.moveAlpha(1, 0.3, sys::Quadratic_EASEOUT).start();
    // Added at the start of the move, so the scroll area has already grown when the message makes
    // listen glide to the row.
    s.contentHeight += e->subHeight;
    ListScreen::post("FriendOpen", e->obj);
    game::playSfx("audio/sfx/menu_slide_out.wav");
    e->arrow.setSpriteName("armory_arrow_up");
    co_await ActionHelper::waitForAction(move);
    // If the row was removed during the move, removeEntry has already taken off both heights.
    if (!e->obj.alive()) co_return;
    // Set only when the move is done; until then the lock turns taps away.
    e->isOpen = true;
    // The zone's centre shifts by half the added height so that its top edge stays put: 150 grown
    // by 160 is 310 high and centred at 75 + 80 = 155.
    e->zone->resize(s.w, e->height + e->subHeight, 0, e->subHeight / 2);
}

Task<> close(std::shared_ptr<Entry> e) {
    State& s = state();
    if (s.menuLock) co_return;
    // Optional, so that it can be let go before the end of the function.
    std::optional<MenuLock> lock(std::in_place, s);
    eng::Action move = e->foot.movePosition(0, -e->subHeight, 0.3, sys::Quadratic_EASEOUT);
    move.start();
    e->subContents.moveAlpha(0, 0.3, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    e->arrow.setSpriteName("armory_arrow_down");
    co_await ActionHelper::waitForAction(move);
    // Returning here also keeps subHeight from being subtracted twice, as removeEntry counts it
    // while the opened part exists.
    if (!e->obj.alive()) co_return;
    State& t = state();
    e->isOpen = false;
    // Subtracted after the move, the reverse of open, so the scroll area does not shrink while the
    // opened part is still sliding away.
    t.contentHeight -= e->subHeight;
    e->zone->resize(t.w, e->height, 0, 0);
    eng::GetGameWorld().destroyGameObject(e->subContents);
    // An empty handle tells removeEntry that the row is closed.
    e->subContents = {};
    // Released before the post, so whoever reacts to the message finds the list free for another
    // move.
    lock.reset();
    ListScreen::post("FriendClose", e->obj);
}

// Builds a closed row at y in its parent's coordinates and returns it; the caller hangs the next
// row from its foot.
std::shared_ptr<Entry> createFriendEntry(const game::FriendRecord& r, GameObject parent, double y) {
    State& s = state();
    eng::World world = eng::GetGameWorld();
    auto e = std::make_shared<Entry>();
    e->record = r;
    e->name = Utils::PlainText(r.name);
    e->obj = world.createGameObject();
    e->obj.setTag("FriendEntry");
    e->obj.setParent(parent);
    e->obj.setPos(0, y);
    const GameObject obj = e->obj;

    // Comes first because it also sets s.w, from which the left and right edges below are taken.
    const eng::Sprite top = divider(obj, 0);
    const double d = 0.75 * top.height();
    const double left = -s.w / 2;

    GameObject heroObj = world.createGameObject();
    heroObj.setParent(obj);
    heroObj.setPos(left + 60, d + 65);
    eng::AEAnim hero = heroObj.addAEAnim("xml_bin/anim_pvp_hud_overlay.bin");
    hero.SetLayerByName(kLayer);
    hero.SetPriority(kZonePriority - 1);
    hero.play("friends_stars_" + std::to_string(r.pvpTitle), true);
    // Held still at first and resumed by the coroutine below after one second.
    hero.pause();
    // A negative avatar id falls back to avatar 1.
    hero.remap("icon", game::getAvatarImageName(r.avatarId < 0 ? 1 : r.avatarId));
    // The objects are passed as parameters, not captured: a coroutine copies its parameters into
    // its frame, while captures would vanish with this temporary lambda.
    heroObj.addCoroutine([](GameObject o, eng::AEAnim a) -> Task<> {
        co_await ActionHelper::wait(o, 1);
        a.resume();
    }(heroObj, hero));

    eng::TextRaster nameBlock = text(obj, game::getTextFont(),
                                     e->name + "\n" + LOC("PVP_RANK_" + std::to_string(r.pvpTitle)),
                                     1, eng::TextFormat::Left);
    nameBlock.setShrinkToFit(200);
    nameBlock.setAnchor(0, 0.5);
    nameBlock.setPos(left + 130, d + 40);
    eng::TextRaster level = text(obj, game::getTextFont(), "Lvl - " + std::to_string(r.level), 1,
                                 eng::TextFormat::Right);
    level.setShrinkToFit(100);
    level.setAnchor(1, 0.5);
    level.setPos(s.w / 2, d + 40);

    // The detail lines start below the name block: d = 12 and a shown height of 80 give 12 + 60 +
    // 10 = 82.
    double lineY = d + 0.75 * ListScreen::shown(nameBlock) + 10;
    for (const std::string& line :
         {LOC("LAST_ONLINE") + " " + game::getTimeString(r.lastLogin),
          LOC("DAILY_TP_AVG") + " - " + oneDecimal(r.tpAvg),
          LOC("WEEK_TO_DATE_TP") + " - " + Utils::FormatNumber(r.tpWeekToDate)}) {
        eng::TextRaster t = text(obj, game::getWhiteTextFont(), line, 0.85, eng::TextFormat::Left);
        t.setAnchor(0, 0);
        t.setPos(left + 130, lineY);
        // Each line advances by three quarters of its shown height, so the lines sit closer than
        // their full boxes.
        lineY += 0.75 * ListScreen::shown(t);
    }
    // lineY already contains d, so adding it again leaves a gap of the same size under the last
    // line.
    const double footY = d + lineY;

    e->foot = world.createGameObject();
    e->foot.setTag("FriendEntryFoot");
    e->foot.setParent(obj);
    e->foot.setPos(0, footY);
    e->arrow = e->foot.addSpriteFrame(kSheet, "armory_arrow_down");
    e->arrow.SetLayerByName(kLayer);
    e->arrow.SetPriority(kZonePriority - 1);
    e->arrow.setPos(s.w / 2 - 32, -e->arrow.height() / 2);
    e->height = footY + e->arrow.height();

    // Centred on half the height, so it covers the closed row from its top edge down; open and
    // close resize it around this point.
    e->zone = Button::zone(kLayer, kZonePriority, obj, 0, e->height / 2, s.w, e->height, false,
                           "FriendEntryZone");
    std::weak_ptr<Entry> weak = e;
    e->zone->onTouchUp = [weak](bool dragged) -> Task<> {
        auto entry = weak.lock();
        // Letting go after a drag scrolls the list and must not toggle the row; taps during
        // another row's move are dropped, not queued.
        if (!entry || dragged || state().menuLock) co_return;
        if (entry->isOpen) {
            co_await close(entry);
        } else {
            co_await open(entry);
        }
    };

    // Follows the entry it hangs under when that one is deleted.
    obj.addCoroutine([](GameObject self) -> Task<> {
        // Each wait yields one message, so the loop waits again to follow later deletions too.
        while (self.alive()) {
            const eng::Message m =
                co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                      eng::whereText("eventMessage", "FriendDelete"));
            followDeleted(self, m);
        }
    }(obj));
    g_KeepWithObject(obj, e);
    return e;
}

// ------------------------------------------------------------ the screen

double buildHeader(GameObject pane) {
    State& s = state();
    eng::World world = eng::GetGameWorld();
    double y = 64;
    // Places a centred line at the current y and moves y past it plus the given gap.
    auto line = [&](const std::string& str, double scale, double after) {
        eng::TextRaster t = text(pane, game::getTextFont(), str, scale);
        t.setAnchor(0.5, 0);
        t.setPos(0, y);
        y += ListScreen::shown(t) + after;
    };
    line(LOC("TEAM_TREASURE_HUNT"), 1, 0);
    line(LOC("TEAM_TREASURE_CONTRIBUTION") + " " + Utils::FormatNumber(game::getDailyTP()), 0.75,
         5);
    line(LOC("TEAM_TREASURE_CONTRIBUTION_WEEK") + " " + Utils::FormatNumber(game::getWeeklyTP()),
         0.75, 10);

    GameObject barObj = world.createGameObject();
    barObj.setParent(pane);
    eng::Sprite barBg = barObj.addSpriteFrame(kSheet, "tp_bar_empty");
    barBg.SetLayerByName(kLayer);
    barBg.SetPriority(kZonePriority - 1);
    const double barY = y + barBg.height() / 2;
    barObj.setPos(0, barY);
    auto bar =
        ProgressBar::New(kSheet, "", "tp_bar_fill", kLayer, kZonePriority - 2, pane, 0, barY);
    bar->gameobject.setTag("TREASURE_PRIZE");
    const game::TreasureProgressRecord r = game::getTreasureProgress(game::getWeeklyTP());
    const double remaining = r.nextTotal - r.nextProgress;
    // The test also guards the division. Progress of 300 out of 400 fills 0.75 and the hint names
    // 100 remaining; without a next total, or with progress beyond it, the bar is full and has no
    // hint.
    if (r.nextTotal > 0 && remaining >= 0) {
        bar->setPercent(r.nextProgress / r.nextTotal);
        ToolTip::New(Utils::FillText(LOC("TREASURE_PROGRESS"), "%remaining%",
                                     Utils::FormatNumber(remaining)),
                     8, pane, 0, barY, barBg.width(), barBg.height(), kLayer, kLayer);
    } else {
        bar->setPercent(1);
    }
    // The prize reached stands on the left, the next one on the right; an id of 0 or less leaves
    // that side empty.
    for (const auto& [id, anim, x] :
         {std::tuple{r.prizeID, "complete_" + r.prizeName, -170.0},
          std::tuple{r.nextPrizeID, "incomplete_" + r.nextPrizeName, 170.0}}) {
        if (id <= 0) continue;
        GameObject chest = world.createGameObject();
        chest.setParent(pane);
        chest.setPos(x, barY);
        eng::AEAnim a = chest.addAEAnim("xml_bin/anim_chests_small.bin");
        a.SetLayerByName(kLayer);
        a.SetPriority(kZonePriority - 3);
        a.play(anim, true);
    }
    y += barBg.height() + 10;

    // The timer has an object of its own because Countdown::start ends the coroutines of the
    // object it is given.
    GameObject timer = world.createGameObject();
    timer.setTag("TreasureTimer");
    timer.setParent(pane);
    timer.setPos(0, y);
    eng::TextRaster timerText = text(timer, game::getWhiteTextFont(), "", 0.75);
    timerText.setAnchor(0.5, 0);
    // The clamp keeps the line at zero, not negative, once the week has run out.
    Countdown::start(timer, [timerText] {
        timerText.changeText(
            LOC("TIME_REMAINING") + " " +
            game::formatTimeSecs(std::max(0.0, game::getSecsUntilNewWeek()), false));
    });
    y += ListScreen::shown(timerText);
    s.titleOffset = y;
    return y;
}

// Builds the list's end under the last row's foot, or under the pane when there are no friends, so
// it moves along with the rows.
void buildEnder(GameObject parent, double y) {
    State& s = state();
    eng::World world = eng::GetGameWorld();
    s.ender = world.createGameObject();
    s.ender.setTag("FriendsEnder");
    s.ender.setParent(parent);
    s.ender.setPos(0, y);
    const eng::Sprite top = divider(s.ender, 0);
    const double d = 0.75 * top.height();
    s.addButton = Button::New(kSheet, "btn_add_friend", "btn_add_friend_over", kLayer,
                              kButtonPriority, s.ender, 0, 0);
    const double by = d + s.addButton->getHeight() / 2;
    // Moved once its height is known, so that its top edge lies d below the divider.
    s.addButton->gameobject.setPos(0, by);
    s.addButton->setTag("ADD_FRIEND_BUTTON");
    s.addButton->onTouchDown = ListScreen::click;
    s.addButton->onTouchUp = [](bool) -> Task<> { co_await addFriend(); };
    s.addDisabled = Button::New(kSheet, "btn_add_friend_grey", "btn_add_friend_grey", kLayer,
                                kButtonPriority, s.ender, 0, by);
    s.addDisabled->setTag("ADD_FRIEND_BUTTON_DISABLED");
    s.fullHint =
        ToolTip::New(LOC("TOO_MANY_SENDER_FRIENDS"), 8, s.ender, 0, by, s.addDisabled->getWidth(),
                     s.addDisabled->getHeight(), kLayer, kLayer);
    divider(s.ender, d + s.addButton->getHeight() + d);
    // Called after both buttons and the hint exist, since it switches them together.
    showAddButton();

    // The ender has to follow deletions as a row does, because the deleted row may be the one it
    // hangs from.
    s.ender.addCoroutine([](GameObject self) -> Task<> {
        while (self.alive()) {
            const eng::Message m =
                co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                      eng::whereText("eventMessage", "FriendDelete"));
            followDeleted(self, m);
            // A deletion can make room in a full list, so the choice of button is made again.
            showAddButton();
        }
    }(s.ender));
}

/// The screen's reactions: the scroll size after every change, and an
/// opened entry glided into view.
Task<> listen(GameObject root) {
    while (root.alive()) {
        const eng::Message m =
            co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent);
        // Fetched anew for each message, as the state may have been replaced during the wait.
        State& s = state();
        if (!s.screen.box) continue;
        const std::string name = m.text("eventMessage");
        if (name == "FriendOpen") {
            // The new size is set before the glide, so the opened part lies within the scroll
            // range.
            s.screen.box->setScrollSize(s.contentHeight);
            s.screen.glideToOpened(m.object("object"));
        } else if (name == "FriendClose" || name == "FriendDelete") {
            // Both cases shorten the list, so the scroll box is refitted to the smaller height.
            s.screen.refit(s.contentHeight);
        }
    }
}
}  // namespace

Task<> show() {
    // A second call while the screen is up leaves it as it is.
    if (state().screen.root.alive()) co_return;
    // Starts from defaults and drops the old token, so a lock left from an earlier screen cannot
    // free the new one.
    state() = State{};
    State& s = state();
    game::resetNewFriends();
    s.screen = ListScreen::build("Friends", sys::screenWidth(),
                                 -sys::screenWidth() / 2 + 275 * game::menuScale());

    const GameObject pane = s.screen.box->pane;
    double y = buildHeader(pane);
    GameObject parent = pane;
    double entriesHeight = 0;
    for (const game::FriendRecord& r : game::getFriends()) {
        // Only the first row is placed below the header; each later one sits at 0 on the foot of
        // the row before.
        auto e = createFriendEntry(r, parent, parent == pane ? y : 0);
        entriesHeight += e->height;
        parent = e->foot;
    }
    buildEnder(parent, parent == pane ? y : 0);
    const double dividerH = ListScreen::dividerHeight();
    // The ender adds its button and three gaps of 0.75 divider: a header of 300, two rows of 170,
    // a divider of 16 and a button of 80 make 300 + 340 + 36 + 80 = 756.
    s.contentHeight =
        s.titleOffset + entriesHeight + 3 * 0.75 * dividerH + s.addButton->getHeight();
    s.screen.box->setScrollSize(s.contentHeight);
    // Started before the slide, so changes made while the screen is still coming in are heard.
    s.screen.root.addCoroutine(listen(s.screen.root));

    // A copy, because the state may hold another screen by the time the slide ends.
    const GameObject root = s.screen.root;
    co_await s.screen.slideIn();
    if (!root.alive()) co_return;
    game::sendMenuCommand("UPDATE", "BADGES");
    // A player who has not yet changed the name is asked for one first; otherwise the tutorial
    // hears that the team screen has opened.
    if (!game::playerNameChanged()) {
        game::sendMenuCommand("INPUT", "name");
    } else {
        game::tutorialSignal("TEAM_START");
    }
}

Task<> hide() {
    // Passes a function, not a reference, so the screen can be looked up in the current state
    // whenever it is needed.
    co_await ListScreen::close([]() -> ListScreen& { return state().screen; });
}

Task<> addFriend() {
    const std::optional<std::string> typed = co_await KeyboardEntry::ask(
        LOC("ENTER_FRIEND_CODE"), int(game::getConstant("MAX_FRIEND_CODE_LENGTH", 6)));
    if (!typed) co_return;
    std::string code = *typed;
    // Codes are sent in capitals, so ab12cd goes out as AB12CD. The cast matters because toupper
    // is undefined for negative char values.
    for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
    (void)co_await answered(co_await Requests::request(game::sendFriendRequest, code));
}

// The running total, so opened rows are included once their height has been added.
double contentHeight() {
    return state().contentHeight;
}

}  // namespace FriendsMenu
