/*
 * Holds the table of script steps and the functions that play them. Each row pairs a name with its
 * help, its argument bounds and a function; the bounds are checked before a run, and the functions
 * index the words relying on that. Acting steps drive the front end through the engine, while
 * checks read the living scene, the current menu or the recorded calls. Each gives an Outcome: ok,
 * failed for a check that does not hold, malformed for a mistake in the script. What must outlast
 * one step, such as the call cursor and the picture names, lives in the Context.
 */
#include "Steps.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Modules.h"
#include "flow/controller/TransitionManager.h"
#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Dump.h"
#include "native/standin/scene/Engine.h"
#include "native/standin/scene/ScreenFit.h"
#include "native/standin/scene/Visible.h"

namespace runner {

namespace {

using standin::Engine;

using standin::parseNumber;

// Always two decimals: 1.5 gives "1.50 s".
std::string seconds(double s) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(2);
    o << s << " s";
    return o.str();
}

// A few recent texts or calls, so a failed check shows what there was.
template <class T>
std::string listed(const std::vector<T>& items, std::size_t max = 12) {
    if (items.empty()) return " (none)";
    std::string s;
    // Keeps the tail, where the newest entries are: of 15 items the first 3 become "..." and the
    // last 12 are listed.
    const std::size_t from = items.size() > max ? items.size() - max : 0;
    if (from > 0) s += "\n  ...";
    for (std::size_t i = from; i < items.size(); ++i) s += "\n  " + items[i];
    return s;
}

// ------------------------------------------------------------- the native layer

// `menu` and `menu-now`: the same command, queueable or not.
template <bool Queueable>
Outcome menuStep(Context&, const Step& s) {
    // Without a PARAM, rest(2) is the empty string. The drain lets the work this command sets off
    // run before the next step looks at the result; the other acting steps drain for the same
    // reason.
    sendNativeMenuCommand(s.words[1], s.rest(2), Queueable);
    Engine::get().drain();
    return ok();
}

// The module's name is looked up only when the step plays, so an unknown one passes checkStep and
// ends the run here, as malformed.
Outcome runStep(Context&, const Step& s) {
    const Module* m = findModule(s.words[1]);
    if (!m) {
        std::string known;
        for (const Module& k : modules()) known.append(" ").append(k.name);
        return malformed("unknown module " + s.words[1] + "; modules:" + known);
    }
    std::vector<std::string> args(s.words.begin() + 2, s.words.end());
    eng::RunIndyCoroutine(m->entry(std::move(args)));
    Engine::get().drain();
    return ok();
}

// Builds the message field by field, guessing each value's type from its spelling: `n=5` sets a
// number, `n=true` a boolean and `n=five` a text. The receiver follows from the message type; a
// script cannot choose it.
Outcome postStep(Context&, const Step& s) {
    eng::MsgType type{};
    if (!eng::msgTypeByName(s.words[1], type))
        return malformed("unknown message type " + s.words[1]);
    eng::Message m(type);
    for (std::size_t i = 2; i < s.words.size(); ++i) {
        const std::string& w = s.words[i];
        // Splits at the first '=', so a value may contain more of them. An '=' in front would
        // leave the field without a name.
        const auto eq = w.find('=');
        if (eq == std::string::npos || eq == 0)
            return malformed("a field is written name=value, not " + w);
        const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        double n = 0;
        // Must come first: it is how a script sends the text "5" or "true". The flag covers the
        // whole word, so a quote anywhere in it makes the value text.
        if (s.quoted[i]) {
            m.set(key, value);
        } else if (value == "true" || value == "false") {
            m.set(key, value == "true");
        } else if (parseNumber(value, n)) {
            m.set(key, n);
        } else {
            m.set(key, value);
        }
    }
    Engine::get().post(receiverFor(type).id(), std::move(m));
    Engine::get().drain();
    return ok();
}

// Only changes the stored value and drains nothing. The keys and their values are judged by the
// game state, whose reason is passed on.
Outcome setStep(Context&, const Step& s) {
    std::string why;
    if (!standin::gameState().set(s.words[1], s.rest(2), &why)) return malformed(why);
    return ok();
}

// ------------------------------------------------------------- touches

Outcome touchAt(eng::TouchEvent e, double x, double y) {
    // Drained after each event, so what a touch down starts has run before the up that follows it.
    Engine::get().applyTouch(e, x, y);
    Engine::get().drain();
    return ok();
}

// Sends a real down and up at a point, instead of calling the object directly. The tests go from
// no object, through no area and not drawn, to off the screen, so the message names the first
// thing that is missing. Of several touch areas only the first is aimed at.
Outcome tapStep(Context& c, const Step& s) {
    const std::string& tag = s.words[1];
    const eng::GameObject o = eng::GetGameWorld().getObjectByTag(tag);
    if (!o.alive()) return failed("tap " + tag + ": no living object has this tag");
    const auto areas = o.touches();
    if (areas.empty()) return failed("tap " + tag + ": the object has no touch area");
    // A finger presses only what it sees: a hidden or transparent control,
    // or one beside the screen, is a fault of the screen, not a tap.
    if (const std::string why = standin::notDrawnWhy(o.id()); !why.empty())
        return failed("tap " + tag + ": not drawn: " + why);
    const standin::Box on = standin::touchOnScreen(areas.front().id());
    if (on.empty()) {
        std::ostringstream where;
        where << "tap " << tag << ": no part of its touch area is on the screen (centred at ("
              << areas.front().centreX() << ", " << areas.front().centreY() << "), "
              << areas.front().width() << " x " << areas.front().height() << ")";
        return failed(where.str());
    }
    // The middle of the visible part, not of the whole area: one from x -100 to 40 has its centre
    // off the screen at -30, but the part from 0 to 40 is tapped at 20.
    const double x = (on.left + on.right) / 2, y = (on.top + on.bottom) / 2;
    // Whatever lies in front takes the tap, as on a phone; say so, since a
    // scenario author usually meant the tagged object.
    const std::uint64_t hit = Engine::get().hitTest(x, y);
    // Not a failure: the line is printed and the tap goes on to whatever is in front. A hit of 0
    // means nothing is there, so the owner is asked for only when it is not 0.
    if (hit != areas.front().id()) {
        const eng::TouchArea front(hit);
        const std::string who = hit ? front.owner().tag() : std::string();
        c.out << "line " << s.line << ": tap " << tag << ": taken by "
              << (hit ? (who.empty() ? "an untagged object" : who) : "nothing") << " at (" << x
              << ", " << y << ")\n";
    }
    // Up goes to the same point even if the down has moved or removed the object.
    touchAt(eng::TouchEvent::Down, x, y);
    return touchAt(eng::TouchEvent::Up, x, y);
}

Outcome touchStep(Context&, const Step& s) {
    const std::string& kind = s.words[1];
    eng::TouchEvent e{};
    if (kind == "down") {
        e = eng::TouchEvent::Down;
    } else if (kind == "move") {
        e = eng::TouchEvent::Move;
    } else if (kind == "up") {
        e = eng::TouchEvent::Up;
    } else if (kind == "cancel") {
        e = eng::TouchEvent::Cancel;
    } else {
        return malformed("touch takes down, move, up or cancel, not " + kind);
    }
    // Both words exist, because the table demands exactly three arguments.
    double x = 0, y = 0;
    if (!parseNumber(s.words[2], x) || !parseNumber(s.words[3], y)) {
        return malformed("touch needs a position in pixels: " + s.rest(2));
    }
    return touchAt(e, x, y);
}

Outcome backStep(Context&, const Step&) {
    backKey();
    Engine::get().drain();
    return ok();
}

/// The game started afresh on a new stand-in: a script may play several
/// flows one after the other, each from its own start. Pictures go on
/// being numbered where they were.
Outcome restartStep(Context& ctx, const Step&) {
    // The same order as at the start of runScript, but without reading the state file. Seeding
    // again makes the flow draw as it would in a run of its own.
    Engine::reset();
    startFrontEnd();
    TransitionManager::seedRandom(ctx.seed);
    Engine::get().drain();
    // Both are positions in the list of recorded calls, which starts anew; old values would skip
    // its first entries. The picture names and dump counts are left alone, so that files are not
    // overwritten and the index keeps its rows.
    ctx.callsShown = 0;
    ctx.callCursor = 0;
    return ok();
}

// ------------------------------------------------------------- time

// A longer wait is a typo that would keep CI busy for hours.
constexpr double kWaitLimit = 3600;

// 0 and 3600 are both accepted. A bad value is malformed, not a failed check.
Outcome waitStep(Context&, const Step& s) {
    double t = 0;
    if (!parseNumber(s.words[1], t) || t < 0) {
        return malformed("wait needs seconds, not " + s.words[1]);
    }
    if (t > kWaitLimit) return malformed("wait takes at most 3600 seconds, not " + s.words[1]);
    Engine::get().advance(t);
    return ok();
}

// In simulated seconds, as the clock of the engine counts them.
constexpr double kSettleLimit = 120;

Outcome settleStep(Context& c, const Step&) {
    // A negative result means the limit passed without coming to rest. The engine is given
    // frontEndBusy, so the front end has a say in what counts as pending.
    const double took = Engine::get().settle(kSettleLimit, frontEndBusy);
    if (took < 0) return failed("settle: still busy after " + seconds(kSettleLimit));
    c.out << "settle: " << seconds(took) << '\n';
    return ok();
}

// ------------------------------------------------------------- checks

std::vector<std::string> livingTexts() {
    // Paired with their ids for the sort below, which gives the list the same order however the
    // drawables are stored. It also decides which texts a failed check shows, as listed() keeps
    // the last ones.
    std::vector<std::pair<std::uint64_t, std::string>> texts;
    for (const auto& [id, d] : Engine::get().drawables) {
        // A text whose owner is no longer a node is left out. Whether it can be seen is not asked,
        // so a hidden text counts as living.
        if (d->kind == eng::DrawableKind::Text && Engine::get().node(d->owner)) {
            texts.emplace_back(id, standin::stripMarkup(d->text));
        }
    }
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> out;
    for (auto& [id, t] : texts) out.push_back(std::move(t));
    return out;
}

// `expect` and `expect-not`.
template <bool Alive>
Outcome expectTagStep(Context&, const Step& s) {
    // getObjectByTag gives an object that may not be alive, so one comparison serves both steps.
    if (eng::GetGameWorld().getObjectByTag(s.words[1]).alive() == Alive) return ok();
    return failed(
        s.name() + " " + s.words[1] +
        (Alive ? ": no living object has this tag" : ": an object with this tag is alive"));
}

// `expect-visible` and `expect-not-visible`: some living object with the
// tag is drawn on the screen, or none is.
template <bool Visible>
Outcome expectVisibleStep(Context&, const Step& s) {
    // Several objects may share a tag, so the search goes on past hidden ones until one shows.
    // `alive` only picks the message. With no such object at all, expect-not-visible passes.
    const Engine& e = Engine::get();
    bool seen = false, alive = false;
    for (const auto& [id, n] : e.nodes) {
        if (n->tag != s.words[1]) continue;
        alive = true;
        if (standin::showsOnScreen(id)) {
            seen = true;
            break;
        }
    }
    if (seen == Visible) return ok();
    return failed(s.name() + " " + s.words[1] +
                  (Visible ? (alive ? ": no object with this tag is drawn on the screen"
                                    : ": no living object has this tag")
                           : ": an object with this tag is drawn on the screen"));
}

Outcome expectMenuStep(Context&, const Step& s) {
    const std::string& now = TransitionManager::currentMenu();
    if (now == s.words[1]) return ok();
    return failed("expect-menu " + s.words[1] + ": the current menu is " +
                  (now.empty() ? "none" : now));
}

// `expect-text` and `expect-no-text`.
template <bool Shown>
Outcome expectTextStep(Context&, const Step& s) {
    // The whole text must be equal, not a part of it: `expect-text Play` does not match "Play
    // now". Runs of blanks in TEXT shrink to one unless it is quoted.
    const std::string want = s.rest(1);
    const auto texts = livingTexts();
    if ((std::find(texts.begin(), texts.end(), want) != texts.end()) == Shown) return ok();
    return failed(s.name() + " \"" + want + "\"" +
                  (Shown ? ": no living text shows it; texts:" + listed(texts)
                         : std::string(": a living text shows it")));
}

// Whether a recorded action is NAME with these leading arguments.
bool callMatches(const standin::Call& call, const Step& s) {
    // The step's own name and the call's name are not arguments. `expect-call buy sword` gives n =
    // 1 and matches a call buy with (sword, 3), but not one with (shield). The size test keeps
    // std::equal from reading past the call's arguments.
    const std::size_t n = s.words.size() - 2;
    if (call.name != s.words[1] || call.args.size() < n) return false;
    return std::equal(s.words.begin() + 2, s.words.end(), call.args.begin());
}

// Searches forward from the last match and skips calls that differ, so a row of these steps checks
// an order. With A, B, A recorded, expecting B moves the cursor to 2, expecting A then matches the
// last entry, and one more A fails.
Outcome expectCallStep(Context& c, const Step& s) {
    const auto& calls = standin::gameState().calls;
    for (std::size_t i = c.callCursor; i < calls.size(); ++i) {
        if (!callMatches(calls[i], s)) continue;
        c.callCursor = i + 1;
        return ok();
    }
    // Lists only the calls that were searched; earlier ones could not have matched.
    std::vector<std::string> since;
    for (std::size_t i = c.callCursor; i < calls.size(); ++i) since.push_back(calls[i].str());
    return failed("expect-call " + s.rest(1) + ": not recorded" +
                  (c.callCursor ? " after the previous expect-call's match" : "") +
                  "; recorded:" + listed(since));
}

// Looks where `expect-call` would, and moves nothing.
Outcome expectNoCallStep(Context& c, const Step& s) {
    // Searches all that was recorded since the last match, including calls made well before this
    // step.
    const auto& calls = standin::gameState().calls;
    for (std::size_t i = c.callCursor; i < calls.size(); ++i) {
        if (callMatches(calls[i], s)) {
            return failed("expect-no-call " + s.rest(1) + ": recorded" +
                          (c.callCursor ? " after the previous expect-call's match" : "") + ": " +
                          calls[i].str());
        }
    }
    return ok();
}

// ------------------------------------------------------------- scripts

// The runner replaces includes by their steps before it plays a script; one
// that reaches here was never expanded.
Outcome includeStep(Context&, const Step& s) {
    return malformed("include " + s.rest(1) + ": scripts are included before they run");
}

// ------------------------------------------------------------- output

// A picture's name becomes a file name: lower-case letters, digits and
// dashes only, so no name can reach outside the picture folder.
bool pictureName(std::string_view name) {
    // `main-menu-2` passes; `Main`, `-menu` and `../menu` do not. At most 48 characters.
    if (name.empty() || name.size() > 48 || name.front() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-';
    });
}

