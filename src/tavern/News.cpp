/*
 * Slides the news screen in and out and assembles the text it shows. `show` builds a root object
 * with heading, dividers and panel, plus a separate frame, stores them in the world's `State` and
 * waits for the slide; `hide` takes them from there, reverses the slide and destroys both objects.
 * The text is read from the game layer afresh at each `assembleText` call, with bonus missions
 * grouped by name and sorted by tier. Other code can run while either coroutine waits, so both
 * hold their own copies of the handles they need afterwards.
 */
#include "tavern/News.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "native/Game.h"
#include "native/GameFlow.h"
#include "native/GameHud.h"
#include "native/GameMissions.h"
#include "native/GameTavern.h"
#include "native/Sys.h"
#include "tavern/NewsMarkup.h"
#include "tavern/NewsPopup.h"
#include "ui/ActionHelper.h"
#include "ui/Globals.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace News {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kItem = "\n-    ";

// What `show` leaves for `hide`. `h` is the pane height, and 2 * h is the slide distance in both
// directions.
struct State {
    GameObject root, frame;
    std::shared_ptr<NewsPopup> panel;
    double h = 0;
};
State& state() {
    return eng::worldState<State>();
}

// 0 doubles as the mark for a character that is no numeral, by which `decodeRomanNumeral` refuses
// a whole suffix.
int romanValue(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'I':
            return 1;
        case 'V':
            return 5;
        case 'X':
            return 10;
        case 'L':
            return 50;
        case 'C':
            return 100;
        case 'D':
            return 500;
        case 'M':
            return 1000;
        default:
            return 0;
    }
}

/// A bonus mission's base (up to its " - ", the blank kept) and its tier's
/// coloured suffix; a plain name is its own base.
std::pair<std::string, std::string> splitName(const std::string& name) {
    // In "Raid - <c=#FFD700FF>II</c>" the match is at the hyphen, so the base is "Raid " and the
    // suffix starts two characters later, at "<c=#".
    const std::size_t at = name.find("- <c=#");
    if (at == std::string::npos) return {name, {}};
    return {name.substr(0, at), name.substr(at + 2)};
}

void appendBonusMissions(std::string& text) {
    // Grouped by base, in the order each base first comes.
    std::vector<std::string> order;
    // The map sorts its keys, so the sequence of first appearance survives only in `order`.
    std::map<std::string, std::vector<std::string>> groups;
    for (const std::string& name : game::getBonusMissionNames()) {
        auto [base, suffix] = splitName(name);
        // This test must precede `groups[base]`, which creates the entry and would make every base
        // look known.
        if (!groups.contains(base)) order.push_back(base);
        groups[base].push_back(suffix);
    }
    for (const std::string& base : order) {
        std::vector<std::string>& tiers = groups[base];
        // Being stable, the sort leaves tiers that decode alike, such as several 0s, in the order
        // they came.
        std::stable_sort(tiers.begin(), tiers.end(),
                         [](const std::string& a, const std::string& b) {
                             return decodeRomanNumeral(a) < decodeRomanNumeral(b);
                         });
        text += kItem + base;
        if (tiers.size() == 1) {
            text += tiers[0];
            continue;
        }
        // Three tiers read "I, II, and III" and two read "I, and II"; the loop stops one short so
        // the last can take the "and".
        for (std::size_t i = 0; i + 1 < tiers.size(); ++i) text += (i ? ", " : "") + tiers[i];
        text += ", and " + tiers.back();
    }
}
}  // namespace

int decodeRomanNumeral(std::string_view suffix) {
    if (suffix.empty()) return 0;
    const std::size_t open = suffix.find('>');
    const std::size_t close = suffix.find("</c>");
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open)
        return 0;
    const std::string_view numeral = suffix.substr(open + 1, close - open - 1);
    if (numeral.empty()) return 0;
    for (const char c : numeral) {
        if (romanValue(c) == 0) return 0;  // not a roman numeral
    }
    // A numeral smaller than its right neighbour is subtracted, otherwise added: XIV gives 10 - 1
    // + 5 = 14. The last has no neighbour and is added after the loop. Spelling is not checked, so
    // IIX gives 1 - 1 + 10 = 10.
    long long total = 0;
    for (std::size_t i = 0; i + 1 < numeral.size(); ++i) {
        const int v = romanValue(numeral[i]);
        total += v < romanValue(numeral[i + 1]) ? -v : v;
    }
    total += romanValue(numeral.back());
    // The sum is kept in a long long and bounded before the cast, so a very long numeral cannot
    // overflow the int.
    return int(std::clamp<long long>(total, -1000000, 1000000));
}

