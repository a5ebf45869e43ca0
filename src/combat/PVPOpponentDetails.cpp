// Placeholder until the sheet lands.

#include "combat/PVPOpponentDetails.h"

#include "flow/ScreenStub.h"

eng::Task<std::shared_ptr<PVPOpponentDetails>> PVPOpponentDetails::New(std::string, double,
                                                                       eng::GameObject,
                                                                       std::optional<std::string>) {
    const ScreenStub sheet("PVPOpponentDetails");
    co_await sheet.show();
    auto p = std::make_shared<PVPOpponentDetails>();
    p->gameobject = sheet.root();
    co_return p;
}
