/*
 * Shows the player's mail as a scrolling chain of rows that open and close on a tap, and carries
 * out replies, friend requests and deletions. show builds the rows once from the game's mail;
 * after that they are kept in step by events on the game's receiver, which lock the rows while one
 * moves and re-hang the chain when one goes. The running contentHeight has to be changed along
 * with each opening, closing or deletion, since the scroll box takes its size from it. Button
 * handlers hold rows weakly, because a row can vanish during a wait.
 */
#include "tavern/MailMenu.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "flow/controller/Requests.h"
#include "native/Game.h"
#include "native/GameHud.h"
#include "native/GameTavern.h"
#include "native/Sys.h"
#include "tavern/KeyboardEntry.h"
#include "tavern/ListScreen.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GenericPopup.h"
#include "ui/Globals.h"
#include "ui/ScrollBox.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace MailMenu {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kLayer = ListScreen::kRowLayer;
constexpr double kW = 560;
constexpr double kBorder = 32;

// One mail in the list. obj carries two branches: content, with the visible parts and the opened
// part, and foot, from which the next row hangs. They are kept apart so that content can fade and
// slide away without taking the following rows along. The row's object keeps this struct alive, so
// other holders that wait should hold it weakly.
struct Row {
    GameObject obj, content, foot, footContent, subContents, newMark;
    game::Mail data;
    // A lower number lies in front.
    double priority = 0;
    // height is the closed row's, fixed at creation; subHeight is what the opened part adds,
    // worked out by buildOpened at each opening.
    double height = 0, subHeight = 0;
    bool isOpen = false;
    // Set on all rows by the opening and closing events, so that no other row is opened, closed or
    // deleted until the move has ended.
    bool locked = false;
    bool deleting = false;   // on its way out: takes no further action
    bool accepting = false;  // its friend request is sent or accepted: Accept takes no more
    eng::Sprite arrow;
    std::shared_ptr<Button> zone;
};

// The inbox on show. titleOffset is where the first row starts in the pane, and also where a row
// lands when the ones above it are gone. ender is the closing divider, which hangs under the last
// foot like a further row.
struct State {
    ListScreen screen;
    double contentHeight = 0;
    double titleOffset = 0;
    double capacity = 0;
    eng::TextRaster count;
    GameObject ender;
};
State& state() {
    return eng::worldState<State>();
}

// Goes by the sender's id and not by the mail's type, so a friend message from one of these ids
// also gets the admin's portrait and no reply button.
bool isAdmin(const game::Mail& m) {
    return m.fromId == game::ADMIN_GAME_ID || m.fromId == game::ADMIN_FRIEND_ID;
}

eng::TextRaster addText(GameObject parent, const std::string& font, const std::string& s,
                        double scale, double priority,
                        eng::TextFormat format = eng::TextFormat::Left) {
    eng::TextRaster t = parent.addTextRaster(font, s, scale, format);
    t.SetLayerByName(kLayer);
    t.SetPriority(priority);
    return t;
}

std::string oneDecimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

eng::Sprite divider(GameObject parent, double y, double priority) {
    eng::Sprite d = parent.addSpriteFrame(kSheet, "info_divider");
    d.SetLayerByName(kLayer);
    d.SetPriority(priority);
    d.setPos(0, y);
    return d;
}

