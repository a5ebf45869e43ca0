// The stand-in game layer for the heroes, the market, the diamond store and
// the black market: answers from `GameState::market`, actions recorded, and
// what the native layer posts back (store data, advert ends, a purchase's
// answer and its reveal commands).

#include "native/GameMarket.h"

#include <algorithm>
#include <cstdio>

#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

MarketState& market() {
    return gameState().market;
}

/// "ID:PRICE:TYPE:NAME:DESC" (the description may hold more colons).
bool readPackage(std::string_view v, game::BlackMarketPackageRecord& out, bool withPrice) {
    auto p = pieces(v, ':');
    const std::size_t n = withPrice ? 5 : 4;
    // More pieces than needed are accepted, because the extra colons belong to the description.
    // "7:3:Bag:Gold: lots" splits into five pieces and passes with n = 4.
    if (p.size() < n) return false;
    // Works on a copy, so a value that fails halfway leaves `out` as it was. A package read
    // without a price keeps the price it already had.
    game::BlackMarketPackageRecord r = out;
    std::size_t i = 0;
    if (!parseWhole(p[i++], r.id)) return false;
    if (withPrice && !parseNumber(p[i++], r.price)) return false;
    if (!parseWhole(p[i++], r.chestType)) return false;
    r.name = std::string(p[i++]);
    const std::size_t descAt = v.find(':', v.find(r.name) + r.name.size());
    r.description = std::string(v.substr(descAt + 1));
    out = r;
    return true;
}

/// The event's fields by name, for `bm-event.FIELD`.
std::string* eventField(game::BlackMarketEventRecord& e, std::string_view name) {
    // Returns the address of the string so that the caller can write into it, and null for an
    // unknown name. The event's `id` is not listed because it is a number, which MarketState::set
    // reads by itself.
    if (name == "button_sheet") return &e.button_sheet;
    if (name == "chest_button_sprite") return &e.chest_button_sprite;
    if (name == "bag_button_sprite") return &e.bag_button_sprite;
    if (name == "market_button_sprite") return &e.market_button_sprite;
    if (name == "chest_text") return &e.chest_text;
    if (name == "bag_text") return &e.bag_text;
    if (name == "event_text") return &e.event_text;
    if (name == "news_text") return &e.news_text;
    if (name == "background_anim") return &e.background_anim;
    if (name == "background_name") return &e.background_name;
    if (name == "music_name") return &e.music_name;
    return nullptr;
}

// Unlike an answer given inside the call, this one is left for the next frame, so the caller has
// finished its request before the message is handled.
void post(std::uint64_t receiver, eng::Message m) {
    Engine::get().postNextFrame(receiver, std::move(m));
}

// Builds the same kind of Menu message as requestMissionData does for its transition, and sends it
// to the game's receiver, not the engine's.
void sendCommand(std::string_view command, std::string_view param) {
    post(gameState().receiverId, eng::Message(eng::MsgType::Menu)
                                     .set("command_", command)
                                     .set("param_", param)
                                     .set("queueable_", true));
}

// The sizes, animations and markers the heroes', market's and reveals'
// layouts and pictures read.
const bool kMarketGraphics = [] {
    // The lambda runs once, when this file's static objects are initialised. The damage-type words
    // are shared by the chests, the reveals and the chest buttons below, so the names built from
    // them stay in step.
    const char* types[] = {"slashing", "crushing", "burning", "caustic", "radiant", "demonic"};
    constexpr const char* kStore = "xml_bin/anim_store.bin";
    setImageAnim(kStore, "background", 4, true, 768, 1136);  // a background texture
    std::vector<std::string> chests = {"chest_hero", "chest_hero_item", "chest_pvp",
                                       "bag_dead_adventurer"};
    // Adds six names such as "chest_burning" to the four fixed ones. The next loop then registers
    // each of the ten twice, plain and with "_open".
    for (const char* t : types) chests.push_back(std::string("chest_") + t);
    for (const auto& c : chests) {
        setImageAnim(kStore, c, 1, true, 300, 300);
        setImageAnim(kStore, c + "_open", 2, false, 300, 300);
    }
    constexpr const char* kReveal = "xml_bin/anim_reveal_avatar.bin";
    AnimDesc hero;
    hero.duration = 3;
    hero.w = 400;
    hero.h = 300;
    // The marker lies at 1 within a duration of 3, so it is reached well before the animation
    // ends.
    hero.markers = {{"TRIGGER_PAUSE", 1}};
    hero.layers = {"avatar_01", "avatar_02", "icon", "icon_02"};
    hero.images = {"gfx/xml_bin/anim_reveal_avatar.bin/reveal_avatar"};
    setAnimDesc(kReveal, "reveal_avatar", hero);
    for (const char* t : types)
        setImageAnim(kReveal, std::string("reveal_") + t, 4, true, 768, 1136);
    for (const char* r : {"common", "rare", "fabled", "mythical", "legendary", "ultimate"}) {
        AnimDesc title;
        title.duration = 2;
        title.w = 500;
        title.h = 120;
        // Every title carries this marker a quarter of the way through its duration of 2, whatever
        // the rarity.
        title.markers = {{"PLAY_ANIM_NEWHERO", 0.5}};
        title.images = {std::string("gfx/xml_bin/anim_reveal_text.bin/") + r};
        setAnimDesc("xml_bin/anim_reveal_text.bin", r, title);
    }
    setImageAnim("xml_bin/anim_text.bin", "new_avatar_in", 1, false, 500, 120);
    setImageAnim("xml_bin/anim_text.bin", "new_avatar_out", 1, false, 500, 120);
    // The lit torch is the PVP panels' (Pvp.cpp).
    for (const char* t : {"torch_off", "torch_sm", "torch_off_sm"})
        setImageAnim("xml_bin/anim_menu_elements.bin", t, 1, true, 40, 90);
    setImageSize("button_currency", 512, 120);
    setImageSize("button_black_market", 512, 120);
    setImageSize("button_increase_storage", 512, 120);
    setImageSize("button_diamonds", 512, 120);
    setImageSize("button_shards", 512, 120);
    setImageSize("button_dead_mans_bag", 512, 120);
    for (const char* t : types) setImageSize(std::string("button_chest_") + t, 512, 120);
    setImageSize("tp_bar_empty", 400, 30);
    setImageSize("shard_bar_fill", 390, 24);
    // The value has no meaning of its own; it gives the constant something to be initialised with,
    // which is what makes the lambda run.
    return true;
}();

}  // namespace

