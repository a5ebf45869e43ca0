/*
 * Builds a tick box out of a button, a tick sprite and a label on the button's object, and keeps a
 * flag that the tick mirrors. A tap runs the button's touch-up handler, which flips the flag
 * through set and then calls onChange. Calling set directly redraws the tick without reporting
 * anything.
 */
#include "tavern/Checkbox.h"

#include "native/Game.h"
#include "ui/Button.h"
#include "ui/Utils.h"

namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kLabelGap = 65;
}  // namespace

std::shared_ptr<Checkbox> Checkbox::New(const std::string& label, std::string layer,
                                        double priority, eng::GameObject parent, double x, double y,
                                        bool reversed) {
    auto box = std::make_shared<Checkbox>();
    box->reversed_ = reversed;
    box->button = Button::New(kSheet, "btn_box_on", "btn_box_off", layer, priority, parent, x, y);
    const eng::GameObject obj = box->button->gameobject;
    box->tick_ = obj.addSpriteFrame(kSheet, "btn_box_check");
    box->tick_.SetLayerByName(layer);
    box->tick_.SetPriority(priority - Button::prioritySpacing);
    eng::TextRaster text =
        obj.addTextRaster(game::getTextFont(), LOC(label), 0.9, eng::TextFormat::Left);
    text.setAnchor(0, 0.5);
    text.setPos(kLabelGap, 0);
    text.SetLayerByName(layer);
    text.SetPriority(priority);
    // Done once the tick exists, since set draws on it; a new box is therefore ticked, and a
    // reversed one starts with its tick hidden.
    box->set(true);

    // The box owns the button and the button owns this handler, so a strong pointer here would
    // close a ring that never frees itself.
    std::weak_ptr<Checkbox> weak = box;
    box->button->onTouchDown = []() -> eng::Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    box->button->onTouchUp = [weak](bool) -> eng::Task<> {
        if (auto b = weak.lock()) {
            // The flag changes before the callback, so code in onChange that asks ticked() gets
            // the new value.
            b->set(!b->ticked_);
            if (b->onChange) b->onChange(b->ticked_);
        }
        co_return;
    };
    g_KeepWithObject(obj, box);
    return box;
}

void Checkbox::set(bool on) {
    ticked_ = on;
    // A plain box shows the tick for true, a reversed one for false: on = true with reversed_ =
    // true gives hidden.
    tick_.setVisible(on != reversed_);
}

bool Checkbox::tickShown() const {
    return tick_.visible();
}

void Checkbox::enable() {
    button->enable();
    button->setColour(eng::Colour{1, 1, 1, 1});
}

void Checkbox::disable() {
    button->disable();
    button->setColour(game::GetColour(game::COLOUR_GREY));
}
