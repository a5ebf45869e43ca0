/*
 * Builds the sliding frame for a small popup and takes it down again. New() creates a root with a
 * full-screen touch zone, the dimming and the panel, then starts the entry and registers the
 * popup; a tap outside and the registered callback both lead to close(), which slides the panel
 * out, runs the owner's callback and destroys the root. optionsIconButton() is an independent
 * helper for buttons with an icon.
 */
#include "tavern/OptionsPopupFrame.h"

#include "flow/screens/MenuBackground.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::Task;

std::shared_ptr<OptionsPopupFrame> OptionsPopupFrame::New(const std::string& tag,
                                                          std::function<void()> onClosed) {
    eng::World world = eng::GetGameWorld();
    auto self = std::make_shared<OptionsPopupFrame>();
    self->onClosed_ = std::move(onClosed);
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    self->root = world.createGameObject();
    self->root.setTag(tag + "1");
    self->root.setPos(sw / 2, sh / 2);

    // The zone's handler belongs to an object under the root, and the root is tied to this popup
    // below, so a strong pointer would close a circle of ownership.
    std::weak_ptr<OptionsPopupFrame> weak = self;
    auto outside = Button::zone(kLayer, kBase, self->root, 0, 0, sw, sh);
    outside->onTouchUp = [weak](bool) -> Task<> {
        if (auto s = weak.lock()) co_await s->close();
    };
    MenuBackground::addScreenBlack(self->root, kLayer, kBase, MenuBackground::kDimAlpha);

    self->panel = world.createGameObject();
    self->panel.setTag(tag + "2");
    self->panel.setParent(self->root);
    eng::NineSlice frame = self->panel.addNineSlice("gfx/menu/nine_slice_confirmation_frame", 540,
                                                    500, 135, 130, 0, 0);
    frame.SetLayerByName(kLayer);
    frame.SetPriority(kBase - 1);
    // Taps inside the frame's middle do not close it; its outer 60 at
    // either side still do.
    Button::zone(kLayer, kBase - 1, self->root, 0, 0, 420, 500);

    self->root.setAlpha(0);
    // Starts one screen width to the left; the relative move by the same width ends at 0, the
    // centre.
    self->panel.setPos(-sw, 0);
    self->root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    self->panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    self->hidden = false;
    g_RegisterPopup(self->root, [weak]() -> Task<> {
        if (auto s = weak.lock()) co_await s->close();
    });
    g_KeepWithObject(self->root, self);
    return self;
}

Task<> OptionsPopupFrame::close() {
    if (closing_) co_return;  // one close does it all, whoever asks again
    closing_ = true;
    // Keeps the popup alive across the wait and the destruction of its root, when other owners may
    // let go.
    std::shared_ptr<OptionsPopupFrame> self = shared_from_this();
    if (!hidden) {
        hidden = true;
        const double t = 0.3 * gTransitionSpeed;
        root.moveAlpha(0, t, sys::Quadratic_EASEIN).start();
        eng::Action out = panel.movePosition(sys::screenWidth(), 0, t, sys::Quadratic_EASEIN);
        out.start();
        co_await ActionHelper::waitForAction(out);
    }
    g_UnregisterPopup(root);
    // Runs after the slide but before the root is destroyed, so the owner's callback can still use
    // the contents on the panel.
    if (onClosed_) onClosed_();
    eng::GetGameWorld().destroyGameObject(root);
    root = {};
    panel = {};
}

std::shared_ptr<Button> optionsIconButton(eng::GameObject parent, double x, double y,
                                          const char* icon, const std::string& text, const char* up,
                                          const char* down, const std::string& layer,
                                          double priority) {
    constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
    auto b = Button::New(kSheet, up, down, layer, priority, parent, x, y);
    b->addOverlaySprite(kSheet, icon, icon, 1, -130, 0);
    b->setText(text, game::getTextFont(), 0.9);
    // The extra 65 in width goes wholly to the left: shifting the centre by -32.5 leaves the right
    // edge where it was. The extra height is split, 32.5 above and below.
    b->resize(b->getWidth() + 65, b->getHeight() + 65, -32.5, 0);
    b->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    return b;
}
