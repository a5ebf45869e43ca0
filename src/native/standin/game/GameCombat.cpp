// The stand-in game layer's combat engine: answers from `GameState::combat`,
// every action recorded. A move is played back the way the native engine
// plays it: as the combat feed's menu commands, queued in their order and
// ended by "COMBAT" "DONE_COMBAT". The texts are worked out from the hit
// points as they stand when the move is made; the points themselves change
// only when the front end applies the hits (`monsterHit`, `playerHit`, ...).

#include "native/GameCombat.h"

#include <algorithm>
#include <cmath>

#include "native/GameArmory.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/Pvp.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
// The sizes the combat screen's layout reads.
const bool kCombatGraphics = [] {
    setImageSize("counter", 125, 125);
    // Registers stars_1 to stars_7, one picture for each rank, each a second long and not looping.
    for (int rank = 1; rank <= 7; ++rank)
        setImageAnim("xml_bin/anim_pvp_hud_overlay.bin", "stars_" + std::to_string(rank), 1, false,
                     110, 70);
    return true;
}();
}  // namespace

// Help text only, built on first use. An attack.N entry stands for three real keys, since
// CombatState::set reads the slot digit out of the key itself.
const std::vector<std::pair<std::string, std::string>>& combatStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"monster.found on|off", "a monster stands in the player's way (with in-combat)"},
        {"monster.name TEXT", "the monster's name"},
        {"monster.hp N", "the monster's hit points, also its maximum"},
        {"monster.hp-now N", "the monster's hit points alone"},
        {"monster.damage N", "the monster's hit on the player in each exchange"},
        {"monster.block N", "how much of the monster's hit the player blocks"},
        {"monster.level N", "the monster's level"},
        {"monster.damage-type N", "the monster's damage type (0 slashing ... 5 demonic)"},
        {"monster.skill WORD|none", "a special skill the monster plays before each hit"},
        {"monster.heal N", "hit points the monster heals after each hit (0: none)"},
        {"monster.buffs LIST|none",
         "the monster's buffs: NAME,ID,INDEX,TURNS,STACK[,FLAGS] entries (flags: i inactive, r "
         "being removed, d done)"},
        {"player.hp N", "the player's hit points (as hp)"},
        {"player.max-hp N", "the player's maximum hit points (as hp-total)"},
        {"player.buffs LIST|none", "the player's buffs, as monster.buffs"},
        {"player.ambushed on|off", "the monster strikes first: the fight starts with a pass"},
        {"player.can-attack on|off", "the player can attack (off: every exchange is a pass)"},
        {"attack.N DAMAGE [COOLDOWN]",
         "the damage of attack slot N (0..2) and the turns it rests after use"},
        {"attack.N.skill ID", "the skill id in attack slot N (7 needs a shield)"},
        {"attack.N.block N", "what attack slot N's hits show blocked (defaults 2, 4, 6)"},
        {"run-chance N", "the run chance in percent"},
        {"pvp-turns N", "turns before a PVP stalemate (0: no counter)"},
        {"revive auto|timeout|api|manual", "how the revive request is answered"},
        {"combat auto|manual", "play each combat move's exchange, or only record the move"},
    };
    return keys;
}

// Reads entries parted by spaces, such as "Rage,3,1,2,1,i": id 3, index 1, two turns, a stack of
// 1, inactive. The word none empties the optional, while an empty text gives a list with nothing
// in it. On failure the old list stays, and error may be null.
bool parseBuffList(std::string_view text, std::optional<std::vector<game::BuffRecord>>& out,
                   std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (text == "none") {
        out.reset();
        return true;
    }
    std::vector<game::BuffRecord> list;
    std::size_t i = 0;
    while (i < text.size()) {
        // Skipping spaces one at a time lets runs of them, and those at either end, pass without
        // making empty entries.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(i, end - i);
        std::vector<std::string_view> f;
        std::size_t from = 0;
        while (true) {
            const std::size_t c = entry.find(',', from);
            // Without a further comma, c is npos and substr takes the rest of the entry. A
            // trailing comma therefore still yields a last, empty field, which as the sixth field
            // means no flags.
            f.push_back(entry.substr(from, c == std::string_view::npos ? c : c - from));
            if (c == std::string_view::npos) break;
            from = c + 1;
        }
        game::BuffRecord b;
        // The count is tested first, so the short-circuit keeps f[1] to f[4] from being read in an
        // entry that is too short.
        if (f.size() < 5 || f.size() > 6 || f[0].empty() || !parseWhole(f[1], b.id_) ||
            !parseWhole(f[2], b.index_) || !parseNumber(f[3], b.turns) ||
            !parseNumber(f[4], b.stack))
            return fail("not a buff NAME,ID,INDEX,TURNS,STACK[,FLAGS]: " + std::string(entry));
        b.name_ = std::string(f[0]);
        if (f.size() == 6) {
            // Flags may be combined in any order, as in "ir"; one unknown letter refuses the whole
            // list, not just its own entry.
            for (char c : f[5]) {
                if (c == 'i') {
                    b.isActive = false;
                } else if (c == 'r') {
                    b.remove = true;
                } else if (c == 'd') {
                    b.done_ = true;
                } else {
                    return fail("buff flags are i, r and d: " + std::string(f[5]));
                }
            }
        }
        list.push_back(std::move(b));
        i = end;
    }
    // The caller's list is replaced only here, once every entry has parsed.
    out = std::move(list);
    return true;
}

