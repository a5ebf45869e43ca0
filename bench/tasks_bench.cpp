// Costs of the task and message model: one wait and resume through a
// message, and the same while many other tasks wait elsewhere.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/tasks_bench

#include <benchmark/benchmark.h>

#include "native/Game.h"
#include "native/Message.h"
#include "native/Scene.h"
#include "native/standin/Engine.h"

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

Task<> idle(MessageReceiver r) {
    while (true) co_await eng::waitFor(r, MsgType::GameObjectEvent);
}

MessageReceiver newReceiver() {
    return MessageReceiver(standin::Engine::get().newReceiver());
}

/// Sends to one task that waits again each time, while `others` tasks wait,
/// each on a receiver of its own.
void measureRoundTrips(benchmark::State& state, std::int64_t others) {
    standin::Engine::reset();
    for (std::int64_t i = 0; i < others; ++i) eng::RunIndyCoroutine(idle(newReceiver()));
    std::int64_t resumes = 0;
    const MessageReceiver r = newReceiver();
    eng::RunIndyCoroutine(echo(r, &resumes));
    const Message m(MsgType::GameObjectEvent);
    for (auto _ : state) r.Send(m);
    if (resumes != state.iterations()) state.SkipWithError("a message was lost");
    state.SetItemsProcessed(state.iterations());
    standin::Engine::reset();
}

/// One task waits, a message resumes it, it waits again: one round trip per iteration.
void BM_TaskRoundTrip(benchmark::State& state) {
    measureRoundTrips(state, 0);
}
BENCHMARK(BM_TaskRoundTrip);

/// The same round trip while `range(0)` other tasks wait elsewhere: the
/// message must cost the same whatever their number.
void BM_IdleWaiters(benchmark::State& state) {
    measureRoundTrips(state, state.range(0));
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
