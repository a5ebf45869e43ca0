// The stand-in game layer for the armory: the arsenal in `GameState::armory`,
// its queries answered from it and every action recorded.

#include "native/GameArmory.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "native/GameFlow.h"
#include "native/standin/game/ArmoryState.h"
#include "native/standin/game/FuseState.h"
#include "native/standin/game/GameState.h"
#include "native/standin/game/StashState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

ArmoryState& armory() {
    return gameState().armory;
}

// Indexed by an item's slot number, so the order of the words has to follow the numbering of the
// `ItemSlot_` constants.
const char* const kSlotNames[game::ItemSlot_COUNT] = {"head",     "chest",    "legs",   "feet",
                                                      "ring",     "necklace", "weapon", "shield",
                                                      "material", "dust",     "altar"};
// The position of a word is the `damageType` it stands for. `inCategory` matches category names
// against the same table, so a change of order changes what the filters pick.
const char* const kDamageWords[6] = {"SLASHING", "CRUSHING", "BURNING",
                                     "CAUSTIC",  "RADIANT",  "DEMONIC"};

// The graphics the tiles, panels and reveals use.
const bool kArmoryGraphics = [] {
    // All of this runs as a side effect of initialising the constant at program start, so nobody
    // has to call it. The `true` returned at the end carries no information.
    for (const char* f : {"item_bg_empty", "item_bg_grey"}) setImageSize(f, 200, 200);
    for (const char* f : {"armory_frame_max_star", "armory_frame_dust_item", "armory_icon_x"})
        setImageSize(f, 40, 40);
    setImageSize("armory_frame_attack_bg", 100, 100);
    setImageSize("rarity_star", 20, 20);
    setImageSize("fuse_question", 120, 120);
    setImageSize("armory_arrow_down", 24, 16);
    setImageSize("armory_dropdown_cap", 190, 40);
    setImageSize("armory_dropdown_01", 190, 60);
    setImageSize("btn_item_reinforce", 300, 80);
    setImageSize("btn_item_reinforce_over", 300, 80);
    setImageSize("btn_item_fuse", 300, 80);
    setImageSize("btn_item_fuse_over", 300, 80);
    setImageSize("btn_item_reinforce_disabled", 300, 80);
    setImageSize("btn_dropdown", 200, 70);
    setImageSize("btn_dropdown_over", 200, 70);
    for (const char* a : {"idle", "open", "close", "shine"}) {
        setImageAnim("xml_bin/anim_item.bin", a, 0.3, false, 150, 150);
        setImageAnim("xml_bin/anim_item.bin", std::string("fav_") + a, 0.3, false, 150, 150);
    }
    for (const char* a : {"attack_idle", "attack_open", "attack_close", "attack_selected_idle"})
        setImageAnim("xml_bin/anim_item.bin", a, 0.3, false, 110, 110);
    for (const char* a : {"explode_small", "explode_medium", "explode_large", "explode"})
        setImageAnim("xml_bin/anim_item_explosion.bin", a, 0.5, false, 200, 200);
    for (const char* d : {"slashing", "crushing", "burning", "caustic", "radiant", "demonic"}) {
        const std::string file = std::string("xml_bin/anim_reveal_") + d + ".bin";
        setImageAnim(file, "reveal", 1.5, false, 640, 640);
        setImageAnim(file, "info", 1.5, false, 640, 640);
    }
    for (const char* r : {"common", "rare", "fabled", "mythical", "legendary", "ultimate"})
        setImageAnim("xml_bin/anim_reveal_text.bin", r, 1, false, 500, 120);
    return true;
}();

// Callers pass a message without a type and it is stamped here. Delivery goes through the engine's
// next-frame post, so a caller finishes its own state changes before the receiver reacts.
void post(eng::MsgType type, eng::Message m) {
    m.type = type;
    Engine::get().postNextFrame(gameState().receiverId, std::move(m));
}

// An item without a picture of its own falls back to its kind: kind 142 gives "item_142".
std::string itemSpriteName(const ArmoryItem& i) {
    return i.sprite.empty() ? "item_" + std::to_string(i.kind) : i.sprite;
}

/// `n` numbers from a text split at `sep`.
bool numbers(std::string_view v, char sep, std::vector<double>& out) {
    // Cleared before parsing, so a failure leaves just the numbers read up to the bad part.
    // Callers drop the list when the result is false.
    out.clear();
    while (true) {
        const auto at = v.find(sep);
        double n = 0;
        if (!parseNumber(v.substr(0, at), n)) return false;
        out.push_back(n);
        // Tested after the push, so the last part, which has no separator behind it, is kept too:
        // "1:2:3" gives three numbers.
        if (at == std::string_view::npos) return true;
        v.remove_prefix(at + 1);
    }
}

// Parses into a list of its own first, so `out` stays untouched when the text isn't numeric. A
// fraction fails in the second step: 2.5 turns into 2, which no longer equals 2.5.
bool wholes(std::string_view v, char sep, std::vector<int>& out) {
    std::vector<double> n;
    if (!numbers(v, sep, n)) return false;
    out.clear();
    for (double d : n) {
        if (d != double(int(d))) return false;
        out.push_back(int(d));
    }
    return true;
}

