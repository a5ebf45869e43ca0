// Placeholder body (see the header).

#include "combat/DamageText.h"

#include "native/Game.h"
#include "ui/ActionHelper.h"
#include "ui/Color.h"
#include "ui/Utils.h"

std::shared_ptr<DamageText> DamageText::New(std::string layer, double priority, std::string colour,
                                            double damage, double block, double x, double y,
                                            bool heal, double scale) {
    auto self = std::make_shared<DamageText>();
    self->layer = std::move(layer);
    self->priority = priority;
    self->colour = colour.empty() ? std::string(Color::DEFAULT) : std::move(colour);
    self->damage = damage;
    self->block = block;
    self->heal = heal;
    self->scale = scale;
    self->gameobject = eng::GetGameWorld().createGameObject();
    self->gameobject.setTag("DamageText");
    self->gameobject.setPos(x, y);
    return self;
}

eng::Task<> DamageText::play(std::optional<std::string> message, std::string, double) {
    auto keep = shared_from_this();
    std::string shown;
    if (message) {
        shown = *message;
    } else {
        const std::string n = Utils::FormatNumber(damage < 0 ? -damage : damage);
        shown = Color::span(colour, damage == 0 ? "0" : (heal ? "+" : "-") + n);
    }
    text = gameobject.addTextRaster(game::getBattleFont(), shown, (heal ? 0.8 : 1) * scale);
    text.SetLayerByName(layer);
    text.SetPriority(priority - 2);
    co_await ActionHelper::wait(gameobject, heal ? 1.8 : 1.3);
    isDone = true;
    eng::GetGameWorld().destroyGameObject(gameobject);
}
