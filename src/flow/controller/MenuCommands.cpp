// The handler of every menu-command word.

#include "flow/controller/MenuCommands.h"

#include "combat/CombatMenu.h"
#include "combat/PVPOpponentDetails.h"
#include "flow/controller/Contexts.h"
#include "flow/controller/ControllerPopups.h"
#include "flow/controller/MapEventPopups.h"
#include "flow/controller/Requests.h"
#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "market/BlackMarketMenu.h"
#include "market/BlackMarketReveal.h"
#include "market/MarketMenu.h"
#include "native/GameFlow.h"
#include "tower/FloorMap.h"
#include "tower/FloorSelect.h"

namespace MenuCommands {

using TransitionManager::detail::note;
using TransitionManager::detail::state;

namespace {

bool isDigit(char c) {
    // Plain ASCII test, independent of locale, so parseAvatarReveal takes no other script's
    // digits.
    return c >= '0' && c <= '9';
}
// Letters, digits and ASCII punctuation: what a key or value is made of.
bool isPairChar(char c) {
    // Bytes from 0x80 up fail on either kind of char: where char is signed they are negative and
    // fail the first test, where it is unsigned they fail the second.
    return c > ' ' && c < 0x7f;
}

// Looks up a value left by an earlier "PARAM" word and returns a copy, so it stays valid when the
// map is cleared. Reading does not use the entry up: it lasts until "GOTOMENU" or "RESET_PARAMS"
// clears them all.
std::optional<std::string> param(std::string_view key) {
    auto& p = state().params;
    auto it = p.find(key);
    if (it == p.end()) return std::nullopt;
    return it->second;
}

// ------------------------------------------------------------------ popups

eng::Task<> openPVPSheet(std::string text) {
    // Stays empty for the bare word and for a text without a usable second piece. The sheet then
    // opens without an id and no monster is created.
    std::optional<std::string> id;
    if (text != "CHARACTER_PVP_SHEET") {
        id = pvpSheetPlayer(text);
        if (id) {
            note("game.createMonster");
            game::createMonster(*id);
        }
    }
    note("PVPOpponentDetails.new");
    co_await PVPOpponentDetails::New("Popups", 10, {}, id);
}

// The popups that are one call of the HUD's, by id.
struct HudPopup {
    // Compared whole, not as a prefix or substring.
    std::string_view id;
    // The text handed to note() just before the call.
    std::string_view op;
    // Takes no argument, so a popup that needs one, or a step before it, belongs in the branches
    // of popup() instead.
    eng::Task<> (*open)();
};
// Searched before the branches of popup(), so an id added here hides a branch for the same id.
const HudPopup kHudPopups[] = {
    {"confirm_complete_mission", "Hud.showMissionCompleteConfirmation",
     Hud::showMissionCompleteConfirmation},
    {"mission_verified", "Hud.showMissionVerified", Hud::showMissionVerified},
    {"avatar_select", "Hud.showAvatarSelect", Hud::showAvatarSelect},
    {"close_player_death", "Hud.closePlayerDeath", Hud::closePlayerDeath},
    {"close_challenge_player_death", "Hud.closeChallengePlayerDeath",
     Hud::closeChallengePlayerDeath},
    {"premium_popup", "Hud.showPremiumPopUp", Hud::showPremiumPopUp},
    {"corrupt_data", "Hud.showCorruptDataPopup", Hud::showCorruptDataPopup},
    {"client_version_error", "Hud.showUpdateClientPopup", Hud::showUpdateClientPopup},
    {"update_db_data", "Hud.showUpdateDBDataPopup", Hud::showUpdateDBDataPopup},
    {"dlc_warning", "Hud.showDLCWarningPopup", Hud::showDLCWarningPopup},
};

// Resolves an id in a fixed order: the table, the exact ids, the substring test for the PVP sheet,
// and last the plain notice. A new id must be caught before that last step, or its raw text is
// shown to the player. An empty id opens nothing.
eng::Task<> popup(std::string id) {
    for (const HudPopup& h : kHudPopups) {
        if (h.id == id) {
            note(h.op);
            co_await h.open();
            co_return;
        }
    }
    if (id == "mission_complete") {
        co_await MapEventPopups::missionComplete();
    } else if (id == "avatar_select_2") {
        // The presence of the parameter decides, not its value: "send_avatar=0" sends just as
        // "send_avatar=1" does.
        const bool send = param("send_avatar").has_value();
        const bool skill = state().currentMenu != "CharacterPVP";
        note(std::string("Hud.showAvatarSelect2 ") + (send ? "send" : "keep") +
             (skill ? " skill" : " noskill"));
        co_await Hud::showAvatarSelect2(send, skill);
    } else if (id == "player_death") {
        note("Hud.showPlayerDeath");
        co_await Hud::showPlayerDeath(false);
    } else if (id == "start_to_player_death") {
        // Set before the first wait, so that whatever reads the flag while the context loads
        // already finds it.
        state().reEnterMissionPromptShown = true;
        note("LoadManager.loadContext WORLD");
        // Awaited, so the death popup opens only after the load has finished.
        co_await LoadManager::loadContext(Contexts::WORLD);
        note("Hud.showPlayerDeath true");
        co_await Hud::showPlayerDeath(true);
    } else if (id == "exceed_arsenal_limit") {
        note("Hud.showArsenalLimitPopup");
        Hud::showArsenalLimitPopup();
    } else if (id == "found_altar") {
        // The found-altar notice comes with "FOUND_ALTAR"; this id only
        // keeps the queue going.
    } else if (id == "not_enough_disk_space") {
        note("Hud.showDiskSpacePopup");
        // No text counts as an empty one. Given, not defaulted: GCC 12
        // mishandles a defaulted non-trivial argument in a co_await.
        std::string none;
        co_await Hud::showDiskSpacePopup(none);
    } else if (id.find("CHARACTER_PVP_SHEET") != std::string::npos) {
        // Reached by any id that contains the word. openPVPSheet takes the player from the text
        // behind the "|".
        co_await openPVPSheet(id);
    } else if (!id.empty()) {
        // Any other text is a notice, shown as it stands.
        note("Hud.popup");
        co_await Hud::popup(id);
    }
}

// --------------------------------------------------------------- reveals

// The reveal's answer may come late, on another screen than the black
// market it was bought in: it still plays, and its close brings back the
// screen that is current then (with the bar as it was), not the black market.
eng::Task<> afterReveal(bool barWasShown) {
    // The screen is looked up at closing time, not when the reveal began. On the black market the
    // bar returns whatever barWasShown says; elsewhere it returns only if the reveal had taken it
    // away.
    if (state().currentMenu == "BlackMarket") {
        note("BlackMarketMenu.show");
        eng::RunIndyCoroutine(BlackMarketMenu::show());
        note("Hud.showMenuBot");
        co_await Hud::showMenuBot();
        note("MarketMenu.showbg");
        eng::RunIndyCoroutine(MarketMenu::showbg());
    } else if (barWasShown) {
        note("Hud.showMenuBot");
        co_await Hud::showMenuBot();
    }
    // Runs on every path, even when no bar came back, and after the wait for the bar, so the key
    // is not switched on while the bar is still coming in.
    game::enableBackButton(true);
}

// Clears the screen, starts the reveal and returns while it is still playing; afterReveal does the
// rest when it closes. The strings are taken by value because this coroutine waits before it uses
// them.
eng::Task<> reveal(std::string id, std::string kind, std::optional<std::string> itemId) {
    note("BlackMarketMenu.hide");
    eng::RunIndyCoroutine(BlackMarketMenu::hide());
    note("Hud.hideMenuBot");
    // Waits for the bar and keeps whether it was up, which afterReveal needs to restore the same
    // state.
    const bool barWasShown = co_await Hud::hideMenuBot();
    if (kind == "ornate") {
        note("game.tutorialSignal BLACK_MARKET_CHEST_REVEAL");
        game::tutorialSignal("BLACK_MARKET_CHEST_REVEAL");
    }
    BlackMarketReveal::Options options;
    // Both animation values come from "PARAM" words, which must therefore be handled before the
    // reveal word. Either may be missing and is then passed on as empty.
    options.anim_file = param("anim_file");
    options.anim_name = param("anim_name");
    options.item_id = std::move(itemId);
    std::string shown = "BlackMarketReveal.show " + kind + " " + id;
    if (options.item_id) shown += " item_id=" + *options.item_id;
    if (options.anim_file) shown += " anim_file=" + *options.anim_file;
    if (options.anim_name) shown += " anim_name=" + *options.anim_name;
    note(shown);
    BlackMarketReveal::show(id, kind, options);
    // There is one onClose for all reveals, so a later reveal replaces the handler of an earlier
    // one. The flag is captured by value because this coroutine has ended by the time the handler
    // runs.
    BlackMarketReveal::onClose = [barWasShown]() { return afterReveal(barWasShown); };
}

// -------------------------------------------------------------- combat feed

// The combat feed's words that pass their text to one call.
struct FeedWord {
    // Matched whole. Several words may share one call: "MONSTERHIT" and "MONSTER_PVPHIT" both end
    // in monsterHit.
    std::string_view word;
    std::string_view op;
    // Gets the word's parameter unparsed.
    eng::Task<> (*play)(std::string);
};
const FeedWord kFeed[] = {
    {"RUN_AWAY", "CombatMenu.runAway", CombatMenu::runAway},
    {"MONSTERHIT", "CombatMenu.monsterHit", CombatMenu::monsterHit},
    {"MONSTER_PVPHIT", "CombatMenu.monsterHit", CombatMenu::monsterHit},
    {"MONSTERHITLOG", "CombatMenu.monsterHitLog", CombatMenu::monsterHitLog},
    {"MONSTER_PVPHITLOG", "CombatMenu.monsterHitLog", CombatMenu::monsterHitLog},
    {"MONSTERHEAL", "CombatMenu.monsterHeal", CombatMenu::monsterHeal},
    {"MONSTER_PVPHEAL", "CombatMenu.monsterHeal", CombatMenu::monsterHeal},
    {"SPECIAL_PLAYER_SKILL", "CombatMenu.specialPlayerSkill", CombatMenu::specialPlayerSkill},
    {"SPECIAL_MONSTER_SKILL", "CombatMenu.specialMonsterSkill", CombatMenu::specialMonsterSkill},
    {"SPECIAL_MONSTER_PVP_SKILL", "CombatMenu.specialMonsterSkill",
     CombatMenu::specialMonsterSkill},
    {"PLAYERHITLOG", "Hud.playerHitLog", Hud::playerHitLog},
    {"PLAYERHEAL", "Hud.playerHeal", Hud::playerHeal},
};

/// False when `word` is none of the combat feed's.
eng::Task<bool> combat(const std::string& word, const std::string& p) {
    // Both arguments are references into the caller's frame. That holds because handle awaits this
    // coroutine at once; started detached, it would need copies.
    for (const FeedWord& f : kFeed) {
        if (f.word == word) {
            note(f.op);
            co_await f.play(p);
            co_return true;
        }
    }
    if (word == "COMBAT") {
        // A "COMBAT" word with another parameter does nothing but still counts as handled, so the
        // result stays true.
        if (p == "UPDATE_COMBAT") {
            note("Hud.updatePlayerInfo");
            Hud::updatePlayerInfo();
        } else if (p == "DONE_COMBAT") {
            note("CombatMenu.finishedCombatExchange");
            co_await CombatMenu::finishedCombatExchange();
        }
    } else if (word == "REFRESH_BUFFS") {
        note("CombatMenu.refreshBuffs");
        CombatMenu::refreshBuffs();
    } else if (word == "COMBATLOG") {
        note("CombatMenu.addCombatLog");
        CombatMenu::addCombatLog(p);
    } else if (word == "DO_COMBAT_MOVE") {
        note("CombatMenu.doCombatMove");
        co_await CombatMenu::doCombatMove();
    } else if (word == "PLAYERHIT") {
        note("CombatMenu.playerHit");
        // The one word that goes to two places: the fight plays the hit to its end, and only then
        // does the HUD get the same text.
        co_await CombatMenu::playerHit(p);
        note("Hud.playerHit");
        co_await Hud::playerHit(p);
    } else {
        // handle ignores this result, so a word that nobody knows ends here without effect.
        co_return false;
    }
    co_return true;
}

}  // namespace

// ------------------------------------------------------------------ formats

void parseParamPairs(std::string_view text, std::map<std::string, std::string, std::less<>>& into) {
    // Commas are dropped before the text is split, so they join rather than separate. "a=1, b=2"
    // gives a=1 and b=2, but "a=1,b=2" becomes the single run "a=1b=2", which stores the value 2
    // under the key "a=1b".
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ',') s += c;
    }
    std::size_t i = 0;
    while (i < s.size()) {
        // Blanks, control characters and non-ASCII bytes all end a run and are skipped here.
        if (!isPairChar(s[i])) {
            ++i;
            continue;
        }
        // The character at i has just passed the test, so the run holds at least one character and
        // run.size() - 1 below cannot wrap around.
        std::size_t end = i;
        while (end < s.size() && isPairChar(s[end])) ++end;
        const std::string_view run(s.data() + i, end - i);
        // The last "=" with something on both sides.
        for (std::size_t k = run.size() - 1; k > 0; --k) {
            // Scanning from the back, "a=b=" fails at its last "=" because nothing follows, and
            // splits at the first into "a" and "b=". Index 0 is not tried, so "=x" has no key and
            // stores nothing.
            if (run[k] == '=' && k + 1 < run.size()) {
                into[std::string(run.substr(0, k))] = std::string(run.substr(k + 1));
                break;
            }
        }
        i = end;
    }
}

