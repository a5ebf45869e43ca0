#include "armory/InventoryList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "armory/InventoryItem.h"
#include "armory/InventorySkill.h"
#include "native/GameArmory.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"

using eng::Task;

namespace InventoryList {

namespace {

constexpr int kColumns = 4;
constexpr double kRowGap = 150;
constexpr double kPriority = 45;

struct State {
    eng::GameObject root, staticObj, blocker;
    eng::SwipeObject swipe;
    std::vector<Entry> entries;
    bool showSkills = false;
    Options currentParams;
    std::string category, sort;
    /// Entries whose tiles are built, as the builder last left them.
    std::vector<std::size_t> built;
    /// Counts hides: a wait that finds it changed belongs to a list gone.
    unsigned generation = 0;
};
State& state() {
    return eng::worldState<State>();
}

double W() {
    return sys::screenWidth();
}
double H() {
    return sys::screenHeight();
}
double y0() {
    return -250 - (H() - 960) / 2;
}
double columnX(std::size_t i) {
    return W() / 2 - 230 + double(i % kColumns) * 460 / 3;
}
int rowsOf(std::size_t n) {
    return int((n + kColumns - 1) / kColumns);
}
double extraFor(std::size_t n) {
    const int rows = rowsOf(n);
    return rows > 2 ? rows * kRowGap - 415 : 0;
}

bool isFuseCategory(const std::string& c) {
    return c == "FUSE_READY_MATERIAL" || c == "FUSE_READY_ITEM" || c == "FUSE_ITEM_COMPONENT" ||
           c == "ITEM_FUSE_COMPONENT";
}

/// Waits on an object of its own, which no hide can take away.
Task<> pause(double seconds) {
    struct Timer {
        eng::GameObject o = eng::GetGameWorld().createGameObject();
        ~Timer() { eng::GetGameWorld().destroyGameObject(o); }
    } timer;
    timer.o.setTag("InventoryListTimer");
    co_await ActionHelper::wait(timer.o, seconds);
}

eng::GameObject tileObject(const Entry& e) {
    if (e.item) return e.item->gameobject;
    if (e.skill) return e.skill->gameobject;
    return {};
}

bool isBuilt(const Entry& e) {
    return tileObject(e).alive();
}

void buildEntry(std::size_t i) {
    State& s = state();
    Entry& e = s.entries[i];
    if (e.item && !e.item->built()) {
        e.item->init();
        s.built.push_back(i);
    }
}

/// The entries within half a screen of the window at the scroll offset.
std::pair<long, long> reach(double offset) {
    const double lo = (-H() - offset - y0()) / kRowGap;
    const double hi = (H() - offset - y0()) / kRowGap;
    const long n = long(state().entries.size());
    const long first = std::max(0L, long(std::ceil(lo)) * kColumns);
    const long last = std::min(n - 1, (long(std::floor(hi)) + 1) * kColumns - 1);
    return {first, last};
}

// Builds the tiles near the window and unbuilds the rest. Only the rows in
// reach and the tiles built before are visited, so a scroll through a long
// list costs what the window holds, not what the list holds.
void buildNearWindow() {
    State& s = state();
    if (s.showSkills || !s.swipe.alive()) return;
    const auto [first, last] = reach(s.swipe.scrollOffset());
    std::vector<std::size_t> keep;
    for (std::size_t i : s.built) {
        if (i >= s.entries.size() || !s.entries[i].item) continue;
        if (long(i) < first || long(i) > last) {
            s.entries[i].item->destroy();
        } else if (s.entries[i].item->built()) {
            keep.push_back(i);
        }
    }
    s.built = std::move(keep);
    for (long i = first; i <= last; ++i) {
        Entry& e = s.entries[std::size_t(i)];
        if (e.item && !e.item->built()) {
            e.item->init();
            s.built.push_back(std::size_t(i));
        }
    }
}

// Every 0.1 s for as long as the list root lives (the task is bound to
// it), counted on the engine's frames: a chain of wait actions would keep
// a settling screen from ever resting.
Task<> builder() {
    double elapsed = 0;
    while (true) {
        eng::Message m = co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
        elapsed += m.number("time");
        if (elapsed < 0.1) continue;
        elapsed = 0;
        buildNearWindow();
    }
}

void setScrollSize() {
    State& s = state();
    s.swipe.setScrollSize(H() + extraFor(s.entries.size()));
}

/// The items of the query ready to fuse: an item with a material, or a
/// material an item takes. Two queries for the whole list, where each tile
/// at its highest level would ask two of its own each time it opens.
std::shared_ptr<const std::unordered_set<int>> fuseReadyIds(const std::string& sort) {
    auto ids = std::make_shared<std::unordered_set<int>>();
    // With the list's sort: the native layer keeps the last sort asked for
    // the tiles' sort values.
    for (const char* c : {"FUSE_READY_ITEM", "FUSE_READY_MATERIAL"}) {
        for (const game::Item& i : game::getItems(c, "", sort)) ids->insert(i.getID());
    }
    return ids;
}

InventoryItem::Params tileParams(const std::string& category, const std::string& sort,
                                 const Options& o, bool isRemove) {
    InventoryItem::Params p;
    p.noInit = true;
    p.showSortStat = sort != "ALL";
    p.showFuseEffect = o.showFuseEffect;
    p.isRemoveSlot = isRemove;
    p.removeSlot = o.removeSlot;
    p.buttonMode = true;
    p.fusing = isFuseCategory(category);
    p.canDarken = !o.showEmpty;
    return p;
}

Task<> update(const std::vector<game::Item>& items, const std::vector<game::SkillRecord>& skills,
              std::shared_ptr<const std::unordered_set<int>> fuseReady) {
    State& s = state();
    const unsigned gen = s.generation;
    std::size_t next = 0;
    for (Entry& e : s.entries) {
        if (e.item) e.item->fuseReady = fuseReady;
        if (e.isRemove) continue;
        if (e.item) {
            InventoryItem::Params p = e.item->params;
            p.showSortStat = s.sort != "ALL";
            e.item->preload(next < items.size() ? items[next] : game::Item(), p);
        } else if (e.skill) {
            InventorySkill::Params p = e.skill->params;
            p.showSortStat = s.sort != "ALL";
            std::optional<game::SkillRecord> r;
            if (next < skills.size()) r = skills[next];
            e.skill->load(r, p);
        }
        ++next;
    }
    openAll();
    if (s.category != "ALL") co_return;

    // Trimming: the empty tiles past the capacity slide away.
    const std::size_t capacity = std::size_t(std::max(0, game::getMaxInvSize()));
    std::vector<std::size_t> gone;
    eng::Action last;
    eng::GameObject lastTile;
    for (std::size_t i = s.entries.size(); i-- > 0;) {
        const Entry& e = s.entries[i];
        if (i + 1 <= capacity || !e.item || !e.item->data.isNull() || e.isRemove) continue;
        gone.push_back(i);
        if (!isBuilt(e)) continue;
        lastTile = tileObject(e);
        last = lastTile.movePosition(0, H(), 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN);
        last.start();
        co_await pause(0.03);
        if (state().generation != gen) co_return;
    }
    if (gone.empty()) co_return;
    // The builder may destroy the tile meanwhile.
    co_await ActionHelper::waitForActionOrGone(last, lastTile);
    State& st = state();
    if (st.generation != gen) co_return;
    // `gone` runs backwards, so erasing in its order keeps the others' places.
    for (std::size_t i : gone) {
        if (auto o = tileObject(st.entries[i])) eng::GetGameWorld().destroyGameObject(o);
        st.entries.erase(st.entries.begin() + long(i));
    }
    std::erase_if(st.built, [&st](std::size_t i) { return i >= st.entries.size(); });
    setScrollSize();
}

}  // namespace

Task<> show(std::string category, std::string param, std::string sort,
            std::optional<Options> options) {
    State& s = state();
    const Options o = options.value_or(Options{});
    s.currentParams = o;
    s.showSkills = o.skills;
    s.category = category;
    s.sort = sort;

    std::vector<game::Item> items;
    std::vector<game::SkillRecord> skills;
    std::shared_ptr<const std::unordered_set<int>> fuseReady;
    std::size_t n = 0;
    if (o.skills) {
        skills = game::getSkills(category, param, sort);
        n = skills.size();
    } else {
        if (o.showFuseEffect) fuseReady = fuseReadyIds(sort);
        items = game::getItems(category, param, sort, o.showMaterials);
        game::clearItemDismantleFlags();
        n = o.showEmpty ? std::max(std::size_t(std::max(0, game::getMaxInvSize())), items.size())
                        : items.size();
    }
    if (s.root.alive()) {
        if (!s.entries.empty()) co_await update(items, skills, std::move(fuseReady));
        co_return;
    }

    const double h = H();
    eng::World w = eng::GetGameWorld();
    s.staticObj = w.createGameObject();
    s.staticObj.setTag("StaticObjLayer");
    s.staticObj.setPos(W() / 2, h / 2);
    s.swipe = w.createGameObject("SwipeObject").CastToSwipeObject();
    s.swipe.setTag("ILswiper");
    s.root = w.createGameObject();
    s.root.setTag("InventoryList");
    s.entries.clear();
    s.built.clear();
    const bool removeFirst = o.removeSlot != -1;
    if (removeFirst) s.entries.push_back(Entry{nullptr, nullptr, true});
    for (std::size_t i = 0; i < n; ++i) s.entries.push_back(Entry{});
    const double extra = extraFor(s.entries.size());

    // The start row: the remembered item's row at the screen's centre, as
    // far as the list reaches at either end.
    double startY = -1, startOffset = 0;
    const int lastId = o.skills ? -1 : game::getLastItemSelectedId();
    bool found = false;
    if (o.showLastItem && !o.skills && lastId != -1) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].getID() != lastId) continue;
            const std::size_t at = i + (removeFirst ? 1 : 0);
            startY = y0() + double(at / kColumns) * kRowGap;
            startOffset = std::clamp(startY, 0.0, extra);
            found = true;
            break;
        }
    }
    if (!found) game::setLastItemSelectedId(-1);

    std::size_t next = 0;
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        const double x = columnX(i), y = listY(i);
        if (o.skills) {
            InventorySkill::Params p;
            p.showSortStat = sort != "ALL";
            std::optional<game::SkillRecord> r;
            if (next < skills.size()) r = skills[next];
            ++next;
            e.skill = InventorySkill::New(r, o.itemLayer, kPriority, s.root, x, y, {}, p);
            continue;
        }
        game::Item item;
        if (!e.isRemove) {
            if (next < items.size()) item = items[next];
            ++next;
        }
        e.item = InventoryItem::New(item, o.itemLayer, kPriority, s.root, x, y, {},
                                    tileParams(category, sort, o, e.isRemove));
        e.item->fuseReady = fuseReady;
        if (std::abs(y - startY) < h / 2 + 100) buildEntry(i);
    }

    s.swipe.setDirection(eng::SwipeDirection::Vertical);
    s.swipe.setMode(eng::SwipeMode::Free);
    s.swipe.setSteps(15);
    s.swipe.setWindowSize(h);
    setScrollSize();
    auto zone = Button::zone(o.itemLayer, 5, s.staticObj, 0, 0, W(), h);
    s.swipe.listenTo(zone->gameobject);
    s.root.setParent(s.swipe);
    s.root.setPos(0, h / 2);
    s.swipe.setScrollOffset(-startOffset);

    // Drop-in of the tiles on screen, from the last to the first.
    std::vector<eng::GameObject> dropping;
    for (const Entry& e : s.entries) {
        eng::GameObject t = tileObject(e);
        if (!t.alive()) continue;
        const double sy = t.wy();
        if (sy > 0 && sy < h + 75) {
            t.setPos(t.x(), t.y() - h);
            dropping.push_back(t);
        }
    }
    const unsigned gen = s.generation;
    for (std::size_t k = dropping.size(); k-- > 0;) {
        dropping[k].movePosition(0, h, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
        if (k == 0) break;
        co_await pause(0.03 * gTransitionSpeed);
        if (state().generation != gen) co_return;
    }
    if (!o.skills) s.root.addCoroutine(builder());
    game::tutorialSignal("ITEM_SELECT_START");
}

