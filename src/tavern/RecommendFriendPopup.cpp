// Placeholder until the popup lands: it stands a frame and goes.

#include "tavern/RecommendFriendPopup.h"

#include "flow/ScreenStub.h"

namespace {
eng::Task<> goAway(eng::GameObject o) {
    co_await stubFrame();
    eng::GetGameWorld().destroyGameObject(o);
}
}  // namespace

std::shared_ptr<RecommendFriendPopup> RecommendFriendPopup::New(const game::FriendRecord&,
                                                                std::string, double,
                                                                eng::GameObject, Options) {
    auto p = std::make_shared<RecommendFriendPopup>();
    p->gameobject = eng::GetGameWorld().createGameObject();
    p->gameobject.setTag("RecommendFriendPopup");
    p->gameobject.addCoroutine(goAway(p->gameobject));
    return p;
}