// These are descriptions only. The matching is done in MarketState::set, so a new or renamed key
// has to be changed in both places. The list is built on the first call and the reference stays
// valid.
const std::vector<std::pair<std::string, std::string>>& marketStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"bm-event.FIELD TEXT",
         "a field of the black-market event (`id`, `news_text`, `chest_button_sprite`, ...; "
         "`id` -1: none runs)"},
        {"bm-event-secs N", "seconds until the event ends"},
        {"bm-chest ID:PRICE:TYPE:NAME:DESC", "the chest on offer (price in diamonds)"},
        {"bm-bag ID:TYPE:NAME:DESC", "the bag on offer (its price is `bm-price`)"},
        {"bm-chest-title TEXT", "the title of the chest in the info text"},
        {"bm-bag-title TEXT", "the title of the bag in the info text"},
        {"bm-chests-offered on|off", "chests can be bought"},
        {"bm-bags-offered on|off", "bags can be bought"},
        {"bm-reveal COMMAND PARAM [ANIM_NAME]",
         "what the next successful purchase reveals (queues up; `none` clears)"},
        {"store-item PRICE:AMOUNT:SALE|none",
         "adds a diamond package (price in cents); `none` clears them"},
        {"store-data auto|manual",
         "answer store-data requests a frame later, or leave them to `post MsgDownloadedDB`"},
        {"shards-ad on|off", "the free-shards advert placement is on"},
        {"shards-ad-network NAME", "the network serving it (`tapjoy` shows the button)"},
        {"shards-ad-result watched|skipped|failed|none", "how the next free-shards advert ends"},
        {"unlocked-avatars ID,ID,...", "the heroes the player owns, in roster order"},
        {"avatar-views ID:N", "how many times a hero's dialogue was shown"},
    };
    return keys;
}