Task<> refresh(std::string category, std::string param, std::string sort,
               std::optional<Options> options) {
    if (state().root.alive()) {
        const unsigned gen = state().generation;
        closeAll();
        co_await pause(0.5);
        // Hidden meanwhile: the show it was to make is not wanted any more.
        if (state().generation != gen) co_return;
    }
    // Named first: GCC 12 frees a temporary with texts inside a co_await twice.
    std::optional<Options> o = options ? options : std::optional<Options>(state().currentParams);
    co_await show(std::move(category), std::move(param), std::move(sort), std::move(o));
}

Task<> hide() {
    State& s = state();
    ++s.generation;
    if (s.swipe.alive()) s.swipe.setMode(eng::SwipeMode::Disabled);
    if (s.root.alive()) {
        const double h = H();
        if (!s.entries.empty()) game::playSfx("audio/sfx/list_slide_out.wav");
        eng::Action last;
        eng::GameObject lastTile;
        for (std::size_t i = s.entries.size(); i-- > 0;) {
            const Entry& e = state().entries[i];
            if (!isBuilt(e)) continue;
            if (e.item) e.item->stopWiggle();
            eng::GameObject t = tileObject(e);
            const double sy = t.wy();
            if (sy > 0 && sy < h + 75) {
                last = t.movePosition(0, h + 75, 0.4 * gTransitionSpeed, sys::Quadratic_EASEIN);
                last.start();
                lastTile = t;
                if (i == 0) break;
                co_await pause(0.03 * gTransitionSpeed);
            }
        }
        // The builder may destroy the tile meanwhile.
        co_await ActionHelper::waitForActionOrGone(last, lastTile);
        eng::GetGameWorld().destroyGameObject(state().root);
        game::abortDismantle();
    }
    State& st = state();
    st.entries.clear();
    st.built.clear();
    eng::World w = eng::GetGameWorld();
    for (eng::GameObject o : {st.staticObj, eng::GameObject(st.swipe), st.blocker, st.root})
        w.destroyGameObject(o);
    st.staticObj = st.blocker = st.root = {};
    st.swipe = {};
}

