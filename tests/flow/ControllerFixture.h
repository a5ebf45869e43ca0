#pragma once
// A started controller on a fresh stand-in, driven as the native layer
// drives it: menu commands, messages, touches and the clock.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "flow/controller/TransitionManager.h"
#include "native/GameFlow.h"

class ControllerTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        state().tutorialStep = "TUT_END";
        TransitionManager::start();
        settle();
        TransitionManager::takeTrace();
        takeCalls();
    }

    /// A command from the native layer, delivered at once.
    void menu(const std::string& word, const std::string& param = {}, bool queueable = true) {
        engine().post(game::receiver().id(), eng::Message(eng::MsgType::Menu)
                                                 .set("command_", word)
                                                 .set("param_", param)
                                                 .set("queueable_", queueable));
        engine().drain();
    }
    void post(eng::Message m) {
        engine().post(game::receiver().id(), std::move(m));
        engine().drain();
    }
    /// A command, then everything it starts, to the end.
    void go(const std::string& word, const std::string& param = {}) {
        menu(word, param);
        settle();
    }
    /// To a menu from the start, with the trace and calls cleared.
    void at(const std::string& target) {
        go("GOTOMENU", target);
        ASSERT_EQ(TransitionManager::currentMenu(), target);
        TransitionManager::takeTrace();
        takeCalls();
    }
    void back() { go("TRANSITION", "previous_menu"); }

    std::vector<std::string> trace() { return TransitionManager::takeTrace(); }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    static int count(const std::vector<std::string>& v, const std::string& s) {
        return int(std::count(v.begin(), v.end(), s));
    }
    /// Position of `s` in `v`, or -1.
    static int pos(const std::vector<std::string>& v, const std::string& s) {
        auto it = std::find(v.begin(), v.end(), s);
        return it == v.end() ? -1 : int(it - v.begin());
    }
    int objectsTagged(const std::string& tag) {
        int n = 0;
        for (auto& [id, node] : engine().nodes) n += node->tag == tag;
        return n;
    }
    bool exists(const std::string& tag) { return world().getObjectByTag(tag).alive(); }
    /// The living objects tagged `tag`, oldest first (ids grow with each one made).
    std::vector<eng::GameObject> all(const std::string& tag) {
        std::map<std::uint64_t, eng::GameObject> byAge;
        for (auto& [id, node] : engine().nodes) {
            if (node->tag == tag) byAge[id] = eng::GameObject(id);
        }
        std::vector<eng::GameObject> out;
        for (auto& [id, o] : byAge) out.push_back(o);
        return out;
    }
    /// Taps the centre of the object's first touch area.
    void tapObject(eng::GameObject o) {
        auto areas = o.touches();
        ASSERT_FALSE(areas.empty());
        tapAt(areas.front().centreX(), areas.front().centreY());
    }
    std::vector<std::string> callsNamed(const std::string& name) {
        std::vector<std::string> out;
        for (auto& c : state().calls) {
            if (c.name == name) out.push_back(c.str());
        }
        return out;
    }
};