// Values made of several parts are parsed into locals and stored only once all of them are good,
// so a refused key leaves the market as it was.
KeyResult MarketState::set(std::string_view key, const ValueReader& read) {
    // The dot in the prefix keeps "bm-event-secs" out of this branch, which would otherwise refuse
    // it as an unknown field.
    if (key.starts_with("bm-event.")) {
        const std::string_view field = key.substr(9);
        if (field == "id") return read.whole(event.id);
        std::string* f = eventField(event, field);
        if (!f) return read.fail("no such event field: " + std::string(field));
        return read.text(*f);
    }
    if (key == "bm-event-secs") return read.number(eventSecondsLeft);
    if (key == "bm-chest")
        return readPackage(read.value, chest, true) ||
               read.fail("bm-chest takes ID:PRICE:TYPE:NAME:DESC");
    if (key == "bm-bag")
        return readPackage(read.value, bag, false) || read.fail("bm-bag takes ID:TYPE:NAME:DESC");
    if (key == "bm-chest-title") return read.text(chestTitle);
    if (key == "bm-bag-title") return read.text(bagTitle);
    if (key == "bm-chests-offered") return read.flag(chestsOffered);
    if (key == "bm-bags-offered") return read.flag(bagsOffered);
    if (key == "bm-reveal") {
        // Has to be tested before the split, since a single word would be refused for lacking a
        // parameter.
        if (read.value == "none") {
            reveals.clear();
            return true;
        }
        auto p = pieces(read.value, ' ');
        if (p.size() < 2 || p.size() > 3 || p[0].empty())
            return read.fail("bm-reveal takes COMMAND PARAM [ANIM_NAME]");
        // Goes to the back of the queue, and buyBlackMarketPackage takes from the front, so
        // reveals appear in the order they were set. "BLACK_MARKET_CHEST_REVEAL 1 chest_hero_open"
        // gives command, parameter "1" and animation name; with two words the name stays empty.
        reveals.push_back(
            {std::string(p[0]), std::string(p[1]), p.size() == 3 ? std::string(p[2]) : ""});
        return true;
    }
    if (key == "store-item") {
        if (read.value == "none") {
            storeItems.clear();
            return true;
        }
        auto p = pieces(read.value, ':');
        game::StoreItemRecord r;
        if (p.size() != 3 || !parseNumber(p[0], r.price) || !parseWhole(p[1], r.amount) ||
            !parseWhole(p[2], r.sale))
            return read.fail("store-item takes PRICE:AMOUNT:SALE");
        // Each key appends a package, so building a new list starts with `none`. "499:100:0"
        // becomes price 499, amount 100, sale 0.
        storeItems.push_back(r);
        return true;
    }
    if (key == "store-data") {
        if (read.value != "auto" && read.value != "manual")
            return read.fail("store-data takes auto or manual");
        // Decides whether requestNewStoreData posts its own answer or only records the request.
        storeDataAuto = read.value == "auto";
        return true;
    }
    if (key == "shards-ad") return read.flag(adEnabled);
    if (key == "shards-ad-network") return read.text(adNetwork);
    if (key == "shards-ad-result") {
        for (const char* r : {"watched", "skipped", "failed", "none"}) {
            // The text is stored only after it matched one of the four words, which are the ones
            // answerShardsAd distinguishes.
            if (read.value == r) return read.text(adResult);
        }
        return read.fail("shards-ad-result takes watched, skipped, failed or none");
    }
    if (key == "unlocked-avatars") {
        std::vector<int> ids;
        // An empty value means that no hero is owned. It skips the split, so there is no empty
        // piece to be refused as a bad id.
        if (!read.value.empty()) {
            for (std::string_view p : pieces(read.value, ',')) {
                int id = 0;
                if (!parseWhole(p, id)) return read.fail("unlocked-avatars takes ID,ID,...");
                ids.push_back(id);
            }
        }
        unlockedAvatars = std::move(ids);
        return true;
    }
    if (key == "avatar-views") {
        auto p = pieces(read.value, ':');
        int id = 0, n = 0;
        if (p.size() != 2 || !parseWhole(p[0], id) || !parseWhole(p[1], n) || n < 0)
            return read.fail("avatar-views takes ID:N");
        // Sets the count outright, so giving the same hero again replaces the earlier number and
        // does not add to it.
        avatarViews[id] = n;
        return true;
    }
    return std::nullopt;
}

// Ends an advert in the way `shards-ad-result` asks for; other placements are ignored. The result
// is not cleared here, so the next free-shards advert ends the same way unless the key is set
// again.
void answerShardsAd(std::string_view placement) {
    if (placement != kShardsPlacement) return;
    const MarketState& m = market();
    const std::uint64_t to = gameState().engineReceiverId;
    // Just one network name is matched, and any other text is reported as the second network.
    const int network = m.adNetwork == "tapjoy" ? game::TAPJOY : game::ADCOLONY;
    // Watched and skipped are both dismissals and differ only in the "true" or "false" they carry.
    // A failure is a different message, an AdResult with success false, and "none" posts nothing,
    // so the game keeps waiting.
    if (m.adResult == "watched") post(to, game::MsgAdDidDismiss(network, "true"));
    if (m.adResult == "skipped") post(to, game::MsgAdDidDismiss(network, "false"));
    if (m.adResult == "failed")
        post(
            to,
            eng::Message(eng::MsgType::AdResult).set("placement", placement).set("success", false));
}

}  // namespace standin