// The tests run from the specific to the general: slot words, damage words, `SLOT` with its
// variants, then the fuse categories and `ALL`. A category that none of them knows matches no
// item.
bool inCategory(const ArmoryItem& i, std::string_view cat, std::string_view param) {
    static const std::pair<const char*, int> kSlots[] = {
        {"HELMET", game::ItemSlot_HEAD},   {"CHEST", game::ItemSlot_CHEST},
        {"LEG", game::ItemSlot_LEGS},      {"BOOTS", game::ItemSlot_FEET},
        {"RING", game::ItemSlot_RING},     {"NECKLACE", game::ItemSlot_NECKLACE},
        {"WEAPON", game::ItemSlot_WEAPON}, {"SHIELD", game::ItemSlot_SHIELD},
        {"FUSE", game::ItemSlot_MATERIAL}, {"DUST", game::ItemSlot_DUST},
        {"ALTAR", game::ItemSlot_ALTAR},
    };
    for (auto [word, slot] : kSlots) {
        if (cat == word) return i.slot == slot;
    }
    for (int t = 0; t < 6; ++t) {
        if (cat == kDamageWords[t]) return i.damageType == t;
    }
    int slot = -1;
    parseWhole(param, slot);
    if (cat == "SLOT") return i.slot == slot;
    // Combines a slot from `param` with a damage word: "SLOT_BURNING" with "6" keeps the items of
    // slot 6 whose damage type is 2. An unknown word after the underscore matches nothing.
    // `SLOT_BELT` shares the prefix and is kept out so that it reaches its own test below.
    if (cat.starts_with("SLOT_") && cat != "SLOT_BELT") {
        for (int t = 0; t < 6; ++t) {
            if (cat.substr(5) == kDamageWords[t]) return i.slot == slot && i.damageType == t;
        }
        return false;
    }
    // The belt: what a mission carries besides the worn items.
    if (cat == "SLOT_BELT") return beltOffers(i, slot);
    // The stash's recycling: what the character owns, worn or not (the worn
    // ones can't be marked, the others can).
    if (cat == "CHARACTER") return true;
    // An empty optional means the category isn't a fuse one and the search goes on. A contained
    // `false` is a final answer, which is why the optional is tested and not its value.
    if (const auto fuse = inFuseCategory(i, cat, param)) return *fuse;
    return cat == "ALL";
}

// Larger values are listed first by `getItems`, so the flags become 1 and 0 to bring new or
// favourite items to the front. An unknown sort gives 0 for every item, which makes them all tie.
double sortValue(const ArmoryItem& i, std::string_view sort) {
    if (sort == "STR") return i.str;
    if (sort == "DEX") return i.dex;
    if (sort == "CON") return i.con;
    if (sort == "LEVEL") return i.level;
    if (sort == "RARITY") return i.rarity;
    if (sort == "GEAR") return i.points;
    if (sort == "NEW") return i.isNew ? 1 : 0;
    if (sort == "FAVORITE") return i.favourite ? 1 : 0;
    return 0;
}

// `%g` drops trailing zeros and keeps six significant digits: 12.0 becomes "12" and 2.5 stays
// "2.5".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string sortText(const ArmoryItem& i, std::string_view sort) {
    return numberText(sortValue(i, sort));
}

// Any word but the three named ones yields the cooldown, so the callers check the sort word before
// they rely on the result.
double skillSortValue(const game::SkillRecord& s, std::string_view sort) {
    if (sort == "HIT") return s.baseHit;
    if (sort == "DAMAGE") return s.baseDamage;
    if (sort == "BLOCK") return s.baseBlock;
    return s.cooldown;
}

}  // namespace

// Carries out in one pass the removals that `removeItemFromInventory` collected during a batch.
// Erasing shifts the positions of the remaining items, so `itemsChanged` has to follow. Pointers
// into `items` taken earlier must not be used afterwards.
void ArmoryState::flushRemovals() {
    if (doomed.empty()) return;
    std::erase_if(items, [this](const ArmoryItem& i) { return doomed.count(i.id) > 0; });
    doomed.clear();
    itemsChanged();
    gameState().hud.invSize = int(items.size());
}

// Looks an id up through `index_`, a map from id to position that is rebuilt only when needed.
// Items waiting in `doomed` are reported as gone although they are still in the list. The pointer
// returned is good only until the list next grows or shrinks.
ArmoryItem* ArmoryState::find(int id) {
    if (!doomed.empty() && doomed.count(id)) return nullptr;
    auto hit = [this, id]() -> ArmoryItem* {
        // The position is checked against the list before it is used, so an outdated entry counts
        // as a miss and can't return another item.
        auto it = index_.find(id);
        if (it == index_.end() || it->second >= items.size() || items[it->second].id != id)
            return nullptr;
        return &items[it->second];
    };
    // Items in `created` live outside the arsenal list. They are asked last, so an arsenal item
    // with the same id wins.
    auto made = [this, id]() -> ArmoryItem* {
        auto it = created.find(id);
        return it == created.end() ? nullptr : &it->second;
    };
    if (ArmoryItem* i = hit()) return i;
    // A miss is believed when the index has as many entries as the list and doesn't know the id.
    // Otherwise the index may be outdated and is rebuilt once. Without this test every lookup of
    // an unknown id would walk the whole arsenal.
    const bool stale = index_.size() != items.size() || index_.count(id) > 0;
    if (!stale) return made();
    index_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) index_[items[i].id] = i;
    if (ArmoryItem* i = hit()) return i;
    return made();
}
// The shared lookup may rebuild `index_`, hence the cast. It is valid as long as the state object
// itself isn't defined const.
const ArmoryItem* ArmoryState::find(int id) const {
    return const_cast<ArmoryState*>(this)->find(id);
}

