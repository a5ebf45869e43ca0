#pragma once
// Shared fixture: a fresh stand-in world per test, and helpers to drive it
// the way the engine would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/Game.h"
#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"

/// Counts live instances, to prove coroutine frames and captures are freed.
struct counted {
    static int& active_count() {
        static int n = 0;
        return n;
    }
    counted() { ++active_count(); }
    counted(const counted&) { ++active_count(); }
    counted(counted&&) noexcept { ++active_count(); }
    ~counted() { --active_count(); }
};

class StandinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::Engine::reset();
        counted::active_count() = 0;
    }
    void TearDown() override { standin::Engine::reset(); }

    standin::Engine& engine() { return standin::Engine::get(); }
    standin::GameState& state() { return standin::gameState(); }
    eng::World world() { return eng::GetGameWorld(); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine().frame();
    }
    void advance(double seconds) { engine().advance(seconds); }
    double settle(double max = 120) { return engine().settle(max); }

    /// A touch down and up at a point, applied at once.
    void tapAt(double x, double y) {
        engine().applyTouch(eng::TouchEvent::Down, x, y);
        engine().drain();
        engine().applyTouch(eng::TouchEvent::Up, x, y);
        engine().drain();
    }
    /// Taps the centre of the first touch area of the living object tagged `tag`.
    bool tap(const std::string& tag) {
        eng::GameObject o = world().getObjectByTag(tag);
        auto areas = o.touches();
        if (areas.empty()) return false;
        tapAt(areas.front().centreX(), areas.front().centreY());
        return true;
    }
    /// Closes a won item's full-screen reveal the way a player does: after
    /// its banner, a tap that slides its panel up, then a tap that closes
    /// it, and the closing fade. False when no reveal is there to tap.
    bool dismissItemReveal() {
        advance(1);
        if (!tap("ITEM_REVEAL_DISMISS")) return false;
        advance(1);
        if (!tap("ITEM_REVEAL_DISMISS")) return false;
        advance(2);
        return !world().getObjectByTag("ITEM_REVEAL_DISMISS").alive();
    }

    /// Names of the actions recorded since the last call.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> out;
        for (auto& c : state().calls) out.push_back(c.str());
        state().calls.clear();
        return out;
    }
    bool called(const std::string& line) const {
        for (auto& c : standin::gameState().calls) {
            if (c.str() == line) return true;
        }
        return false;
    }
    /// Whether a living text drawable shows `text`.
    bool showsText(const std::string& text) const {
        for (auto& [id, d] : standin::Engine::get().drawables) {
            if (d->kind == eng::DrawableKind::Text && standin::stripMarkup(d->text) == text)
                return true;
        }
        return false;
    }
};