namespace game {

using standin::gameState;
using standin::market;

BlackMarketEventRecord getBlackMarketEvent() {
    return market().event;
}
// The event passed in is not consulted, since the state holds one countdown for the one event.
double getSecsUntilEventEnd(const BlackMarketEventRecord&) {
    return market().eventSecondsLeft;
}
BlackMarketPackageRecord getBlackMarketChest() {
    return market().chest;
}
std::string getBlackMarketChestTitle() {
    return market().chestTitle;
}
std::string getBlackMarketBagTitle() {
    return market().bagTitle;
}
// Holds one id at most, because the state has a single chest. Switching the offer off empties this
// list, while getBlackMarketChest still returns the chest.
std::vector<int> getActiveBlackMarketChests() {
    if (!market().chestsOffered) return {};
    return {market().chest.id};
}
std::vector<int> getActiveBlackMarketPackages() {
    if (!market().bagsOffered) return {};
    return {market().bag.id};
}

// Records the purchase, answers the request and, if it succeeds, posts the commands that reveal
// the contents. The result is the front entry of requestAnswers, or the general answerRequests
// setting when that queue is empty.
void buyBlackMarketPackage(int packageId, int eventId) {
    auto& s = gameState();
    s.record("buyBlackMarketPackage", packageId, eventId);
    // A purchase that will succeed: the answer, then the reveal of what it held.
    const bool succeeds =
        s.requestAnswers.empty() ? s.answerRequests : s.requestAnswers.front().success;
    // The outcome was read before this call on purpose, as the queue of answers may look different
    // afterwards.
    s.answerRequest("buyBlackMarketPackage");
    // A failed purchase leaves the queued reveals alone, so they wait for the next one that
    // succeeds.
    if (!succeeds) return;
    auto& m = market();
    standin::MarketState::Reveal r;
    // A queued reveal is used whichever package was bought. Without one, the id decides: the
    // chest's id gives the chest reveal, any other id the package reveal.
    if (!m.reveals.empty()) {
        r = m.reveals.front();
        m.reveals.pop_front();
    } else if (packageId == m.chest.id) {
        r = {"BLACK_MARKET_CHEST_REVEAL", "1", ""};
    } else {
        r = {"BLACK_MARKET_PACKAGE_REVEAL", "1", ""};
    }
    // Posted ahead of the reveal command so that the animation is named first. For
    // "chest_hero_open" the parameter ends in "anim_name=chest_hero_open". The two default reveals
    // have no name and skip this.
    if (!r.animName.empty())
        standin::sendCommand("PARAM", "anim_file=anim_store.bin anim_name=" + r.animName);
    standin::sendCommand(r.command, r.param);
}

void checkPurchases() {
    gameState().record("checkPurchases");
}
// The request is recorded in both modes. In manual mode nothing is posted, and the data message
// has to be sent separately.
void requestNewStoreData() {
    gameState().record("requestNewStoreData");
    if (market().storeDataAuto)
        standin::post(gameState().engineReceiverId, eng::Message(MsgType::DownloadedDB));
}
// Any product type but "diamonds" gets an empty list.
std::vector<StoreItemRecord> storeGetItems(std::string_view productType) {
    if (productType != "diamonds") return {};
    return market().storeItems;
}
// Leaves a record and nothing else: no answer is posted and the packages stay as they are.
void storeBuyItem(std::string_view productType, int index) {
    gameState().record("storeBuyItem", productType, index);
}

void updateRewards() {
    gameState().record("updateRewards");
}

std::vector<int> getUnlockedAvatars() {
    return market().unlockedAvatars;
}
// Uses find rather than indexing, so asking about a hero without an entry gives 0 and adds none.
int getAvatarViewCount(int heroId) {
    auto it = market().avatarViews.find(heroId);
    return it == market().avatarViews.end() ? 0 : it->second;
}
void sendAvatar() {
    gameState().record("sendAvatar");
}
void updateAvatar() {
    gameState().record("updateAvatar");
}

Item createItem(int kindId, int level) {
    gameState().record("createItem", kindId, level);
    standin::ArmoryState& a = gameState().armory;
    // The look of an owned item of the kind, else a plain item of it.
    standin::ArmoryItem made;
    // The first owned item of the kind serves as the model, copied whole; what belongs to that one
    // item is reset further down.
    for (const standin::ArmoryItem& i : a.items) {
        if (i.kind == kindId) {
            made = i;
            break;
        }
    }
    if (made.kind != kindId) {
        made.kind = kindId;
        made.name = "Item " + std::to_string(kindId);
        // In C++ the remainder of a negative number is negative, so 6 is added before the second
        // remainder. Kind -1 gives -1, then 5, and the type stays within 0..5.
        made.damageType = ((kindId % 6) + 6) % 6;
    }
    // The copy must not share the id of the owned item it was modelled on.
    made.id = a.nextCreatedId++;
    // Capped at the item's own maximum: level 12 with a maxLevel of 10 becomes 10.
    made.level = std::min(level, made.maxLevel);
    // These marks and the loadout list describe the owned item, so a new one starts without them.
    made.equipped = made.favourite = made.isNew = made.marked = false;
    made.loadouts.clear();
    // Stored before the Item is returned, because that handle is built from the id alone. Created
    // items go into their own map and not into `items`, so later calls do not take them as models.
    a.created[made.id] = made;
    return Item(made.id);
}

}  // namespace game