std::pair<std::string, std::optional<std::string>> parseAvatarReveal(std::string_view text) {
    // The result when no group is found: the whole text is the hero and there is no item.
    std::pair<std::string, std::optional<std::string>> out{std::string(text), std::nullopt};
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        std::size_t a = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        // The length is checked before each access, so a text ending in digits or in ":" is not
        // read past its end.
        if (i < text.size() && text[i] == ':' && i + 1 < text.size() && isDigit(text[i + 1])) {
            std::size_t b = i + 1;
            std::size_t e = b;
            while (e < text.size() && isDigit(text[e])) ++e;
            out.first = std::string(text.substr(a, i - a));
            out.second = std::string(text.substr(b, e - b));
            // Continues behind the group, so its second number cannot start another one: "5:6:7"
            // gives 5 and 6, while "3:4 8:9" gives 8 and 9.
            i = e;
        }
    }
    return out;
}

std::optional<std::string> pvpSheetPlayer(std::string_view text) {
    auto pieces = TransitionManager::split(text, "|");
    // An empty id names no player: loading "" would ask the server for nobody.
    if (pieces.size() < 2 || pieces[1].empty()) return std::nullopt;
    // Pieces after the second are ignored.
    return pieces[1];
}

// ------------------------------------------------------------- name entry

