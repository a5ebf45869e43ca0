// The item list's cost in the arsenal's size: a list populated and then
// scrolled from top to bottom at a fixed distance per frame, its tiles built
// and unbuilt near the window as it goes. It should grow linearly: ten
// times the items, about ten times the cost.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/item_list_bench

#include <benchmark/benchmark.h>

#include <string>

#include "armory/InventoryList.h"
#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

namespace {

void BM_ItemList(benchmark::State& state) {
    const auto n = state.range(0);
    constexpr double kPerFrame = 40;  // pixels scrolled each frame
    for (auto _ : state) {
        standin::Engine::reset();
        standin::Engine& engine = standin::Engine::get();
        standin::gameState().set("arsenal", std::to_string(n));
        eng::RunIndyCoroutine(InventoryList::show("ALL", "", "ALL"));
        engine.settle(10);
        const eng::SwipeObject swipe = InventoryList::swiper();
        const double end = -(swipe.scrollSize() - swipe.windowSize());
        for (double offset = 0; offset > end; offset -= kPerFrame) {
            swipe.setScrollOffset(offset);
            engine.frame();
        }
        benchmark::DoNotOptimize(InventoryList::builtCount());
    }
    if (InventoryList::entries().size() != std::size_t(n)) state.SkipWithError("list not shown");
    state.SetItemsProcessed(state.iterations() * n);
    standin::Engine::reset();
}
BENCHMARK(BM_ItemList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