// Returns true when stored, false when the value is refused and nullopt for a key that is not a
// combat key. Not everything lands in this object: monster.found goes to the tower state, and the
// player's hit points go to the HUD state, where the rest of the game layer reads them.
KeyResult CombatState::set(std::string_view key, const ValueReader& read) {
    const std::string_view value = read.value;
    auto nonNegative = [&](double& field) {
        // The number goes through a local, so a refused value never reaches the field.
        double n = 0;
        if (!parseNumber(value, n) || n < 0) return read.fail("not a number of at least 0");
        field = n;
        return true;
    };
    auto damageType = [&](int& field) {
        int n = 0;
        if (!parseWhole(value, n) || n < 0 || n > 5) return read.fail("a damage type is 0 to 5");
        field = n;
        return true;
    };
    if (key == "monster.found") return read.flag(gameState().tower.monsterFound);
    if (key == "monster.name") return read.text(monsterName);
    if (key == "monster.hp") {
        if (!nonNegative(monsterHp)) return false;
        // Sets the maximum as well, so monster.hp must come before monster.hp-now: 80 followed by
        // 20 leaves a monster at 20 of 80, while the other order leaves it at 80 of 80.
        monsterHpTotal = monsterHp;
        return true;
    }
    if (key == "monster.hp-now") return nonNegative(monsterHp);
    if (key == "monster.damage") return nonNegative(monsterDamage);
    if (key == "monster.block") return nonNegative(monsterBlock);
    if (key == "monster.level") return read.count(monsterLevel);
    if (key == "monster.damage-type") return damageType(monsterDamageType);
    if (key == "monster.skill") {
        // No skill is kept as an empty string, which is what monsterAnswer tests before it queues
        // one.
        monsterSkill = value == "none" ? "" : std::string(value);
        return true;
    }
    if (key == "monster.heal") return nonNegative(monsterHeal);
    if (key == "monster.buffs") return parseBuffList(value, monsterBuffs, read.error);
    if (key == "player.hp") return read.number(gameState().hud.hp);
    if (key == "player.max-hp") return read.number(gameState().hud.hpTotal);
    if (key == "player.buffs") return parseBuffList(value, playerBuffs, read.error);
    if (key == "player.ambushed") return read.flag(ambushed);
    if (key == "player.can-attack") return read.flag(canAttack);
    if (key == "run-chance") return nonNegative(runChance);
    if (key == "pvp-turns") return read.whole(pvpTurns);
    if (key == "revive") {
        if (value != "auto" && value != "timeout" && value != "api" && value != "manual")
            return read.fail("revive takes auto, timeout, api or manual");
        reviveAnswer = std::string(value);
        return true;
    }
    if (key == "combat") {
        if (value != "auto" && value != "manual") return read.fail("combat takes auto or manual");
        autoPlay = value == "auto";
        return true;
    }
    // The length test must come first because key[7] is read here. In "attack.1.skill" the digit
    // sits at index 7 and the rest, ".skill", begins at 8; a bare "attack.1" leaves the rest
    // empty.
    if (key.size() >= 8 && key.starts_with("attack.") && key[7] >= '0' && key[7] <= '2') {
        Slot& slot = slots[std::size_t(key[7] - '0')];
        const std::string_view rest = key.substr(8);
        if (rest == ".skill") {
            int id = 0;
            if (!parseWhole(value, id)) return read.fail("not a skill id");
            skills[std::size_t(key[7] - '0')].id = id;
            return true;
        }
        if (rest == ".block") return nonNegative(slot.block);
        // An unknown suffix is an unknown key, not a bad value, hence nullopt.
        if (!rest.empty()) return std::nullopt;
        const std::size_t sp = value.find(' ');
        double damage = 0;
        // Starts from the present cooldown, so a value without a second number changes the damage
        // alone.
        int turns = slot.cooldownTurns;
        // With no space, sp is npos and substr takes the whole value. "12 3" gives 12 damage and
        // three turns of rest. Both numbers are checked before either is stored, so a bad cooldown
        // does not leave a half-changed slot.
        if (!parseNumber(value.substr(0, sp), damage) || damage < 0 ||
            (sp != std::string_view::npos &&
             (!parseWhole(value.substr(sp + 1), turns) || turns < 0)))
            return read.fail("attack.N takes DAMAGE [COOLDOWN]");
        slot.damage = damage;
        slot.cooldownTurns = turns;
        return true;
    }
    return std::nullopt;
}

}  // namespace standin

