// Placeholder body (see the header).

#include "combat/ChallengeDeathPopup.h"

eng::Task<std::shared_ptr<ChallengeDeathPopup>> ChallengeDeathPopup::New(std::string layer,
                                                                         double priority,
                                                                         eng::GameObject parent) {
    auto p = std::make_shared<ChallengeDeathPopup>();
    co_await open(p, "ChallengeDeathPopup", std::move(layer), priority, parent);
    co_return p;
}

eng::Task<> ChallengeDeathPopup::hide() {
    if (auto p = g_FindPopupStub("ChallengeDeathPopup")) co_await p->close();
}
