#include "Monkey.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Modules.h"
#include "combat/CombatMenu.h"
#include "flow/controller/BackKey.h"
#include "flow/controller/TransitionManager.h"
#include "native/GameTower.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"
#include "native/standin/scene/Visible.h"
#include "ui/PopupHelper.h"

namespace runner {

namespace {

using standin::Engine;

// Several times what a long walk rightly leaves (under 300 of each after
// 20,000 steps: the floor map, the HUD, and the popups a player cannot
// reach under a notice that stops play), yet below what one leaked object
// or task per command or per tap adds over the 5000 steps CTest plays.
constexpr std::size_t kMaxObjects = 1000;
constexpr std::size_t kMaxTasks = 1000;
constexpr double kSettleSeconds = 30;
// The commands the monkey lets wait behind the one being handled.
constexpr std::size_t kMaxQueued = 6;
// The wind-down's steps, each half a second or less of the clock.
constexpr int kWindDownSteps = 400;

const std::vector<std::string> kMenus = {
    "Start",       "Intro",          "IntroStory",    "Terms",   "Empty",    "Menu",
    "News",        "Mail",           "Friends",       "Options", "Armory",   "Arsenal",
    "Character",   "CharacterTower", "CharacterPVP",  "Fuse",    "Market",   "BlackMarket",
    "TowerSelect", "FloorSelect",    "Tower",         "Combat",  "Treasure", "ReEnterMission",
    "Updates",     "FloorSelect_6",  "FloorSelect_1",
};

// Not "client_version_error": that notice has no way out (the app must be
// updated), so it would end every walk where it first came.
const std::vector<std::string> kPopups = {
    "mission_complete",
    "confirm_complete_mission",
    "mission_verified",
    "avatar_select",
    "avatar_select_2",
    "player_death",
    "start_to_player_death",
    "close_player_death",
    "close_challenge_player_death",
    "premium_popup",
    "corrupt_data",
    "exceed_arsenal_limit",
    "update_db_data",
    "found_altar",
    "not_enough_disk_space",
    "dlc_warning",
    "CHARACTER_PVP_SHEET",
    "CHARACTER_PVP_SHEET|",
    "CHARACTER_PVP_SHEET|12",
    "Some notice %s %n",
};

const std::vector<std::string> kWords = {
    "TRANSITION",
    "GOTOMENU",
    "PARAM",
    "RESET_PARAMS",
    "LOAD",
    "POPULATE",
    "INPUT",
    "POPUP",
    "TICKER",
    "DLC_DISKSPACE_ERROR",
    "FRIEND_COMBAT_RESULT",
    "DEBUG_POPUP",
    "UPDATE",
    "PLAYER",
    "BOTTOM_HUD",
    "TUTORIAL",
    "SYNC_TUTORIAL",
    "BLACK_MARKET_PACKAGE_REVEAL",
    "BLACK_MARKET_CHEST_REVEAL",
    "BLACK_MARKET_AVATAR_REVEAL",
    "FLOORMAP",
    "LORE_PIECE",
    "HEAL_SHRINE",
    "UNLOCK_AVATAR",
    "FOUND_ALTAR",
    "AVATAR_SKILL_BUTTON",
    "NOT_A_WORD",
};

// The combat feed's words, sent now and then by `fight`: most of them hold
// the queue while their numbers play, as on a phone.
const std::vector<std::string> kCombatWords = {
    "COMBAT",
    "REFRESH_BUFFS",
    "COMBATLOG",
    "DO_COMBAT_MOVE",
    "RUN_AWAY",
    "MONSTERHIT",
    "MONSTER_PVPHIT",
    "MONSTERHITLOG",
    "MONSTER_PVPHITLOG",
    "MONSTERHEAL",
    "MONSTER_PVPHEAL",
    "SPECIAL_PLAYER_SKILL",
    "SPECIAL_MONSTER_SKILL",
    "SPECIAL_MONSTER_PVP_SKILL",
    "PLAYERHIT",
    "PLAYERHITLOG",
    "PLAYERHEAL",
};

const std::vector<std::string> kFlags = {
    "new-day",      "dlc-due",     "data-update",   "login-bonus", "treasure-report",
    "news-updated", "in-tower",    "in-combat",     "in-pvp",      "friend-fight",
    "arsenal-over", "back-button", "network-ready",
};

class Monkey {
  public:
    explicit Monkey(std::uint32_t seed) : rng_(seed) {}