// Builds the same arsenal for the same `n`, each field cycling with its own period. With 11 slots,
// k = 25 gives id 26, slot 3, damage type 1, rarity 2 (25 / 11), kind 119 (100 + 18 + 1), level 6
// (1 + 175 % 10) and the name "feet 26".
void ArmoryState::fill(int n) {
    items.clear();
    for (int k = 0; k < n; ++k) {
        ArmoryItem i;
        i.id = k + 1;
        i.slot = k % game::ItemSlot_COUNT;
        i.damageType = k % 6;
        i.rarity = (k / game::ItemSlot_COUNT) % 6;
        i.kind = 100 + i.slot * 6 + i.damageType;
        i.name = std::string(kSlotNames[i.slot]) + " " + std::to_string(i.id);
        i.maxLevel = 10;
        i.level = 1 + (k * 7) % 10;
        i.str = (k * 3) % 11;
        i.con = (k * 5) % 9;
        i.dex = (k * 2) % 7;
        i.points = 1 + k % 5;
        // Only the block value of the item's own damage type is set; the other five keep their
        // default.
        i.block[std::size_t(i.damageType)] = k % 4;
        // Maps the rarities 0 to 5 in pairs onto the types 1 to 3: 0 and 1 give 1, 2 and 3 give 2,
        // 4 and 5 give 3.
        i.dismantleType = 1 + i.rarity / 2;
        i.isNew = k % 9 == 0;
        // The component is the material of the same damage type, computed with the formula used
        // for `kind` above. With the material slot at 8, damage type 1 needs kind 149, which a
        // large enough arsenal holds itself (k = 19). The two formulas must change together.
        if (i.slot != game::ItemSlot_MATERIAL && i.slot != game::ItemSlot_DUST)
            i.fuse = {100 + game::ItemSlot_MATERIAL * 6 + i.damageType};
        items.push_back(std::move(i));
    }
    itemsChanged();
    HudState& hud = gameState().hud;
    // Capacity equals the item count, so a filled arsenal is exactly full.
    hud.invSize = n;
    hud.maxInvSize = n;
}

// Pairs each key and its arguments with a help text. The keys have to agree with the branches of
// `ArmoryState::set`, and the fields named under `item` with those of `setItem`.
const std::vector<std::pair<std::string, std::string>>& armoryStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"arsenal N",
         "fills the arsenal with N items of every slot, rarity and damage type; capacity N"},
        {"item ID FIELD=VALUE...",
         "adds or changes an item: name, kind, slot (0-10), rarity (0-5), damage (0-5), level, "
         "max-level, str, con, dex, bonus S:C:D, block B0:..:B5, attack A0:..:A5, passive, "
         "passive2, gear-set, points, fuse KIND:..., sprite, equipped, fav, new, marked, "
         "can-equip (on|off), dismantle-type (1-3), loadouts NAME:..."},
        {"item-remove ID", "takes an item out of the arsenal"},
        {"passive-ability ID:NAME:STACK", "a passive ability (STACK on|off: it stacks)"},
        {"gear-bonus SET:ID:PIECES:TITLE_ID:NAME_ID:ACTIVE", "adds a bonus of a gear set"},
        {"kind-viewed KIND", "the player has seen an item of that kind"},
        {"kind-sprite KIND:NAME", "the picture of a kind (fuse components)"},
        {"attack-skill ID:SLOT:COOLDOWN", "adds an attack skill the player owns"},
        {"last-item ID", "the item last selected (-1: none)"},
        {"first-fuse-seen on|off", "the first-fuse hint has been shown"},
        {"store-answer bought|cancelled", "how the next storage purchase ends in the store"},
        {"dismantle-answer success|fail", "how the next batch dismantles end"},
    };
    return keys;
}

