// The stand-in game layer for the HUD, the player panel, the player's sheet
// and the hero portraits: answers from `GameState::hud`, actions recorded.

#include "native/GameHud.h"

#include <algorithm>
#include <cstdio>

#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
bool toInt(std::string_view v, int& out) {
    return parseWhole(v, out);
}
HudState& hud() {
    return gameState().hud;
}

// The sizes and animations the HUD's layouts and pictures read.
const bool kHudGraphics = [] {
    // Registered once during static initialisation, before main runs, so the layouts find the
    // sizes when they are first built.
    setImageAnim("xml_bin/anim_menu_elements.bin", "diamond_idle", 1, true, 60, 60);
    setImageAnim("xml_bin/anim_menu_elements.bin", "coin_idle", 1, true, 60, 60);
    setImageAnim("xml_bin/anim_menu_elements.bin", "diamond_collected", 0.5, false, 60, 60);
    setImageAnim("xml_bin/anim_menu_elements.bin", "coin_collected", 0.5, false, 60, 60);
    setImageAnim("xml_bin/anim_token_bag.bin", "empty", 0.5, false, 70, 70);
    setImageAnim("xml_bin/anim_token_bag.bin", "holding", 0.5, false, 70, 70);
    setImageAnim("xml_bin/anim_pvp_results.bin", "victory", 2, false, 600, 300);
    setImageAnim("xml_bin/anim_pvp_results.bin", "fail", 2, false, 600, 300);
    setImageSize("hud_top", 640, 150);
    setImageSize("hud_bar_empty", 220, 34);
    for (const char* f : {"hud_bar_xp", "hud_bar_ap", "hud_bar_health"}) setImageSize(f, 210, 24);
    for (const char* f : {"info_xp_02", "info_ap", "info_health", "material_frame_gold"})
        setImageSize(f, 40, 40);
    // Two mirrored halves of the frame span the bar.
    setImageSize("btn_main_frame", 320, 120);
    // Four corner buttons side by side fill the bar; one at the left edge
    // stands 77 px in, one at the corners 245 px out from the centre.
    for (const char* f : {"btn_corner", "btn_corner_over", "btn_corner_selected",
                          "btn_corner_selected_over", "btn_corner_frame"})
        setImageSize(f, 150, 100);
    setImageSize("avatar_frame", 180, 200);
    // The fixed 00 prefix makes three digits only for ids of one digit, which is why the loop ends
    // at 9. The names match those getAvatarImageName builds, with the folder in front.
    for (int id = 1; id <= 9; ++id)
        setImageSize("gfx/avatars/avatar_00" + std::to_string(id), 170, 190);
    setImageSize("btn_avatar_frame", 96, 96);
    setImageSize("pencil", 40, 40);
    setImageSize("info_divider", 560, 10);
    setImageSize("gfx/gradient", 588, 85);
    return true;
}();
}  // namespace

// HudState::set matches these words separately, so the two lists have to be changed together.
const std::vector<std::pair<std::string, std::string>>& hudStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"xp N", "experience within the level"},
        {"xp-total N", "the level's experience total (0: none)"},
        {"max-level on|off", "the player is at the top level"},
        {"hp N", "the player's hit points"},
        {"hp-total N", "the player's maximum hit points"},
        {"shards N", "shards held"},
        {"keys N", "mission keys held"},
        {"ap N", "action points"},
        {"ap-max N", "maximum action points"},
        {"ap-next SECONDS", "time from now until the next action point"},
        {"in-mission on|off", "the player is in a mission"},
        {"avatar N", "the player's hero"},
        {"avatar-skill N", "the hero skill in use (-1: the hero's own)"},
        {"pvp-avatar-skill N", "the hero skill chosen for PVP (-1: none)"},
        {"hero ID:SKILL:DAMAGE_TYPE[:RARITY]", "a hero record (rarity 0..5, default 0)"},
        {"skill ID:ICON:NAME:DESC", "a skill record"},
        {"friend-code TEXT", "the player's friend code"},
        {"player-title N", "the player's PVP rank"},
        {"stats STR:CON:DEX", "the player's base stats"},
        {"highest-damage N", "the player's highest hit"},
        {"passive TITLE_ID:NAME_ID:STACK|none", "adds a passive ability in effect (none: clears)"},
        {"loadout-passive LOADOUT:TITLE_ID:NAME_ID:STACK", "adds a passive ability of a loadout"},
        {"special-text.ID TEXT", "the text of a data text id"},
        {"bm-price N", "price of the black-market gold bag (0: none)"},
        {"bonus-badge-hidden on|off", "its badge was seen"},
        {"heroic-badge-hidden on|off", "its badge was seen"},
        {"inv-size N", "items in the arsenal"},
        {"inv-max N", "the arsenal's limit"},
        {"latest-version TEXT", "the newest client version"},
        {"challenge-friend NAME", "the friend being challenged"},
    };
    return keys;
}

