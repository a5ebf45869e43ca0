// Placeholder body (see the header).

#include "tower/MissionCompletePopup.h"

#include "native/GameHud.h"

eng::Task<std::shared_ptr<MissionCompletePopup>> MissionCompletePopup::New(std::string layer,
                                                                           double priority,
                                                                           eng::GameObject parent) {
    auto p = std::make_shared<MissionCompletePopup>();
    p->totalKeysCollected = game::getNumOfKeys();
    co_await open(p, "MissionCompletePopup", std::move(layer), priority, parent);
    co_return p;
}
