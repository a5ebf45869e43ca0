/*
 * Runs one skill chooser at a time on per-world state: a frame with dropdowns, a skill list
 * filtered by three words, and a task that turns dropdown choices and equipment updates into list
 * reloads. `show` builds the frame, waits for the list and only then starts that task; `hide` ends
 * the task first, then sends the list and the bar away. Another `show` can overtake either wait,
 * so both compare the visit number before they go on.
 */
#include "armory/SkillSelect.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "armory/ArmoryDropdown.h"
#include "armory/ChooserFrame.h"
#include "armory/InventoryList.h"
#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::GameObject;
using eng::Task;

namespace SkillSelect {

eng::Callback<> back;

namespace {

using Option = ArmoryDropdownOption;

const std::vector<Option>& categories() {
    static const std::vector<Option> list = {{"ALL", "ALL"}};
    return list;
}

const std::vector<Option>& sorts() {
    static const std::vector<Option> list = {
        {"ALL", "ALL"},
        {"HIT", "SORT_BASE_HIT"},
        {"DAMAGE", "SORT_DAMAGE_MULT"},
        {"BLOCK", "SORT_BLOCK_MULT"},
        {"COOLDOWN", "COOLDOWN"},
    };
    return list;
}

/// The caption of a word: the label of its option, else the word itself.
std::string caption(const std::string& id, const std::vector<Option>& list) {
    // "HIT" gives the text of "SORT_BASE_HIT"; a word without an option, such as a category other
    // than "ALL", serves as the text key itself.
    for (const Option& o : list) {
        if (o.id == id) return LOC(o.text_id);
    }
    return LOC(id);
}

struct State {
    ChooserFrame frame;
    GameObject tasks;
    std::shared_ptr<Record> rec;
    std::array<std::string, 3> filter{"ALL", "ALL", "ALL"};
    bool refreshOn = true;
    /// Set as `hide` begins: from then on nothing reloads the list.
    bool leaving = false;
    /// Counts shows: a wait that finds it changed belongs to a chooser gone.
    unsigned visit = 0;
};

State& state() {
    // The static registers the hook once, on the first call. `back` lives outside the per-world
    // state, so a world reset has to clear it separately.
    static const bool hooked = (eng::onWorldReset([] { back = nullptr; }), true);
    (void)hooked;
    return eng::worldState<State>();
}

bool current(unsigned visit) {
    const State& s = state();
    return s.visit == visit && !s.leaving && s.frame.root.alive();
}

Task<> callBack() {
    // Read at the moment of the tap, so a callback set after `show` still takes effect.
    co_await eng::call(back);
}

Task<> messages(unsigned visit) {
    eng::WaitRequest req;
    req.add(game::receiver(), eng::MsgType::CategorySelected)
        .add(game::receiver(), eng::MsgType::EquipmentUpdate);
    while (true) {
        eng::Message m = co_await eng::waitFor(req);
        // The loop has no exit of its own; it lasts until the object carrying it is destroyed.
        if (!current(visit)) continue;
        State& s = state();
        if (m.type == eng::MsgType::CategorySelected) {
            // Column 0 category, 1 parameter, 2 sort; the one in effect changes nothing.
            const int cid = m.integer("cid", -1);
            const std::string id = m.text("id");
            // With the sort at "HIT", cid 2 with "HIT" is dropped, while "DAMAGE" is stored first
            // and then read by the reload. A message without a cid yields -1 and fails the range
            // test, which also guards the array index.
            if (cid < 0 || cid > 2 || s.filter[std::size_t(cid)] == id) continue;
            s.filter[std::size_t(cid)] = id;
            co_await refresh();
        } else if (s.refreshOn) {
            co_await refresh();
        }
    }
}

// `show` runs this even when nothing has been built yet, so each step must accept empty handles.
// The filter, `visit` and `leaving` stay as they are.
void destroyObjects(State& s) {
    eng::GetGameWorld().destroyGameObject(s.tasks);
    s.tasks = {};
    s.frame.destroy();
    s.rec.reset();
}

}  // namespace

Task<std::shared_ptr<Record>> show(GameObject parent, double p, bool fadeBG, Options o) {
    State& s = state();
    destroyObjects(s);
    s.filter = {o.cat1, o.cat2, o.cat3};
    s.refreshOn = o.showEmpty;
    s.leaving = false;
    // If a `hide` began at visit 3 and is still waiting, this makes it 4; that `hide` then wakes,
    // sees the difference and leaves the new objects alone.
    const unsigned visit = ++s.visit;
    s.frame = ChooserFrame::create("SkillSelect", parent, sys::screenHeight() - 45 + 100);

    auto rec = std::make_shared<Record>();
    s.rec = rec;
    rec->gameobject = s.frame.root;
    auto& d = rec->dropdowns;
    d = s.frame.dropdowns(o.layer, p);
    chooserShade(s.frame.top, o.layer, p - 8, false);

    // No value handed over: the chooser starts with the filter given, and
    // a choice is remembered under the chooser's own keys.
    ArmoryDropdownLoad categoryLoad;
    categoryLoad.listOffsetX = -5;
    categoryLoad.cid = 0;
    categoryLoad.sortId = kCategoryMemory;
    d[0]->load(categories(), categoryLoad);
    ArmoryDropdownLoad sortLoad;
    sortLoad.listOffsetX = 5;
    sortLoad.cid = 2;
    sortLoad.sortId = kSortMemory;
    d[2]->load(sorts(), sortLoad);
    d[0]->setText(o.canChange ? caption(s.filter[0], categories()) : std::string());
    d[2]->setText(caption(s.filter[2], sorts()));
    eng::RunIndyCoroutine(d[1]->disable());
    if (!o.canChange) eng::RunIndyCoroutine(d[0]->disable());

    if (o.backButton) {
        auto cancel = s.frame.cornerButton(o.layer, p - 10, false, "SKILL_SELECT_CANCEL");
        cancel->onTouchUp = [](bool) -> Task<> { co_await callBack(); };
        g_RegisterPopup(s.frame.root, []() -> Task<> { co_await callBack(); });
        s.frame.btnObj.movePosition(0, -100, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT)
            .start();
    }

    if (fadeBG) {
        s.frame.dim(o.fadeLayer, "SkillSelectBackdrop",
                    [](bool) -> Task<> { co_await callBack(); });
    }
    s.frame.slideIn();

    InventoryList::Options lo;
    lo.skills = true;
    lo.layer = o.layer;
    lo.itemLayer = o.itemLayer;
    const std::array<std::string, 3> f = s.filter;
    // A `hide` during this wait ends in the early return below, and the caller still gets a
    // non-null record; `shown` tells whether the chooser stayed.
    co_await InventoryList::show(f[0], f[1], f[2], lo);
    // Taken away while the tiles dropped in: there is nothing to listen for.
    if (!current(visit)) co_return rec;
    State& st = state();
    st.tasks = eng::GetGameWorld().createGameObject();
    st.tasks.setTag("SkillSelectcoroutineObj");
    st.tasks.addCoroutine(messages(visit));
    co_return rec;
}

// A second call during the slide returns at once, before the chooser is gone; only the first one
// waits for the end.
Task<> hide() {
    State& s = state();
    if (!s.frame.root.alive() || s.leaving) co_return;
    s.leaving = true;
    const unsigned visit = s.visit;
    // First, so that no reload starts while the chooser leaves.
    eng::GetGameWorld().destroyGameObject(s.tasks);
    s.tasks = {};
    if (s.rec) {
        for (std::size_t i : {0u, 2u}) eng::RunIndyCoroutine(s.rec->dropdowns[i]->close());
    }
    co_await InventoryList::hide();
    // A new chooser shown meanwhile has taken the objects over.
    if (state().visit != visit) co_return;

    // Copied, because a new `show` replaces `frame` and the test below must watch the old bar.
    const GameObject top = state().frame.top;
    eng::Action up = state().frame.slideOut();
    // Or the top bar gone with a new chooser shown meanwhile.
    auto gone = [top](const eng::Message&) { return !top.alive(); };
    eng::WaitRequest slid;
    slid.add(up.receiver(), eng::MsgType::ActionCompleted);
    slid.add(game::engineReceiver(), eng::MsgType::Update, gone);
    co_await eng::waitFor(std::move(slid));
    if (state().visit != visit) co_return;
    destroyObjects(state());
}

Task<> refresh() {
    State& s = state();
    if (!s.frame.root.alive() || s.leaving) co_return;
    const std::array<std::string, 3> f = s.filter;
    co_await InventoryList::refresh(f[0], f[1], f[2]);
}

bool shown() {
    const State& s = state();
    return s.frame.root.alive() && !s.leaving;
}

// A reference to the live filter: later choices and the next `show` change what it reads, and it
// keeps its words after `hide`.
const std::array<std::string, 3>& filter() {
    return state().filter;
}

}  // namespace SkillSelect