// Compound values are parsed into a local record and stored only when each piece is good, so a
// refused value doesn't leave a half-changed hero, skill or stats record. An empty result means
// the key is not one of the HUD's.
KeyResult HudState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    // Shared by the passive and loadout-passive keys, which differ only in the list they add to.
    // It appends without looking for duplicates, so the same passive given twice appears twice.
    auto passive = [&](std::vector<std::string_view> p,
                       std::vector<game::ActivePassiveRecord>& into) {
        game::ActivePassiveRecord r;
        // The count is tested first because the later test reads the third piece. A stack of 0 or
        // less is refused.
        if (p.size() != 3 || !toInt(p[2], r.stack) || r.stack < 1) {
            return read.fail("passive takes TITLE_ID:NAME_ID:STACK");
        }
        r.title_textID = std::string(p[0]);
        r.name_textID = std::string(p[1]);
        into.push_back(std::move(r));
        return true;
    };
    if (key == "xp") return read.number(xp);
    if (key == "xp-total") return read.number(xpTotal);
    if (key == "max-level") return read.flag(maxLevel);
    if (key == "hp") return read.number(hp);
    if (key == "hp-total") return read.number(hpTotal);
    if (key == "shards") return read.number(shards);
    if (key == "keys") return read.whole(keys);
    if (key == "ap") return read.number(ap);
    if (key == "ap-max") return read.number(apMax);
    if (key == "ap-next") {
        double s = 0;
        // A bad number ends the key here, so the running countdown is kept.
        if (!read.number(s)) return false;
        // Stored as a point in engine time, not as a duration, so the wait runs down by itself.
        // Set to 30 at time 100 it becomes 130; getTimeUntilNextAp then gives 20 at time 110 and 0
        // from 130 on.
        apNextAt = Engine::get().now() + s;
        return true;
    }
    if (key == "in-mission") return read.flag(inMission);
    if (key == "avatar") return read.whole(avatarId);
    if (key == "avatar-skill") return read.whole(avatarSkill);
    if (key == "pvp-avatar-skill") return read.whole(pvpAvatarSkill);
    if (key == "hero") {
        auto p = pieces(value, ':');
        game::AvatarRecord r;
        // The fourth piece is read only when there is one, so 3:12:1 keeps the record's default
        // rarity and 3:12:1:4 sets it to 4.
        if (p.size() < 3 || p.size() > 4 || !toInt(p[0], r.id) || !toInt(p[1], r.skill_id) ||
            !toInt(p[2], r.damage_type) || (p.size() == 4 && !toInt(p[3], r.rarity))) {
            return read.fail("hero takes ID:SKILL:DAMAGE_TYPE[:RARITY]");
        }
        // A second record with the same id replaces the first.
        heroes[r.id] = r;
        return true;
    }
    if (key == "skill") {
        auto p = pieces(value, ':');
        game::SkillRecord r;
        // Exactly four pieces are needed, so a name or description with a colon in it is refused.
        if (p.size() != 4 || !toInt(p[0], r.id)) return read.fail("skill takes ID:ICON:NAME:DESC");
        r.icon = std::string(p[1]);
        r.name = std::string(p[2]);
        r.desc = std::string(p[3]);
        skills[r.id] = r;
        return true;
    }
    if (key == "friend-code") return read.text(friendCode);
    if (key == "player-title") return read.whole(playerTitle);
    if (key == "stats") {
        auto p = pieces(value, ':');
        game::PlayerStatsRecord r;
        // Parsed into a local record: if DEX is bad, the strength and constitution already read
        // don't reach the player's stats.
        if (p.size() != 3 || !parseNumber(p[0], r.str) || !parseNumber(p[1], r.con) ||
            !parseNumber(p[2], r.dex)) {
            return read.fail("stats takes STR:CON:DEX");
        }
        stats = r;
        return true;
    }
    if (key == "highest-damage") return read.number(highestDamage);
    if (key == "passive") {
        // The word none empties the list; other values add to it, so a full change of passives
        // starts with none.
        if (value == "none") {
            passives.clear();
            return true;
        }
        return passive(pieces(value, ':'), passives);
    }
    if (key == "loadout-passive") {
        auto p = pieces(value, ':');
        int id = 0;
        // The loadout id is taken off here and the other three pieces go to the shared parser,
        // which checks them in the same way as for the player's own passives.
        if (p.size() != 4 || !toInt(p[0], id))
            return read.fail("loadout-passive takes LOADOUT:TITLE_ID:NAME_ID:STACK");
        // Indexing creates an empty list for a loadout not seen before, even if the pieces are
        // then refused. getLoadoutPassiveAbilities gives an empty list in both cases, so callers
        // see no difference.
        return passive({p[1], p[2], p[3]}, loadoutPassives[id]);
    }
    // The prefix is 13 characters long, so the size test demands at least one character of text id
    // after the dot. The bare prefix falls through as an unknown key.
    if (key.starts_with("special-text.") && key.size() > 13) {
        specialTexts[std::string(key.substr(13))] = std::string(value);
        return true;
    }
    // The price is kept here, apart from the bag itself; getBlackMarketPackage puts the two
    // together.
    if (key == "bm-price") return read.number(packagePrice);
    // The dungeons' unlock flags are the flow's; their badges' seen marks are set here.
    if (key == "bonus-badge-hidden") return read.flag(gameState().flow.bonusBadgeHidden);
    if (key == "heroic-badge-hidden") return read.flag(gameState().flow.heroicBadgeHidden);
    // A set number, not a count of the armory. fuseItems overwrites it with the real count after a
    // fusion.
    if (key == "inv-size") return read.whole(invSize);
    if (key == "inv-max") return read.whole(maxInvSize);
    if (key == "latest-version") return read.text(latestVersion);
    if (key == "challenge-friend") return read.text(challengeFriendName);
    return std::nullopt;
}

}  // namespace standin

