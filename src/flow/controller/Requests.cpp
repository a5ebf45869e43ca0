#include "flow/controller/Requests.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "native/Game.h"

namespace Requests {

namespace {

using Ticket = unsigned long;

// Who an answer belongs to. The native layer's answers carry no request id:
// every `MsgRequestSuccess` and `MsgRequestError` is taken by one standing
// router and handed to exactly one request, or to none.
//  - One exchange at a time: a request is sent only once the one before has
//    its answer or has timed out, so the answer to come is the sent one's.
//  - A time-out ends the exchange: the native layer repeats it only on a
//    retry. The request that timed out (the parked one) keeps waiting but
//    gives up its turn, and the next request is sent.
//  - The parked request takes an answer only while no later request is in
//    flight: a late answer then can be nobody else's. While a later one is
//    in flight its answers are that one's.
//  - Only the last request that timed out stays parked (a retry repeats the
//    last failed exchange): an earlier parked one ends with `TimedOut`.
//  - An answer while nothing is sent and nothing parked is dropped.
struct Queue {
    eng::GameObject signals;  // private receiver for turn and answer notices; runs the router
    Ticket nextTicket = 0;
    std::deque<Ticket> waiting;    // asked for, not sent yet
    std::optional<Ticket> sent;    // holds the turn: sent, not answered, not timed out
    std::optional<Ticket> parked;  // timed out, still waiting
    std::map<Ticket, std::deque<eng::Message>> answers;  // handed over, not read yet
    std::set<Ticket> dropped;                            // parked ones a later time-out ended
    int open = 0;                                        // asked for and not finished
};

eng::Task<> route();

Queue& queue() {
    Queue& q = eng::worldState<Queue>();
    if (!q.signals.alive()) {
        q.signals = eng::GetGameWorld().createGameObject();
        q.signals.setTag("RequestQueue");
        q.signals.addCoroutine(route());
    }
    return q;
}

eng::Message notice(const char* name, Ticket ticket) {
    return eng::Message(eng::MsgType::GameObjectEvent)
        .set("eventMessage", name)
        .set("ticket", double(ticket));
}

/// The request an answer arriving now belongs to.
std::optional<Ticket> addressee(const Queue& q) {
    return q.sent ? q.sent : q.parked;
}

/// Hands an answer to its request. Runs as the router's test of each answer,
/// so the router never stops waiting: an answer sent while another is being
/// handed over (by the next request's action) is routed too.
bool handOver(const eng::Message& m) {
    Queue& q = eng::worldState<Queue>();
    const std::optional<Ticket> to = addressee(q);
    if (!to) return false;  // nobody's: dropped
    q.answers[*to].push_back(m);
    q.signals.receiver().Send(notice("REQUEST_WAKE", *to));
    return false;
}

eng::Task<> route() {
    auto take = [](const eng::Message& m) { return handOver(m); };
    eng::WaitRequest req;
    req.add(game::receiver(), eng::MsgType::RequestSuccess, take);
    req.add(game::receiver(), eng::MsgType::RequestError, take);
    (void)co_await eng::waitFor(req);  // never matches
}

/// Gives the turn to the next request waiting, if the turn is free.
void nextTurn() {
    Queue& q = queue();
    if (q.sent || q.waiting.empty()) return;
    q.sent = q.waiting.front();
    q.waiting.pop_front();
    q.signals.receiver().Send(notice("REQUEST_TURN", *q.sent));
}

/// A request leaves the queue's view: its turn, if it held it, goes on.
void leave(Ticket t) {
    Queue& q = queue();
    q.answers.erase(t);
    q.dropped.erase(t);
    if (q.parked == t) q.parked.reset();
    if (q.sent == t) {
        q.sent.reset();
        nextTurn();
    }
}

struct Slot {
    bool done = false;
    Result result;
};

bool isNotice(const eng::Message& m, const char* name, Ticket t) {
    return m.textView("eventMessage") == name && m.number("ticket") == double(t);
}

// Free-standing, so the answer is taken even when the caller is gone; only
// the engine's world reset ends it early, and that resets the queue too.
eng::Task<Result> run(std::function<void()> action, Ticket ticket, Hooks hooks) {
    const eng::MessageReceiver signals = queue().signals.receiver();
    if (queue().sent != ticket) {
        auto myTurn = [ticket](const eng::Message& m) {
            return isNotice(m, "REQUEST_TURN", ticket);
        };
        co_await eng::waitFor(signals, eng::MsgType::GameObjectEvent, myTurn);
    }
    eng::WaitRequest req;
    auto woken = [ticket](const eng::Message& m) { return isNotice(m, "REQUEST_WAKE", ticket); };
    req.add(signals, eng::MsgType::GameObjectEvent, woken);
    if (hooks.success != eng::MsgType::RequestSuccess) {
        // An answer of its own type (a friend acceptance): this request's
        // while it may take answers at all.
        auto addressed = [ticket](const eng::Message&) {
            return addressee(eng::worldState<Queue>()) == ticket;
        };
        req.add(game::receiver(), hooks.success, addressed);
    }
    for (auto& c : hooks.cancelledBy) req.clauses.push_back(std::move(c));
    if (action) action();
    while (true) {
        Queue& q = queue();
        if (q.dropped.contains(ticket))
            co_return Result{Outcome::TimedOut, game::MsgRequestError_TIMEOUT_ERROR, {}};
        auto it = q.answers.find(ticket);
        if (it == q.answers.end() || it->second.empty()) {
            const eng::Message m = co_await eng::waitFor(req);
            if (m.type == hooks.success) co_return Result{Outcome::Success, -1, {}};
            if (m.type == eng::MsgType::GameObjectEvent && woken(m)) continue;
            co_return Result{Outcome::Cancelled, -1, {}};
        }
        const eng::Message a = std::move(it->second.front());
        it->second.pop_front();
        if (a.type == eng::MsgType::RequestSuccess) {
            if (hooks.success == eng::MsgType::RequestSuccess)
                co_return Result{Outcome::Success, -1, {}};
            continue;  // not this request's kind of success
        }
        const int type = a.integer("type", -1);
        if (type == game::MsgRequestError_TIMEOUT_ERROR) {
            if (hooks.onTimeout) hooks.onTimeout();
            if (hooks.timeoutEnds) co_return Result{Outcome::TimedOut, type, {}};
            // Parked: the exchange is over until a retry; the next request goes.
            Queue& now = queue();
            if (now.parked && *now.parked != ticket) {
                now.dropped.insert(*now.parked);
                now.signals.receiver().Send(notice("REQUEST_WAKE", *now.parked));
            }
            now.parked = ticket;
            if (now.sent == ticket) {
                now.sent.reset();
                nextTurn();
            }
            continue;
        }
        const Outcome o =
            type == game::MsgRequestError_API_ERROR ? Outcome::ApiError : Outcome::OtherError;
        co_return Result{o, type, a.text("reason")};
    }
}

eng::Task<> serve(std::shared_ptr<Slot> slot, std::function<void()> action, Ticket ticket,
                  Hooks hooks) {
    slot->result = co_await run(std::move(action), ticket, std::move(hooks));
    slot->done = true;
    Queue& q = queue();
    --q.open;
    // The next request's turn first: a caller resumed by its answer may ask
    // for another one at once, which then queues behind those waiting.
    leave(ticket);
    q.signals.receiver().Send(notice("REQUEST_DONE", ticket));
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
    const Ticket ticket = q.nextTicket++;
    ++q.open;
    q.waiting.push_back(ticket);
    nextTurn();
    auto slot = std::make_shared<Slot>();
    eng::RunIndyCoroutine(serve(slot, std::move(action), ticket, std::move(hooks)));
    if (!slot->done) {
        auto mine = [ticket](const eng::Message& m) { return isNotice(m, "REQUEST_DONE", ticket); };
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
    return eng::worldState<Queue>().open;
}

}  // namespace Requests
