#pragma once
// What the options screen and its popups ask of the native layer: the
// app and account lines, the outside links, volumes, frame rate, push
// alerts and the platform's game service (recorded by the stand-in).

#include <string>

#include "native/Game.h"

namespace game {

std::string versionNumber();
double getSecsUntilNewDay();
std::string getAnonId();
/// The account's secret key: never drawn in the clear.
std::string getAnonSecret();
bool hideGooglePlay();
bool hideNotifications();

void openFacebook();
void sendSupportEmail();
void openFAQ();

/// step 0 reads, 1 raises, -1 lowers; the volume after it, 0 to 1.
double adjustMusicVolume(int step);
double adjustSoundVolume(int step);

bool canChangeFrameRateSetting();
/// 1 or 2.
int getFrameRateSetting();
void changeFrameRateSetting(int setting);
/// Reloads the player's state from the server; a request.
void requestPlayerState();

// Push alerts, by `NotificationType`.
enum NotificationType { NOTIFICATION_ALL = -1, NOTIFICATION_RATS = 0, NOTIFICATION_EVENT = 1 };
bool notificationEnabled(int type);
void enableNotification(int type, bool on);
void updateNotifications();

// The platform's game service.
bool isConnectedToGooglePlay();
void toggleGooglePlay();
void showAchievements();

}  // namespace game
