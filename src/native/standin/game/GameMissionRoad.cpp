// The stand-in game layer for the mission road: answers from
// `GameState::road`, every action recorded.

#include "native/GameMissionRoad.h"

#include <algorithm>

#include "native/GameHud.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
/// "ID:A:B..." split at the colons.
std::vector<std::string_view> fields(std::string_view v) {
    // Empty pieces are kept: "a::b" gives "a", "" and "b", and an empty text gives one empty
    // piece, so the result has at least one entry. The pieces are views into `v` and must not
    // outlive its text.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto at = v.find(':', start);
        out.push_back(
            v.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The covers into combat: the versus card's in-part reaches its star markers
// on its way; the stars and the hero-skill button's animations.
const bool kRoadGraphics = [] {
    // Runs once, when this file's static objects are initialised, and registers the sizes and
    // markers under the names the layouts ask for.
    constexpr const char* kTransitions = "xml_bin/anim_transitions.bin";
    for (const char* n : {"battle_transition_fade_out", "battle_transition_fade_in",
                          "pvp_transition_fade_out", "pvp_transition_fade_in"}) {
        AnimDesc d;
        d.duration = 1;
        d.w = 768;  // a cover hides the whole upright screen
        d.h = 1136;
        d.images = {std::string("gfx/transitions/") + n};
        d.layers = {"player",        "player_02",    "enemy",          "enemy_02",
                    "name_player",   "rank_player",  "name_enemy",     "rank_enemy",
                    "stars_player",  "stars_enemy",  "name_player_02", "rank_player_02",
                    "name_enemy_02", "rank_enemy_02"};
        if (std::string_view(n) == "pvp_transition_fade_out")
            d.markers = {{"play_stars", 0.4}, {"play_stars_out", 0.8}};
        setAnimDesc(kTransitions, n, d);
    }
    // The "star_0" prefix fits single digits only, which the limit of 9 respects. The names run
    // from "star_01_in" to "star_09_out", eighteen in all.
    for (int count = 1; count <= 9; ++count) {
        for (const char* part : {"_in", "_out"})
            setImageAnim(kTransitions, "star_0" + std::to_string(count) + part, 0.3, false, 120,
                         40);
    }
    // The hero-skill button: its ready loop sounds at each "TRIGGER_SOUND".
    for (const char* word : {"slashing", "crushing", "burning", "caustic", "radiant", "demonic"}) {
        AnimDesc ready;
        ready.duration = 1;
        // Since the animation loops, the marker at 0.5 comes round once in each pass, which
        // repeats the sound for as long as the button is ready.
        ready.loop = true;
        ready.w = ready.h = 120;
        ready.markers = {{"TRIGGER_SOUND", 0.5}};
        ready.images = {std::string("gfx/avatar_attacks/overlay_") + word};
        setAnimDesc("xml_bin/anim_avatar_attacks.bin", std::string("overlay_") + word, ready);
        // The burst of the burning and caustic skills is the results' (Pvp.cpp,
        // GameMissions.cpp).
        if (std::string_view(word) != "burning" && std::string_view(word) != "caustic")
            setImageAnim("xml_bin/anim_avatar_attacks.bin", std::string("attack_") + word, 0.6,
                         false, 200, 200);
    }
    for (const char* look :
         {"freeze_avatar_on", "freeze_avatar_off", "paralyze_avatar_on", "paralyze_avatar_off"})
        setImageAnim("xml_bin/anim_battle_elements.bin", look, 0.5, false, 160, 160);
    // The drawer hangs below the panel: its button clears the counters at the right.
    setImageSize("gfx/menu/bg_inventory", 640, 960);
    // The fight's bottom HUD: as wide as the screen, tall enough for the
    // tavern button under the attack slots.
    setImageSize("battle_bottom", 640, 320);
    for (const char* f :
         {"btn_inventory", "btn_inventory_over", "btn_inventory_close", "btn_inventory_close_over"})
        setImageSize(f, 150, 90);
    return true;
}();

}  // namespace

const std::vector<std::pair<std::string, std::string>>& roadStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"lore-book ID:SIZE[:PAGE]",
         "a lore book of SIZE pages; PAGE (default 1) is the one found"},
        {"altar-item TEXT", "the name of the item the altar asks for"},
        {"altar-name TEXT", "the text of the altar's notice"},
        {"avatar-cooldown N", "turns left on the hero skill (0: ready)"},
        {"avatar-cooldown-turns N", "the cooldown the hero-skill move starts"},
        {"shrine-heal N", "the hit points a healing shrine restores"},
        {"monster wizard|dragon|none", "the kind of the monster fought"},
        {"monster-sfx ID", "the monster's sound id (\"santa\", \"elf\"; \"\" none)"},
        {"pvp-monster-rank N", "the PVP opponent's rank"},
    };
    return keys;
}

