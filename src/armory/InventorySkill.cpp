// Placeholder body (see the header).

#include "armory/InventorySkill.h"

#include "native/Game.h"
#include "ui/Button.h"

std::shared_ptr<InventorySkill> InventorySkill::New(std::optional<game::SkillRecord> skill,
                                                    std::string layer, double priority,
                                                    eng::GameObject parent, double x, double y,
                                                    double scale, Options options) {
    auto t = std::make_shared<InventorySkill>();
    t->data = std::move(skill);
    t->layer = std::move(layer);
    t->priority = priority;
    eng::GameObject root = eng::GetGameWorld().createGameObject();
    root.setTag("InventorySkillFrame");
    if (parent) root.setParent(parent);
    root.setPos(x, y);
    root.setScale(scale);
    t->gameobject = root;
    g_KeepWithObject(root, t);

    t->frame = root.addAEAnim(animFile);
    t->frame.SetLayerByName(t->layer);
    t->frame.SetPriority(priority - 4);
    t->frame.play("attack_idle", true);
    if (!t->data) {
        t->close(true);
        return t;
    }
    t->icon = root.addSpriteFrame("xml_resources/" + options.spriteSheet, t->data->icon);
    t->icon.SetLayerByName(t->layer);
    t->icon.SetPriority(priority - 2);
    t->icon.setScale(options.itemScale);
    if (!options.noTouch) {
        const std::string touchLayer = options.touchLayer.value_or(t->layer);
        t->touch = Button::zone(touchLayer, priority - 5, root, 0, -3, 100, 100);
        t->touch->setTag("InventorySkill_" + std::to_string(t->data->id));
        const int id = t->data->id;
        const int slot = options.attackSlot;
        t->touch->onTouchDown = []() -> eng::Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        t->touch->onTouchUp = [id, slot](bool dragged) -> eng::Task<> {
            if (dragged) co_return;
            if (slot != -1) {
                game::attackSlotSelected(slot);
            } else {
                game::skillSelected(id);
            }
            co_return;
        };
    }
    return t;
}

bool InventorySkill::open() {
    if (isOpen || !data) return false;
    frame.play("attack_open");
    isOpen = true;
    return true;
}

bool InventorySkill::close(bool noAnim) {
    if (!isOpen) return false;
    frame.play("attack_close");
    if (noAnim) frame.jumpTo(999);
    isOpen = false;
    return true;
}
