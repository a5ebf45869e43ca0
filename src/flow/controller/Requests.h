#pragma once
// The one way the front end asks the native layer for a server request
// (rename, purchases, friend requests, ...).
//
// The native layer's answers, `MsgRequestSuccess` and `MsgRequestError` on
// the game-wide receiver, carry no request id, so two requests in flight
// could take each other's answers. Here requests go out one at a time, in
// the order they were asked for, and one router hands every answer to the
// request it can only belong to. The wait for the answer is in place before
// the action is called. A time-out error ends that request's turn (the next
// one is sent) but not its wait: its late answer is its own while nothing
// later is in flight, and a later time-out, which the native layer's retry
// would repeat instead, ends it with `TimedOut`. A caller that goes away
// meanwhile does not leave its answer to the next request.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "native/Message.h"
#include "native/Task.h"

namespace Requests {

enum class Outcome {
    Success,
    ApiError,    // the server refused; `reason` says why
    OtherError,  // new day, banned account, network: handled elsewhere
    Cancelled,   // an answer of `cancelledBy` came first (a store purchase the player gave up)
    TimedOut,    // a time-out, for the requests a time-out ends (`timeoutEnds`), or a
                 // timed-out request given up after a later one timed out too
};

struct Result {
    Outcome outcome = Outcome::OtherError;
    int errorType = -1;  // the `MsgRequestError` type, -1 on success
    std::string reason;  // outside text: show it as data
    bool ok() const { return outcome == Outcome::Success; }
};

/// Waits for its turn, calls `action` (which starts the native request) and
/// waits for the answer.
[[nodiscard]] eng::Task<Result> request(std::function<void()> action);

/// The same for the usual request, a native action with one text:
/// `co_await Requests::request(game::updateName, name)`. No lambda needed,
/// so none sits as a temporary in the caller's co_await (which GCC 12
/// mishandles when it captures a text).
[[nodiscard]] eng::Task<Result> request(void (*action)(std::string_view), std::string arg);

/// What a caller may do while its request waits.
struct Hooks {
    /// Called in the request's own task each time a time-out arrives; the
    /// request keeps waiting, and later requests go on. It may run after the caller has gone, so it
    /// must reach nothing of the caller's that may be gone (a screen switching
    /// the back key on, so the player can leave meanwhile).
    std::function<void()> onTimeout;
    /// Further answers that end the request first, with `Cancelled`: a
    /// message matching one of them. Clauses see every message of their type
    /// at their receiver, so their predicates pick the answers; they name
    /// other types than the request answers themselves.
    std::vector<eng::WaitClause> cancelledBy;
    /// A time-out ends the wait (with `TimedOut`) instead of keeping it.
    bool timeoutEnds = false;
    /// The message that answers the request when it succeeds
    /// (`MsgFriendAccepted` for a friend acceptance).
    eng::MsgType success = eng::MsgType::RequestSuccess;
};

/// As the first form, with hooks into the wait.
[[nodiscard]] eng::Task<Result> request(std::function<void()> action, Hooks hooks);

/// The store's answer to a purchase that failed or was given up there:
/// `MsgBoughtItem` with `success_` false on the engine receiver, for
/// `cancelledBy`. A bought item (`success_` true) still waits for the
/// server's answer.
eng::WaitClause storePurchaseFailed();

/// Requests asked for and not answered yet, the running one and those that
/// timed out and still wait included.
int pending();

}  // namespace Requests