// A key that is not the road's falls through to std::nullopt, which tells the caller apart from a
// refused value.
KeyResult RoadState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    if (key == "lore-book") {
        const auto f = fields(value);
        // Starts with the default page, which stays when the third piece is left out. "drake:12:4"
        // gives a book of 12 pages whose found page is 4. A size below 1 is refused.
        LoreBook book;
        if (f.size() < 2 || f.size() > 3 || f[0].empty() || !parseWhole(f[1], book.size) ||
            book.size < 1 || (f.size() == 3 && !parseWhole(f[2], book.page)))
            return read.fail("lore-book takes ID:SIZE[:PAGE]");
        // Giving the same id again replaces the earlier book.
        loreBooks[std::string(f[0])] = book;
        return true;
    }
    if (key == "altar-item") return read.text(altarItemName);
    if (key == "altar-name") return read.text(altarName);
    if (key == "avatar-cooldown") return read.count(avatarCooldown);
    if (key == "avatar-cooldown-turns") return read.count(avatarCooldownTurns);
    if (key == "shrine-heal") return read.number(shrineHeal);
    if (key == "monster") {
        if (value != "wizard" && value != "dragon" && value != "none")
            return read.fail("monster takes wizard, dragon or none");
        // Both flags are rewritten together, so a monster is never wizard and dragon at once, and
        // "none" clears both.
        monsterWizard = value == "wizard";
        monsterDragon = value == "dragon";
        return true;
    }
    if (key == "monster-sfx") return read.text(monsterSfx);
    if (key == "pvp-monster-rank") return read.whole(pvpMonsterRank);
    return std::nullopt;
}

}  // namespace standin

namespace game {

namespace {
standin::RoadState& road() {
    return standin::gameState().road;
}
const standin::RoadState::LoreBook* book(std::string_view id) {
    // Searching with find means that a question about an unknown book adds no entry. The null
    // result lets the two callers fall back to 1.
    auto it = road().loreBooks.find(id);
    return it == road().loreBooks.end() ? nullptr : &it->second;
}
// The one place where healing and damage change the hit points, with a positive or negative
// amount, so that both obey the same limits.
void changeHp(double by) {
    auto& hud = standin::gameState().hud;
    // std::clamp needs an upper bound that is not below the lower one, hence the inner max for a
    // negative total. With 90 of 100 points, +25 stops at 100 and -120 stops at 0.
    hud.hp = std::clamp(hud.hp + by, 0.0, std::max(0.0, hud.hpTotal));
}
}  // namespace

// An unknown book answers page 1, in line with getLoreBookSize, which gives it one page.
int getRandomLorePage(std::string_view id) {
    const auto* b = book(id);
    return b ? b->page : 1;
}
int getLoreBookSize(std::string_view id) {
    const auto* b = book(id);
    return b ? b->size : 1;
}
// The page number serves as its own index, and the book is not looked at.
int getLorePageIndex(std::string_view, int page) {
    return page;
}

// The amount comes from `shrine-heal`, not from the caller, and healing stops at the total.
void useHealShrine() {
    standin::gameState().record("useHealShrine");
    changeHp(road().shrineHeal);
}
void placeItemOnAltar() {
    standin::gameState().record("placeItemOnAltar");
}
std::string getAltarItemName() {
    return road().altarItemName;
}
std::string getAltarName() {
    return road().altarName;
}

// The combat moves and their cooldowns, the hero skill's among them, are
// the combat engine's (standin/GameCombat.cpp).
void playerHit(double damage, bool dead) {
    standin::gameState().record("playerHit", damage, dead);
    // A deadly hit sets the points to 0 whatever the damage was, so death does not depend on the
    // numbers adding up.
    if (dead) {
        standin::gameState().hud.hp = 0;
    } else {
        // The damage is passed on negated: 30 on 50 points leaves 20. A hit larger than what is
        // left stops at 0 even when it is not marked as deadly.
        changeHp(-damage);
    }
}
void playerHeal(double amount) {
    // Records the amount as it was asked for, before the limit is applied, so the record can show
    // more than was actually restored.
    standin::gameState().record("playerHeal", amount);
    changeHp(amount);
}

// This and monsterIsDragon are both false after "monster none", so a caller has to treat that as
// an ordinary monster.
bool monsterIsWizard() {
    return road().monsterWizard;
}
bool monsterIsDragon() {
    return road().monsterDragon;
}
std::string getMonsterSfxId() {
    return road().monsterSfx;
}
// Comes straight from its own key and is independent of the `monster` kind, so changing one leaves
// the other as it was.
int getPVPMonsterRank() {
    return road().pvpMonsterRank;
}

}  // namespace game