/// A message in a bubble, with the gift on the mail's first opening; gives
/// the height the bubble reports.
double bubble(const std::shared_ptr<Row>& r, const std::string& text, double y, bool gift) {
    const GameObject sub = r->subContents;
    // Half a step in front of the row's own parts and still behind the next row, whose priority is
    // one lower. For a row at 12 the text is at 11.5, its background at 11.6 and the next row at
    // 11.
    const double p = r->priority - 0.5;
    eng::TextRaster t = addText(sub, game::getWhiteTextFont(),
                                "<c=#" + std::string(Color::DEFAULT) + ">" + text + "</c>", 1, p,
                                eng::TextFormat::Center);
    // The text is 432 wide in a bubble of 496, which leaves 32 free on each side.
    t.setWrapWidth(kW - 128);
    t.setAnchor(0.5, 0);
    t.setPos(0, y);
    double extra = 0;
    if (gift) {
        const int item = r->data.item;
        const char* file = item == game::Mail_Item_Diamond ? "anim_diamond"
                           : item == game::Mail_Item_Gold  ? "anim_gold"
                                                           : "anim_gift";
        const char* anim = item == game::Mail_Item_Diamond ? "diamond_in"
                           : item == game::Mail_Item_Gold  ? "gold_in"
                                                           : "gift_reveal";
        const char* sound = item == game::Mail_Item_Gold ? "gold_drop" : "diamond_reward";
        GameObject giftObj = eng::GetGameWorld().createGameObject();
        giftObj.setTag("MailGift");
        giftObj.setParent(sub);
        // The gift hangs under the text as wrapped, so the wrap width has to be set before this
        // height is read.
        giftObj.setPos(0, y + ListScreen::shown(t) + 45);
        eng::AEAnim a = giftObj.addAEAnim("xml_bin/" + std::string(file) + ".bin");
        a.SetLayerByName(kLayer);
        a.SetPriority(p);
        a.play(anim);
        game::playSfx("audio/sfx/" + std::string(sound) + ".wav");
        eng::TextRaster amount =
            addText(giftObj, game::getWhiteTextFont(), Utils::FormatNumber(r->data.amount), 0.85, p,
                    eng::TextFormat::Center);
        amount.setAnchor(0.5, 0);
        amount.setPos(0, 42);
        extra = 130;
    }
    // A text 40 high gives 100 and is raised to the minimum of 160; with a gift it gives 40 + 60 +
    // 130 = 230.
    const double height = std::max(ListScreen::shown(t) + 60 + extra, 160.0);
    eng::NineSlice bg = sub.addNineSlice("gfx/menu/nine_slice_items", kW - 64, height);
    bg.setAnchor(0.5, 0);
    bg.setPos(0, y - 30);
    bg.SetLayerByName(kLayer);
    bg.SetPriority(p + 0.1);
    // The background starts 30 above y, so at a height of 160 it ends at y + 130 while 115 is
    // reported. The delete button, 32 under the reported line, then starts 17 below the bubble.
    return height - 45;
}

[[nodiscard]] Task<> deleteRow(std::shared_ptr<Row> r);

/// Deletion from a button's task: runs free-standing to its end, even
/// though it destroys the row the button is in.
void startDelete(const std::shared_ptr<Row>& r) {
    if (r->locked || r->deleting) return;
    // Set before the task starts, so a second confirmation cannot delete the same mail twice. The
    // task gets a shared pointer, which keeps the row's data valid after its object is destroyed.
    r->deleting = true;
    eng::RunIndyCoroutine(deleteRow(r));
}

std::shared_ptr<Button> rowButton(const std::shared_ptr<Row>& r, const char* up, const char* down,
                                  double x, double y) {
    auto b = Button::New(kSheet, up, down, kLayer, r->priority - 0.5, r->subContents, x, y);
    b->setTag("MAIL_ITEM_BUTTON");
    b->onTouchDown = ListScreen::click;
    return b;
}

/// Delete at the right edge, `kBorder` under `line`.
std::shared_ptr<Button> deleteButton(const std::shared_ptr<Row>& r, double line) {
    auto b = rowButton(r, "btn_friends_red", "btn_friends_red_over", 0, 0);
    b->addOverlaySprite(kSheet, "btn_friends_trash", "btn_friends_trash");
    b->gameobject.setPos(kW / 2 - b->getWidth() / 2, line + kBorder + b->getHeight() / 2);
    std::weak_ptr<Row> weak = r;
    b->onTouchUp = [weak](bool) -> Task<> {
        auto row = weak.lock();
        if (!row || row->deleting) co_return;
        GenericPopup::Params params;
        params.id = "DELETE_MESSAGE";
        params.confirm = "YES";
        params.cancel = "NO";
        // Let go before the wait, so that an open question does not keep the row alive. The
        // confirmation looks the row up again and does nothing if it has gone.
        row.reset();
        auto popup = co_await GenericPopup::New(LOC("DELETE_MESSAGE"), "Popups", 20, {}, params);
        popup->onConfirm = [weak]() -> Task<> {
            if (auto row2 = weak.lock()) startDelete(row2);
            co_return;
        };
    };
    return b;
}

