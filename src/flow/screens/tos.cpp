/*
 * Lays out a title, a text and three buttons in a column inside a frame, then leaves them to
 * touches and one event. Accept and decline both run ask, which opens a popup and holds one shared
 * Lock while that question is open; a confirmed accept calls agreeToTerms and sends a menu
 * command. The root object keeps the Lock, while buttons and popups refer to it weakly. Agreeing
 * does not itself remove the screen: closeOnEvent waits for "close_tos", slides the root away and
 * destroys it.
 */
#include "flow/screens/tos.h"

#include <memory>
#include <string>

#include "native/Game.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/GenericPopup.h"

namespace tos {

using eng::GameObject;
using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kPriority = 9;

/// Accept and decline share one question at a time.
struct Lock {
    bool held = false;
};

// Callers pass the button's top edge but setPos takes its centre, hence the added half height: top
// 206 and height 60 give y 236.
std::shared_ptr<Button> addButton(GameObject content, const char* up, const char* caption,
                                  double top) {
    auto b = Button::New(kSheet, up, std::string(up) + "_over", kLayer, kPriority, content);
    b->gameobject.setPos(0, top + b->getHeight() / 2);
    b->setText(LOC(caption), game::getTextFont(), 1);
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    return b;
}

// Each question has an id of its own: a question refused because another
// popup holds the shared default id would keep the lock for good.
Task<> ask(std::shared_ptr<Lock> lock, std::string textKey, std::string id, bool accepting) {
    if (lock->held) co_return;
    // Taken before the first wait, so a second tap while the popup is still loading already
    // returns at the check above.
    lock->held = true;
    GenericPopup::Params params;
    params.id = std::move(id);
    if (accepting) {
        params.confirm = "YES";
        params.cancel = "NO";
    } else {
        params.confirm = "MENU_BACK";
    }
    Task<std::shared_ptr<GenericPopup>> opening =
        GenericPopup::New(LOC(textKey), "Popups", 10, {}, std::move(params));
    std::shared_ptr<GenericPopup> question = co_await std::move(opening);
    // Refused, or taken down while its images loaded: no close will come.
    if (!question->live() || !question->gameobject.alive()) {
        lock->held = false;
        co_return;
    }
    // The decline question gets no onConfirm, so confirming it agrees to nothing.
    if (accepting) {
        question->onConfirm = []() -> Task<> {
            game::agreeToTerms();
            game::sendMenuCommand("TRANSITION", "from_start_to_intro");
            co_return;
        };
    }
    // If the screen goes before the question does, the close finds no lock and has nothing to
    // release.
    std::weak_ptr<Lock> weakLock = lock;
    question->onClose = [weakLock]() -> Task<> {
        if (auto l = weakLock.lock()) l->held = false;
        co_return;
    };
}

Task<> closeOnEvent(GameObject root) {
    co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                          eng::whereText("eventMessage", "close_tos"));
    // The move is relative: from the screen centre, one screen height down takes the root away.
    // Destroying it before the wait ends would cut the slide short.
    eng::Action away = root.movePosition(0, sys::screenHeight(), 0.5, sys::Quadratic_EASEOUT);
    away.start();
    co_await ActionHelper::waitForAction(away);
    eng::GetGameWorld().destroyGameObject(root);
}
}  // namespace

Task<> show() {
    eng::World world = eng::GetGameWorld();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    GameObject root = world.createGameObject();
    root.setTag("tos");
    root.setPos(sw / 2, sh / 2);
    GameObject content = world.createGameObject();
    content.setTag("tos_content");
    content.setParent(root);

    // Laid out downwards from the content's top, then centred on the screen.
    eng::TextRaster title = content.addTextRaster(game::getTextFont(), LOC("TOS_TITLE"), 1);
    title.SetLayerByName(kLayer);
    title.SetPriority(kPriority);
    const double titleTop = 48;
    title.setPos(0, titleTop + title.height() / 2);

    eng::TextRaster desc =
        content.addTextRaster(game::getTextFont(), LOC("TOS_DESC"), 0.7, eng::TextFormat::Left);
    desc.setWrapWidth(sw / 2);
    desc.setAnchor(0, 0.5);
    desc.SetLayerByName(kLayer);
    desc.SetPriority(kPriority);
    // Each top is the previous bottom plus a gap. With a title 40 high the text starts at 48 + 40
    // + 32 = 120; a text height of 100 counts as 70 at scale 0.7, so the terms button starts at
    // 120 + 70 + 16 = 206.
    const double descTop = titleTop + title.height() + 32;
    const double descHeight = desc.height() * 0.7;
    desc.setPos(-sw / 4, descTop + descHeight / 2);

    auto terms = addButton(content, "btn_friends_green", "Terms", descTop + descHeight + 16);
    double top = descTop + descHeight + 16 + terms->getHeight() + 32;
    auto accept = addButton(content, "btn_confirmation_blue", "ACCEPT", top);
    top += accept->getHeight() + 32;
    auto decline = addButton(content, "btn_confirmation_blue", "DECLINE", top);
    const double contentHeight = top + decline->getHeight();

    eng::NineSlice frame =
        content.addNineSlice("gfx/menu/tooltip", 0.6 * sw, contentHeight + 64, 15);
    frame.SetLayerByName(kLayer);
    // Higher numbers lie further back: at 10 the frame is behind the texts and buttons at 9.
    frame.SetPriority(10);
    frame.setPos(0, (contentHeight + 64) / 2);
    // With a contentHeight of 450 the frame runs from 0 to 514 inside content; moving content up
    // by 257 puts its middle on the root.
    content.setPos(0, -(contentHeight + 64) / 2);

    terms->onTouchUp = [](bool) -> Task<> {
        game::openTermsOfService();
        co_return;
    };
    auto lock = std::make_shared<Lock>();
    // The local pointer ends with show and the callbacks hold weak ones; without this the lock
    // would expire and both buttons would do nothing.
    g_KeepWithObject(root, lock);
    std::weak_ptr<Lock> weakLock = lock;
    // The questions are named before they are awaited: GCC 12 frees the
    // temporaries of a co_await expression twice.
    accept->onTouchUp = [weakLock](bool) -> Task<> {
        if (auto l = weakLock.lock()) {
            Task<> question = ask(l, "TOS_ACCEPT", "TOS_ACCEPT", true);
            co_await std::move(question);
        }
    };
    decline->onTouchUp = [weakLock](bool) -> Task<> {
        if (auto l = weakLock.lock()) {
            Task<> question = ask(l, "TOS_DECLINE", "TOS_DECLINE", false);
            co_await std::move(question);
        }
    };

    root.addCoroutine(closeOnEvent(root));
    co_return;
}

}  // namespace tos
