// The item list's cost in the arsenal's size, as a player has the arsenal:
// its options (the fuse effect, the last item remembered, padded up to the
// capacity), a sort, a refresh that trims the empty places past the
// capacity, and a scroll from the bottom to the top at a fixed distance per
// frame, the tiles built and unbuilt near the window as it goes. The world's reset
// and the arsenal's fill are not list work and are not timed.
//
// All of it is timed, but two parts are counted apart. The opening (the
// show, the refreshes, the trimming) waits out the drop-in's and the
// refreshes' pauses: 140 to 190 frames at every size, so "open_ms" weighs
// on a short list. The scroll is the work that grows with the list:
// "per_item" is its time per item the window passed over (the distance
// scrolled, in rows of four), which should be the same at every size but
// a short one: the builder keeps built a screen above and below the window
// (15 rows), so on a list not much longer than that most tiles are built
// before the scroll starts and the scroll builds fewer. The
// scroll starts at the remembered item, whose row the show clamps to the
// list's end, so it does not pass the same share of every list: counting
// by the distance keeps the sizes comparable ("passed" is that distance in
// items, per run). "whole_per_item" is the time of everything per item in
// the arsenal.
//
// All three are CPU time, on the clock the library times the whole run by
// (this thread's): on a loaded machine the wall clock also counts the waits
// for a core, and a part timed by it would read dearer than the whole.
// bench/item_list_one_clock.sh checks that the parts never add up to more
// than the whole with a busy loop on the same core.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/item_list_bench

#include <benchmark/benchmark.h>
#include <time.h>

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

/// This thread's CPU time, in seconds.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_ItemList(benchmark::State& state) {
    const auto n = state.range(0);
    // Pixels scrolled each frame: 600 px a second at 60 frames, a calm scroll.
    constexpr double kPerFrame = 10;
    InventoryList::Options arsenal;
    arsenal.showFuseEffect = true;
    arsenal.showLastItem = true;
    double opening = 0, scrolling = 0, scrolled = 0;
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

        double begin = cpuNow();
        play(InventoryList::show("ALL", "", "ALL", arsenal));
        play(InventoryList::refresh("ALL", "", "STR"));
        opening += cpuNow() - begin;

        state.PauseTiming();
        for (auto id = n - n / 10 + 1; id <= n; ++id) game.set("item-remove", std::to_string(id));
        game.hud.maxInvSize = int(n - n / 10);
        state.ResumeTiming();

        begin = cpuNow();
        play(InventoryList::refresh("ALL", "", "STR"));
        opening += cpuNow() - begin;
        begin = cpuNow();
        const eng::SwipeObject swipe = InventoryList::swiper();
        scrolled -= swipe.scrollOffset();
        for (double offset = swipe.scrollOffset(); offset < 0; offset += kPerFrame) {
            swipe.setScrollOffset(offset);
            engine.frame();
        }
        scrolling += cpuNow() - begin;
        benchmark::DoNotOptimize(InventoryList::builtCount());
    }
    if (InventoryList::entries().size() != std::size_t(n - n / 10))
        state.SkipWithError("the list was not trimmed to the capacity");
    state.SetItemsProcessed(state.iterations() * n);
    const double runs = double(state.iterations());
    state.counters["whole_per_item"] = benchmark::Counter(
        runs * double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The items passed: four to a row of 150 px.
    const double passed = scrolled / 150 * 4;
    state.counters["per_item"] = passed > 0 ? scrolling / passed : 0;
    state.counters["passed"] = passed / runs;
    state.counters["open_ms"] = opening * 1e3 / runs;
    standin::Engine::reset();
}
BENCHMARK(BM_ItemList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