[[nodiscard]] Task<> reply(std::weak_ptr<Row> weak) {
    auto r = weak.lock();
    if (!r || r->locked || r->deleting) co_return;
    // The recipient is copied out and the row released, so nothing after the keyboard's wait
    // depends on the row.
    const std::string to = r->data.fromId;
    r.reset();
    const std::optional<std::string> typed = co_await KeyboardEntry::ask(
        LOC("SEND_MESSAGE"), int(game::getConstant("MAX_MESSAGE_LENGTH", 140)));
    // None means the player cancelled, and nothing is sent.
    if (!typed) co_return;
    std::function<void()> send = [to, text = *typed] { game::sendFriendMessage(to, text); };
    const Requests::Result res = co_await Requests::request(std::move(send));
    if (res.ok()) {
        game::sendMenuCommand("POPUP", LOC("MESSAGE_SENT_SUCCESS"));
    } else if (res.outcome == Requests::Outcome::ApiError) {
        game::alertError(res.reason);
    }
}

/// Free-standing: the row may close (taking the Accept button and its task)
/// while the server answers, and the accepted request must still go.
[[nodiscard]] Task<> accept(std::weak_ptr<Row> weak) {
    auto r = weak.lock();
    if (!r || r->deleting || r->accepting) co_return;
    // Set before the wait, so repeated taps on Accept send one request. A failure clears it again;
    // after a success it stays set while the row waits for its deletion.
    r->accepting = true;
    const std::string from = r->data.fromId, id = r->data.id;
    r.reset();
    std::function<void()> action = [from, id] { game::acceptFriendRequest(from, id); };
    Requests::Hooks accepted;
    accepted.success = eng::MsgType::FriendAccepted;
    const Requests::Result res = co_await Requests::request(std::move(action), std::move(accepted));
    if (!res.ok()) {
        if (auto row = weak.lock()) row->accepting = false;  // it may be tried again
        if (res.outcome == Requests::Outcome::ApiError) game::alertError(res.reason);
        co_return;
    }
    game::sendMenuCommand("POPUP", LOC("FRIEND_ADDED_SUCCESS"));
    // No row is deleted while another moves: this one goes once they are
    // still again.
    while (true) {
        // The row is looked up on each update and released before the next wait, so the loop ends
        // by itself when the inbox is closed.
        auto row = weak.lock();
        if (!row || !row->obj.alive()) co_return;
        if (!row->locked) {
            startDelete(row);
            co_return;
        }
        row.reset();
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    }
}

