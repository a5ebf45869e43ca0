// The tavern's long lists: an inbox of N mails and a friends list of N
// friends, each built with every row at once (the rows hang under each
// other's feet, so the scene is about N deep), then scrolled from top to
// bottom at a fixed distance per frame. It should grow linearly: ten times
// the rows, about ten times the cost.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/tavern_lists_bench

#include <benchmark/benchmark.h>

#include <string>

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"
#include "tavern/FriendsMenu.h"
#include "tavern/MailMenu.h"

namespace {

/// The swipe object under the list's root.
eng::SwipeObject swiperOf(const char* rootTag) {
    eng::GameObject root = eng::GetGameWorld().getObjectByTag(rootTag);
    std::vector<eng::GameObject> open = {root};
    while (!open.empty()) {
        eng::GameObject o = open.back();
        open.pop_back();
        if (o.kind() == "SwipeObject") return o.CastToSwipeObject();
        for (eng::GameObject c : o.children()) open.push_back(c);
    }
    return {};
}

template <eng::Task<> (*Show)()>
void scrollList(benchmark::State& state, const char* key, const char* rootTag) {
    const auto n = state.range(0);
    constexpr double kPerFrame = 40;  // pixels scrolled each frame
    for (auto _ : state) {
        standin::Engine::reset();
        standin::Engine& engine = standin::Engine::get();
        standin::gameState().set(key, std::to_string(n));
        eng::RunIndyCoroutine(Show());
        engine.settle(10);
        const eng::SwipeObject swipe = swiperOf(rootTag);
        if (!swipe.alive()) {
            state.SkipWithError("list not shown");
            return;
        }
        const double end = -(swipe.scrollSize() - swipe.windowSize());
        for (double offset = 0; offset > end; offset -= kPerFrame) {
            swipe.setScrollOffset(offset);
            engine.frame();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    standin::Engine::reset();
}

void BM_MailInbox(benchmark::State& state) {
    scrollList<MailMenu::show>(state, "mail", "Mail");
}
void BM_FriendsList(benchmark::State& state) {
    scrollList<FriendsMenu::show>(state, "friends", "Friends");
}

}  // namespace

BENCHMARK(BM_MailInbox)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FriendsList)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