    void step() {
        // A player cannot send commands faster than the screens change: past
        // a short queue the step lets the clock run instead.
        const bool queueFull = TransitionManager::queuedCommands() >= kMaxQueued;
        const int roll = pick(100);
        if (queueFull && roll >= 30) {
            advance();
        } else if (roll < 30) {
            tap();
        } else if (roll < 40) {
            runner::backKey();
        } else if (roll < 52) {
            navigate();
        } else if (roll < 65) {
            command();
        } else if (roll < 72) {
            message();
        } else if (roll < 76) {
            flag();
        } else if (roll < 82) {
            tower();
        } else if (roll < 85) {
            fight();
        } else {
            advance();
        }
        Engine::get().drain();
        noteMenu();
    }

    /// Sends nothing more and answers what waits for the player, as a
    /// player would: taps on what a finger reaches (the topmost popup's
    /// buttons, a reveal, the screen) and now and then the back key, while
    /// the clock runs; until the controller is idle and unlocked with no
    /// popup open and no death curtain up, or `maxSteps` have passed (a popup
    /// may rightly stay, under a notice that stops play). Gives the steps it
    /// took, -1 when it gave up.
    int windDown(int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            const bool popupOpen = BackKey::topmostPopup().alive() || curtainUp();
            const bool busy = frontEndBusy() || TransitionManager::transitionLock();
            if (!busy && !popupOpen) return i;
            if (answerAsNative()) {
            } else if (pick(4) == 0) {
                runner::backKey();
            } else {
                tapReachable();
            }
            advance();
            Engine::get().drain();
            noteMenu();
        }
        return -1;
    }

    /// What the native layer does for a popup that rightly waits on it: the
    /// friend-fight defeat curtain (on "DeathPopup", where the HUD opens it)
    /// whose rematch was accepted stays until the native layer closes it; the
    /// download's popup until the download ends. (A death given up or
    /// surrendered, or a rematch refused, the stand-in's own answer closes.)
    /// Gives true when it sent something.
    bool answerAsNative() {
        const eng::World w = eng::GetGameWorld();
        struct Waiting {
            const char* root;
            const char* waitsWhile;  // a part the player still answers; null: none
            const char* close;       // the native layer's "POPUP" word; null: the download ends
        };
        static constexpr Waiting kWaiting[] = {
            {"ChallengeDeathPopup", "GenericPopupPVPRematchConfirmation",
             "close_challenge_player_death"},
            {"DLCPopup", nullptr, nullptr},
        };
        for (std::size_t i = 0; i < std::size(kWaiting); ++i) {
            const Waiting& c = kWaiting[i];
            const bool waits = w.getObjectByTag(c.root).alive() &&
                               !(c.waitsWhile && answerableOn(c.waitsWhile, "DeathPopup"));
            int& idle = nativeIdle_[i];
            idle = waits ? idle + 1 : 0;
            // Some seconds on (a curtain's rise), as the native layer answers
            // once the player's choice has reached it.
            if (idle <= 16) continue;
            idle = 0;
            if (c.close) {
                sendNativeMenuCommand("POPUP", c.close, true);
            } else {
                Engine::get().post(game::receiver().id(),
                                   eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 1));
            }
            return true;
        }
        return false;
    }

    /// Whether a living object tagged `tag` has a touch area on `layer`: a
    /// curtain's own question, not another flow's of the same name elsewhere.
    static bool answerableOn(std::string_view tag, std::string_view layer) {
        const Engine& e = Engine::get();
        for (const auto& [id, n] : e.nodes) {
            if (n->tag != tag) continue;
            std::vector<const standin::Node*> todo = {n.get()};
            while (!todo.empty()) {
                const standin::Node* k = todo.back();
                todo.pop_back();
                for (auto t : k->touches) {
                    if (const auto* rec = e.touch(t); rec && rec->layer == layer) return true;
                }
                for (auto c : k->children) {
                    if (const standin::Node* child = e.node(c)) todo.push_back(child);
                }
            }
        }
        return false;
    }

