#pragma once
// The stand-in game layer's state for the heroes, the market, the diamond
// store and the black market (GameMarket.h). Part of `GameState` as `market`.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/GameMarket.h"
#include "native/standin/game/Parse.h"

namespace standin {

struct MarketState {
    /// The running event; `id` -1: none.
    game::BlackMarketEventRecord event;
    double eventSecondsLeft = 3600;

    /// The chest for diamonds; the bag's price is the HUD's `bm-price`.
    game::BlackMarketPackageRecord chest{100, 1, 0, "Ornate Chest", "Holds one fine item."};
    game::BlackMarketPackageRecord bag{0, 2, 0, "Dead Man's Bag", "Holds one item."};
    std::string chestTitle = "Loot Chest";
    std::string bagTitle = "Loot Bag";
    bool chestsOffered = true;
    bool bagsOffered = true;

    /// What a successful purchase has the controller reveal: a reveal
    /// command, its parameter and the animation named first by "PARAM".
    struct Reveal {
        std::string command;
        std::string param;
        std::string animName;  // empty: no "PARAM" before the reveal
    };
    /// The next purchases' reveals, in order; when empty a chest reveals item
    /// 1 from its chest and a bag item 1 from its bag.
    std::deque<Reveal> reveals;

    std::vector<game::StoreItemRecord> storeItems{{499, 100, 0}, {999, 220, 10}, {1999, 500, 20}};
    /// Answer `requestNewStoreData` a frame later, or leave it to `post MsgDownloadedDB`.
    bool storeDataAuto = true;

    bool adEnabled = true;
    std::string adNetwork = "tapjoy";
    /// How the next advert ends: "watched", "skipped", "failed" (it could not
    /// be shown: `MsgAdResult` with `success` false) or "none" (no answer).
    std::string adResult = "watched";

    /// The heroes owned; the view counts of their encounter dialogues.
    std::vector<int> unlockedAvatars{1, 2, 3};
    std::map<int, int> avatarViews;

    /// Handles the keys of this section ("bm-chest", "store-item", ...).
    KeyResult set(std::string_view key, const ValueReader& read);
};

/// The scenario keys of this section, with a line on each.
const std::vector<std::pair<std::string, std::string>>& marketStateKeys();

/// The free-shards advert's placement, which the advert calls answer from
/// `MarketState` (the others from the tower's state).
inline constexpr std::string_view kShardsPlacement = "free_shards_btn";
/// Posts how the free-shards advert ended, by `adResult`; nothing for other placements.
void answerShardsAd(std::string_view placement);

}  // namespace standin