namespace game {

namespace {

standin::CombatState& combat() {
    return standin::gameState().combat;
}
standin::FlowState& flow() {
    return standin::gameState().flow;
}
/// A game-object event of the combat engine ("initiatedFight", ...).
void event(std::string_view name) {
    standin::Engine::get().post(
        standin::gameState().receiverId,
        eng::Message(eng::MsgType::GameObjectEvent).set("eventMessage", name));
}
// Every step of an exchange goes through here to the one receiver, marked queueable_, so the order
// of the calls is the order in which the exchange plays. Moving a call moves its step on the
// screen.
void queue(std::string_view word, std::string_view param) {
    standin::Engine::get().post(standin::gameState().receiverId, eng::Message(eng::MsgType::Menu)
                                                                     .set("command_", word)
                                                                     .set("param_", param)
                                                                     .set("queueable_", true));
}
std::string num(double v) {
    return standin::GameState::toText(v);
}

/// An `AttackInfoText`: every field closed by "|".
std::string attackText(int type, double damage, double block, int strength, bool dead) {
    // The reader goes by position, so the constant fields must stay. A living target hit with type
    // 0 for 12, block 2 and strength 2 reads "0|12|2|0|2|no_sfx|0|0|no_data|0|0|", given that num
    // writes whole numbers plainly.
    return std::to_string(type) + "|" + num(damage) + "|" + num(block) + "|0|" +
           std::to_string(strength) + "|no_sfx|" + (dead ? "1" : "0") + "|0|no_data|0|0|";
}

/// The round's end: in PVP one turn nearer the stalemate, and at the last
/// one the stalemate itself.
void roundEnded() {
    standin::CombatState& c = combat();
    // Worked out before the counter drops: going from 2 to 1 is an ordinary round, going from 1 to
    // 0 is the stalemate. A counter already at 0 means there is none, so it neither falls nor
    // fires.
    const bool stalemate = flow().inPVP && c.pvpTurns == 1;
    if (flow().inPVP && c.pvpTurns > 0) --c.pvpTurns;
    event("COMBAT_ROUND_ENDED");
    if (stalemate) event("PVP_STALEMATE");
}

/// The fight is over for the player: the monster and the flags go.
void endFight() {
    // Clears both flags together. Hit points, buffs and cooldowns are left as they stand.
    standin::gameState().tower.monsterFound = false;
    flow().inCombat = false;
}

/// The monster's side of an exchange, when it still stands.
void monsterAnswer() {
    standin::CombatState& c = combat();
    // Reads the points but does not change them; the front end does that when it plays the queued
    // hit. The death worked out here is thus a forecast carried in the text.
    const double hp = standin::gameState().hud.hp;
    if (!c.monsterSkill.empty()) queue("SPECIAL_MONSTER_SKILL", c.monsterSkill);
    // A monster hitting for 10 against a block of 4 takes 6. A block larger than the damage gives
    // 0, so it can never turn into a gain. Landing on exactly 0 points counts as dead.
    const double taken = std::max(0.0, c.monsterDamage - c.monsterBlock);
    const bool dead = hp - taken <= 0;
    const std::string hit = attackText(c.monsterDamageType, taken, c.monsterBlock, 1, dead);
    queue("COMBATLOG", "The " + c.monsterName + " hits you for " + num(taken) + ".");
    queue("PLAYERHIT", hit);
    queue("PLAYERHITLOG", hit);
    if (!dead && c.monsterHeal > 0)
        queue("MONSTERHEAL", num(c.monsterHeal) + "|0|" + num(c.monsterHp + c.monsterHeal) + "|");
    // Tests the optional before looking inside: both no list and an empty list skip the refresh.
    if (c.playerBuffs && !c.playerBuffs->empty()) queue("REFRESH_BUFFS", "");
    queue("COMBAT", "UPDATE_COMBAT");
    // Closes the exchange, so every command that belongs to it must be queued before this one.
    queue("COMBAT", "DONE_COMBAT");
    roundEnded();
    if (!dead) return;
    // A lost friend challenge is settled on the spot. Otherwise the fight stays on behind the
    // death popup, because the player may still ask for a revive, and surrender only marks the
    // loss while inCombat holds.
    if (flow().challengingFriend) {
        endFight();
        queue("FRIEND_COMBAT_RESULT", "loss");
    } else {
        queue("POPUP", "player_death");
    }
}

// The move must be an attack slot, 0 to 2, or the hero move: it indexes the slots unchecked, and
// useCombatMove filters out the rest beforehand.
void playerAttack(int move) {
    standin::CombatState& c = combat();
    const bool avatar = move == Formulas_CombatMove_Avatar;
    // The hero move opens with its own skill command in place of DO_COMBAT_MOVE. It has no slot,
    // so its damage comes from avatarDamage and its block is 0.
    if (avatar) {
        queue("SPECIAL_PLAYER_SKILL", "ENRAGE");
    } else {
        queue("DO_COMBAT_MOVE", "");
    }
    const double damage = avatar ? c.avatarDamage : c.slots[std::size_t(move)].damage;
    const double block = avatar ? 0 : c.slots[std::size_t(move)].block;
    // Compared with the points before the hit: 12 damage against 12 points kills.
    const bool dead = c.monsterHp - damage <= 0;
    // Slots 0, 1 and 2 give strengths 2, 1 and 0; the hero move counts as the strongest.
    const int strength = avatar ? 2 : 2 - move;
    const int weapon = getItemInSlot(ItemSlot_WEAPON).getStats().damage_type;
    const std::string hit = attackText(weapon, damage, block, strength, dead);
    queue("COMBATLOG", "You hit the " + c.monsterName + " for " + num(damage) + ".");
    queue("MONSTERHIT", hit);
    queue("MONSTERHITLOG", hit);
    // A surviving monster strikes back, and monsterAnswer queues the closing commands itself;
    // without the return they would be queued twice.
    if (!dead) {
        monsterAnswer();
        return;
    }
    // A killing blow gets no answer, so the exchange is closed here. The fight's flags fall later,
    // when the front end reports the death through monsterHit.
    queue("COMBAT", "UPDATE_COMBAT");
    queue("COMBAT", "DONE_COMBAT");
    queue("TRANSITION", "from_combat_to_tower");
}

}  // namespace

std::string getMonsterName() {
    return combat().monsterName;
}
int getMonsterLevel() {
    return combat().monsterLevel;
}
int getMonsterDamageType() {
    return combat().monsterDamageType;
}
double getMonsterTextX() {
    return sys::screenWidth() / 2 + 150;
}
double getMonsterTextY() {
    return sys::screenHeight() / 2 - 60;
}
// The monster's picture is the native layer's: an animation named after
// the monster, as large as the screen's monster zone and where it stands.
constexpr const char* kMonsterAnims = "xml_bin/anim_monsters.bin";
// The tag is the only handle kept on the picture: hideMonsterPicture finds it again by this name.
constexpr const char* kMonsterTag = "NativeMonsterAnim";
constexpr double kMonsterW = 450, kMonsterH = 500;

void hideMonsterPicture() {
    eng::GetGameWorld().destroyGameObject(eng::GetGameWorld().getObjectByTag(kMonsterTag));
}

void animateMonsterEntrance() {
    standin::gameState().record("animateMonsterEntrance");
    // The old picture goes first, so repeated entrances never leave two objects under one tag.
    hideMonsterPicture();
    // One arm is a literal and the other a string, so the result is a temporary copy; binding it
    // to the const reference keeps it alive to the end of the function.
    const std::string& name = combat().monsterName.empty() ? "monster" : combat().monsterName;
    // Each name is registered on first meeting, and a description already there is kept. This must
    // precede play, which asks for the animation by that name.
    if (!standin::animDesc(kMonsterAnims, name))
        standin::setImageAnim(kMonsterAnims, name, 1, true, kMonsterW, kMonsterH);
    eng::GameObject o = eng::GetGameWorld().createGameObject("AEObject");
    o.setTag(kMonsterTag);
    o.setPos(sys::screenWidth() / 2 + 120, sys::screenHeight() / 2 + 80);
    eng::AEAnim a = o.addAEAnim(kMonsterAnims);
    a.SetLayerByName("Combat");
    a.SetPriority(30);
    a.play(name, true);
    // A fight the player walked into, not one the monster opened.
    if (!combat().ambushed) event("initiatedFight");
}
void hideMonsterAnim() {
    standin::gameState().record("hideMonsterAnim");
    hideMonsterPicture();
}

bool isPlayerAmbushed() {
    return combat().ambushed;
}
// Turns true only once the front end has applied the hit, not when the deadly exchange is queued.
bool isPlayerDead() {
    return standin::gameState().hud.hp <= 0;
}
bool canPlayerAttack() {
    return combat().canAttack;
}
// No list means no buff. One that is done no longer counts, even if it is still listed, while an
// inactive one does.
bool playerHasBuff(std::string_view name) {
    const auto& list = combat().playerBuffs;
    if (!list) return false;
    return std::any_of(list->begin(), list->end(),
                       [&](const BuffRecord& b) { return b.name() == name && !b.isDone(); });
}
// The hero move is dealt with before the range check, which would otherwise reject it. A slot
// outside 0 to 2 gives an empty record instead of reading past the array.
SkillRecord getEquippedSkill(int slot) {
    // The hero skill: the one chosen for PVP, else none.
    if (slot == Formulas_CombatMove_Avatar) {
        const int id = getPVPAvatarSkill();
        return id > 0 ? getSkillById(id) : SkillRecord{};
    }
    if (slot < 0 || slot > 2) return {};
    return combat().skills[std::size_t(slot)];
}
// The hero move's rest is kept in the road state, apart from the three slots' own counters.
int getAttackCooldown(int move) {
    if (move == Formulas_CombatMove_Avatar) return standin::gameState().road.avatarCooldown;
    if (move < 0 || move > 2) return 0;
    return combat().slots[std::size_t(move)].cooldown;
}
double getAttackDamage(int slot) {
    return slot >= 0 && slot <= 2 ? combat().slots[std::size_t(slot)].damage : 0;
}
double getAttackHitChance(int slot) {
    // Slots 0, 1 and 2 give 90, 80 and 70 percent: the harder the blow, the surer it lands.
    return slot >= 0 && slot <= 2 ? 90 - 10 * slot : 0;
}
double getAttackBlock(int slot) {
    return slot >= 0 && slot <= 2 ? combat().slots[std::size_t(slot)].block : 0;
}
double getRunChance() {
    return combat().runChance;
}
int pvpTurnsUntilStalemate() {
    return combat().pvpTurns;
}
// Hands out a copy, so changing it does not touch the fight. An empty optional and an empty list
// stay distinct for the caller.
std::optional<std::vector<BuffRecord>> getPlayerBuffs() {
    return combat().playerBuffs;
}
std::optional<std::vector<BuffRecord>> getMonsterBuffs() {
    return combat().monsterBuffs;
}

void useCombatMove(int move) {
    standin::gameState().record("useCombatMove", move);
    standin::RoadState& road = standin::gameState().road;
    // Done before the tests below, so the hero move starts its rest even when the exchange is not
    // played, as under "combat manual".
    if (move == Formulas_CombatMove_Avatar) road.avatarCooldown = road.avatarCooldownTurns;
    standin::CombatState& c = combat();
    if (!c.autoPlay || !flow().inCombat) return;
    // Unknown moves leave before the cooldowns are touched, so they cost no turn. This filter also
    // guards the slot index in playerAttack.
    const bool attack = move >= 0 && move <= 2;
    if (!attack && move != CombatMove_PASS && move != CombatMove_RUN &&
        move != Formulas_CombatMove_Avatar)
        return;
    // A turn passes: every resting slot comes one turn nearer, and the slot
    // used starts resting.
    for (auto& s : c.slots) s.cooldown = std::max(0, s.cooldown - 1);
    // Set after the countdown, or the slot would lose a turn at once. With a rest of 2 it reads 2
    // after its own move, then 1, then 0.
    if (attack) c.slots[std::size_t(move)].cooldown = c.slots[std::size_t(move)].cooldownTurns;
    // A run brings no answer from the monster and ends no round. The fight's flags stay up here;
    // runChance is not consulted.
    if (move == CombatMove_RUN) {
        queue("RUN_AWAY", "You run from the " + c.monsterName + "!");
        return;
    }
    if (move == CombatMove_PASS) {
        queue("DO_COMBAT_MOVE", "");
        queue("COMBATLOG", "You wait.");
        monsterAnswer();
        return;
    }
    playerAttack(move);
}
void monsterHit(double damage, bool dead) {
    standin::gameState().record("monsterHit", damage, dead);
    standin::CombatState& c = combat();
    // The caller's dead flag outranks the sum and forces 0. Otherwise the points stop at 0, and
    // the fight goes on even if they reach it.
    c.monsterHp = dead ? 0 : std::max(0.0, c.monsterHp - damage);
    if (dead) endFight();
}
void monsterHeal(double amount) {
    standin::gameState().record("monsterHeal", amount);
    standin::CombatState& c = combat();
    // Capped at the maximum: 75 of 80 healed by 10 gives 80.
    c.monsterHp = std::min(c.monsterHpTotal, c.monsterHp + amount);
}
void monsterRun() {
    standin::gameState().record("monsterRun");
    // Outside a fight the call is only recorded, so a late one cannot start a second way back to
    // the tower.
    if (!flow().inCombat) return;
    endFight();
    queue("TRANSITION", "from_combat_to_tower");
}
void surrender() {
    standin::gameState().record("surrender");
    // The battle is lost: back to its floor, whose way back from the fight
    // takes the death curtain down.
    if (flow().inCombat) {
        endFight();
        standin::TowerState& tower = standin::gameState().tower;
        // Floors count from 1; below that there is no battle to mark. The loss is written before
        // the transition is queued, so the floor already shows it on arrival.
        if (tower.floor >= 1) tower.battles[tower.floor] = PVP_LOSS;
        queue("TRANSITION", "from_combat_to_tower");
    }
    // Wherever that leads, the curtain does not outlive the surrender.
    queue("POPUP", "close_player_death");
}
void reviveRequest() {
    standin::GameState& s = standin::gameState();
    s.record("reviveRequest");
    const std::string& how = combat().reviveAnswer;
    // Only the record is made; whoever drives the test must send the answer.
    if (how == "manual") return;
    if (how == "api") {
        // Answers wait for the next frame, so the front end has returned from its request before
        // one reaches it.
        standin::Engine::get().postNextFrame(s.receiverId,
                                             eng::Message(eng::MsgType::RequestError)
                                                 .set("request", "reviveRequest")
                                                 .set("type", double(MsgRequestError_API_ERROR))
                                                 .set("reason", "The revive could not be made."));
        return;
    }
    if (how == "timeout") {
        standin::Engine::get().postNextFrame(
            s.receiverId, eng::Message(eng::MsgType::RequestError)
                              .set("request", "reviveRequest")
                              .set("type", double(MsgRequestError_TIMEOUT_ERROR)));
    }
    // A revive costs one diamond. Without one, nothing is changed and the response carries false.
    const bool paid = s.diamonds >= 1;
    if (paid) {
        s.diamonds -= 1;
        // The points are restored before the response is posted, so a handler that reads them
        // finds the player alive.
        s.hud.hp = s.hud.hpTotal;
    }
    standin::Engine::get().postNextFrame(
        s.receiverId, eng::Message(eng::MsgType::ReviveResponse).set("result", paid));
    // Back on its feet, the player gets the next exchange, after the answer.
    if (paid)
        standin::Engine::get().postNextFrame(s.receiverId, eng::Message(eng::MsgType::Menu)
                                                               .set("command_", "COMBAT")
                                                               .set("param_", "DONE_COMBAT")
                                                               .set("queueable_", true));
}
void logFlurryEvent(std::string_view event, std::string_view key, std::string_view value) {
    // The parameter named event hides the helper of the same name in this body; the three texts
    // are recorded and nothing is posted.
    standin::gameState().record("logFlurryEvent", event, key, value);
}
void logFlurryReviveEvent() {
    standin::gameState().record("logFlurryReviveEvent");
}

}  // namespace game
