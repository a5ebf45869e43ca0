#include "armory/SkillSelect.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "armory/ArmoryDropdown.h"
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

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";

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
    for (const Option& o : list) {
        if (o.id == id) return LOC(o.text_id);
    }
    return LOC(id);
}

struct State {
    GameObject root, backdrop, btnObj, top, tasks;
    std::shared_ptr<Record> rec;
    std::array<std::string, 3> filter{"ALL", "ALL", "ALL"};
    bool refreshOn = true;
    /// Set as `hide` begins: from then on nothing reloads the list.
    bool leaving = false;
    /// Counts shows: a wait that finds it changed belongs to a chooser gone.
    unsigned visit = 0;
};

State& state() {
    static const bool hooked = (eng::onWorldReset([] { back = nullptr; }), true);
    (void)hooked;
    return eng::worldState<State>();
}

bool current(unsigned visit) {
    const State& s = state();
    return s.visit == visit && !s.leaving && s.root.alive();
}

Task<> callBack() {
    co_await eng::call(back);
}

Task<> messages(unsigned visit) {
    eng::WaitRequest req;
    req.add(game::receiver(), eng::MsgType::CategorySelected)
        .add(game::receiver(), eng::MsgType::EquipmentUpdate);
    while (true) {
        eng::Message m = co_await eng::waitFor(req);
        if (!current(visit)) continue;
        State& s = state();
        if (m.type == eng::MsgType::CategorySelected) {
            // Column 0 category, 1 parameter, 2 sort; the one in effect changes nothing.
            const int cid = m.integer("cid", -1);
            const std::string id = m.text("id");
            if (cid < 0 || cid > 2 || s.filter[std::size_t(cid)] == id) continue;
            s.filter[std::size_t(cid)] = id;
            co_await refresh();
        } else if (s.refreshOn) {
            co_await refresh();
        }
    }
}

void destroyObjects(State& s) {
    g_UnregisterPopup(s.root);
    eng::World w = eng::GetGameWorld();
    for (GameObject o : {s.tasks, s.backdrop, s.root, s.top, s.btnObj}) w.destroyGameObject(o);
    s.tasks = s.root = s.backdrop = s.top = s.btnObj = {};
    s.rec.reset();
}

}  // namespace

Task<std::shared_ptr<Record>> show(GameObject parent, double p, bool fadeBG, Options o) {
    State& s = state();
    destroyObjects(s);
    s.filter = {o.cat1, o.cat2, o.cat3};
    s.refreshOn = o.showEmpty;
    s.leaving = false;
    const unsigned visit = ++s.visit;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();

    s.root = w.createGameObject();
    s.root.setTag("SkillSelect");
    if (parent) s.root.setParent(parent);
    s.backdrop = w.createGameObject();
    s.backdrop.setTag("SkillSelectobjBG");
    s.backdrop.setPos(sw / 2, sh / 2);
    s.btnObj = w.createGameObject();
    s.btnObj.setTag("SkillSelectbtnObj");
    s.btnObj.setPos(sw / 2, sh - 45 + 100);
    s.top = w.createGameObject();
    s.top.setTag("SkillSelectTop");
    s.top.setPos(sw / 2, -200);

    auto rec = std::make_shared<Record>();
    s.rec = rec;
    rec->gameobject = s.root;
    auto& d = rec->dropdowns;
    d[0] =
        ArmoryDropdown::New(kSheet, "armory_dropdown_left", "", o.layer, p - 10, s.top, -220, 60);
    d[1] = ArmoryDropdown::New(kSheet, "armory_dropdown_mid", "", o.layer, p - 9, s.top, 0, 55);
    d[2] = ArmoryDropdown::New(kSheet, "armory_dropdown_left", "", o.layer, p - 10, s.top, 220, 60,
                               true);
    {
        GameObject shade = w.createGameObject();
        shade.setParent(s.top);
        eng::Sprite g = shade.addSprite("gfx/gradient");
        g.SetLayerByName(o.layer);
        g.SetPriority(p - 8);
        shade.setScale(g.width() > 0 ? 680 / g.width() : 1, 1);
    }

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
        auto cancel = Button::New(kSheet, "btn_corner", "btn_corner_over", o.layer, p - 10,
                                  s.btnObj, -245, 0);
        cancel->addOverlaySprite(kSheet, "btn_corner_frame", "btn_corner_frame");
        cancel->setText(LOC("MENU_CANCEL"), game::getTextFont(), 0.9);
        cancel->setTag("SKILL_SELECT_CANCEL");
        cancel->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_02.wav");
            co_return;
        };
        cancel->onTouchUp = [](bool) -> Task<> { co_await callBack(); };
        g_RegisterPopup(s.root, []() -> Task<> { co_await callBack(); });
        s.btnObj.movePosition(0, -100, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    }

    if (fadeBG) {
        eng::Sprite dim = s.backdrop.addSprite("gfx/black");
        dim.SetLayerByName(o.fadeLayer);
        dim.SetPriority(0);
        dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
        dim.setColour({1, 1, 1, 200.0 / 255});
        auto zone =
            Button::zone(o.fadeLayer, 0, s.backdrop, 0, 0, sw, sh, false, "SkillSelectBackdrop");
        zone->onTouchUp = [](bool) -> Task<> { co_await callBack(); };
    }

    s.top.movePosition(0, 200, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    s.backdrop.setAlpha(0);
    s.backdrop.moveAlpha(1, 0.4 * gTransitionSpeed).start();

    InventoryList::Options lo;
    lo.skills = true;
    lo.layer = o.layer;
    lo.itemLayer = o.itemLayer;
    const std::array<std::string, 3> f = s.filter;
    co_await InventoryList::show(f[0], f[1], f[2], lo);
    // Taken away while the tiles dropped in: there is nothing to listen for.
    if (!current(visit)) co_return rec;
    State& st = state();
    st.tasks = w.createGameObject();
    st.tasks.setTag("SkillSelectcoroutineObj");
    st.tasks.addCoroutine(messages(visit));
    co_return rec;
}

Task<> hide() {
    State& s = state();
    if (!s.root.alive() || s.leaving) co_return;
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

    State& st = state();
    const GameObject top = st.top;
    const double t = 0.6 * gTransitionSpeed;
    eng::Action up = top.movePosition(0, -200, t, sys::Quadratic_EASEOUT);
    up.start();
    st.root.movePosition(0, -125, t, sys::Quadratic_EASEOUT).start();
    st.btnObj.movePosition(0, 125, t, sys::Quadratic_EASEOUT).start();
    st.backdrop.moveAlpha(0, t, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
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
    if (!s.root.alive() || s.leaving) co_return;
    const std::array<std::string, 3> f = s.filter;
    co_await InventoryList::refresh(f[0], f[1], f[2]);
}

bool shown() {
    const State& s = state();
    return s.root.alive() && !s.leaving;
}

const std::array<std::string, 3>& filter() {
    return state().filter;
}

}  // namespace SkillSelect
