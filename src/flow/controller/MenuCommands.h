#pragma once
// The handlers of the menu-command words, and the controller's own
// parameter formats. Parameters are outside text: a malformed one is
// skipped or shown plainly, never trusted.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "native/Task.h"

namespace MenuCommands {

/// Runs the handler of `word`; a word without one does nothing.
[[nodiscard]] eng::Task<> handle(std::string word, std::string param);

/// "PARAM" pairs: key "=" value, separated by blanks, commas removed; in a
/// run the last "=" with text on both sides splits key from value. Later
/// pairs overwrite earlier ones.
void parseParamPairs(std::string_view text, std::map<std::string, std::string, std::less<>>& into);

/// The hero and optional item of "BLACK_MARKET_AVATAR_REVEAL": the whole
/// parameter, or for each digits ":" digits group the digits on either side
/// (the last group wins).
std::pair<std::string, std::optional<std::string>> parseAvatarReveal(std::string_view text);

/// The player id of a PVP sheet parameter containing "CHARACTER_PVP_SHEET";
/// none when it names no player (no second piece, or an empty one).
std::optional<std::string> pvpSheetPlayer(std::string_view text);

/// The name entry: sends the name and handles the server's answer.
[[nodiscard]] eng::Task<> submitName(std::string name);

}  // namespace MenuCommands
