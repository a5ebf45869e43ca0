#pragma once
// The friend recommendation: a player the native layer recommends, with
// their hero, name, level, last login and daily team-treasure average, and
// a button that sends them a friend request. Returns at once while it
// slides in; however it closes, the native layer drops the recommendation.

#include <memory>
#include <optional>
#include <string>

#include "native/GameFlow.h"
#include "native/Scene.h"
#include "native/Task.h"

class RecommendFriendPopup : public std::enable_shared_from_this<RecommendFriendPopup> {
  public:
    struct Options {
        std::string confirm = "MENU_CONFIRM";
        /// Without a caption there is no cancel button.
        std::string cancel;
        std::string id = "1";  // suffix of the tags
        bool quickDismiss = true;
    };

    /// Without a record a sample player is shown, for whom no request can be
    /// sent.
    static std::shared_ptr<RecommendFriendPopup> New(std::optional<game::FriendRecord> record,
                                                     std::string layer, double priority,
                                                     eng::GameObject parent, Options options);

    /// Starts the exit and waits for the slide.
    [[nodiscard]] eng::Task<> hide();
    /// Drops the recommendation, slides out unless it already has, and
    /// removes the popup. Only the first close does anything.
    [[nodiscard]] eng::Task<> close();

    eng::GameObject gameobject;
    std::string layer;
    double priority = 0;
    game::FriendRecord data;
    bool hidden = false;
    eng::NineSlice bgSprite;

  private:
    eng::GameObject content_;
    bool sample_ = false;
    bool closing_ = false;
};