// Builds the part under the row, still transparent, and sets subHeight from the measured sizes of
// what it placed. openRow needs that figure before it can move the foot. The part is built anew at
// each opening and destroyed at each closing.
void buildOpened(const std::shared_ptr<Row>& r) {
    eng::World world = eng::GetGameWorld();
    r->subContents = world.createGameObject();
    r->subContents.setTag("MailItemSubContents");
    r->subContents.setParent(r->content);
    r->subContents.setAlpha(0);
    const game::Mail& m = r->data;
    const double y0 = r->height + kBorder;
    // openRow marks the mail read after this first build, so opening the row again shows the text
    // without the gift.
    const bool gift = m.item != game::Mail_Item_None && !m.read;
    // Another player's words are shown as written; only the game's own
    // messages may colour their text.
    const bool trusted = isAdmin(m) || m.type == game::Mail_EVENT;
    const std::string msg = trusted ? m.msg : Utils::PlainText(m.msg);
    std::weak_ptr<Row> weak = r;
    switch (m.type) {
        case game::Mail_ADMIN:
        case game::Mail_EVENT:
        case game::Mail_FRIEND_MESSAGE: {
            const double reported = bubble(r, msg, y0, gift);
            auto del = deleteButton(r, y0 + reported);
            if (m.type == game::Mail_FRIEND_MESSAGE && !isAdmin(m)) {
                auto answer = rowButton(r, "btn_friends_green", "btn_friends_green_over", 0, 0);
                answer->addOverlaySprite(kSheet, "btn_friends_mail", "btn_friends_mail");
                // Takes the delete button's height on the screen, so the two stand in line at
                // opposite edges.
                answer->gameobject.setPos(-kW / 2 + answer->getWidth() / 2, del->gameobject.y());
                answer->onTouchUp = [weak](bool) -> Task<> { co_await reply(weak); };
            }
            // The 64 is the border above the bubble plus the one above the button, and 25 is left
            // below. A reported 115 and a button 60 high give 115 + 60 + 64 + 25 = 264.
            r->subHeight = reported + del->getHeight() + 64 + 25;
            break;
        }
        case game::Mail_FRIEND_REQUEST: {
            double reported = 0;
            // Both figures have to be there, that is, above -1. Otherwise there is no bubble,
            // reported stays 0 and the buttons move up to its place.
            if (m.fromLastLogin > -1 && m.fromTpAvg > -1) {
                reported = bubble(r,
                                  LOC("LAST_ONLINE") + " " + game::getTimeString(m.fromLastLogin) +
                                      "\n" + LOC("DAILY_TP_AVG") + " - " + oneDecimal(m.fromTpAvg),
                                  y0, false);
            }
            const double line = y0 + reported;
            auto yes = rowButton(r, "btn_confirmation_green", "btn_confirmation_green_over", 0, 0);
            yes->setText(LOC("ACCEPT"), game::getTextFont(), 0.9);
            yes->gameobject.setPos(-kW / 2 + kBorder + yes->getWidth() / 2,
                                   line + yes->getHeight() / 2);
            yes->onTouchUp = [weak](bool) -> Task<> {
                eng::RunIndyCoroutine(accept(weak));
                co_return;
            };
            auto no = rowButton(r, "btn_confirmation_red", "btn_confirmation_red_over", 0, 0);
            no->setText(LOC("DECLINE"), game::getTextFont(), 0.9);
            no->gameobject.setPos(kW / 2 - kBorder - no->getWidth() / 2,
                                  line + no->getHeight() / 2);
            no->onTouchUp = [weak](bool) -> Task<> {
                if (auto row = weak.lock()) startDelete(row);
                co_return;
            };
            // One border less than for a message, because these buttons start right at the line
            // and not a border below it.
            r->subHeight = reported + no->getHeight() + kBorder + 25;
            break;
        }
        default:  // a gift opens to nothing
            r->subHeight = 0;
            break;
    }
}

// Opens the row by moving its foot down, which carries all the rows below. The opened part is
// built first because its height is the length of that move. The row counts as open only after the
// move, and its zone takes no taps until then.
[[nodiscard]] Task<> openRow(std::shared_ptr<Row> r) {
    State& s = state();
    buildOpened(r);
    r->zone->disable();
    eng::Action move = r->foot.movePosition(0, r->subHeight, 0.3, sys::Quadratic_EASEOUT);
    move.start();
    r->subContents.moveAlpha(1, 0.2, sys::Quadratic_EASEOUT).start();
    s.contentHeight += r->subHeight;
    // The new size has to be in place before the glide, which is limited to the list's end; with
    // the old size a row near the bottom could not rise far enough.
    s.screen.box->setScrollSize(s.contentHeight);
    s.screen.glideToOpened(r->obj);
    // Each row's listener sets its lock on this event, this row's included. It stays until
    // MailOpened is posted at the end.
    ListScreen::post("MailOpening", r->obj);
    game::playSfx("audio/sfx/menu_slide_out.wav");
    r->arrow.setSpriteName("armory_arrow_up");
    co_await ActionHelper::waitForAction(move);
    // The inbox may have been closed during the move; the row's parts are gone then.
    if (!r->obj.alive()) co_return;
    r->isOpen = true;
    r->zone->enable();
    // Stretches the zone over the opened part, so that a tap there closes the row as well. The
    // last value is the new centre relative to the zone's place: with heights of 130 and 264 it is
    // 20 + 197 - 85 = 132, half of what was added. The buttons lie in front of the zone and keep
    // their own taps.
    r->zone->resize(kW, r->height + r->subHeight, 0,
                    20 + (r->height + r->subHeight) / 2 - r->zone->gameobject.y());
    if (!r->data.read) {
        if (r->newMark.alive()) {
            eng::Action fade = r->newMark.moveAlpha(0, 1);
            fade.start();
            // The handle is copied for the callback, which then does not need the row.
            const GameObject mark = r->newMark;
            ActionHelper::onObjActionComplete(mark, fade, [mark]() -> Task<> {
                eng::GetGameWorld().destroyGameObject(mark);
                co_return;
            });
        }
        game::queueMenuCommand("PLAYER", "UPDATE_PLAYER");
        // Set before the mail is handed over, so the record passed on already says read. It also
        // limits this block to the first opening.
        r->data.read = true;
        game::markMailRead(r->data);
    }
    ListScreen::post("MailOpened", r->obj);
}