void enterRecycleMode() {
    for (Entry& e : state().entries) {
        if (e.item) e.item->setMode("RECYCLE");
    }
}

void enterIdleMode() {
    for (Entry& e : state().entries) {
        if (e.item) e.item->setMode("IDLE");
    }
}

void openAll() {
    bool changed = false;
    for (Entry& e : state().entries) {
        if (e.item && e.item->built()) changed = e.item->open() || changed;
        if (e.skill) changed = e.skill->open() || changed;
    }
    if (changed) game::playSfx("audio/sfx/item_open.wav");
}

void closeAll() {
    bool changed = false;
    for (Entry& e : state().entries) {
        if (e.item && e.item->built()) changed = e.item->close() || changed;
        if (e.skill) changed = e.skill->close() || changed;
    }
    if (changed) game::playSfx("audio/sfx/item_close.wav");
}

void startDismantleItems() {
    State& s = state();
    if (!s.blocker.alive()) {
        s.blocker = eng::GetGameWorld().createGameObject();
        s.blocker.setTag("disableObj");
        s.blocker.setPos(W() / 2, H() / 2);
        Button::zone("Tutorial", 0, s.blocker, 0, 0, W(), H(), false, "DisablerZone");
    }
    game::dismantleItems();
    game::enableBackButton(false);
}