std::string assembleText() {
    std::string text;
    // While a DLC check is due or running, a player whose highest mission is below 5 gets just the
    // constant news; from 5 on the full text is shown regardless.
    const bool dynamic =
        (!game::shouldCheckDLC() && !game::processingDLC()) || game::getHighestMissionId() >= 5;
    if (dynamic) {
        const std::string* previous = nullptr;
        // `previous` points into this local vector, which therefore must not change during the
        // loop.
        std::vector<game::NewsItemRecord> items = game::getNewsItems();
        for (const game::NewsItemRecord& item : items) {
            if (!item.isActive || item.text.empty()) continue;
            // The gap depends on the item before: after one ending in a self-closed tag ("/>")
            // nothing is inserted, after others a blank line.
            if (previous) text += previous->ends_with("/>") ? "" : "\n\n";
            text += item.text;
            previous = &item.text;
        }
        text += "\n\n" + game::getBonusMissionTitle();
        appendBonusMissions(text);
        text +=
            "\n\n" + game::getBlackMarketTitle() + "\n" + game::getBlackMarketChestTitle() + ":";
        // Chest and bag names go through `plain` so that brackets in them are not read as markup;
        // news and event texts are added raw and keep theirs.
        for (const auto& chest : game::getNonEventBlackMarketChests())
            text += kItem + NewsMarkup::plain(chest.name);
        text += "\n" + game::getBlackMarketBagTitle() + ":";
        for (const auto& bag : game::getNonEventBlackMarketPackages())
            text += kItem + NewsMarkup::plain(bag.name);
        const auto bmEvents = game::getBlackMarketEvents();
        const auto newsEvents = game::getNewsEvents();
        if (!bmEvents.empty() || !newsEvents.empty()) {
            text += "\n\n" + game::getBlackMarketEventTitle();
            for (const auto& e : bmEvents) text += kItem + e.event_text;
            for (const auto& e : newsEvents) text += kItem + e.text;
        }
    }
    for (const game::NewsItemRecord& item : game::getConstantNewsItems()) {
        text += text.empty() ? item.text : "\n\n" + item.text;
    }
    return text;
}

Task<> show() {
    eng::World world = eng::GetGameWorld();
    // The tag stays on the root until `hide` destroys it, so a call during the exit slide also
    // returns here, before the state is reset.
    if (world.getObjectByTag("News")) co_return;
    state() = State{};
    State& s = state();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    const double top = game::getTopHudHeight();
    s.h = 0.9 * (sh - game::getBottomHudHeight() - top);
    const double centre = top + s.h / 2;

    s.root = world.createGameObject();
    s.root.setTag("News");
    // The root starts 2 * h - 20 below the centre and rises by 2 * h, so it comes to rest 20 above
    // it.
    s.root.setPos(sw / 2, centre + 2 * s.h - 20);
    s.frame = world.createGameObject();
    s.frame.setTag("ScrollworkObj");
    s.frame.setPos(sw / 2, sh / 2);
    eng::NineSlice nine = s.frame.addNineSlice("gfx/menu/nine_slice_friends", 665, sh);
    nine.SetLayerByName("GameHud");
    nine.SetPriority(11);
    s.frame.setAlpha(0);

    eng::TextRaster heading =
        s.root.addTextRaster(game::getTextFont(), LOC("MENU_NEWS"), 1, eng::TextFormat::Center);
    heading.setWrapWidth(525);
    heading.setAnchor(0.5, 0);
    heading.setPos(0, -s.h / 2);
    heading.SetLayerByName("SubPopups");
    heading.SetPriority(9);
    const double headingH = heading.height() * heading.scale();
    // Offsets are from the root's centre. With h = 800 and a heading 60 high, sbY is 62 and sbH
    // 772, which puts the dividers at -324 and 448: the upper one 16 below the heading's foot at
    // -340.
    const double sbY = headingH / 2 + 32;
    const double sbH = s.h - headingH + 32;
    for (const double y : {sbY - sbH / 2, sbY + sbH / 2}) {
        eng::Sprite d = s.root.addSpriteFrame(kSheet, "info_divider");
        d.setPos(0, y);
        d.SetLayerByName("SubPopups");
        d.SetPriority(9);
    }

    NewsPopup::Options options;
    options.noFrame = true;
    options.noFullscreen = true;
    options.scrollbarOffset = 5;
    options.startOffset = 10;
    s.panel = NewsPopup::New(assembleText(), s.root, 0, sbY + sbH / 2 + 20, 500, sbH + 60, options);

    // A copy of the handle, since the stored state may have changed by the time the wait ends.
    const GameObject root = s.root;
    root.setAlpha(0);
    root.moveAlpha(1, 1 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    s.frame.moveAlpha(1, 0.5 * gTransitionSpeed).start();
    eng::Action rise =
        root.movePosition(0, -2 * s.h, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    rise.start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    co_await ActionHelper::waitForAction(rise);
    // If the root was destroyed during the slide, the news is not counted as seen.
    if (!root.alive()) co_return;
    game::viewedNews();
    game::sendMenuCommand("UPDATE", "BADGES");
}

Task<> hide() {
    State& s = state();
    const GameObject root = s.root, frame = s.frame;
    if (!root.alive()) co_return;
    root.moveAlpha(0, 0.25 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    frame.moveAlpha(0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action sink = root.movePosition(0, 2 * s.h, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
    sink.start();
    game::playSfx("audio/sfx/network_popup_open.wav");
    co_await ActionHelper::waitForAction(sink);
    // Fetched anew after the wait rather than relying on the reference taken before it.
    State& t = state();
    // The panel was built on the root, so it is hidden and released before the root goes.
    if (t.panel) t.panel->hide();
    t.panel.reset();
    eng::GetGameWorld().destroyGameObject(root);
    eng::GetGameWorld().destroyGameObject(frame);
    t.root = {};
}

}  // namespace News