// Answers in three ways: true when the key was applied, a failure when the value was bad, and
// `nullopt` when the key isn't one of the armory's. Most branches parse the whole value before
// they store anything.
KeyResult ArmoryState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    if (key == "arsenal") {
        int n = 0;
        if (!read.count(n)) return false;
        if (n > 100000) return read.fail("arsenal takes at most 100000 items");
        fill(n);
        return true;
    }
    if (key == "item") return setItem(read);
    if (key == "item-remove") {
        int id = 0;
        if (!read.whole(id)) return false;
        game::removeItemFromInventory(id);
        // The removal above goes through the game call, which records itself. Dropping that last
        // record keeps a change of the setup from showing up as an action of the game.
        gameState().calls.pop_back();
        return true;
    }
    if (key == "passive-ability") {
        // Splitting at the first and the last colon lets the name contain colons: "7:A:B:on" is id
        // 7, name "A:B", stacking. The two positions are equal when there is one colon or none,
        // and both cases are refused.
        const auto a = value.find(':'), b = value.rfind(':');
        game::PassiveAbilityRecord r;
        if (a == b || !parseWhole(value.substr(0, a), r.id) ||
            !parseFlag(value.substr(b + 1), r.does_stack))
            return read.fail("passive-ability takes ID:NAME:STACK");
        r.name = std::string(value.substr(a + 1, b - a - 1));
        passives[r.id] = r;
        return true;
    }
    if (key == "gear-bonus") {
        // Splits at every colon and keeps empty parts, so the count of six holds even when a text
        // id is left blank. "3:12:2:T:N:on" adds to set 3 the bonus 12, needing 2 pieces, active.
        std::vector<std::string_view> p;
        std::string_view rest = value;
        while (true) {
            const auto at = rest.find(':');
            p.push_back(rest.substr(0, at));
            if (at == std::string_view::npos) break;
            rest.remove_prefix(at + 1);
        }
        game::GearSetPassiveRecord r;
        int set = 0;
        if (p.size() != 6 || !parseWhole(p[0], set) || !parseWhole(p[1], r.id) ||
            !parseWhole(p[2], r.set_pieces_needed) || !parseFlag(p[5], r.active))
            return read.fail("gear-bonus takes SET:ID:PIECES:TITLE_ID:NAME_ID:ACTIVE");
        r.title_textID = std::string(p[3]);
        r.name_textID = std::string(p[4]);
        // Bonuses accumulate in the order given; repeating an id adds a second entry, unlike
        // `passive-ability`, where the later record replaces the earlier one.
        gearSets[set].push_back(r);
        return true;
    }
    if (key == "kind-viewed") {
        int k = 0;
        if (!read.whole(k)) return false;
        viewedKinds.insert(k);
        return true;
    }
    if (key == "kind-sprite") {
        // Only the first colon separates, so a picture name may contain further ones.
        const auto a = value.find(':');
        int k = 0;
        if (a == std::string_view::npos || !parseWhole(value.substr(0, a), k))
            return read.fail("kind-sprite takes KIND:NAME");
        kindSprites[k] = std::string(value.substr(a + 1));
        return true;
    }
    if (key == "attack-skill") {
        std::vector<double> n;
        // Id and slot must be whole, while the cooldown may be a fraction: "4:1:2.5" is accepted
        // and "4.5:1:2" is not.
        if (!numbers(value, ':', n) || n.size() != 3 || n[0] != double(int(n[0])) ||
            n[1] != double(int(n[1])))
            return read.fail("attack-skill takes ID:SLOT:COOLDOWN");
        skills.push_back({int(n[0]), int(n[1]), n[2]});
        return true;
    }
    if (key == "last-item") return read.whole(lastSelected);
    if (key == "first-fuse-seen") return read.flag(firstFuseSeen);
    if (key == "store-answer") {
        if (value != "bought" && value != "cancelled")
            return read.fail("store-answer takes bought or cancelled");
        // Answers queue up and `armoryStoreBuy` uses one for each purchase. The dismantle answer
        // below is a single value that holds until it is set again.
        storeAnswers.push_back(value == "bought");
        return true;
    }
    if (key == "dismantle-answer") {
        if (value != "success" && value != "fail")
            return read.fail("dismantle-answer takes success or fail");
        dismantleSucceeds = value == "success";
        return true;
    }
    return std::nullopt;
}

// Edits a copy and stores it only after every field has parsed, so a bad field leaves the arsenal
// as it was. "5 level=3 str=2.5" changes two fields of item 5, or adds an item with that id and
// defaults elsewhere.
bool ArmoryState::setItem(const ValueReader& read) {
    std::string_view rest = read.value;
    // Takes the next word off `rest`, skipping spaces in front; an empty word means the end.
    // Values therefore can't contain spaces: in "name=Iron Sword" the second word would fail as
    // not being FIELD=VALUE.
    auto word = [&rest]() {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const auto at = rest.find(' ');
        std::string_view w = rest.substr(0, at);
        rest.remove_prefix(at == std::string_view::npos ? rest.size() : at);
        return w;
    };
    int id = 0;
    // Negative ids are refused because -1 stands for no item, as in `last-item` and `itemWorn`.
    if (!parseWhole(word(), id) || id < 0) return read.fail("item takes ID FIELD=VALUE...");
    ArmoryItem item;
    if (const ArmoryItem* old = find(id)) item = *old;
    item.id = id;
    for (std::string_view w = word(); !w.empty(); w = word()) {
        const auto eq = w.find('=');
        if (eq == std::string_view::npos) return read.fail("not FIELD=VALUE: " + std::string(w));
        const std::string_view f = w.substr(0, eq), v = w.substr(eq + 1);
        bool ok = true;
        std::vector<double> n;
        if (f == "name") {
            item.name = std::string(v);
        } else if (f == "sprite") {
            item.sprite = std::string(v);
        } else if (f == "kind") {
            ok = parseWhole(v, item.kind);
        } else if (f == "slot") {
            ok = parseWhole(v, item.slot) && item.slot >= 0 && item.slot < game::ItemSlot_COUNT;
        } else if (f == "rarity") {
            ok = parseWhole(v, item.rarity);
        } else if (f == "damage") {
            ok = parseWhole(v, item.damageType);
        } else if (f == "level") {
            ok = parseWhole(v, item.level);
        } else if (f == "max-level") {
            ok = parseWhole(v, item.maxLevel);
        } else if (f == "str") {
            ok = parseNumber(v, item.str);
        } else if (f == "con") {
            ok = parseNumber(v, item.con);
        } else if (f == "dex") {
            ok = parseNumber(v, item.dex);
        } else if (f == "points") {
            ok = parseNumber(v, item.points);
        } else if (f == "bonus") {
            ok = numbers(v, ':', n) && n.size() == 3;
            // The order is strength, constitution, dexterity, the same in which `getBonusStats`
            // hands them on.
            if (ok) item.bonusStr = n[0], item.bonusCon = n[1], item.bonusDex = n[2];
        } else if (f == "block" || f == "attack") {
            // Exactly six numbers are needed, one for each damage type, with the position being
            // the type.
            ok = numbers(v, ':', n) && n.size() == 6;
            if (ok)
                std::copy(n.begin(), n.end(), (f == "block" ? item.block : item.attack).begin());
        } else if (f == "passive") {
            ok = parseWhole(v, item.passive);
        } else if (f == "passive2") {
            ok = parseWhole(v, item.passive2);
        } else if (f == "gear-set") {
            ok = parseWhole(v, item.gearSet);
        } else if (f == "fuse") {
            item.fuse.clear();
            // An empty value is allowed and leaves the item without components. Clearing before
            // the parse does no harm, since a failure discards the whole copy.
            ok = v.empty() || wholes(v, ':', item.fuse);
        } else if (f == "equipped") {
            ok = parseFlag(v, item.equipped);
        } else if (f == "fav") {
            ok = parseFlag(v, item.favourite);
        } else if (f == "new") {
            ok = parseFlag(v, item.isNew);
        } else if (f == "marked") {
            ok = parseFlag(v, item.marked);
        } else if (f == "can-equip") {
            ok = parseFlag(v, item.canEquip);
        } else if (f == "dismantle-type") {
            ok = parseWhole(v, item.dismantleType);
        } else if (f == "loadouts") {
            item.loadouts.clear();
            std::string_view l = v;
            // Splits the names at colons. A colon at the end adds no empty name, because the loop
            // stops once nothing is left: "A:B:" gives A and B.
            while (!l.empty()) {
                const auto at = l.find(':');
                item.loadouts.emplace_back(l.substr(0, at));
                l.remove_prefix(at == std::string_view::npos ? l.size() : at + 1);
            }
        } else {
            return read.fail("unknown item field: " + std::string(f));
        }
        if (!ok) return read.fail("bad item field: " + std::string(w));
    }
    // A known item is overwritten in place, so its position and the index stay valid. Only an
    // added item changes the length of the list and needs `itemsChanged` and a new count.
    if (ArmoryItem* old = find(id)) {
        *old = std::move(item);
    } else {
        items.push_back(std::move(item));
        itemsChanged();
        gameState().hud.invSize = int(items.size());
    }
    return true;
}

