// The item list's cost in the arsenal's size, as a player has the arsenal:
// its options (the fuse effect, the last item remembered, padded up to the
// capacity), a sort, a refresh that trims the empty places past the
// capacity, and a scroll from top to bottom at a fixed distance per frame,
// the tiles built and unbuilt near the window as it goes. The world's reset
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

void BM_ItemList(benchmark::State& state) {
    const auto n = state.range(0);
    constexpr double kPerFrame = 40;  // pixels scrolled each frame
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
        // Remembered: an item halfway down. The last tenth of the places
        // are sold back: the refresh trims them.
        game.set("last-item", std::to_string(n / 2));
        state.ResumeTiming();

        eng::RunIndyCoroutine(InventoryList::show("ALL", "", "ALL", arsenal));
        engine.settle(10);
        eng::RunIndyCoroutine(InventoryList::refresh("ALL", "", "STR"));
        engine.settle(10);

        state.PauseTiming();
        for (auto id = n - n / 10 + 1; id <= n; ++id) game.set("item-remove", std::to_string(id));
        game.hud.maxInvSize = int(n - n / 10);
        state.ResumeTiming();

        eng::RunIndyCoroutine(InventoryList::refresh("ALL", "", "STR"));
        engine.settle(10);
        const eng::SwipeObject swipe = InventoryList::swiper();
        const double end = -(swipe.scrollSize() - swipe.windowSize());
        for (double offset = 0; offset > end; offset -= kPerFrame) {
            swipe.setScrollOffset(offset);
            engine.frame();
        }
        benchmark::DoNotOptimize(InventoryList::builtCount());
    }
    if (InventoryList::entries().size() != std::size_t(n - n / 10))
        state.SkipWithError("the list was not trimmed to the capacity");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_item"] = benchmark::Counter(
        double(state.iterations()) * double(n),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    standin::Engine::reset();
}
BENCHMARK(BM_ItemList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
