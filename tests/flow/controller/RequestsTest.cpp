// The request helper, the context loads and the rename built on them.

#include "flow/ControllerFixture.h"
#include "flow/controller/Contexts.h"
#include "flow/controller/MenuCommands.h"
#include "flow/controller/Requests.h"

namespace {

using Requests::Outcome;
using Requests::Result;

// The server's answers carry no request id in these tests, so which request an answer belongs to
// follows from the order of calls and time-outs alone.
eng::Message success() {
    return eng::Message(eng::MsgType::RequestSuccess);
}
eng::Message error(int type, const char* reason = "") {
    return eng::Message(eng::MsgType::RequestError).set("type", type).set("reason", reason);
}

// The log gets "call" when the request's turn comes and its action runs, and "answer" once the
// request has ended. The result is written before the log entry. The name is taken by value and
// lives in the coroutine's frame, but log and out point into the test, so both must outlive the
// coroutine.
eng::Task<> ask(std::string name, std::vector<std::string>* log, Result* out) {
    auto action = [name, log] { log->push_back("call " + name); };
    *out = co_await Requests::request(action);
    log->push_back("answer " + name);
}

class RequestsTest : public StandinTest {};

// The request in flight holds the turn, and the others wait without running their action. A
// time-out passes the turn on but does not end the request that timed out; it can still be
// answered later.
TEST_F(RequestsTest, OneAtATimeAndATimeOutLetsTheNextGo) {
    std::vector<std::string> log;
    Result a, b;
    eng::RunIndyCoroutine(ask("a", &log, &a));
    eng::RunIndyCoroutine(ask("b", &log, &b));
    EXPECT_EQ(log, (std::vector<std::string>{"call a"}));
    // The count covers the request in flight and the one still waiting for its turn.
    EXPECT_EQ(Requests::pending(), 2);
    game::receiver().Send(error(game::MsgRequestError_TIMEOUT_ERROR));
    EXPECT_EQ(log, (std::vector<std::string>{"call a", "call b"})) << "a's time-out ends its turn";
    // While b is in flight the answers are b's.
    game::receiver().Send(error(game::MsgRequestError_API_ERROR, "NAME_TAKEN"));
    EXPECT_EQ(log, (std::vector<std::string>{"call a", "call b", "answer b"}));
    EXPECT_EQ(b.outcome, Outcome::ApiError);
    EXPECT_EQ(b.reason, "NAME_TAKEN");
    EXPECT_EQ(Requests::pending(), 1) << "a still waits";
    // Nothing later in flight: a late answer can only be a's.
    game::receiver().Send(success());
    EXPECT_EQ(log, (std::vector<std::string>{"call a", "call b", "answer b", "answer a"}));
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(Requests::pending(), 0);
    // An answer nobody waits for is dropped, not kept for the next request.
    game::receiver().Send(success());
    // The success sent just before found nobody waiting. If it had been kept, c would have ended
    // at once; the log stops at "call c" and c is still pending.
    Result c;
    eng::RunIndyCoroutine(ask("c", &log, &c));
    EXPECT_EQ(log.back(), "call c");
    EXPECT_EQ(Requests::pending(), 1);
}

// Here two requests time out one after the other. At most one timed-out request stays open for a
// late answer, so the second time-out ends a as TimedOut and b takes its place.
TEST_F(RequestsTest, ALaterTimeOutGivesUpTheEarlierOne) {
    std::vector<std::string> log;
    Result a, b, c;
    eng::RunIndyCoroutine(ask("a", &log, &a));
    game::receiver().Send(error(game::MsgRequestError_TIMEOUT_ERROR));
    eng::RunIndyCoroutine(ask("b", &log, &b));
    EXPECT_EQ(log, (std::vector<std::string>{"call a", "call b"}));
    // b times out too: a retry would repeat b's exchange, so a gets no answer.
    game::receiver().Send(error(game::MsgRequestError_TIMEOUT_ERROR));
    EXPECT_EQ(log, (std::vector<std::string>{"call a", "call b", "answer a"}));
    EXPECT_EQ(a.outcome, Outcome::TimedOut);
    // With b waiting for a late answer, c may still start. The next answer goes to the request in
    // flight, c, and the one after that to b.
    eng::RunIndyCoroutine(ask("c", &log, &c));
    game::receiver().Send(success());
    EXPECT_TRUE(c.ok()) << "c is in flight: the answer is c's";
    EXPECT_EQ(Requests::pending(), 1);
    game::receiver().Send(error(game::MsgRequestError_API_ERROR, "LATE"));
    EXPECT_EQ(b.outcome, Outcome::ApiError) << "then b's late answer";
    EXPECT_EQ(b.reason, "LATE");
    EXPECT_EQ(Requests::pending(), 0);
}

// A purchase first gets the store's answer on the engine receiver and then the server's on the
// game receiver. A refusal by the store ends the request as Cancelled; a successful purchase
// leaves it waiting for the server, through a time-out if need be.
TEST_F(RequestsTest, AStorePurchaseEndsOnItsOwnAnswerOrTheStoresRefusal) {
    auto bought = [](bool ok) {
        return eng::Message(eng::MsgType::BoughtItem).set("success_", ok);
    };
    const struct {
        const char* name;
        std::vector<eng::Message> answers;  // the first on the engine receiver
        Outcome outcome;
    } cases[] = {
        {"cancelled in the store", {bought(false)}, Outcome::Cancelled},
        {"bought, then the server's success", {bought(true), success()}, Outcome::Success},
        {"bought, a time-out, then success",
         {bought(true), error(game::MsgRequestError_TIMEOUT_ERROR), success()},
         Outcome::Success},
        {"refused by the server",
         {bought(true), error(game::MsgRequestError_API_ERROR, "NO")},
         Outcome::ApiError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r;
        bool done = false;
        // The captures of a lambda coroutine live in the lambda object and not in the coroutine's
        // frame, so body has to exist until the coroutine is done. Here each case ends within its
        // own pass of the loop.
        auto body = [&r, &done]() -> eng::Task<> {
            Requests::Hooks hooks;
            // This hook is what lets the store's refusal end the request. The plain request at the
            // end of the test has none and ignores the same message.
            hooks.cancelledBy.push_back(Requests::storePurchaseFailed());
            r = co_await Requests::request([] {}, std::move(hooks));
            done = true;
        };
        eng::RunIndyCoroutine(body);
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            // Checked before every answer, so a case fails if anything but its last answer ends
            // the request.
            EXPECT_FALSE(done);
            const auto& m = c.answers[i];
            (m.type == eng::MsgType::BoughtItem ? game::engineReceiver() : game::receiver())
                .Send(m);
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(Requests::pending(), 0);
    }
    // A plain request is not ended by the store's answer.
    Result plain;
    bool done = false;
    auto body = [&plain, &done]() -> eng::Task<> {
        plain = co_await Requests::request([] {});
        done = true;
    };
    eng::RunIndyCoroutine(body);
    game::engineReceiver().Send(bought(false));
    EXPECT_FALSE(done);
    game::receiver().Send(success());
    EXPECT_TRUE(plain.ok());
}

// The action sends the answer before it returns. The request must therefore be listening before it
// runs the action; an answer that finds no listener is dropped, and the coroutine would wait for
// good.
TEST_F(RequestsTest, AnAnswerSentDuringTheActionIsStillTaken) {
    Result r;
    auto body = [&r]() -> eng::Task<> {
        r = co_await Requests::request(
            [] { game::receiver().Send(error(game::MsgRequestError_NEW_DAY)); });
    };
    eng::RunIndyCoroutine(body());
    // An error type that is neither a time-out nor an API error maps to OtherError, and the type
    // itself stays readable in the result.
    EXPECT_EQ(r.outcome, Outcome::OtherError);
    EXPECT_EQ(r.errorType, game::MsgRequestError_NEW_DAY);
}

// Destroying the owner ends its coroutine, but the call was already made and its answer is still
// to come. The turn stays taken until then.
TEST_F(RequestsTest, ACallerThatGoesAwayDoesNotLeaveItsAnswerToTheNext) {
    std::vector<std::string> log;
    Result gone, next;
    eng::GameObject owner = world().createGameObject();
    owner.addCoroutine(ask("gone", &log, &gone));
    eng::RunIndyCoroutine(ask("next", &log, &next));
    world().destroyGameObject(owner);
    // This answer is swallowed and frees the turn. Had the turn been freed when the owner was
    // destroyed, "next" would have taken this error as its own and the log would show "answer
    // next".
    game::receiver().Send(error(game::MsgRequestError_API_ERROR, "for gone"));
    EXPECT_EQ(log, (std::vector<std::string>{"call gone", "call next"}));
    game::receiver().Send(success());
    EXPECT_TRUE(next.ok());
}

// The hook reports each time-out and does not end the request. With no other request timing out
// after it, this one keeps waiting, so the second time-out does not give it up as it does with two
// requests.
TEST_F(RequestsTest, TheTimeOutHookRunsAtEachTimeOutWhileTheRequestWaitsOn) {
    int timeouts = 0;
    Result r;
    Requests::Hooks hooks;
    hooks.onTimeout = [&timeouts] { ++timeouts; };
    auto body = [&r, hooks]() -> eng::Task<> {
        std::function<void()> action = [] {};
        r = co_await Requests::request(std::move(action), hooks);
    };
    eng::RunIndyCoroutine(body);
    game::receiver().Send(error(game::MsgRequestError_TIMEOUT_ERROR));
    game::receiver().Send(error(game::MsgRequestError_TIMEOUT_ERROR));
    EXPECT_EQ(timeouts, 2);
    EXPECT_EQ(Requests::pending(), 1);
    game::receiver().Send(success());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(timeouts, 2);
}

// Built on the controller fixture because a rename also needs the popups and the menu commands.
class RenameTest : public ControllerTest {};

// The new name may be stored just when the server has accepted this very request. The answers are
// sent by hand, so each stage can be checked.
TEST_F(RenameTest, ANameIsStoredOnlyOnItsOwnSuccess) {
    state().answerRequests = false;
    std::vector<std::string> log;
    Result other;
    // Another request in flight first: its success is not the rename's.
    eng::RunIndyCoroutine(ask("purchase", &log, &other));
    eng::RunIndyCoroutine(MenuCommands::submitName("Zed"));
    // This success ends the purchase and gives the rename its turn. The name is now sent to the
    // server, but not yet stored locally.
    post(success());
    EXPECT_TRUE(other.ok());
    EXPECT_FALSE(called("setPlayerName Zed"));
    EXPECT_TRUE(called("updateName Zed"));
    // A time-out is not a refusal: nothing is stored, and the late success that follows still
    // counts.
    post(error(game::MsgRequestError_TIMEOUT_ERROR));
    EXPECT_FALSE(called("setPlayerName Zed"));
    post(success());
    EXPECT_TRUE(called("setPlayerName Zed"));
    EXPECT_TRUE(called("tutorialSignal TEAM_START"));
}

// The server's reason is used as a key for the text to show, so the popup says "That name is
// taken" and not NAME_TAKEN.
TEST_F(RenameTest, ARefusedNameShowsTheReasonAndAsksAgain) {
    state().set("text.NAME_TAKEN", "That name is taken");
    state().set("request-answer", "api NAME_TAKEN");
    eng::RunIndyCoroutine(MenuCommands::submitName("Zed"));
    settle();
    EXPECT_TRUE(exists("GenericPopupCHANGE_NAME_ERROR"));
    EXPECT_TRUE(showsText("That name is taken"));
    EXPECT_FALSE(called("setPlayerName Zed"));
    // Clears the recorded calls, so the request for a new name entry found below must come from
    // the tap on the popup's button.
    takeCalls();
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(called("sendMenuCommand INPUT name"));
}

// The whole path in one go: the INPUT command opens the keyboard, the keyboard's result arrives on
// the engine receiver, the name is sent, and on success it is stored.
TEST_F(RenameTest, TheNameEntryGoesFromKeyboardToServer) {
    go("INPUT", "name");
    EXPECT_TRUE(!callsNamed("showTextKeyboard").empty());
    engine().post(
        game::engineReceiver().id(),
        eng::Message(eng::MsgType::KeyboardEntryResult).set("cancelled", false).set("text", "Zed"));
    settle();
    EXPECT_TRUE(called("updateName Zed"));
    EXPECT_TRUE(called("setPlayerName Zed"));
}

class ContextTest : public StandinTest {};

// Two loads wait at the same time, and a context change ends just the one whose context it names.
// The order of completion follows the answers, not the order in which the loads were started.
TEST_F(ContextTest, EachLoadWaitsForItsOwnContext) {
    state().flow.answerContexts = false;
    std::vector<int> done;
    auto load = [&done](int c) -> eng::Task<> {
        co_await LoadManager::loadContext(c);
        done.push_back(c);
    };
    eng::RunIndyCoroutine(load, Contexts::MAIN);
    eng::RunIndyCoroutine(load, Contexts::WORLD);
    game::receiver().Send(eng::Message(eng::MsgType::ContextChanged).set("state", Contexts::WORLD));
    EXPECT_EQ(done, (std::vector<int>{Contexts::WORLD}));
    // Neither load asked for this context, so it must wake no one; the list checked below would
    // otherwise contain MAIN either way, but a load ended by STORE would also leave MAIN
    // unanswered.
    game::receiver().Send(eng::Message(eng::MsgType::ContextChanged).set("state", Contexts::STORE));
    game::receiver().Send(eng::Message(eng::MsgType::ContextChanged).set("state", Contexts::MAIN));
    EXPECT_EQ(done, (std::vector<int>{Contexts::WORLD, Contexts::MAIN}));
}

// Here the test sends no message of its own; the context answer comes from the fixture as a result
// of the load's request.
TEST_F(ContextTest, AnAnswerDuringTheRequestIsNotMissed) {
    bool done = false;
    auto load = [&done]() -> eng::Task<> {
        co_await LoadManager::loadContext(Contexts::MAIN);
        done = true;
    };
    state().flow.answerContexts = true;
    eng::RunIndyCoroutine(load);
    settle();
    EXPECT_TRUE(done);
}

}  // namespace