    /// Whether a death curtain stands: it is on no popup stack, yet its
    /// zone takes every tap until its way on is chosen and it is closed.
    static bool curtainUp() {
        const eng::World w = eng::GetGameWorld();
        return w.getObjectByTag("DeathPopup").alive() ||
               w.getObjectByTag("ChallengeDeathPopup").alive();
    }

    /// The popups on the stack whose objects still exist.
    static std::size_t popupsOpen() {
        return std::size_t(std::count_if(gPopups.begin(), gPopups.end(),
                                         [](const PopupEntry& e) { return e.gameobject.alive(); }));
    }

    /// The popups still open, bottom first, each with its layer; then what
    /// takes a finger on the topmost one's touch areas, when not itself.
    static std::string stackText() {
        auto name = [](const eng::GameObject o) {
            const std::string t = o.tag();
            return t.empty() ? "#" + std::to_string(o.id()) : t;
        };
        auto layerOf = [](const eng::GameObject o) -> std::string {
            const standin::Node* n = Engine::get().node(o.id());
            for (const standin::Node* k = n; k; k = nullptr) {
                for (auto t : k->touches)
                    if (const auto* r = Engine::get().touch(t)) return r->layer;
                for (auto d : k->drawables)
                    if (const auto* r = Engine::get().drawable(d)) return r->layer;
            }
            return "-";
        };
        std::string out;
        eng::GameObject top;
        for (const PopupEntry& e : gPopups) {
            if (!e.gameobject.alive()) continue;
            out +=
                (out.empty() ? "" : ", ") + name(e.gameobject) + " (" + layerOf(e.gameobject) + ")";
            top = e.gameobject;
        }
        if (!top.alive()) return out;
        // The first touch area under the topmost popup's tree and who takes it.
        std::vector<const standin::Node*> todo = {Engine::get().node(top.id())};
        while (!todo.empty()) {
            const standin::Node* n = todo.back();
            todo.pop_back();
            if (!n) continue;
            for (auto t : n->touches) {
                const auto* r = Engine::get().touch(t);
                double x = 0, y = 0;
                if (!r || !fingerPoint(t, x, y)) continue;
                const std::uint64_t hit = Engine::get().hitTest(x, y);
                if (hit == t) return out;
                const eng::TouchArea front(hit);
                return out + "; its " + (n->tag.empty() ? "zone" : n->tag) + " is covered by " +
                       (hit ? name(front.owner()) + " (" + front.layer() + ")" : "nothing");
            }
            for (auto c : n->children) todo.push_back(Engine::get().node(c));
        }
        return out + "; nothing of it a finger can touch";
    }

    /// The distinct menus the controller recorded as current after a step.
    std::size_t menusReached() const { return menus_.size(); }
    /// The touches the monkey sent to points off the screen.
    std::size_t offScreenTouches() const { return offScreenTouches_; }

  private:
    void noteMenu() {
        const std::string& menu = TransitionManager::currentMenu();
        if (!menu.empty()) menus_.insert(menu);
    }

