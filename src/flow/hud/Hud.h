#pragma once
// The HUD: the bottom bar with its navigation buttons, badges and ticker,
// the holder of the player panel, and the system popups that belong to no
// one screen. One shared module; the controller calls it on every screen
// change and on menu commands. Functions that wait run inside a task.

#include <memory>
#include <string>
#include <string_view>

#include "native/Scene.h"
#include "native/Task.h"

class PlayerInfo;

namespace Hud {

// Bars and panel.
/// Creates the roots "HUD_HudBottom" and "HUD_HudTop" (once).
void initObjects();
/// Builds the bottom bar and slides it in; nothing when it is shown.
[[nodiscard]] eng::Task<> showMenuBot();
/// Slides the bar out and removes its buttons; true when it was shown. A
/// call while another hide slides the bar out waits for that one and gives false.
[[nodiscard]] eng::Task<bool> hideMenuBot(bool killTicker = false);
/// Whether the bar is shown (from its build until its slide-out has ended).
bool menuBotShown();
void updateBadges();
/// Builds the player panel (waits for its images) and slides it in without
/// waiting for the slide; refreshes it when it is shown.
[[nodiscard]] eng::Task<> showPlayerInfo(bool animate = true);
/// Slides the panel out (waits) and removes it; nothing when none is shown.
[[nodiscard]] eng::Task<> hidePlayerInfo(bool animate = true);
/// The live panel, if one is shown.
std::shared_ptr<PlayerInfo> playerInfo();
void updatePlayerInfo();
void clearTickerMessages(std::string_view menu);
void loadTickerMessages(std::string_view menu);
void addTickerMessage(std::string_view text);
eng::GameObject bottomRoot();
eng::GameObject topRoot();

// The player panel's mission parts.
/// The hero skill button's command words; never waits.
void handleAvatarSkillButton(std::string_view word);
void enableSkillButton();
void disableSkillButton(bool hideCooldown);
void showInventory();
void hideInventory();
void showTowerSelect();
void hideTowerSelect();
void overwriteTowerLabelMenu(int missionType);
[[nodiscard]] eng::Task<> playerHit(std::string text);
[[nodiscard]] eng::Task<> playerHitLog(std::string text);
[[nodiscard]] eng::Task<> playerHeal(std::string text);

// System popups. Each waits while its popup is built.
[[nodiscard]] eng::Task<> showMissionComplete();
[[nodiscard]] eng::Task<> showMissionCompleteConfirmation();
[[nodiscard]] eng::Task<> showMissionVerified();
[[nodiscard]] eng::Task<> showPlayerDeath(bool transToCombat = false);
[[nodiscard]] eng::Task<> closePlayerDeath();
[[nodiscard]] eng::Task<> closeChallengePlayerDeath();
[[nodiscard]] eng::Task<> showFriendCombatResult(bool isWin);
[[nodiscard]] eng::Task<> showAvatarSelect();
[[nodiscard]] eng::Task<> showAvatarSelect2(bool sendAvatar = false, bool showSkill = true);
[[nodiscard]] eng::Task<> showPremiumPopUp();
[[nodiscard]] eng::Task<> showCorruptDataPopup();
[[nodiscard]] eng::Task<> showUpdateClientPopup();
[[nodiscard]] eng::Task<> showUpdateDBDataPopup();
[[nodiscard]] eng::Task<> showNewDayPopup();
[[nodiscard]] eng::Task<> showDLCErrorPopup();
[[nodiscard]] eng::Task<> showDLCWarningPopup();
[[nodiscard]] eng::Task<> showDiskSpacePopup(std::string text = {});
/// A one-button notice with the text as it stands.
[[nodiscard]] eng::Task<> popup(std::string text);
/// Does not wait.
void showArsenalLimitPopup();
/// A text bubble for one second; does not wait.
void debugpopup(std::string text);

}  // namespace Hud