// The reverse of openRow: the foot moves back up by subHeight and the rows below come with it. The
// zone shrinks to the closed band at once but takes taps again only after the move.
[[nodiscard]] Task<> closeRow(std::shared_ptr<Row> r) {
    State& s = state();
    r->zone->resize(kW, r->height, 0, 0);
    r->zone->disable();
    eng::Action move = r->foot.movePosition(0, -r->subHeight, 0.3, sys::Quadratic_EASEOUT);
    move.start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    ListScreen::post("MailClosing", r->obj);
    r->arrow.setSpriteName("armory_arrow_down");
    s.contentHeight -= r->subHeight;
    // A list scrolled to its end would rest past the new end, and spring
    // back under the player's next tap.
    s.screen.refit(s.contentHeight);
    r->subContents.moveAlpha(0, 0.2, sys::Quadratic_EASEOUT).start();
    co_await ActionHelper::waitForAction(move);
    if (!r->obj.alive()) co_return;
    r->isOpen = false;
    r->zone->enable();
    // Destroyed only when the move has ended, so the part can fade out while the rows close over
    // it. Its buttons go with it, but the zone belongs to content and stays for the next tap.
    eng::GetGameWorld().destroyGameObject(r->subContents);
    r->subContents = {};
    ListScreen::post("MailClosed", r->obj);
}

/// Until the action has ended or its object has gone with the inbox: the
/// deletion runs free-standing and must not wait on a move that is gone.
[[nodiscard]] Task<> moveDone(GameObject obj, eng::Action move) {
    while (obj.alive() && !move.done()) {
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    }
}

// Takes the row out in two moves, first sideways and fading, then up with the rows below. After
// that it deletes the mail, corrects the list's height, re-hangs the next row and destroys this
// one, in that order.
Task<> deleteRow(std::shared_ptr<Row> r) {
    const GameObject obj = r->obj;
    // The foot itself must not fade, as the following rows hang from it; only the arrow in
    // footContent does.
    r->footContent.moveAlpha(0, 0.3).start();
    r->content.moveAlpha(0, 0.3).start();
    eng::Action slide = r->content.movePosition(200, 0, 0.3, sys::Quadratic_EASEOUT);
    slide.start();
    co_await moveDone(obj, slide);
    if (obj.alive()) {
        // Moves the whole row and, through its foot, the rows below. An open row of 130 and 264
        // has its foot 394 down, so rising by 394 brings the next row to where this one began, and
        // re-hanging it there causes no jump.
        eng::Action up = obj.movePosition(0, -(r->height + r->subHeight), 0.3);
        up.start();
        co_await moveDone(obj, up);
    }
    // The mail goes, whatever became of the inbox meanwhile.
    game::deleteMail(r->data);
    // ListScreen::close clears the state's root before it slides out, so a closing inbox also
    // stops here and its rows are not re-hung.
    if (!obj.alive() || !state().screen.root.alive()) co_return;
    // Has to come before the event, because listen sets the scroll size from this figure when it
    // hears of the deletion.
    state().contentHeight -= r->height + r->subHeight;
    // Posted before the object is destroyed: the next row still hangs under this foot and has to
    // be moved out first, or the rest of the chain would go with it.
    ListScreen::post("MailDelete", r->foot);
    eng::GetGameWorld().destroyGameObject(obj);
}