    void advance() {
        const int n = 1 + pick(30);
        for (int i = 0; i < n; ++i) Engine::get().frame();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <class T>
    const T& any(const std::vector<T>& v) {
        return v[std::size_t(pick(int(v.size())))];
    }

    std::string junk() {
        switch (pick(6)) {
            case 0:
                return {};
            case 1:
                return std::string(std::size_t(5000 + pick(5000)), 'x');
            case 2:
                return "%s%n%d|||:::===,,,";
            case 3:
                return std::string("\xff\xfe\x00\x01", 4);
            case 4:
                return std::to_string(pick(1000)) + ":" + std::to_string(pick(1000));
            default: {
                std::string s;
                const int n = pick(24);
                for (int i = 0; i < n; ++i) s += char(32 + pick(95));
                return s;
            }
        }
    }

    std::string paramFor(const std::string& word) {
        if (pick(5) == 0) return junk();
        if (word == "TRANSITION") return std::string(any(BackKey::transitionNames()));
        if (word == "GOTOMENU") return any(kMenus);
        if (word == "POPUP") return any(kPopups);
        if (word == "PARAM") return "FUSE_ID=" + std::to_string(pick(100)) + " send_avatar=1";
        if (word == "POPULATE") return "MISSIONS";
        if (word == "INPUT") return "name";
        if (word == "UPDATE") return "BADGES";
        if (word == "PLAYER") return "UPDATE_PLAYER";
        if (word == "BOTTOM_HUD") return pick(2) ? "hide" : "show";
        if (word == "TUTORIAL") return "CHECK_FOR_DIAMONDS";
        if (word == "COMBAT") return pick(2) ? "UPDATE_COMBAT" : "DONE_COMBAT";
        if (word == "FRIEND_COMBAT_RESULT") return pick(2) ? "win" : "loss";
        if (word == "FLOORMAP") {
            static const std::vector<std::string> words = {"update", "climb", "descend",
                                                           "wizard_warning", "hide_wizard"};
            return any(words);
        }
        if (word.find("HIT") != std::string::npos) return attackText();
        if (word.find("HEAL") != std::string::npos)
            return num() + "|" + num() + "|" + num() + "|" + (pick(2) ? "healed|" : "");
        if (word.find("SKILL") != std::string::npos) {
            static const std::vector<std::string> skills = {"ENRAGE", "HEAL",   "RAISE_SHIELD",
                                                            "POISON", "DAMNED", "NOT_A_SKILL"};
            return any(skills);
        }
        return std::to_string(pick(500));
    }

    /// A number as the native texts carry them, now and then out of range.
    std::string num() {
        switch (pick(5)) {
            case 0:
                return std::to_string(pick(7));
            case 1:
                return "-" + std::to_string(pick(50));
            case 2:
                return std::to_string(pick(100000));
            case 3:
                return "COMBAT_MISS";
            default:
                return std::to_string(pick(60));
        }
    }
    /// An `AttackInfoText` with random fields, sometimes cut short.
    std::string attackText() {
        static const std::vector<std::string> absorb = {"no_data", "ABSORB_BURNING:15,",
                                                        "ABSORB_BURNING:x,ABSORB_LIGHT:3,", ","};
        std::vector<std::string> f = {num(),
                                      num(),
                                      num(),
                                      std::to_string(pick(2)),
                                      num(),
                                      pick(4) ? "no_sfx" : "audio/sfx/x.wav",
                                      std::to_string(pick(2)),
                                      num(),
                                      any(absorb),
                                      std::to_string(pick(2)),
                                      num(),
                                      "Crit!"};
        std::string t;
        const int n = pick(4) ? int(f.size()) : pick(int(f.size()));
        for (int i = 0; i < n; ++i) t += f[std::size_t(i)] + "|";
        return t;
    }

    /// Walks into a fight from the tower; in one, sends a combat word.
    void fight() {
        auto& s = standin::gameState();
        if (CombatMenu::built()) {
            const std::string& word = any(kCombatWords);
            sendNativeMenuCommand(word, paramFor(word), true);
            return;
        }
        if (TransitionManager::currentMenu() != "Tower") return;
        s.set("in-combat", "on");
        s.set("monster.found", "on");
        s.set("monster.hp", std::to_string(1 + pick(60)));
        s.set("monster.damage", std::to_string(pick(40)));
        s.set("player.ambushed", pick(6) ? "off" : "on");
        s.set("player.can-attack", pick(6) ? "on" : "off");
        sendNativeMenuCommand("TRANSITION", "from_tower_to_combat", true);
    }

    void command() {
        const std::string& word = any(kWords);
        const bool queueable = pick(10) != 0;
        sendNativeMenuCommand(word, paramFor(word), queueable);
    }

    /// A screen change of the protocol: a menu by name or a named transition,
    /// so that the walk reaches every screen rather than the few the taps lead to.
    void navigate() {
        if (pick(2) == 0) {
            sendNativeMenuCommand("GOTOMENU", any(kMenus), true);
        } else {
            sendNativeMenuCommand("TRANSITION", std::string(any(BackKey::transitionNames())), true);
        }
    }

    struct Target {
        double x, y;
    };

    /// A tap on an area a finger can touch; whatever lies in front takes it.
    void tap() {
        std::vector<Target> points;
        for (const auto& [id, t] : Engine::get().touches) {
            double x = 0, y = 0;
            if (fingerPoint(id, x, y)) points.push_back({x, y});
        }
        tapOneOf(points);
    }

    /// A tap on an area a finger can touch whose point no popup or zone in
    /// front of it covers.
    void tapReachable() {
        std::vector<Target> points;
        for (const auto& [id, t] : Engine::get().touches) {
            double x = 0, y = 0;
            if (fingerPoint(id, x, y) && Engine::get().hitTest(x, y) == id)
                points.push_back({x, y});
        }
        tapOneOf(points);
    }

    void tapOneOf(std::vector<Target>& points) {
        if (points.empty()) return;
        // The engine's tables are unordered: sorted, a seed plays alike
        // whatever the library's hashing.
        std::sort(points.begin(), points.end(), [](const Target& a, const Target& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        const Target p = points[std::size_t(pick(int(points.size())))];
        press(eng::TouchEvent::Down, p.x, p.y);
        Engine::get().drain();
        if (pick(8) == 0) Engine::get().frame();
        press(eng::TouchEvent::Up, p.x, p.y);
    }

    /// A finger's touch: a phone reports none off its screen, so one there
    /// is the monkey's own fault and fails the run.
    void press(eng::TouchEvent e, double x, double y) {
        const standin::Box screen = standin::screenBox();
        if (!(x >= screen.left && x <= screen.right && y >= screen.top && y <= screen.bottom))
            ++offScreenTouches_;
        Engine::get().applyTouch(e, x, y);
    }

    /// Into the tower, and walks there: a tap on a tile next to the player
    /// (the tiles beyond it are tapped by `tap` now and then).
    void tower() {
        const eng::GameObject map = eng::GetGameWorld().getObjectByTag("FloorMap");
        if (!map.alive()) {
            if (pick(3) == 0)
                sendNativeMenuCommand("TRANSITION", "from_floorSelect_to_tower", true);
            return;
        }
        const game::MapPosition p = game::getPlayerPosition();
        static const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        const int d = pick(4);
        const eng::GameObject tile = eng::GetGameWorld().getObjectByTag(
            "BUTTON_FLOOR_TILE_" + std::to_string(p.x + dx[d]) + "_" + std::to_string(p.y + dy[d]));
        const auto areas = tile.touches();
        if (areas.empty()) return;
        double x = 0, y = 0;
        if (!fingerPoint(areas.front().id(), x, y)) return;
        press(eng::TouchEvent::Down, x, y);
        Engine::get().drain();
        press(eng::TouchEvent::Up, x, y);
    }

    void message() {
        eng::Message m;
        switch (pick(8)) {
            case 0:
                m = eng::Message(eng::MsgType::RequestSuccess);
                break;
            case 1:
                m = eng::Message(eng::MsgType::RequestError)
                        .set("type", pick(5))
                        .set("reason", junk());
                break;
            case 2:
                m = eng::Message(eng::MsgType::ContextChanged).set("state", 1 + pick(8));
                break;
            case 3:
                m = eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", pick(2));
                break;
            case 4:
                m = eng::Message(eng::MsgType::DlcUpdateError);
                break;
            case 5:
                m = eng::Message(eng::MsgType::UpdateStatus)
                        .set("status", pick(3))
                        .set("current", pick(6))
                        .set("total", pick(8));
                break;
            case 6:
                m = eng::Message(eng::MsgType::GameObjectEvent)
                        .set("eventMessage", "MISSION_RESULT_VERIFIED");
                break;
            default:
                m = eng::Message(eng::MsgType::KeyboardEntryResult)
                        .set("cancelled", pick(2) == 0)
                        .set("text", junk());
                break;
        }
        Engine::get().post(receiverFor(m.type).id(), std::move(m));
    }

    void flag() {
        const std::string& key = any(kFlags);
        // The back key and the network stay mostly on, as on a phone.
        const bool on =
            (key == "back-button" || key == "network-ready") ? pick(4) != 0 : pick(2) != 0;
        standin::gameState().set(key, on ? "on" : "off");
    }

    std::mt19937 rng_;
    std::set<std::string> menus_;
    int nativeIdle_[2] = {};  // wind-down steps a popup has waited on the native layer
    std::size_t offScreenTouches_ = 0;
};

}  // namespace

bool fingerPoint(std::uint64_t area, double& x, double& y) {
    const standin::TouchRec* t = Engine::get().touch(area);
    if (!t || !t->enabled || !standin::notDrawnWhy(t->owner).empty()) return false;
    const standin::Box on = standin::touchOnScreen(area);
    if (on.empty()) return false;
    x = (on.left + on.right) / 2;
    y = (on.top + on.bottom) / 2;
    return true;
}

int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    Engine::reset();
    auto& s = standin::gameState();
    s.set("tutorial", "TUT_END");
    s.set("highest-mission", "6");
    startFrontEnd();
    TransitionManager::seedRandom(options.seed);
    sendNativeMenuCommand("TRANSITION", "to_updates");
    Engine::get().drain();

    Monkey monkey(options.seed);
    for (int i = 0; i < options.steps; ++i) monkey.step();

    // Let everything finish: the back key and the network on, so nothing
    // waits on a switch the monkey left off. A screen may animate for good
    // (a spinner while a download stays failed); what must hold is checked
    // after the time anyway.
    s.set("back-button", "on");
    s.set("network-ready", "on");
    int windDown = monkey.windDown(kWindDownSteps);
    double took = Engine::get().settle(kSettleSeconds, frontEndBusy);
    // The clock may bring more popups (the day's notice, a late answer, the
    // next question of a flow): the player answers them too.
    while (windDown >= 0 && windDown < kWindDownSteps &&
           (Monkey::popupsOpen() > 0 || Monkey::curtainUp())) {
        const int more = monkey.windDown(kWindDownSteps - windDown);
        windDown = more < 0 ? -1 : windDown + more;
        took = Engine::get().settle(kSettleSeconds, frontEndBusy);
    }

    const bool lockFree = !TransitionManager::transitionLock();
    const bool queueEmpty =
        TransitionManager::queuedCommands() == 0 && !TransitionManager::processing();
    const std::size_t objects = eng::GetGameWorld().objectCount();
    const std::size_t tasks = Engine::get().taskCount();
    out << "monkey: seed " << options.seed << ", " << options.steps << " steps, "
        << Engine::get().now() << " s simulated, menu "
        << (TransitionManager::currentMenu().empty() ? "-" : TransitionManager::currentMenu())
        << ", lock " << (lockFree ? "free" : "held") << ", queue "
        << TransitionManager::queuedCommands() << ", " << objects << " objects, " << tasks
        << " tasks, menus " << monkey.menusReached() << ", popups " << Monkey::popupsOpen()
        << ", wind-down "
        << (windDown < 0 ? std::string("gave up") : std::to_string(windDown) + " steps") << ", "
        << (took < 0 ? std::string("still animating") : "settled") << '\n';

    int code = 0;
    auto broken = [&](const std::string& why) {
        err << "monkey: seed " << options.seed << ": " << why << '\n';
        code = 1;
    };
    if (monkey.offScreenTouches() > 0)
        broken(std::to_string(monkey.offScreenTouches()) + " touches off the screen");
    if (Monkey::popupsOpen() > 0)
        broken("the wind-down ended with popups open: " + Monkey::stackText());
    if (Monkey::curtainUp()) broken("the wind-down ended under a death curtain");
    if (!lockFree) broken("the transition lock is still held");
    if (!queueEmpty) broken("commands are still queued or running");
    if (code != 0) {
        if (!TransitionManager::handling().empty())
            err << "  handling: " << TransitionManager::handling() << '\n';
        // Where it stands: the last calls the controller made into other modules.
        const auto trace = TransitionManager::takeTrace();
        const std::size_t from = trace.size() > 12 ? trace.size() - 12 : 0;
        for (std::size_t i = from; i < trace.size(); ++i) err << "  " << trace[i] << '\n';
    }
    if (objects > kMaxObjects) broken("too many living objects: " + std::to_string(objects));
    if (tasks > kMaxTasks) broken("too many living tasks: " + std::to_string(tasks));
    if (monkey.menusReached() < options.minMenus)
        broken("reached " + std::to_string(monkey.menusReached()) + " menus, fewer than " +
               std::to_string(options.minMenus));
    return code;
}

}  // namespace runner
