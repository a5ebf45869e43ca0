// Placeholder body (see the header).

#include "combat/ChallengeDeathPopup.h"

eng::Task<std::shared_ptr<ChallengeDeathPopup>> ChallengeDeathPopup::New(std::string layer,
                                                                         double priority,
                                                                         eng::GameObject parent) {
    return openNew<ChallengeDeathPopup>("ChallengeDeathPopup", std::move(layer), priority, parent);
}

eng::Task<> ChallengeDeathPopup::hide() {
    return g_ClosePopupStub("ChallengeDeathPopup");
}