namespace game {

using standin::gameState;
using standin::hud;

double getCurrentXp() {
    return hud().xp;
}
double getTotalXp() {
    return hud().xpTotal;
}
bool playerIsMaxLevel() {
    return hud().maxLevel;
}
double getCurrentPlayerHp() {
    return hud().hp;
}
double getTotalPlayerHp() {
    return hud().hpTotal;
}
double getShards() {
    return hud().shards;
}
int getNumOfKeys() {
    return hud().keys;
}
double getActionPoints() {
    return hud().ap;
}
double getMaxActionPoints() {
    return hud().apMax;
}
// Held at 0 once the time has passed, so callers don't see a negative wait.
double getTimeUntilNextAp() {
    return std::max(0.0, hud().apNextAt - standin::Engine::get().now());
}
bool inMission() {
    return hud().inMission;
}
// Recorded first, then passed on to the armory's store code, which deals with the purchase.
void storeBuyItem(std::string_view product) {
    gameState().record("storeBuyItem", product);
    standin::armoryStoreBuy(product);
}

// An id without a record still gets a usable hero: its skill id equals its own id and its damage
// type cycles through 0 to 5.
AvatarRecord getAvatarById(int id) {
    auto it = hud().heroes.find(id);
    if (it != hud().heroes.end()) return it->second;
    // Adding 6 before the second remainder keeps the type in range for ids below 1, since a
    // remainder in C++ can be negative. Id 1 gives 0, id 7 gives 0 again, and id 0 gives (-1 + 6)
    // % 6 = 5.
    return AvatarRecord{id, id, ((id - 1) % 6 + 6) % 6};
}
AvatarRecord getPlayerAvatar() {
    return getAvatarById(hud().avatarId);
}
// Pads the id to three digits, so 7 becomes avatar_007. The buffer holds the prefix and the
// longest int with room to spare.
std::string getAvatarImageName(int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "avatar_%03d", id);
    return buf;
}
// Looks in three places in order of weight: a record set through the skill key, then a named
// record among the attack slots, then a made-up one whose texts derive from the id. Callers thus
// get a record for an unknown id too.
SkillRecord getSkillById(int id) {
    auto it = hud().skills.find(id);
    const std::string n = std::to_string(id);
    // Starts from the set record or the made-up one; for id 12 the latter carries SKILL_12,
    // SKILL_12_DESC and skill_12.
    SkillRecord r = it != hud().skills.end()
                        ? it->second
                        : SkillRecord{id, "SKILL_" + n, "SKILL_" + n + "_DESC", "skill_" + n, 0};
    // The attack slots' skills are known by their records.
    if (it == hud().skills.end()) {
        // A slot record without a name is passed over, so it can't replace the made-up texts with
        // empty ones. If two slots hold the same id, the later one wins.
        for (const SkillRecord& s : gameState().combat.skills)
            if (s.id == id && !s.name.empty()) r = s;
    }
    // Comes last so that it works on whichever record was chosen above, not on one that is then
    // replaced.
    standin::applySkillFigures(r);
    return r;
}
int getSkillID(int move) {
    // The range test guards the index: only moves 0, 1 and 2 stand for attack slots.
    if (move >= 0 && move <= 2) return gameState().combat.skills[std::size_t(move)].id;
    if (move != Formulas_CombatMove_Avatar) return -1;
    // A skill chosen through avatar-skill wins, 0 included; a negative value means the hero's own
    // skill. Moves that are neither a slot nor the avatar's have returned -1 above.
    return hud().avatarSkill >= 0 ? hud().avatarSkill : getPlayerAvatar().skill_id;
}
int getPVPAvatarSkill() {
    return hud().pvpAvatarSkill;
}
// Reports the choice back on the next frame and stores nothing, so storing it is left to whoever
// handles the message.
void skillSelected(int id) {
    gameState().record("skillSelected", id);
    standin::Engine::get().postNextFrame(gameState().receiverId,
                                         eng::Message(MsgType::SkillSelected).set("id", id));
}
// Answers like skillSelected: the slot comes back in a message a frame later, and the slots
// themselves don't change.
void attackSlotSelected(int slot) {
    gameState().record("attackSlotSelected", slot);
    standin::Engine::get().postNextFrame(
        gameState().receiverId, eng::Message(MsgType::AttackSlotSelected).set("slot", slot));
}