/// Moves `obj` under the deleted row's parent when it hung under its foot;
/// true when it landed in the pane.
bool followDeleted(GameObject obj, const eng::Message& m) {
    return state().screen.followDeleted(obj, m, state().titleOffset);
}

// Builds one closed row at y under parent, which is the pane for the first row and the foot of the
// one before for the others. The texts are measured as they are placed, so the returned row's
// height is final and show can add it up.
std::shared_ptr<Row> createMailItem(const game::Mail& mail, double priority, GameObject parent,
                                    double y) {
    eng::World world = eng::GetGameWorld();
    auto r = std::make_shared<Row>();
    r->data = mail;
    r->priority = priority;
    r->obj = world.createGameObject();
    r->obj.setTag("MailItem");
    r->obj.setParent(parent);
    r->obj.setPos(0, y);
    r->content = world.createGameObject();
    r->content.setTag("objContent");
    r->content.setParent(r->obj);
    const GameObject c = r->content;
    const bool admin = isAdmin(mail);
    const double p = priority;

    // Three quarters of the divider's height, used as the gap between the divider and the row's
    // contents.
    const double d = 0.75 * divider(c, 0, p).height();
    const double left = -kW / 2;
    GameObject portrait = world.createGameObject();
    portrait.setParent(c);
    eng::Sprite hero = portrait.addSpriteFrame(
        "xml_resources/sprite_avatar_sm.xml",
        admin ? std::string("avatar_admin") : game::getAvatarImageName(mail.fromAvatar));
    hero.SetLayerByName(kLayer);
    hero.SetPriority(p);
    hero.setAnchor(0, 0);
    portrait.setPos(left + kBorder, d);
    if (!mail.read) {
        r->newMark = world.createGameObject();
        r->newMark.setTag("MailMenuNew");
        r->newMark.setParent(portrait);
        // The portrait is anchored at its top left corner, so half its size is its middle.
        r->newMark.setPos(hero.width() / 2, hero.height() / 2);
        addText(r->newMark, game::getTextFont(), LOC("NEW"), 0.8, p - 0.1, eng::TextFormat::Center);
    }
    const std::string sender = admin                   ? LOC("GAME_ADMIN")
                               : mail.fromName.empty() ? LOC("UNKNOWN")
                                                       : Utils::PlainText(mail.fromName);
    eng::TextRaster name = addText(c, game::getTextFont(), sender, 1, p);
    name.setShrinkToFit(260);
    name.setAnchor(0, 0.5);
    name.setPos(left + kBorder + hero.width() + 16, d + 25);
    if (!admin) {
        eng::TextRaster level =
            addText(c, game::getTextFont(), "Lvl - " + Utils::FormatNumber(mail.fromLevel), 0.9, p,
                    eng::TextFormat::Right);
        level.setAnchor(1, 0);
        level.setPos(kW / 2 - kBorder, d);
    }
    // Indexed by the mail's type, so the order has to follow the numbering of the types: type 1
    // takes the second entry. A type outside 0 to 4 gets the general text alone.
    static const char* kDefaultSubject[] = {"TEXT_ADMIN_MESSAGE", "TEXT_FRIEND_REQUEST",
                                            "TEXT_GIFT", "TEXT_FRIEND_MESSAGE",
                                            "TEXT_EVENT_MESSAGE"};
    const std::string subject =
        !mail.subject.empty() ? (admin ? mail.subject : Utils::PlainText(mail.subject))
        : mail.type >= 0 && mail.type <= 4
            ? LOC("SENT_MAIL") + " " + game::getLocalizedText(kDefaultSubject[mail.type])
            : LOC("SENT_MAIL");
    const double textX = left + kBorder + hero.width() + 16;
    eng::TextRaster subj = addText(c, game::getWhiteTextFont(), subject, 0.75, p);
    subj.setAnchor(0, 0);
    subj.setPos(textX, d + 37.5);
    eng::TextRaster date =
        addText(c, game::getWhiteTextFont(), game::getTimeString(mail.sent), 0.75, p);
    date.setAnchor(0, 0);
    const double dateY = d + 37.5 + 0.75 * ListScreen::shown(subj);
    date.setPos(textX, dateY);
    // If the date has no height, the subject's stands in, so the row keeps room for two lines.
    const double dateH =
        ListScreen::shown(date) > 0 ? ListScreen::shown(date) : ListScreen::shown(subj);
    // With d at 6 and a subject 30 high, the date starts at 6 + 37.5 + 22.5 = 66; a date 30 high
    // then makes the row 116.
    r->height = dateY + dateH + 20;

    r->foot = world.createGameObject();
    r->foot.setTag("MailItemFoot");
    r->foot.setParent(r->obj);
    r->foot.setPos(0, r->height);
    // A branch of its own for the arrow, so that a deletion can fade it without fading the rows
    // under the foot.
    r->footContent = world.createGameObject();
    r->footContent.setTag("footContent");
    r->footContent.setParent(r->foot);
    r->arrow = r->footContent.addSpriteFrame(kSheet, "armory_arrow_down");
    r->arrow.SetLayerByName(kLayer);
    r->arrow.SetPriority(p);
    r->arrow.setAnchor(1, 1);
    r->arrow.setPos(kW / 2 - 77, -5);

    // The zone covers the band from 20 below the row's top to 20 below its
    // bottom; the next row lies in front where they overlap.
    r->zone =
        Button::zone(kLayer, p, c, 0, 20 + r->height / 2, kW, r->height, false, "MailItemZone");
    // The row owns the zone, so a shared pointer in the zone's handler would make the row keep
    // itself alive.
    std::weak_ptr<Row> weak = r;
    r->zone->onTouchUp = [weak](bool dragged) -> Task<> {
        auto row = weak.lock();
        // A touch that ended a drag was meant for scrolling and must not open the row.
        if (!row || dragged || row->locked || row->deleting) co_return;
        if (row->isOpen) {
            co_await closeRow(row);
        } else {
            co_await openRow(row);
        }
    };

    // Listens for as long as the row exists. The weak pointer is passed as a parameter and not
    // captured, because the lambda is a temporary that ends with this statement, while a
    // coroutine's parameters live on in its frame.
    r->obj.addCoroutine([](std::weak_ptr<Row> self) -> Task<> {
        while (true) {
            const eng::Message m =
                co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent);
            auto row = self.lock();
            if (!row) co_return;
            const std::string ev = m.text("eventMessage");
            if (ev == "MailOpening" || ev == "MailClosing") row->locked = true;
            if (ev == "MailOpened" || ev == "MailClosed") row->locked = false;
            // Acts only in the row right under the deleted one; in the others the parent does not
            // match and nothing moves.
            if (ev == "MailDelete") followDeleted(row->obj, m);
        }
    }(weak));
    // Ties the row's lifetime to its object: when the object is destroyed, the weak pointers in
    // the handlers run out.
    g_KeepWithObject(r->obj, r);
    return r;
}

