#pragma once
// What the boot screens use of the native layer: the title and the intro
// story, the terms of service, the main menu's badges, the network popups,
// the content download, the tutorial popup and the built-in advert overlay.

#include <string>
#include <string_view>

#include "native/Game.h"
#include "native/GameUi.h"

namespace game {

// Message-type getters.
inline MsgType M_MsgDlcUpdateStatus_GetMsgTypeId() {
    return MsgType::DlcUpdateStatus;
}

/// Whether a data file ships with this build ("xml_bin/anim_story.bin").
bool checkForFile(std::string_view path);
/// Whether an animation file holds an animation of that name.
bool hasAnimation(std::string_view file, std::string_view name);
/// The numeric render layer of an object's first graphic; 0 without graphics.
int getGfxLayer(eng::GameObject object);
/// The render layer of a numeric layer id (see `getGfxLayer`), "" for 0.
std::string gfxLayerName(int layer);

std::string getDialogFont();
std::string getSilverTextFont();

// Start-up.
/// Starts the exchange with the server; the native layer then moves the
/// screens on with menu commands.
void requestInit();
/// True right after the game restarted itself: the title moves on at once.
bool wasReset();
void agreeToTerms();
/// Shows the terms themselves, outside the game.
void openTermsOfService();

// The tavern's news, friends and mail, as the main menu badges them.
bool newsUpdated();
int getNumNewFriends();
int getNumNewMail();
/// Lets the native layer show the news meant for an occasion ("news_on_launch").
void showNews(std::string_view occasion);

/// Repeats the server exchange that failed.
void retryConnection();

// Content download.
/// True when the content download failed.
bool dlcError();
bool supportsBackgroundTransfer();

// Tutorial arrow directions (the fifth argument of the tutorial popup).
inline constexpr int DIRECTION_NONE = 0;
inline constexpr int NORTH_EAST = 1;
inline constexpr int NORTH_WEST = 2;
inline constexpr int SOUTH_EAST = 3;
inline constexpr int SOUTH_WEST = 4;

/// Brings the music to `volume` over `seconds`.
void setMusicVolume(double volume, double seconds);

// Advert networks, as `MsgAdDidDismiss` names them (field `type`).
inline constexpr int ADCOLONY = 0;
inline constexpr int TAPJOY = 1;
/// The message an advert network posts when its advert closes; `param` is
/// "true" when it was watched to the end.
eng::Message MsgAdDidDismiss(int network, std::string_view param);

}  // namespace game
