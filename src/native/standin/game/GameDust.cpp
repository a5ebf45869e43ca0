// The stand-in game layer's dust: reinforcing spends it, recycling gives it.
// State in `GameState::dust`; items in `GameState::armory`.

#include <algorithm>

#include "native/GameArmory.h"
#include "native/standin/game/DustState.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {

DustState& dust() {
    return gameState().dust;
}

// Delivers on the next frame, so the code that posts has finished changing the state before the
// receiver handles the message.
void post(eng::Message m) {
    Engine::get().postNextFrame(gameState().receiverId, std::move(m));
}

// Materials and dust have no levels to buy; reinforceItem turns them down through this test before
// any cost is worked out.
bool reinforceable(const ArmoryItem& i) {
    return i.slot != game::ItemSlot_MATERIAL && i.slot != game::ItemSlot_DUST;
}

// Both the preview in getDismantleDust and the payout in dustOnDismantleVerified use this sum, so
// the figure shown and the figure paid follow the same rule. With nothing marked it is 0.
double markedDust() {
    double sum = 0;
    for (const ArmoryItem& i : gameState().armory.items) {
        if (i.marked) sum += dust().dustOf(i);
    }
    return sum;
}

}  // namespace

// Adds up one price per level gained, from the level after the current one up to the target, cut
// off at the item's highest level. With a step cost of 10, an item of rarity 2 going from level 3
// to 5 costs 10 x 3 x 4 + 10 x 3 x 5 = 270. A target at or below the current level gives 0, as the
// loop doesn't run.
double DustState::costToLevel(const ArmoryItem& item, int level) const {
    double sum = 0;
    for (int l = item.level + 1; l <= std::min(level, item.maxLevel); ++l)
        sum += stepCost * (item.rarity + 1) * l;
    return sum;
}

// An amount set for this id through item-dust wins over the formula, even when it is 0. Otherwise
// rarity 2 at level 4 gives 5 x 3 x 4 = 60.
double DustState::dustOf(const ArmoryItem& item) const {
    auto it = itemDust.find(item.id);
    return it != itemDust.end() ? it->second : 5.0 * (item.rarity + 1) * item.level;
}

const std::vector<std::pair<std::string, std::string>>& dustStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"dust N", "the dust the player owns"},
        {"reinforce-cost N",
         "a reinforce step to level L costs N x (rarity + 1) x L dust (10 at start)"},
        {"reinforce-gain S:C:D",
         "strength, constitution and dexterity a reinforced level adds (unset: 2 to each "
         "attribute the item has)"},
        {"reinforce-answer accept|refuse", "whether affordable reinforces are accepted"},
        {"item-dust ID:N",
         "the dust an item gives when dismantled (others: 5 x (rarity + 1) x level)"},
    };
    return keys;
}

// An empty result means the key is not one of the dust keys, which differs from a known key whose
// value was refused.
KeyResult DustState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    if (key == "dust") return read.number(owned);
    if (key == "reinforce-cost") return read.number(stepCost);
    if (key == "reinforce-gain") {
        std::vector<double> n;
        std::string_view rest = value;
        while (true) {
            // For 3:0:1 the passes read 3, 0 and 1. On the last one no colon is left, so at is
            // npos, substr takes the whole rest and the loop ends after storing it.
            const auto at = rest.find(':');
            double d = 0;
            if (!parseNumber(rest.substr(0, at), d)) break;
            n.push_back(d);
            if (at == std::string_view::npos) break;
            rest.remove_prefix(at + 1);
        }
        if (n.size() != 3) return read.fail("reinforce-gain takes S:C:D");
        // Stored only once the count is known to be three, because reinforceItem indexes it with
        // 0, 1 and 2 without a check of its own.
        gain = n;
        return true;
    }
    if (key == "reinforce-answer") {
        if (value != "accept" && value != "refuse")
            return read.fail("reinforce-answer takes accept or refuse");
        refuseReinforce = value == "refuse";
        return true;
    }
    if (key == "item-dust") {
        const auto at = value.find(':');
        int id = 0;
        double n = 0;
        // The missing colon has to be tested first: with npos, at + 1 would wrap to 0. Both
        // numbers are parsed into locals, so a refused value leaves the map as it was.
        if (at == std::string_view::npos || !parseWhole(value.substr(0, at), id) ||
            !parseNumber(value.substr(at + 1), n))
            return read.fail("item-dust takes ID:N");
        itemDust[id] = n;
        return true;
    }
    return std::nullopt;
}