// A cell of the pictures' index: the script's own words, on one line.
std::string indexCell(std::string_view text) {
    // A '|' would end the table cell in the index, so `a|b` is written as `a/b`.
    std::string out;
    for (char ch : text) out += ch == '|' ? '/' : ch;
    return out;
}

// A dump shows a screen at rest: every control a finger needs and every
// caption must lie on the screen.
Outcome fitsScreen() {
    // Gathers all that is off the screen into one message, so a single run shows the full list.
    const auto off = standin::offScreen();
    if (off.empty()) return ok();
    std::string why = "dump: off the screen at rest:";
    for (const auto& o : off) why += "\n  " + standin::describe(o);
    return failed(why);
}

// Settles the picture's name first, then prints the scene, writes the picture and its index row,
// and judges the layout last. A dump that fails for its layout has therefore already left its
// output to look at. The name is checked without --svg too, so a script does not pass or fail on
// it depending on that option.
Outcome dumpStep(Context& c, const Step& s) {
    std::string file;
    const std::string script = s.file.empty() ? c.script : s.file;
    if (s.argCount() == 1) {
        if (!pictureName(s.words[1]))
            return malformed("dump: a picture name has only a-z, 0-9 and '-': " + s.words[1]);
        // insert() gives false in `second` for a name already used in this run, also one from
        // before a restart, which would overwrite the earlier file.
        if (!c.pictures.insert(s.words[1]).second)
            return malformed("dump: the picture name " + s.words[1] + " is taken");
        file = s.words[1] + ".svg";
    } else {
        // Numbered within its own script, so an included flow's pictures
        // keep their names whatever plays before it.
        const std::string stem = std::filesystem::path(script).stem().string();
        char number[24];
        // Counts from 1: the first two unnamed dumps of a script with the stem `shop` become
        // shop-01.svg and shop-02.svg.
        std::snprintf(number, sizeof number, "-%02d.svg", ++c.dumpsOf[stem]);
        file = stem + number;
    }
    c.out << standin::dumpScene();
    ++c.dumps;
    if (c.svgDir.empty()) return fitsScreen();
    std::error_code ec;
    std::filesystem::create_directories(c.svgDir, ec);
    const std::filesystem::path path = std::filesystem::path(c.svgDir) / file;
    std::ofstream f(path);
    f << standin::sceneSvg();
    // Closing flushes the file, so the test below catches a failed write as well as a failed open.
    // It also covers a folder that could not be made, which is why `ec` is not looked at.
    f.close();
    if (!f) return failed("dump: could not write " + path.string());
    c.out << "dump: wrote " << path.string() << '\n';

    // The index: which picture shows what, in the script's own words.
    const auto index = std::filesystem::path(c.svgDir) / "index.md";
    // The first dump of the run replaces an index left by an earlier run and writes the header;
    // later ones add a row. The count goes on over a restart, so a restart does not wipe the
    // index.
    std::ofstream row(index, c.dumps == 1 ? std::ios::trunc : std::ios::app);
    if (c.dumps == 1)
        row << "| picture | script | menu | what it shows |\n| --- | --- | --- | --- |\n";
    const std::string& menu = TransitionManager::currentMenu();
    // The file name is that of the script the step was written in, since s.line counts lines there
    // and not in the script that included it.
    row << "| " << file << " | " << indexCell(std::filesystem::path(script).filename().string())
        << ':' << s.line << " | " << (menu.empty() ? "-" : indexCell(menu)) << " | "
        << indexCell(s.note) << " |\n";
    return fitsScreen();
}

