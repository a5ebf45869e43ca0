#pragma once
// What the heroes, the market, the currency popup, the black market and the
// reveals ask of the native game layer beyond GameHud.h: the black-market
// event that re-skins the shop, its chest and bag on offer and their
// purchase, the diamond store and its free-shards advert, the content checks
// before a purchase, and the hero roster.

#include <string>
#include <string_view>
#include <vector>

#include "native/GameBoot.h"
#include "native/GameHud.h"
#include "native/GameMissions.h"
#include "native/GameTower.h"

namespace game {

/// A running black-market event. `id` -1: none runs; any empty field keeps
/// its default look.
struct BlackMarketEventRecord {
    int id = -1;
    std::string button_sheet;  // under "xml_resources/"
    std::string chest_button_sprite;
    std::string bag_button_sprite;
    std::string market_button_sprite;
    std::string chest_text;
    std::string bag_text;
    std::string event_text;
    std::string news_text;
    std::string background_anim;  // under "xml_bin/"
    std::string background_name;
    std::string music_name;  // under "audio/music/"
};

/// A diamond package of the store: `price` in cents, `sale` above 0 shows a banner.
struct StoreItemRecord {
    double price = 0;
    int amount = 0;
    int sale = 0;
};

BlackMarketEventRecord getBlackMarketEvent();
/// Seconds until the event ends (may be negative once it is over).
double getSecsUntilEventEnd(const BlackMarketEventRecord& event);

/// The chest on offer for diamonds (the bag is `getBlackMarketPackage`).
BlackMarketPackageRecord getBlackMarketChest();
std::string getBlackMarketChestTitle();
std::string getBlackMarketBagTitle();
/// The ids of what is on offer now; empty: nothing can be bought.
std::vector<int> getActiveBlackMarketChests();
std::vector<int> getActiveBlackMarketPackages();
/// A request: answered by `MsgRequestSuccess` or `MsgRequestError`; a bought
/// offer is then revealed through a reveal command ("BLACK_MARKET_..._REVEAL").
void buyBlackMarketPackage(int packageId, int eventId);

// Downloaded content, checked before a purchase: `shouldCheckDLC`,
// `dlcError`, `requestDLC`, `needsToReset`, `processingDLC` and
// `insuffiecientDiskSpace` (GameFlow.h, GameBoot.h, GameHud.h, GameMissions.h).

// The diamond store.
void checkPurchases();
/// Answered by `MsgDownloadedDB` on `engineReceiver()`.
void requestNewStoreData();
std::vector<StoreItemRecord> storeGetItems(std::string_view productType);
/// Starts buying the product's `index`th package; the native store finishes it.
void storeBuyItem(std::string_view productType, int index);

// The free-shards advert (placement "free_shards_btn") goes through the
// advert calls of GameTower.h; `showAd` is answered by `MsgAdDidDismiss` on
// `engineReceiver()` (field `type`: the network) or, when it could not be
// shown, `MsgAdResult` with `success` false.
/// Collects what adverts earned (shards) from the server.
void updateRewards();

// Heroes.
/// The heroes the player owns, in roster order.
std::vector<int> getUnlockedAvatars();
/// How many times a hero's encounter dialogue was shown.
int getAvatarViewCount(int heroId);
/// Submits the first hero choice / a changed hero.
void sendAvatar();
void updateAvatar();

}  // namespace game
