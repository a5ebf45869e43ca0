// Costs of the stand-in scene: building and tearing down a screen's worth
// of objects, and hit-testing a touch among many areas.
//
//   cmake --preset release && cmake --build --preset release
//   ./build/release/scene_bench

#include <benchmark/benchmark.h>

#include <string>

#include "native/Scene.h"
#include "native/standin/scene/Engine.h"

namespace {

using eng::GameObject;
using eng::TouchEvent;

/// 10,000 objects, each with a sprite, a text and a touch area, under 100
/// roots; then the roots are destroyed. One iteration does both.
void BM_CreateAndDestroy10000ObjectsWithDrawables(benchmark::State& state) {
    standin::Engine::reset();
    const eng::World world = eng::GetGameWorld();
    for (auto _ : state) {
        std::vector<GameObject> roots;
        for (int r = 0; r < 100; ++r) {
            GameObject root = world.createGameObject();
            root.setTag("root");
            roots.push_back(root);
            for (int i = 0; i < 99; ++i) {
                GameObject o = world.createGameObject();
                o.setParent(root);
                o.setPos(i, r);
                o.addSprite("gfx/icon_" + std::to_string(i % 10)).SetLayerByName("Popups");
                o.addTextRaster("font_text", "label").SetPriority(1);
                o.addTouch(10, 10, 1);
            }
        }
        for (GameObject root : roots) world.destroyGameObject(root);
        benchmark::DoNotOptimize(world.objectCount());
    }
    if (world.objectCount() != 0) state.SkipWithError("objects left behind");
    state.SetItemsProcessed(state.iterations() * 10'000);
    standin::Engine::reset();
}
BENCHMARK(BM_CreateAndDestroy10000ObjectsWithDrawables)->Unit(benchmark::kMillisecond);

/// A touch down (and its cancel) among 1,000 areas on several layers, each
/// on a child of a scaled, moved parent; the point lies only under the
/// area that comes last in the hit order, so the walk passes all of them.
void BM_TouchDownAmong1000Areas(benchmark::State& state) {
    standin::Engine::reset();
    const eng::World world = eng::GetGameWorld();
    const char* layers[] = {"GameHud", "Popups", "SubPopups", "TopHud"};
    GameObject parent = world.createGameObject();
    parent.setPos(10, 10);
    parent.setScale(1);
    for (int i = 0; i < 999; ++i) {
        GameObject o = world.createGameObject();
        o.setParent(parent);
        o.setPos(100 + (i % 40) * 20, 100 + (i / 40) * 20);
        eng::TouchArea t = o.addTouch(18, 18, i % 7);
        t.setLayer(layers[i % 4]);
    }
    GameObject target = world.createGameObject();
    target.setPos(5, 5);
    eng::TouchArea back = target.addTouch(10, 10, 100);
    back.setLayer("Background");
    GameObject owner = world.createGameObject();
    owner.addCoroutine([](GameObject o) -> eng::Task<> {
        while (true) co_await eng::waitFor(o.receiver(), eng::MsgType::GameObjectTouchEvent);
    }(target));
    auto& e = standin::Engine::get();
    if (e.hitTest(5, 5) != back.id()) state.SkipWithError("wrong area");
    for (auto _ : state) {
        e.applyTouch(TouchEvent::Down, 5, 5);
        e.applyTouch(TouchEvent::Cancel, 5, 5);
    }
    state.SetItemsProcessed(state.iterations());
    standin::Engine::reset();
}
BENCHMARK(BM_TouchDownAmong1000Areas)->Unit(benchmark::kMicrosecond);

/// A touch down (and its cancel) among `range(0)` rows chained as the friends
/// list and the inbox hang them: each row under the foot of the one before,
/// so the scene is as deep as the list is long. The point lies only under an
/// area behind them all, so the walk passes every row; each row's world place
/// comes from its cached transform, not a walk to the root.
void BM_TouchDownChained(benchmark::State& state) {
    standin::Engine::reset();
    const eng::World world = eng::GetGameWorld();
    GameObject list = world.createGameObject();
    list.setPos(320, 200);
    GameObject above = list;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        GameObject row = world.createGameObject();
        row.setParent(above);
        row.setPos(0, 1);  // the foot of the row before
        row.addTouch(500, 0.5, 1).setLayer("Popups");
        above = row;
    }
    GameObject back = world.createGameObject();
    back.setPos(5, 5);
    eng::TouchArea area = back.addTouch(10, 10, 100);
    area.setLayer("Background");
    auto& e = standin::Engine::get();
    if (e.hitTest(5, 5) != area.id()) state.SkipWithError("wrong area");
    for (auto _ : state) {
        e.applyTouch(TouchEvent::Down, 5, 5);
        e.applyTouch(TouchEvent::Cancel, 5, 5);
    }
    state.SetItemsProcessed(state.iterations());
    standin::Engine::reset();
}
BENCHMARK(BM_TouchDownChained)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

/// Finding an object by tag among 10,000 tagged ones (100 share each tag).
void BM_GetObjectByTagAmong10000Objects(benchmark::State& state) {
    standin::Engine::reset();
    const eng::World world = eng::GetGameWorld();
    for (int i = 0; i < 10'000; ++i) {
        world.createGameObject().setTag("tag_" + std::to_string(i % 100));
    }
    for (auto _ : state) benchmark::DoNotOptimize(world.getObjectByTag("tag_42").id());
    state.SetItemsProcessed(state.iterations());
    standin::Engine::reset();
}
BENCHMARK(BM_GetObjectByTagAmong10000Objects);

}  // namespace
