// Costs of the task and message model: one wait and resume through a
// message (plain, with a predicate, inside a helper task), the same while
// many other tasks wait elsewhere, and a queued message. Each round trip
// also reports `allocs_per_trip`: heap allocations per iteration, counted
// by the global allocator below.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/tasks_bench
//   scripts/bench.sh --benchmark_filter=RoundTrip   # with the Lua reference beside it

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "native/Game.h"
#include "native/Message.h"
#include "native/Scene.h"
#include "native/standin/scene/Engine.h"

namespace {
std::size_t gAllocations = 0;
}  // namespace

// Every heap allocation of the program goes through here and is counted.
// GCC takes the malloc and free inside these replacements for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using eng::Message;
using eng::MessageReceiver;
using eng::MsgType;
using eng::Task;

Task<> echo(MessageReceiver r, std::int64_t* resumes) {
    while (true) {
        co_await eng::waitFor(r, MsgType::GameObjectEvent);
        ++*resumes;
    }
}

// As the Lua reference's task: a predicate that reads a number field.
Task<> echoWhere(MessageReceiver r, std::int64_t* resumes) {
    while (true) {
        co_await eng::waitFor(r, MsgType::GameObjectEvent,
                              [](const Message& m) { return m.number("v") >= 0; });
        ++*resumes;
    }
}

// A text clause with a value longer than a short string, as the controller
// waits for "MenuTransitionStart" or a mission's "MISSION_RESULT_VERIFIED".
Task<> echoWhereText(MessageReceiver r, std::int64_t* resumes) {
    while (true) {
        co_await eng::waitFor(r, MsgType::GameObjectEvent,
                              eng::whereText("eventMessage", "MISSION_RESULT_VERIFIED"));
        ++*resumes;
    }
}

// A wait of two clauses: the message, or another receiver's (never sent).
Task<> echoTwoClauses(MessageReceiver r, std::int64_t* resumes) {
    const MessageReceiver other(standin::Engine::get().newReceiver());
    while (true) {
        eng::WaitRequest either{
            {r, MsgType::GameObjectEvent, eng::whereText("eventMessage", "COMBAT_ROUND_ENDED")},
            {other, MsgType::ActionCompleted, {}},
        };
        co_await eng::waitFor(std::move(either));
        ++*resumes;
    }
}

// The wait inside a helper task, as `co_await ActionHelper::waitForAction(a)`.
[[nodiscard]] Task<> waitOnce(MessageReceiver r) {
    co_await eng::waitFor(r, MsgType::GameObjectEvent);
}
Task<> echoNested(MessageReceiver r, std::int64_t* resumes) {
    while (true) {
        co_await waitOnce(r);
        ++*resumes;
    }
}

Task<> idle(MessageReceiver r) {
    while (true) co_await eng::waitFor(r, MsgType::GameObjectEvent);
}

MessageReceiver newReceiver() {
    return MessageReceiver(standin::Engine::get().newReceiver());
}

/// Sends `m` to one task that waits again each time, while `others` tasks
/// wait, each on a receiver of its own.
template <class Echo>
void measureRoundTrips(benchmark::State& state, std::int64_t others, Echo echoTask,
                       const Message& m) {
    standin::Engine::reset();
    for (std::int64_t i = 0; i < others; ++i) eng::RunIndyCoroutine(idle(newReceiver()));
    std::int64_t resumes = 0;
    const MessageReceiver r = newReceiver();
    eng::RunIndyCoroutine(echoTask(r, &resumes));
    r.Send(m);  // one turn first, so a frame kept for reuse is there
    resumes = 0;
    const std::size_t before = gAllocations;
    for (auto _ : state) r.Send(m);
    const std::size_t allocations = gAllocations - before;
    if (resumes != state.iterations()) state.SkipWithError("a message was lost");
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_trip"] =
        benchmark::Counter(double(allocations) / double(std::max<std::int64_t>(1, resumes)));
    standin::Engine::reset();
}

/// One task waits, a message resumes it, it waits again: one round trip per iteration.
void BM_TaskRoundTrip(benchmark::State& state) {
    measureRoundTrips(state, 0, echo, Message(MsgType::GameObjectEvent));
}
BENCHMARK(BM_TaskRoundTrip);

/// The same with a predicate on a number field, as the Lua reference waits.
void BM_TaskRoundTripPredicate(benchmark::State& state) {
    measureRoundTrips(state, 0, echoWhere, Message(MsgType::GameObjectEvent).set("v", 1));
}
BENCHMARK(BM_TaskRoundTripPredicate);

/// A text clause whose value is longer than a short string: no heap either.
void BM_TaskRoundTripWhereText(benchmark::State& state) {
    measureRoundTrips(
        state, 0, echoWhereText,
        Message(MsgType::GameObjectEvent).set("eventMessage", "MISSION_RESULT_VERIFIED"));
}
BENCHMARK(BM_TaskRoundTripWhereText);

/// A wait of two clauses, the first of them matching.
void BM_TaskRoundTripTwoClauses(benchmark::State& state) {
    measureRoundTrips(state, 0, echoTwoClauses,
                      Message(MsgType::GameObjectEvent).set("eventMessage", "COMBAT_ROUND_ENDED"));
}
BENCHMARK(BM_TaskRoundTripTwoClauses);

/// The wait inside a helper task that the waiting task awaits: a frame per turn.
void BM_TaskRoundTripNested(benchmark::State& state) {
    measureRoundTrips(state, 0, echoNested, Message(MsgType::GameObjectEvent));
}
BENCHMARK(BM_TaskRoundTripNested);

/// The same round trip while `range(0)` other tasks wait elsewhere: the
/// message must cost the same whatever their number.
void BM_IdleWaiters(benchmark::State& state) {
    measureRoundTrips(state, state.range(0), echo, Message(MsgType::GameObjectEvent));
}
BENCHMARK(BM_IdleWaiters)->Arg(10)->Arg(1'000)->Arg(100'000);

/// A message queued and delivered in the next drain, then waited for again.
void BM_QueueRoundTrip(benchmark::State& state) {
    standin::Engine::reset();
    std::int64_t resumes = 0;
    const MessageReceiver r = newReceiver();
    eng::RunIndyCoroutine(echo(r, &resumes));
    for (auto _ : state) {
        r.Queue(Message(MsgType::GameObjectEvent));
        standin::Engine::get().drain();
    }
    if (resumes != state.iterations()) state.SkipWithError("a message was lost");
    state.SetItemsProcessed(state.iterations());
    standin::Engine::reset();
}
BENCHMARK(BM_QueueRoundTrip);

}  // namespace