// Works out the payout while the marks are still set and holds it until dustOnDismantleFinished
// adds it. A failed check holds 0, so finishing then pays nothing.
void dustOnDismantleVerified(bool success) {
    dust().verifiedDust = success ? markedDust() : 0;
}

void dustOnDismantleFinished() {
    DustState& d = dust();
    d.owned += d.verifiedDust;
    // Zeroed after paying, so a second finish without a new verification adds nothing.
    d.verifiedDust = 0;
    for (ArmoryItem& i : gameState().armory.items) i.marked = false;
    post(eng::Message(eng::MsgType::EquipmentUpdate).set("refresh", true));
}

}  // namespace standin

namespace game {

using standin::ArmoryItem;
using standin::gameState;

// Prices the item by its current record in the armory, found by id, and gives 0 when the id is no
// longer there.
double Item::getDustToLevelUp(int level) const {
    const ArmoryItem* i = gameState().armory.find(getID());
    return i ? gameState().dust.costToLevel(*i, level) : 0;
}

double getLootPoints() {
    double sum = 0;
    for (const ArmoryItem& i : gameState().armory.items) {
        if (i.equipped) sum += i.points;
    }
    return sum;
}

// With recycle set, the result is what the player would own after dismantling the items marked
// now; nothing is paid out here.
double getDust(bool recycle) {
    return gameState().dust.owned + (recycle ? getDismantleDust() : 0);
}

int numItemsToDismantle() {
    const auto& items = gameState().armory.items;
    return int(
        std::count_if(items.begin(), items.end(), [](const ArmoryItem& i) { return i.marked; }));
}

double getDismantleDust() {
    return standin::markedDust();
}

void startDismantle() {
    gameState().record("startDismantle");
    standin::post(eng::Message(eng::MsgType::StartDismantle));
}

bool reinforceItem(int itemId, int level) {
    gameState().record("reinforceItem", itemId, level);
    standin::DustState& d = gameState().dust;
    ArmoryItem* i = gameState().armory.find(itemId);
    // The null test comes first because the later tests read the item. The target must lie above
    // the current level and within the highest one, so the cost below covers each level asked for.
    if (!i || !standin::reinforceable(*i) || level <= i->level || level > i->maxLevel ||
        d.refuseReinforce)
        return false;
    const double cost = d.costToLevel(*i, level);
    // A cost equal to the dust owned is accepted and leaves 0. Up to here nothing but the record
    // has changed.
    if (cost > d.owned) return false;
    d.owned -= cost;
    // Taken before the level is overwritten further down, since the growth depends on the
    // difference.
    const int levels = level - i->level;
    auto grow = [&](double& stat, std::size_t k) {
        // Without a set gain, going from level 3 to 5 turns a strength of 10 into 14, while an
        // attribute at 0 stays 0. A set gain also raises attributes the item lacks.
        const double perLevel = d.gain ? (*d.gain)[k] : (stat != 0 ? 2 : 0);
        stat += perLevel * levels;
    };
    grow(i->str, 0);
    grow(i->con, 1);
    grow(i->dex, 2);
    i->level = level;
    standin::post(eng::Message(eng::MsgType::ItemLevelUp).set("lvl", level));
    return true;
}

}  // namespace game

namespace standin {
namespace {
// The graphics of the reinforce and recycle popups.
const bool kDustGraphics = [] {
    // Runs once during static initialisation, as the initialiser of a namespace-scope constant.
    for (const char* f : {"btn_reinforce_down", "btn_reinforce_down_over", "btn_reinforce_up",
                          "btn_reinforce_up_over"})
        setImageSize(f, 60, 70);
    setImageSize("material_dust", 48, 48);
    setImageSize("gfx/menu/nine_slice_reinforce_frame", 600, 545);
    setImageAnim("xml_bin/anim_reinforce.bin", "item_idle", 0.5, false, 300, 300);
    setImageAnim("xml_bin/anim_reinforce.bin", "item_reinforce", 1, false, 300, 300);
    // The arsenal's bottom panel and confirm bar.
    setImageSize("armory_hud_inventory", 640, 200);
    return true;
}();
}  // namespace
}  // namespace standin