GameObject noMailBlock(GameObject parent, double y) {
    GameObject block = eng::GetGameWorld().createGameObject();
    block.setTag("noMailObj");
    block.setParent(parent);
    block.setPos(0, y);
    const double dh = ListScreen::dividerHeight();
    divider(block, 0, 10);
    eng::TextRaster t =
        addText(block, game::getTextFont(), LOC("NO_MAIL"), 1, 10, eng::TextFormat::Center);
    t.setAnchor(0.5, 0);
    t.setPos(0, 0.75 * dh);
    divider(block, 0.75 * dh + ListScreen::shown(t) + 0.75 * dh, 10);
    return block;
}

void updateCount() {
    State& s = state();
    // Counts the game's mail and not the rows; deleteRow calls deleteMail before it posts the
    // event that leads here.
    s.count.changeText(std::to_string(game::getMail().size()) + "/" +
                       Utils::FormatNumber(s.capacity));
}

Task<> listen(GameObject root) {
    while (root.alive()) {
        const eng::Message m =
            co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                  eng::whereText("eventMessage", "MailDelete"));
        State& s = state();
        // Without a box the inbox has been closed, and there is nothing to resize.
        if (!s.screen.box) continue;
        updateCount();
        s.screen.refit(s.contentHeight);
    }
}
}  // namespace

