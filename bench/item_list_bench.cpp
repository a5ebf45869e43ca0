// The item list's cost in the arsenal's size, as a player has the arsenal:
// its options (the fuse effect, the last item remembered, padded up to the
// capacity), a sort, a refresh that trims the empty places past the
// capacity, and a scroll from the bottom to the top at a fixed distance per
// frame, the tiles built and unbuilt near the window as it goes. The world's reset
// and the arsenal's fill are not list work and are not timed. It should
// grow linearly: the cost per item the same at every size.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/item_list_bench

#include <benchmark/benchmark.h>

#include <string>

#include "armory/InventoryList.h"
#include "native/GameArmory.h"
#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace {

eng::Task<> flagged(eng::Task<> step, bool* done) {
    co_await std::move(step);
    *done = true;
}

/// Runs a step of the list to its end, frame by frame: only as long as
/// the list's own waits last, not until every tile's animation rests.
void play(eng::Task<> step) {
    bool done = false;
    eng::RunIndyCoroutine(flagged(std::move(step), &done));
    for (int i = 0; !done && i < 6000; ++i) standin::Engine::get().frame();
}

void BM_ItemList(benchmark::State& state) {
    const auto n = state.range(0);
    // Pixels scrolled each frame: 600 px a second at 60 frames, a calm scroll.
    constexpr double kPerFrame = 10;
    InventoryList::Options arsenal;
    arsenal.showFuseEffect = true;
    arsenal.showLastItem = true;
    for (auto _ : state) {
        state.PauseTiming();
        standin::Engine::reset();
        standin::Engine& engine = standin::Engine::get();
        standin::GameState& game = standin::gameState();
        game.set("arsenal", std::to_string(n));
        game.set("first-fuse-seen", "on");
        // Remembered: the last item the refresh keeps, so the arsenal opens
        // at the bottom and the player scrolls up through it all. The last
        // tenth of the items are sold meanwhile: the refresh trims their
        // places past the capacity.
        game.set("last-item", std::to_string(n - n / 10));
        state.ResumeTiming();

        play(InventoryList::show("ALL", "", "ALL", arsenal));
        play(InventoryList::refresh("ALL", "", "STR"));

        state.PauseTiming();
        for (auto id = n - n / 10 + 1; id <= n; ++id) game.set("item-remove", std::to_string(id));
        game.hud.maxInvSize = int(n - n / 10);
        state.ResumeTiming();

        play(InventoryList::refresh("ALL", "", "STR"));
        const eng::SwipeObject swipe = InventoryList::swiper();
        for (double offset = swipe.scrollOffset(); offset < 0; offset += kPerFrame) {
            swipe.setScrollOffset(offset);
            engine.frame();
        }
        benchmark::DoNotOptimize(InventoryList::builtCount());
    }
    if (InventoryList::entries().size() != std::size_t(n - n / 10))
        state.SkipWithError("the list was not trimmed to the capacity");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_item"] =
        benchmark::Counter(double(state.iterations()) * double(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    standin::Engine::reset();
}
BENCHMARK(BM_ItemList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
