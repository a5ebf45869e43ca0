#pragma once
// The native game layer `game` as the front end uses it. It keeps the
// player's data and the rules; the front end only queries it and asks it to
// act. Queries answer at once. Actions return at once; an effect the front
// end must wait for arrives later as a message (each caller names it).
// Requests are answered on `receiver()` by `MsgRequestSuccess` or
// `MsgRequestError`; start waiting before calling the action.

#include <string>
#include <string_view>

#include "native/Message.h"
#include "native/Scene.h"

namespace game {

using eng::MessageReceiver;
using eng::MsgType;

// Receivers.
MessageReceiver receiver();        // game-wide messages
MessageReceiver engineReceiver();  // per-frame and engine messages

// Message-type getters, for the clauses of a wait.
inline MsgType M_MsgMenu_GetMsgTypeId() {
    return MsgType::Menu;
}
inline MsgType M_MsgUpdate_GetMsgTypeId() {
    return MsgType::Update;
}
inline MsgType M_MsgRequestSuccess_GetMsgTypeId() {
    return MsgType::RequestSuccess;
}
inline MsgType M_MsgRequestError_GetMsgTypeId() {
    return MsgType::RequestError;
}
inline MsgType M_MsgActionCompleted_GetMsgTypeId() {
    return MsgType::ActionCompleted;
}
inline MsgType M_MsgGameObjectEvent_GetMsgTypeId() {
    return MsgType::GameObjectEvent;
}
inline MsgType M_MsgGameObjectTouchEvent_GetMsgTypeId() {
    return MsgType::GameObjectTouchEvent;
}
inline MsgType M_MsgDoneImageLoading_GetMsgTypeId() {
    return MsgType::DoneImageLoading;
}

// `MsgRequestError` types (field `type`).
inline constexpr int MsgRequestError_TIMEOUT_ERROR = 0;
inline constexpr int MsgRequestError_API_ERROR = 1;
inline constexpr int MsgRequestError_NEW_DAY = 2;
inline constexpr int MsgRequestError_BANNED = 3;
inline constexpr int MsgRequestError_NETWORK_ERROR = 4;

// Colour constants for `GetColour`.
enum ColourId { COLOUR_WHITE, COLOUR_GREY, COLOUR_BLACK };
eng::Colour GetColour(ColourId id);

// Clock: the same simulated clock every action runs on, in seconds.
double getCurrentTime();

// Menu commands: delivered as `MsgMenu` on `receiver()`, never inside the call.
void sendMenuCommand(std::string_view command, std::string_view param, bool queueable = true);
void queueMenuCommand(std::string_view command, std::string_view param, bool queueable = true);

// Player and currencies.
int getPlayerLevel();
double getGold();
double getDiamonds();
std::string getPlayerName();
void setPlayerName(std::string_view name);

// Localization and fonts. A key without a text gives the key itself.
std::string getLocalizedText(std::string_view key);
bool hasLocalizedText(std::string_view key);
std::string getTextFont();
std::string getWhiteTextFont();
std::string getBattleFont();

// Tuning numbers; a key without a value gives `def`.
double getConstant(std::string_view key, double def = 0);

// Tutorial engine.
std::string tutorialCurrentID();
std::string playerTutorialCurrentID();
bool tutorialHasReachedStep(std::string_view step);
bool tutorialButtonExceptionCheck(std::string_view tag);
void tutorialButtonExceptionClicked(std::string_view tag);
void tutorialSignal(std::string_view signal);

// Sound and music.
void playSfx(std::string_view path, double volume = 1);
/// A looping or long sound that can be stopped and re-pitched; gives its id.
int playSfxRef(std::string_view path, double volume = 1, bool loop = false);
void setSfxPitch(int ref, double pitch);
void stopSfxRef(int ref);
void playMusic(std::string_view path);
void setMusicVolume(double volume);
double musicVolume();

// Back key and the phone.
void enableBackButton(bool on);
bool isBackButtonEnabled();
void showExitDialog();
/// Opens the phone's keyboard; answered by `MsgKeyboardEntryResult`
/// (`cancelled`, `text`) on `engineReceiver()`.
void showTextKeyboard(std::string_view title, std::string_view text, int maxLength);
/// Whether the name is acceptable; when not, `MsgInvalidInput` (`reason`, a
/// text to show) follows on `receiver()` once the caller waits again.
bool verifyName(std::string_view name);

// Reports.
void Assert(bool condition, std::string_view text);
void alertError(std::string_view text);
void logFlurryEvent(std::string_view event);

}  // namespace game

/// The localized text of a key (the script-wide `LOC`).
inline std::string LOC(std::string_view key) {
    return game::getLocalizedText(key);
}