Task<> show() {
    if (state().screen.root.alive()) co_return;
    state() = State{};
    State& s = state();
    const std::vector<game::Mail> mail = game::getMail();
    const int n = int(mail.size());
    s.capacity = game::getConstant("MAX_MAIL");
    s.screen = ListScreen::build("Mail", kW, -15);

    const GameObject pane = s.screen.box->pane;
    eng::TextRaster title =
        addText(pane, game::getTextFont(), LOC("MESSAGES"), 1, 10, eng::TextFormat::Center);
    title.setAnchor(0.5, 0);
    title.setPos(0, 32);
    s.count = addText(pane, game::getTextFont(), "", 1, 10, eng::TextFormat::Right);
    s.count.setAnchor(1, 0);
    s.count.setPos(kW / 2 - 32, 32);
    s.count.changeText(std::to_string(n) + "/" + Utils::FormatNumber(s.capacity));
    // The title's top margin plus its shown height; the first row, the empty notice or the ender
    // starts here.
    s.titleOffset = 32 + ListScreen::shown(title);
    s.contentHeight = s.titleOffset;

    GameObject parent = pane;
    double rows = 0;
    if (n == 0) {
        noMailBlock(pane, s.titleOffset);
        // Stands in for the rows' height in an empty inbox: the two gaps of the notice and 30 for
        // its line.
        rows = 2 * 0.75 * ListScreen::dividerHeight() + 30;
    }
    for (int i = 0; i < n; ++i) {
        // Later rows get lower priorities and lie further in front: three mails have 13, 12 and
        // 11. The tap zones reach 20 into the next row, and this gives the overlap to the lower
        // row.
        auto r = createMailItem(mail[std::size_t(i)], 10 + n - i, parent,
                                parent == pane ? s.titleOffset : 0);
        rows += r->height;
        // The next row, or the ender after the last one, hangs under this foot.
        parent = r->foot;
    }
    s.ender = eng::GetGameWorld().createGameObject();
    s.ender.setTag("MailEnder");
    s.ender.setParent(parent);
    s.ender.setPos(0, parent == pane ? s.titleOffset : 0);
    divider(s.ender, 0, 10);
    // Follows deletions as a row does. If it lands in the pane, no row is left above it, and the
    // empty notice fades in.
    s.ender.addCoroutine([](GameObject self) -> Task<> {
        while (self.alive()) {
            const eng::Message m =
                co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                      eng::whereText("eventMessage", "MailDelete"));
            if (!followDeleted(self, m)) continue;
            // The inbox is empty now.
            GameObject block = noMailBlock(state().screen.box->pane, state().titleOffset);
            block.setAlpha(0);
            block.moveAlpha(1, 0.3).start();
        }
    }(s.ender));
    // Rows 350 high in all, a title offset of 80 and a divider of 8 give 80 + 350 + 6 + 75 = 511.
    // From here on the figure is only adjusted by differences.
    s.contentHeight = s.titleOffset + rows + 0.75 * ListScreen::dividerHeight() + 75;
    s.screen.box->setScrollSize(s.contentHeight);
    s.screen.root.addCoroutine(listen(s.screen.root));

    const GameObject root = s.screen.root;
    co_await s.screen.slideIn();
    // The inbox may have been closed while it was sliding in; the badges are then left alone.
    if (!root.alive()) co_return;
    game::sendMenuCommand("UPDATE", "BADGES");
}

Task<> hide() {
    // The state is passed as a function and not as a reference, so that close can look again after
    // its wait and see whether a new inbox has been opened.
    co_await ListScreen::close([]() -> ListScreen& { return state().screen; });
}

double contentHeight() {
    return state().contentHeight;
}

}  // namespace MailMenu