Outcome callsStep(Context& c, const Step&) {
    const auto& calls = standin::gameState().calls;
    // Guards the subtraction below: with 8 shown and only 3 in the list, the unsigned difference
    // would wrap round. Starting at 0 prints the whole list instead.
    if (c.callsShown > calls.size()) c.callsShown = 0;
    c.out << "calls: " << (calls.size() - c.callsShown) << '\n';
    for (std::size_t i = c.callsShown; i < calls.size(); ++i)
        c.out << "  " << calls[i].str() << '\n';
    // Separate from callCursor, so printing calls does not change what expect-call searches.
    c.callsShown = calls.size();
    return ok();
}

}  // namespace

// Built at the first call and never changed, so the pointers findStep gives stay valid. The two
// numbers in a row are the fewest and the most arguments, not counting the step's name. A function
// may index only the words its minimum promises, so lowering one means looking at the function
// too.
const std::vector<StepDef>& steps() {
    static const std::vector<StepDef> table = {
        {"menu", "menu WORD [PARAM]",
         "the native layer sends a menu command; PARAM is the rest of the line", 1, kAny,
         menuStep<true>},
        {"menu-now", "menu-now WORD [PARAM]",
         "the native layer sends a menu command marked not queueable; PARAM is the rest of the "
         "line",
         1, kAny, menuStep<false>},
        {"run", "run MODULE [ARG...]", "the native layer starts a stand-alone module by name", 1,
         kAny, runStep},
        {"post", "post MESSAGE [FIELD=VALUE...]",
         "the native layer posts a message; values are numbers, true/false, else text (quoted: "
         "always text)",
         1, kAny, postStep},
        {"set", "set KEY VALUE",
         "sets a value of the stand-in game state (keys below); VALUE is the rest of the line", 2,
         kAny, setStep},
        {"tap", "tap TAG",
         "a touch down and up at the middle of the part of the tagged object's touch area on the "
         "screen, through the hit test; fails when the object is not drawn or the area is off the "
         "screen",
         1, 1, tapStep},
        {"touch", "touch down|move|up|cancel X Y", "a raw touch in screen pixels", 3, 3, touchStep},
        {"back", "back", "the device back key", 0, 0, backStep},
        {"restart", "restart",
         "the game starts afresh: a new stand-in world and game state, the controller started "
         "again",
         0, 0, restartStep},
        {"wait", "wait SECONDS", "advances the clock frame by frame", 1, 1, waitStep},
        {"settle", "settle",
         "advances until nothing is pending (at most 120 s) and says how long it took", 0, 0,
         settleStep},
        {"expect", "expect TAG", "a living object has the tag", 1, 1, expectTagStep<true>},
        {"expect-not", "expect-not TAG", "no living object has the tag", 1, 1,
         expectTagStep<false>},
        {"expect-visible", "expect-visible TAG",
         "a living object with the tag is drawn: not hidden, alpha above 0 along its chain, a "
         "drawable of it on the screen",
         1, 1, expectVisibleStep<true>},
        {"expect-not-visible", "expect-not-visible TAG",
         "no living object with the tag is drawn on the screen", 1, 1, expectVisibleStep<false>},
        {"expect-menu", "expect-menu NAME", "the controller's current menu is NAME", 1, 1,
         expectMenuStep},
        {"expect-text", "expect-text TEXT",
         "a living text shows TEXT (markup removed); TEXT is the rest of the line", 1, kAny,
         expectTextStep<true>},
        {"expect-no-text", "expect-no-text TEXT", "no living text shows TEXT", 1, kAny,
         expectTextStep<false>},
        {"expect-call", "expect-call NAME [ARG...]",
         "an action reached game with these leading arguments, after the previous expect-call's "
         "match",
         1, kAny, expectCallStep},
        {"expect-no-call", "expect-no-call NAME [ARG...]",
         "no action with these leading arguments reached game after the previous expect-call's "
         "match (or since the start)",
         1, kAny, expectNoCallStep},
        {"include", "include NAME",
         "plays the script NAME (a file beside this one) here, as if its steps were written in "
         "place",
         1, 1, includeStep},
        {"dump", "dump [NAME]",
         "prints the scene; with --svg also writes DIR/NAME.svg (a-z, 0-9, '-'; each name once), "
         "or DIR/SCRIPT-NN.svg without a name (numbered within its script), and a row of "
         "DIR/index.md; fails naming each live touch area centred, or visible text anchored, off "
         "the screen",
         0, 1, dumpStep},
        {"calls", "calls", "prints the actions that reached game since the last calls", 0, 0,
         callsStep},
    };
    return table;
}

// Names must match exactly, including case. Null means there is no such step.
const StepDef* findStep(std::string_view name) {
    for (const StepDef& d : steps()) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

// Looks at the name and the number of arguments, and plays nothing. Whether a value makes sense,
// such as a tag, a module or a number, shows only when the step plays.
Outcome checkStep(const Step& step) {
    const StepDef* d = findStep(step.name());
    if (!d)
        return malformed("unknown step \"" + step.name() + "\" (frontend --help lists the steps)");
    // `touch down 10` has 2 arguments where 3 are needed, so it is answered with the usage line.
    // This test must come before the one below, which reads words[1].
    const std::size_t n = step.argCount();
    if (n < d->minArgs || n > d->maxArgs) return malformed("usage: " + std::string(d->usage));
    // The screens, the controller's zones and the background are built for
    // the screen at start-up; changing it under them would half apply.
    if (step.name() == "set" && step.words[1] == "screen")
        return malformed(
            "set screen: the screen's size is set before start-up, in the state "
            "file (--state FILE, a line \"screen W H\")");
    return ok();
}

}  // namespace runner
