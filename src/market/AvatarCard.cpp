/*
 * Supplies the shared frame of a sliding card: object setup, dimmer, green button, entrance and
 * exit. makeRoot comes first, because the other helpers attach to or move the objects it creates;
 * startHidden then sets the position from which slideIn moves. close runs hide, which slides the
 * card out and calls onClose, before it unregisters and destroys the root.
 */
#include "market/AvatarCard.h"

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
}  // namespace

// Also runs when a suspended coroutine holding the guard is destroyed, as its locals go with it.
AvatarCard::AbandonGuard::~AbandonGuard() {
    if (!armed) return;
    g_UnregisterPopup(root);
    eng::GetGameWorld().destroyGameObject(root);
}

void AvatarCard::makeRoot(const std::string& tag, const std::string& cardTag,
                          eng::GameObject parent) {
    eng::World world = eng::GetGameWorld();
    gameobject = world.createGameObject();
    gameobject.setTag(tag);
    if (parent) gameobject.setParent(parent);
    // wx minus x is the parent's offset, so setParent must come first. On a screen 800 wide with
    // the parent at 100, the local x becomes 400 - 100 + 0 = 300, which is 400 on the screen.
    gameobject.setPos(sys::screenWidth() / 2 - gameobject.wx() + gameobject.x(),
                      sys::screenHeight() / 2 - gameobject.wy() + gameobject.y());
    // shared_from_this needs a shared pointer that already owns the card, so makeRoot cannot be
    // called from a constructor.
    g_KeepWithObject(gameobject, shared_from_this());
    card = world.createGameObject();
    card.setTag(cardTag);
    card.setParent(gameobject);
}

std::shared_ptr<Button> AvatarCard::addDimmer(const std::string& zoneTag) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    auto zone = Button::zone(layer, priority, gameobject, 0, 0, sw, sh, false, zoneTag);
    eng::NineSlice dim = gameobject.addNineSlice("gfx/black", sw, sh);
    dim.SetLayerByName(layer);
    dim.SetPriority(priority);
    dim.setColour({1, 1, 1, 150.0 / 255});
    return zone;
}

std::shared_ptr<Button> AvatarCard::addGreenButton(const std::string& captionKey,
                                                   const std::string& tag) {
    auto b = Button::New(kMainSheet, "btn_confirmation_green", "btn_confirmation_green_over", layer,
                         priority - 3, card, 0, 0);
    b->setText(LOC(captionKey), game::getTextFont(), 0.8);
    b->setTag(tag);
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    continueButton = b;
    return b;
}

void AvatarCard::startHidden() {
    gameobject.setAlpha(0);
    card.setPos(-sys::screenWidth(), 0);
}

void AvatarCard::slideIn(double fadeSeconds) {
    gameobject.moveAlpha(1, fadeSeconds * gTransitionSpeed).start();
    // A relative move: from one screen width to the left it ends at 0. Without startHidden the
    // card would end off to the right.
    card.movePosition(sys::screenWidth(), 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT)
        .start();
}

Task<> AvatarCard::hide() {
    if (hidden) co_return;
    hidden = true;
    // onClose may drop the last other reference to the card, so the coroutine holds its own.
    auto keep = shared_from_this();
    const double sw = sys::screenWidth();
    gameobject.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action out = card.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    out.start();
    co_await ActionHelper::waitForAction(out);
    co_await eng::call(onClose);
}

Task<> AvatarCard::close() {
    if (closing_) co_return;
    closing_ = true;
    auto keep = shared_from_this();
    // Returns at once for a card already hidden, so onClose does not run a second time.
    co_await hide();
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}