Task<> finishDismantleItems(bool success) {
    const unsigned gen = state().generation;
    // The verified batch, taken before anything can end the run: every item
    // of it leaves the arsenal, whether its tile explodes or the list goes
    // first, since `finishDismantle` pays for all of it.
    std::vector<int> batch;
    if (success && state().root.alive()) {
        for (Entry& e : state().entries) {
            if (e.item && !e.item->data.isNull() && e.item->data.dismantle())
                batch.push_back(e.item->data.getID());
        }
        for (Entry& e : state().entries) {
            if (!e.item || e.item->data.isNull() || e.item->data.dismantle()) continue;
            e.item->data = game::Item();
            if (e.item->built()) e.item->close();
        }
        for (Entry& e : state().entries) {
            if (e.item) e.item->setMode("DISMANTLE");
        }
        co_await pause(0.5);
        for (std::size_t i = 0; i < state().entries.size(); ++i) {
            State& s = state();
            if (s.generation != gen || !s.swipe.alive()) break;
            auto tile = s.entries[i].item;
            if (!tile || tile->data.isNull() || !tile->data.dismantle()) continue;
            const double range = s.swipe.scrollSize() - s.swipe.windowSize();
            const double target = std::clamp(-(listY(i) + kRowGap), -std::max(0.0, range), 0.0);
            const double from = s.swipe.scrollOffset();
            s.swipe.glideTo(target, 0.5);
            if (std::abs(target - from) > 50) co_await pause(0.6);
            if (state().generation != gen) break;
            if (!tile->built()) {
                tile->init();
                state().built.push_back(i);
            }
            // Its explosion takes the item out.
            if (tile->built()) std::erase(batch, tile->data.getID());
            eng::AEAnim boom = tile->dismantle();
            // Or its tile gone (the list hidden meanwhile): it never finishes then.
            auto gone = [boom](const eng::Message&) { return !boom.alive(); };
            eng::WaitRequest end;
            end.add(boom.GetReceiver(), eng::MsgType::AnimationFinished);
            end.add(game::engineReceiver(), eng::MsgType::Update, gone);
            co_await eng::waitFor(std::move(end));
        }
    }
    // Cut short: the items whose explosions never came leave all the same.
    for (int id : batch) game::removeItemFromInventory(id);
    game::enableBackButton(true);
    eng::GetGameWorld().destroyGameObject(state().blocker);
    state().blocker = {};
    game::finishDismantle();
}

bool shown() {
    return state().root.alive();
}

const std::vector<Entry>& entries() {
    return state().entries;
}

eng::SwipeObject swiper() {
    return state().swipe;
}

double listY(std::size_t index) {
    return y0() + double(index / kColumns) * kRowGap;
}

int builtCount() {
    int n = 0;
    for (const Entry& e : state().entries) n += isBuilt(e);
    return n;
}

}  // namespace InventoryList
