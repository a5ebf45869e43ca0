#include "flow/controller/Requests.h"

#include <memory>

#include "native/Game.h"

namespace Requests {

namespace {

struct Queue {
    eng::GameObject signals;  // private receiver for turn and done notices
    unsigned long nextTicket = 0;
    unsigned long serving = 0;
};
Queue& queue() {
    Queue& q = eng::worldState<Queue>();
    if (!q.signals.alive()) {
        q.signals = eng::GetGameWorld().createGameObject();
        q.signals.setTag("RequestQueue");
    }
    return q;
}

eng::Message notice(const char* name, unsigned long ticket) {
    return eng::Message(eng::MsgType::GameObjectEvent)
        .set("eventMessage", name)
        .set("ticket", double(ticket));
}

struct Slot {
    bool done = false;
    Result result;
};

eng::Task<Result> answer(Hooks hooks) {
    eng::WaitRequest req;
    req.add(game::receiver(), hooks.success);
    req.add(game::receiver(), eng::MsgType::RequestError);
    for (auto& c : hooks.cancelledBy) req.clauses.push_back(std::move(c));
    while (true) {
        eng::Message m = co_await eng::waitFor(req);
        if (m.type == hooks.success) co_return Result{Outcome::Success, -1, {}};
        if (m.type != eng::MsgType::RequestError) co_return Result{Outcome::Cancelled, -1, {}};
        const int type = m.integer("type", -1);
        if (type == game::MsgRequestError_TIMEOUT_ERROR) {
            if (hooks.onTimeout) hooks.onTimeout();
            if (hooks.timeoutEnds) co_return Result{Outcome::TimedOut, type, {}};
            continue;
        }
        const Outcome o =
            type == game::MsgRequestError_API_ERROR ? Outcome::ApiError : Outcome::OtherError;
        co_return Result{o, type, m.text("reason")};
    }
}

// Free-standing, so the answer is taken even when the caller is gone; only
// the engine's world reset ends it early, and that resets the queue too.
eng::Task<> run(std::shared_ptr<Slot> slot, std::function<void()> action, unsigned long ticket,
                Hooks hooks) {
    while (queue().serving != ticket) {
        auto myTurn = [ticket](const eng::Message& m) {
            return m.text("eventMessage") == "REQUEST_TURN" && m.number("ticket") == double(ticket);
        };
        co_await eng::waitFor(queue().signals.receiver(), eng::MsgType::GameObjectEvent, myTurn);
    }
    eng::Task<Result> answered = answer(std::move(hooks));
    if (action) action();
    slot->result = co_await std::move(answered);
    slot->done = true;
    // The next request's turn first: a caller resumed by its answer may ask
    // for another one at once, which then queues behind those waiting.
    Queue& q = queue();
    ++q.serving;
    const eng::MessageReceiver signals = q.signals.receiver();
    signals.Send(notice("REQUEST_TURN", q.serving));
    signals.Send(notice("REQUEST_DONE", ticket));
}

}  // namespace

eng::Task<Result> request(std::function<void()> action) {
    co_return co_await request(std::move(action), Hooks{});
}

eng::Task<Result> request(std::function<void()> action, Hooks hooks) {
    for (const auto& c : hooks.cancelledBy) {
        // A clause of the answers' own types would be read as that answer.
        game::Assert(c.type != eng::MsgType::RequestSuccess && c.type != eng::MsgType::RequestError,
                     "Requests::request: a cancelling answer of a request answer's type");
    }
    Queue& q = queue();
    const unsigned long ticket = q.nextTicket++;
    auto slot = std::make_shared<Slot>();
    eng::RunIndyCoroutine(run(slot, std::move(action), ticket, std::move(hooks)));
    if (!slot->done) {
        auto mine = [ticket](const eng::Message& m) {
            return m.text("eventMessage") == "REQUEST_DONE" && m.number("ticket") == double(ticket);
        };
        co_await eng::waitFor(q.signals.receiver(), eng::MsgType::GameObjectEvent, mine);
    }
    co_return slot->result;
}

eng::Task<Result> request(void (*action)(std::string_view), std::string arg) {
    std::function<void()> call = [action, arg] {
        if (action) action(arg);
    };
    co_return co_await request(std::move(call));
}

eng::WaitClause storePurchaseFailed() {
    return {game::engineReceiver(), eng::MsgType::BoughtItem,
            [](const eng::Message& m) { return !m.flag("success_", true); }};
}

int pending() {
    const Queue& q = eng::worldState<Queue>();
    return int(q.nextTicket - q.serving);
}

}  // namespace Requests
