#pragma once
// The friend recommendation: the recommended player with a friend-request
// offer. Returns at once while it slides in.

#include <memory>
#include <string>

#include "native/GameFlow.h"
#include "native/Scene.h"

class RecommendFriendPopup {
  public:
    struct Options {
        std::string confirm;
        std::string cancel;
    };
    static std::shared_ptr<RecommendFriendPopup> New(const game::FriendRecord& record,
                                                     std::string layer, double priority,
                                                     eng::GameObject parent, Options options);
    eng::GameObject gameobject;
};