std::string getFriendCode() {
    return hud().friendCode;
}
int getPlayerTitle() {
    return hud().playerTitle;
}
PlayerStatsRecord getPlayerStats() {
    return hud().stats;
}
double getHighestDamage() {
    return hud().highestDamage;
}
std::vector<ActivePassiveRecord> getPlayerPassiveAbilities() {
    return hud().passives;
}
// Matched by the loadout's id alone; a loadout without passives gives an empty list.
std::vector<ActivePassiveRecord> getLoadoutPassiveAbilities(const LoadoutRecord& loadout) {
    auto it = hud().loadoutPassives.find(loadout.id);
    return it == hud().loadoutPassives.end() ? std::vector<ActivePassiveRecord>{} : it->second;
}
// A text id that was not set comes back as its own text, so a missing text shows up on screen by
// its id.
std::string getSpecialLocalizedText(std::string_view textId) {
    auto it = hud().specialTexts.find(textId);
    return it == hud().specialTexts.end() ? std::string(textId) : it->second;
}

// Kept as well as recorded, because getBottomHudHeight reads it back; the top height below has no
// such reader and is only recorded.
void setBottomHudHeight(double height) {
    gameState().record("setBottomHudHeight", height);
    hud().bottomHudHeight = height;
}
double getBottomHudHeight() {
    return hud().bottomHudHeight;
}
void setTopHudHeight(double height) {
    gameState().record("setTopHudHeight", height);
}

// Works on a copy of the market's bag, so putting in the HUD's price leaves the market state
// unchanged.
BlackMarketPackageRecord getBlackMarketPackage() {
    BlackMarketPackageRecord bag = gameState().market.bag;
    bag.price = hud().packagePrice;
    return bag;
}
int getInvSize() {
    return hud().invSize;
}
int getMaxInvSize() {
    return hud().maxInvSize;
}

std::string latestVersionNumber() {
    return hud().latestVersion;
}
// This and the update, download and challenge calls below only leave a record; what follows from
// them has to be set through the state keys.
void updateClient() {
    gameState().record("updateClient");
}
void updateDBData() {
    gameState().record("updateDBData");
}
void requestDLC() {
    gameState().record("requestDLC");
}
void continueDLC() {
    gameState().record("continueDLC");
}
void resetChallenge() {
    gameState().record("resetChallenge");
}
std::string getChallengeFriendName() {
    return hud().challengeFriendName;
}

}  // namespace game