eng::Task<> submitName(std::string name) {
    // Three outcomes: an accepted name is stored, a refusal by the server opens the error popup
    // with its reason, and any other failure is passed over here.
    note("game.updateName");
    const Requests::Result r = co_await Requests::request(game::updateName, name);
    if (r.ok()) {
        // The local name changes only after the server has accepted it, so a refused name leaves
        // the old one in place.
        game::setPlayerName(name);
        game::tutorialSignal("TEAM_START");
    } else if (r.outcome == Requests::Outcome::ApiError) {
        co_await ControllerPopups::changeNameError(r.reason);
    }
}

// --------------------------------------------------------------- dispatch

eng::Task<> handle(std::string word, std::string p) {
    // One long chain in which the first matching word wins. Most branches are awaited, so the
    // handler ends when their work does; "TICKER", "INPUT" and other plain calls return at once.
    auto& st = state();
    if (word == "TRANSITION") {
        co_await TransitionManager::processMessage(p);
    } else if (word == "GOTOMENU") {
        if (TransitionManager::isMenu(p)) {
            co_await TransitionManager::dynamicGoTo(p);
        } else {
            // Leaving the screen for a name no screen has would strand the
            // player on an empty one with a dead back key.
            eng::debugLog("GOTOMENU to an unknown menu ignored: \"" + p.substr(0, 64) + "\"");
        }
        // Cleared after the change, not before, so the new screen can still read its parameters
        // while it comes up. An ignored menu name clears them too.
        state().params.clear();
    } else if (word == "PARAM") {
        // Adds to what is stored, so several "PARAM" words in a row build up one set.
        parseParamPairs(p, st.params);
    } else if (word == "RESET_PARAMS") {
        st.params.clear();
    } else if (word == "LOAD") {
        // Nothing but its turn with the zone on.
    } else if (word == "POPULATE") {
        if (p == "MISSIONS") {
            note("FloorSelect.populateList");
            co_await FloorSelect::populateList();
        }
    } else if (word == "INPUT") {
        if (p == "name") {
            note("Input.request");
            ControllerPopups::requestName();
        }
    } else if (word == "POPUP") {
        co_await popup(p);
    } else if (word == "TICKER") {
        note("Hud.addTickerMessage");
        Hud::addTickerMessage(p);
    } else if (word == "DLC_DISKSPACE_ERROR") {
        note("Hud.showDiskSpacePopup");
        co_await Hud::showDiskSpacePopup(p);
    } else if (word == "FRIEND_COMBAT_RESULT") {
        // Anything other than the exact text "win" is shown as a loss.
        const bool won = p == "win";
        note(won ? "Hud.showFriendCombatResult win" : "Hud.showFriendCombatResult loss");
        co_await Hud::showFriendCombatResult(won);
    } else if (word == "DEBUG_POPUP") {
        note("Hud.debugpopup");
        Hud::debugpopup(p);
    } else if (word == "UPDATE") {
        if (p == "BADGES") {
            note("Hud.updateBadges");
            Hud::updateBadges();
        }
    } else if (word == "PLAYER") {
        if (p == "UPDATE_PLAYER") {
            note("Hud.updatePlayerInfo");
            Hud::updatePlayerInfo();
            note("Hud.updateBadges");
            Hud::updateBadges();
            // The HUD is refreshed on every player update, each market only when its own test says
            // so.
            if (MarketMenu::hasUpdate()) {
                note("MarketMenu.update");
                MarketMenu::update();
            }
            if (BlackMarketMenu::hasUpdate()) {
                note("BlackMarketMenu.update");
                BlackMarketMenu::update();
            }
        }
    } else if (word == "BOTTOM_HUD") {
        // Only the exact text "hide" hides the bar; any other parameter, an empty one included,
        // shows it.
        if (p == "hide") {
            note("Hud.hideMenuBot");
            co_await Hud::hideMenuBot();
        } else {
            note("Hud.showMenuBot");
            co_await Hud::showMenuBot();
        }
    } else if (word == "TUTORIAL") {
        if (p == "CHECK_FOR_DIAMONDS") TransitionManager::checkTutorials(st.currentMenu);
    } else if (word == "SYNC_TUTORIAL") {
        game::sendTutorialState();
    } else if (word == "BLACK_MARKET_PACKAGE_REVEAL") {
        co_await reveal(p, "backpack", std::nullopt);
    } else if (word == "BLACK_MARKET_CHEST_REVEAL") {
        // The tutorial hears of the chest once, when the bar has slid out.
        co_await reveal(p, "ornate", std::nullopt);
    } else if (word == "BLACK_MARKET_AVATAR_REVEAL") {
        // "12:7" gives hero 12 with item 7. A text without such a group goes on whole as the hero,
        // with no item.
        auto [hero, item] = parseAvatarReveal(p);
        co_await reveal(hero, "avatar", item);
    } else if (word == "FLOORMAP") {
        note("FloorMap.handleMessage");
        co_await FloorMap::handleMessage(p);
    } else if (word == "LORE_PIECE" || word == "HEAL_SHRINE" || word == "UNLOCK_AVATAR" ||
               word == "FOUND_ALTAR") {
        note("MapEventPopups.handle " + word);
        co_await MapEventPopups::handle(word, p);
    } else if (word == "AVATAR_SKILL_BUTTON") {
        note("Hud.handleAvatarSkillButton");
        Hud::handleAvatarSkillButton(p);
    } else {
        (void)co_await combat(word, p);
    }
}

}  // namespace MenuCommands
