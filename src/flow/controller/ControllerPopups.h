#pragma once
// The popups the controller opens itself: the notices that stop play
// (new content, banned account), the continue-mission questions, the
// leave-the-tower question, the rename error and the name keyboard.

#include <string>

#include "native/Scene.h"
#include "native/Task.h"

namespace ControllerPopups {

/// New downloadable content: its OK restarts the game. Waits while built.
[[nodiscard]] eng::Task<> newContent();
/// A banned account; the `n`th such notice has an id of its own. Its OK
/// asks the native layer to reconnect. Waits while built.
[[nodiscard]] eng::Task<> banned(std::string reason, int n);
/// The first continue-mission question; `initialTarget` is entered from
/// "Start" on Continue. Waits while built.
[[nodiscard]] eng::Task<> reEnterMission(std::string initialTarget);
/// The leave-the-tower question of the back key in the tower and combat.
[[nodiscard]] eng::Task<> leaveTower();
/// The server refused the name: its reason, then the keyboard again.
[[nodiscard]] eng::Task<> changeNameError(std::string reason);
/// Opens the name keyboard; returns at once.
void requestName();
/// The longest name the keyboard takes: the tuning number "MAX_NAME_LENGTH",
/// kept within 1..256 (16 when it is missing or not a number).
int nameMaxLength();
/// The content-download error notice with its retry.
[[nodiscard]] eng::Task<> dlcError();
/// The tooltip of the download status icon.
void dlcTooltip(eng::GameObject icon);

/// The ids of the notices that stop play, given by the modules that open
/// them: the controller, the HUD and the network popups.
inline constexpr char kNewContentNotice[] = "DLC_POPUP";
inline constexpr char kBannedNoticePrefix[] = "_REQ_ERR_";  // followed by the count
inline constexpr char kNewDayNotice[] = "NEW_DAY_POPUP";
inline constexpr char kCorruptDataNotice[] = "CORRUPT_DATA";
inline constexpr char kDataUpdateNotice[] = "DB_DATA_UPDATE";
inline constexpr char kClientVersionNotice[] = "CLIENT_VERSION_ERROR";
inline constexpr char kDownloadErrorNotice[] = "DLC_ERROR_POPUP";
inline constexpr char kDownloadWarningNotice[] = "DLC_WARNING_POPUP";
inline constexpr char kNetworkRetryNotice[] = "NETWORK_RETRY";

/// Notices that stop play until their own button is pressed: the back key
/// leaves them alone.
bool isStopPlayNotice(eng::GameObject popup);

}  // namespace ControllerPopups