// A purchase passes two gates: the store's answer, taken from `storeAnswers`, and then the
// server's, taken from the request answers. The store's result is posted in either case, but a
// cancelled purchase never becomes a request.
void armoryStoreBuy(std::string_view product) {
    if (product != "upgrade.storage") return;
    ArmoryState& a = armory();
    bool bought = true;
    // With no answer queued the purchase goes through.
    if (!a.storeAnswers.empty()) {
        bought = a.storeAnswers.front();
        a.storeAnswers.pop_front();
    }
    Engine::get().postNextFrame(
        gameState().engineReceiverId,
        eng::Message(eng::MsgType::BoughtItem).set("product", product).set("success_", bought));
    if (!bought) return;
    // The server's answer decides; only a success adds the places.
    const bool succeeds =
        gameState().requestAnswers.empty() || gameState().requestAnswers.front().success;
    // The server's answer is only looked at here, not removed, and the places are added before
    // `answerRequest` runs, so the new capacity is already in place by then.
    if (succeeds) {
        HudState& hud = gameState().hud;
        hud.maxInvSize += a.storageStep;
        // One step may not be enough. With 105 items, a limit of 100 and a step of 10 the new
        // limit of 110 clears the flag; with 115 items it stays set.
        if (hud.invSize <= hud.maxInvSize) gameState().flow.exceedsArsenalLimit = false;
    }
    gameState().answerRequest("storeBuyItem");
}

}  // namespace standin

