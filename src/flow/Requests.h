#pragma once
// The one way the front end asks the native layer for a server request
// (rename, purchases, friend requests, ...).
//
// The native layer's answers, `MsgRequestSuccess` and `MsgRequestError` on
// the game-wide receiver, carry no request id, so two requests in flight
// could take each other's answers. Here requests go out one at a time, in
// the order they were asked for: a later one waits until the one before has
// been answered. The wait for the answer is in place before the action is
// called, a time-out error keeps it waiting, and a caller that goes away
// meanwhile does not leave its answer to the next request.

#include <functional>
#include <string>
#include <string_view>

#include "native/Message.h"
#include "native/Task.h"

namespace Requests {

enum class Outcome {
    Success,
    ApiError,    // the server refused; `reason` says why
    OtherError,  // new day, banned account, network: handled elsewhere
    TimedOut,    // a time-out, for the requests a time-out ends (`TimeoutEnds`)
};

/// Whether a time-out ends the wait; by default it keeps it waiting.
enum class OnTimeout { KeepWaiting, TimeoutEnds };

struct Result {
    Outcome outcome = Outcome::OtherError;
    int errorType = -1;  // the `MsgRequestError` type, -1 on success
    std::string reason;  // outside text: show it as data
    bool ok() const { return outcome == Outcome::Success; }
};

/// Waits for its turn, calls `action` (which starts the native request) and
/// waits for the answer.
/// `success` names the message that answers the request when it succeeds
/// (`MsgRequestSuccess`, or for a friend acceptance `MsgFriendAccepted`).
[[nodiscard]] eng::Task<Result> request(std::function<void()> action,
                                        OnTimeout onTimeout = OnTimeout::KeepWaiting,
                                        eng::MsgType success = eng::MsgType::RequestSuccess);

/// The same for the usual request, a native action with one text:
/// `co_await Requests::request(game::updateName, name)`. No lambda needed,
/// so none sits as a temporary in the caller's co_await (which GCC 12
/// mishandles when it captures a text).
[[nodiscard]] eng::Task<Result> request(void (*action)(std::string_view), std::string arg);

/// Requests asked for and not answered yet, the running one included.
int pending();

}  // namespace Requests