namespace game {

using standin::ArmoryItem;
using standin::gameState;

namespace {
const ArmoryItem* rec(int id) {
    return standin::gameState().armory.find(id);
}
// Applies `f` to the item with this id, or returns `def` when there is none: 0, false or an empty
// value unless the caller gives another. The `Item` getters all go through it at each call, so
// they show changes at once and stay usable after the item is gone.
template <class F, class R = std::invoke_result_t<F, const ArmoryItem&>>
R read(int id, F f, R def = R{}) {
    const ArmoryItem* i = rec(id);
    return i ? f(*i) : def;
}
}  // namespace

// Types outside 0 to 5 give 0 and don't reach the array.
double ItemStatsRecord::getDef(int t) const {
    return t >= 0 && t < 6 ? def[std::size_t(t)] : 0;
}
double ItemStatsRecord::getAtk(int t) const {
    return t >= 0 && t < 6 ? atk[std::size_t(t)] : 0;
}

// An item set aside by a running batch already counts as null, because the lookup hides it.
bool Item::isNull() const {
    return rec(id_) == nullptr;
}
// Puts underscores in place of spaces, so "head 12" reads "head_12"; `getDisplayName` returns the
// name unchanged.
std::string Item::displayName() const {
    return read(id_, [](const ArmoryItem& i) {
        std::string s = i.name;
        std::replace(s.begin(), s.end(), ' ', '_');
        return s;
    });
}
std::string Item::getDisplayName() const {
    return read(id_, [](const ArmoryItem& i) { return i.name; });
}
StatsRecord Item::getStats() const {
    return read(id_, [](const ArmoryItem& i) {
        return StatsRecord{i.str, i.con, i.dex, i.damageType};
    });
}
StatsRecord Item::getBonusStats() const {
    return read(id_, [](const ArmoryItem& i) {
        return StatsRecord{i.bonusStr, i.bonusCon, i.bonusDex, i.damageType};
    });
}
ItemStatsRecord Item::stats() const {
    return read(id_, [](const ArmoryItem& i) { return ItemStatsRecord{i.block, i.attack}; });
}
std::string Item::getFullSpriteName(bool large) const {
    return read(id_, [large](const ArmoryItem& i) {
        return "gfx/items/" + standin::itemSpriteName(i) + (large ? "_large" : "");
    });
}
int Item::getRarity() const {
    return read(id_, [](const ArmoryItem& i) { return i.rarity; });
}
// The default is -1 because 0 is a real slot.
int Item::getSlot() const {
    return read(
        id_, [](const ArmoryItem& i) { return i.slot; }, -1);
}
int Item::getLevel() const {
    return read(id_, [](const ArmoryItem& i) { return i.level; });
}
int Item::getMaxLevel() const {
    return read(id_, [](const ArmoryItem& i) { return i.maxLevel; });
}
bool Item::isMaxLevel() const {
    return read(id_, [](const ArmoryItem& i) { return i.level >= i.maxLevel; });
}
bool Item::isDust() const {
    return read(id_, [](const ArmoryItem& i) { return i.slot == ItemSlot_DUST; });
}
bool Item::isMaterial() const {
    return read(id_, [](const ArmoryItem& i) { return i.slot == ItemSlot_MATERIAL; });
}
bool Item::isAltarItem() const {
    return read(id_, [](const ArmoryItem& i) { return i.slot == ItemSlot_ALTAR; });
}
bool Item::isWeapon() const {
    return read(id_, [](const ArmoryItem& i) { return i.slot == ItemSlot_WEAPON; });
}
bool Item::getEquippedStatus() const {
    return read(id_, [](const ArmoryItem& i) { return i.equipped; });
}
// Shows the figure by which the last `getItems` call sorted, so its text depends on that call
// having been made first. Sorts without a figure worth showing give an empty text.
std::string Item::getSortedStatVal() const {
    return read(id_, [](const ArmoryItem& i) {
        const std::string& sort = standin::gameState().armory.itemSort;
        if (sort == "ALL" || sort == "NEW" || sort == "FAVORITE") return std::string();
        return standin::sortText(i, sort);
    });
}
// Only reads the mark; `game::dismantleItem` sets it.
bool Item::dismantle() const {
    return read(id_, [](const ArmoryItem& i) { return i.marked; });
}
int Item::dismantleType() const {
    return read(id_, [](const ArmoryItem& i) { return i.dismantleType; });
}
// The `game::` prefix is needed: inside the class the plain name would find this member, which
// takes no id.
PassiveAbilityRecord Item::getPassiveAbility() const {
    return read(id_, [](const ArmoryItem& i) { return game::getPassiveAbility(i.passive); });
}
PassiveAbilityRecord Item::getSecondaryPassiveAbility() const {
    return read(id_, [](const ArmoryItem& i) { return game::getPassiveAbility(i.passive2); });
}
int Item::getGearSetID() const {
    return read(id_, [](const ArmoryItem& i) { return i.gearSet; });
}
double Item::getLootPoints() const {
    return read(id_, [](const ArmoryItem& i) { return i.points; });
}
std::vector<int> Item::getFuseComponents() const {
    return read(id_, [](const ArmoryItem& i) { return i.fuse; });
}

// A negative id is still recorded and posted but doesn't replace the last selection.
// `setLastItemSelectedId` does store it.
void itemSelected(int itemId) {
    gameState().record("itemSelected", itemId);
    if (itemId >= 0) gameState().armory.lastSelected = itemId;
    standin::post(eng::MsgType::ItemSelected,
                  eng::Message().set("id", itemId).set("id_s", std::to_string(itemId)));
}
eng::Message MsgCategorySelected(std::string_view id, int cid) {
    return eng::Message(eng::MsgType::CategorySelected).set("id", id).set("cid", cid);
}

bool isNewItemId(int itemId) {
    return read(itemId, [](const ArmoryItem& i) { return i.isNew; });
}
void removeNewItemId(int itemId) {
    gameState().record("removeNewItemId", itemId);
    if (ArmoryItem* i = gameState().armory.find(itemId)) i->isNew = false;
}
bool itemIsFavorite(int itemId) {
    return read(itemId, [](const ArmoryItem& i) { return i.favourite; });
}
void itemSetFavorite(int itemId, bool favourite) {
    gameState().record("itemSetFavorite", itemId, favourite);
    if (ArmoryItem* i = gameState().armory.find(itemId)) i->favourite = favourite;
}
bool canEquip(const Item& item) {
    return read(item.getID(), [](const ArmoryItem& i) { return i.canEquip; });
}
bool itemIsInALoadout(int itemId) {
    return read(itemId, [](const ArmoryItem& i) { return !i.loadouts.empty(); });
}
std::string getLoadoutsItemIsIn(int itemId) {
    return read(itemId, [](const ArmoryItem& i) {
        std::string s;
        for (const auto& l : i.loadouts) s += (s.empty() ? "" : ", ") + l;
        return s;
    });
}
void removeItemFromLoudouts(int itemId) {
    gameState().record("removeItemFromLoudouts", itemId);
    if (ArmoryItem* i = gameState().armory.find(itemId)) i->loadouts.clear();
}
// Keeps at most one worn item per slot among the arsenal's items. The loop also clears the item
// itself, so its flag has to be set after the loop.
void equipItem(int itemId) {
    gameState().record("equipItem", itemId);
    ArmoryItem* i = gameState().armory.find(itemId);
    if (!i) return;
    for (ArmoryItem& o : gameState().armory.items) {
        if (o.slot == i->slot) o.equipped = false;
    }
    i->equipped = true;
    standin::itemWorn(i->slot, itemId);
}
void unequipItem(int itemId) {
    gameState().record("unequipItem", itemId);
    ArmoryItem* i = gameState().armory.find(itemId);
    if (!i) return;
    i->equipped = false;
    // Here -1 reports that the slot is now empty.
    standin::itemWorn(i->slot, -1);
}
void unequipItemInSlot(int slot) {
    gameState().record("unequipItemInSlot", slot);
    for (ArmoryItem& o : gameState().armory.items) {
        if (o.slot == slot) o.equipped = false;
    }
    standin::itemWorn(slot, -1);
}
Item getItemInSlot(int slot) {
    for (const ArmoryItem& o : gameState().armory.items) {
        if (o.slot == slot && o.equipped) return Item(o.id);
    }
    return Item();
}

// Filters the arsenal, sorts the matches and returns them as ids. It also changes state: removals
// still pending are carried out and the sort is remembered for `getSortedStatVal`. The belt is
// answered before either happens, so it leaves the remembered sort alone.
NativeList getItems(std::string_view category, std::string_view param, std::string_view sort,
                    bool showMaterials) {
    if (category == "BELT") return standin::beltItems();
    standin::ArmoryState& a = gameState().armory;
    // A query never lists an item a batch has taken out.
    if (!a.doomed.empty()) a.flushRemovals();
    a.itemSort = std::string(sort);
    std::vector<const ArmoryItem*> picked;
    const bool ready = category == "FUSE_READY_ITEM" || category == "FUSE_READY_MATERIAL";
    std::optional<standin::FuseReadyIndex> index;
    // Built once per query and only for the two ready categories, then asked for each item.
    if (ready) index.emplace();
    for (const ArmoryItem& i : a.items) {
        // This comes before the category test, so with `showMaterials` off even the categories
        // `FUSE` and `DUST` come back empty.
        if (!showMaterials && (i.slot == ItemSlot_MATERIAL || i.slot == ItemSlot_DUST)) continue;
        if (ready) {
            const bool material = i.slot == ItemSlot_MATERIAL;
            // The comparison sends materials to one ready category and everything else to the
            // other; only an item on the right side is checked for readiness.
            if (material == (category == "FUSE_READY_MATERIAL") && index->ready(i))
                picked.push_back(&i);
        } else if (standin::inCategory(i, category, param)) {
            picked.push_back(&i);
        }
    }
    // Ties keep their arsenal order because the sort is stable: levels 3, 9, 3 become 9, 3, 3 with
    // the two threes in their old order. "ALL" leaves the arsenal order as it is.
    if (sort != "ALL") {
        std::stable_sort(picked.begin(), picked.end(), [sort](auto* x, auto* y) {
            return standin::sortValue(*x, sort) > standin::sortValue(*y, sort);
        });
    }
    NativeList out;
    out.reserve(picked.size());
    for (auto* i : picked) out.emplace_back(i->id);
    return out;
}

// Filters by slot only for the category `SLOT` with a readable number; otherwise every owned skill
// is listed. The sort is remembered for `getSortedStat`, and an unknown one leaves the skills in
// the order they were added.
std::vector<SkillRecord> getSkills(std::string_view category, std::string_view param,
                                   std::string_view sort) {
    standin::ArmoryState& a = gameState().armory;
    a.skillSort = std::string(sort);
    int slot = -1;
    const bool bySlot = standin::parseWhole(param, slot);
    std::vector<SkillRecord> out;
    for (const auto& s : a.skills) {
        if (category == "SLOT" && bySlot && s.slot != slot) continue;
        out.push_back(getSkillById(s.id));
    }
    // The cooldown shortest first, the other figures largest first.
    if (sort == "COOLDOWN") {
        std::stable_sort(out.begin(), out.end(),
                         [](auto& x, auto& y) { return x.cooldown < y.cooldown; });
    } else if (sort == "HIT" || sort == "DAMAGE" || sort == "BLOCK") {
        std::stable_sort(out.begin(), out.end(), [sort](auto& x, auto& y) {
            return standin::skillSortValue(x, sort) > standin::skillSortValue(y, sort);
        });
    }
    return out;
}
// Uses only the id of `skill` and fetches the record again, so the figures in the caller's copy
// don't matter.
std::string getSortedStat(const SkillRecord& skill) {
    const std::string& sort = gameState().armory.skillSort;
    if (sort != "COOLDOWN" && sort != "HIT" && sort != "DAMAGE" && sort != "BLOCK") return {};
    return standin::numberText(standin::skillSortValue(getSkillById(skill.id), sort));
}
int getLastItemSelectedId() {
    return gameState().armory.lastSelected;
}
void setLastItemSelectedId(int itemId) {
    gameState().record("setLastItemSelectedId", itemId);
    gameState().armory.lastSelected = itemId;
}

// Only sets the mark; the item leaves the arsenal through `removeItemFromInventory`. The message
// goes out even when the id is unknown.
void dismantleItem(int itemId, bool marked) {
    gameState().record("dismantleItem", itemId, marked);
    if (ArmoryItem* i = gameState().armory.find(itemId)) i->marked = marked;
    // The arsenal follows the marks by this echo.
    standin::post(eng::MsgType::ItemSelected,
                  eng::Message().set("id", itemId).set("id_s", std::to_string(itemId)));
}
void clearItemDismantleFlags() {
    for (ArmoryItem& i : gameState().armory.items) i.marked = false;
}
// Opens a batch and posts its verdict, but removes nothing itself. From here on
// `removeItemFromInventory` sets items aside until `finishDismantle` or `abortDismantle` closes
// the batch. That holds for a failed verdict too, so one of the two has to follow.
void dismantleItems() {
    gameState().record("dismantleItems");
    gameState().armory.batch = true;
    standin::dustOnDismantleVerified(gameState().armory.dismantleSucceeds);
    standin::post(eng::MsgType::DismantleVerified,
                  eng::Message().set("success", gameState().armory.dismantleSucceeds));
}
void finishDismantle() {
    gameState().record("finishDismantle");
    gameState().armory.flushRemovals();
    gameState().armory.batch = false;
    standin::dustOnDismantleFinished();
}
// Items already taken out during the batch stay gone; aborting doesn't bring them back. Flushing
// first means that only the remaining items have their marks cleared.
void abortDismantle() {
    gameState().record("abortDismantle");
    gameState().armory.flushRemovals();
    gameState().armory.batch = false;
    clearItemDismantleFlags();
}
void removeItemFromInventory(int itemId) {
    gameState().record("removeItemFromInventory", itemId);
    standin::ArmoryState& a = gameState().armory;
    // During a batch the item stays in the list, so positions don't shift and the list isn't
    // rewritten for each removal. Unknown ids and those already set aside are skipped, as `find`
    // returns null for both. The count shown drops at once: 100 items with 3 set aside read 97.
    if (a.batch) {
        if (a.find(itemId)) a.doomed.insert(itemId);
        gameState().hud.invSize = int(a.items.size() - a.doomed.size());
        return;
    }
    auto& items = a.items;
    std::erase_if(items, [itemId](const ArmoryItem& i) { return i.id == itemId; });
    gameState().armory.itemsChanged();
    gameState().hud.invSize = int(items.size());
}

// Previews the player's figures with the worn item of that slot exchanged for this one: strength
// 50, worn 5, this item 8 gives 53. For the item already worn only the subtraction happens, so the
// result, 45 here, shows the figures without it.
PlayerStatsRecord getItemSetStats(const Item& item) {
    PlayerStatsRecord s = getPlayerStats();
    const ArmoryItem* i = rec(item.getID());
    if (!i) return s;
    Item worn = getItemInSlot(i->slot);
    if (const ArmoryItem* w = rec(worn.getID())) {
        s.str -= w->str;
        s.con -= w->con;
        s.dex -= w->dex;
    }
    if (!i->equipped) {
        s.str += i->str;
        s.con += i->con;
        s.dex += i->dex;
    }
    return s;
}
std::vector<GearSetPassiveRecord> getItemGearSetPassives(int gearSetId) {
    const auto& g = gameState().armory.gearSets;
    auto it = g.find(gearSetId);
    return it == g.end() ? std::vector<GearSetPassiveRecord>{} : it->second;
}
// A record set by `passive-ability` wins for any id. Without one, ids up to 1 give an empty
// record, and a higher id gets a stacking placeholder, such as "PASSIVE_7" for 7.
PassiveAbilityRecord getPassiveAbility(int id) {
    const auto& p = gameState().armory.passives;
    auto it = p.find(id);
    if (it != p.end()) return it->second;
    if (id <= 1) return PassiveAbilityRecord{};
    return PassiveAbilityRecord{id, "PASSIVE_" + std::to_string(id), true};
}
// Gives one picture per component in the item's order, repeats included. A kind without an entry
// in `kindSprites` gets the name "item_" plus its number.
std::vector<std::string> getFuseComponentSprites(const Item& item) {
    std::vector<std::string> out;
    for (int kind : item.getFuseComponents()) {
        const auto& s = gameState().armory.kindSprites;
        auto it = s.find(kind);
        out.push_back(it != s.end() ? it->second : "item_" + std::to_string(kind));
    }
    return out;
}
// Owning an item of the kind counts as having seen it, but isn't written to `viewedKinds`. Once
// the last such item is gone, only an entry there keeps the kind viewed.
bool itemViewed(int kindId) {
    return gameState().armory.viewedKinds.count(kindId) > 0 || hasItem(kindId);
}
// Goes through the list directly and not through `find`, so items set aside by a batch still count
// until the flush.
bool hasItem(int kindId) {
    for (const ArmoryItem& i : gameState().armory.items) {
        if (i.kind == kindId) return true;
    }
    return false;
}
bool firstFuseSeen() {
    return gameState().armory.firstFuseSeen;
}
void setFirstFuseSeen(bool seen) {
    gameState().record("setFirstFuseSeen", seen);
    gameState().armory.firstFuseSeen = seen;
}

// Tilts the object once and files its id under a new handle; nothing is animated here. Counting up
// before use gives each call its own handle.
int wiggle(eng::GameObject object) {
    standin::ArmoryState& a = gameState().armory;
    const int h = ++a.nextTween;
    a.tweens[h] = object.id();
    object.setRotation(3);
    return h;
}
// Only forgets the handle; the tilt given by `wiggle` stays. An unknown handle is ignored.
void killTweens(int handle) {
    gameState().armory.tweens.erase(handle);
}

}  // namespace game
