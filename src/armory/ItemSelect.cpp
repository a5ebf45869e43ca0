/*
 * Runs the item chooser: a frame with dropdowns and corner buttons around the inventory list. show
 * builds it from the options, waits for the list and then attaches messages, the loop that turns
 * native messages into rebuilds and dismantle steps. A dropdown choice goes through choose, which
 * slides the list out, calls refresh and reports through onChange. The functions share one State,
 * and as many of them wait, each show takes a new visit number that lets a resumed task see
 * whether its chooser still stands. hide marks the chooser as leaving first, which stops further
 * rebuilds.
 */
#include "armory/ItemSelect.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "armory/ArmoryDropdown.h"
#include "armory/ChooserFrame.h"
#include "armory/InventoryList.h"
#include "armory/ItemRecyclePopup.h"
#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameMissions.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::GameObject;
using eng::Task;

namespace ItemSelect {

// hide clears this one, so an opener has to set it for each opening; back is cleared here only
// when the world resets.
eng::Callback<> onChange;
eng::Callback<> back;

namespace {

using Option = ArmoryDropdownOption;

const std::vector<Option>& categories() {
    // The first word is the id used in filters and messages, the second the text key of its label,
    // and they can differ: LEG is labelled LEGS and FUSE is labelled MATERIAL.
    static const std::vector<Option> list = {
        {"ALL", "ALL"},       {"HELMET", "HELMET"}, {"CHEST", "CHEST"},       {"LEG", "LEGS"},
        {"BOOTS", "BOOTS"},   {"RING", "RING"},     {"NECKLACE", "NECKLACE"}, {"WEAPON", "WEAPON"},
        {"SHIELD", "SHIELD"}, {"FUSE", "MATERIAL"}, {"DUST", "DUST"},
    };
    return list;
}

const std::vector<Option>& damageTypes() {
    static const std::vector<Option> list = {
        {"SLASHING", "SLASHING"}, {"CRUSHING", "CRUSHING"}, {"BURNING", "BURNING"},
        {"CAUSTIC", "CAUSTIC"},   {"RADIANT", "RADIANT"},   {"DEMONIC", "DEMONIC"},
    };
    return list;
}

// A chooser fixed to one slot may still narrow it by damage type.
const std::vector<Option>& slotCategories() {
    static const std::vector<Option> list = {
        {"SLOT", "ALL"},
        {"SLOT_SLASHING", "SLASHING"},
        {"SLOT_CRUSHING", "CRUSHING"},
        {"SLOT_BURNING", "BURNING"},
        {"SLOT_CAUSTIC", "CAUSTIC"},
        {"SLOT_RADIANT", "RADIANT"},
        {"SLOT_DEMONIC", "DEMONIC"},
    };
    return list;
}

const std::vector<Option>& sorts() {
    static const std::vector<Option> list = {
        {"ALL", "ALL"},       {"NEW", "NEWEST"},        {"STR", "STR"},
        {"DEX", "DEX"},       {"CON", "CON"},           {"LEVEL", "LEVEL"},
        {"RARITY", "RARITY"}, {"GEAR", "EQUIP_POINTS"}, {"FAVORITE", "FAVORITES"},
    };
    return list;
}

/// The caption of a word: the label of its option, else the word itself.
std::string caption(const std::string& id,
                    std::initializer_list<const std::vector<Option>*> lists) {
    // The lists are searched in the order given and the first match wins: LEG gives the text of
    // LEGS, SLOT the text of ALL.
    for (const auto* list : lists) {
        for (const Option& o : *list) {
            if (o.id == id) return LOC(o.text_id);
        }
    }
    return LOC(id);
}

struct State {
    ChooserFrame frame;
    std::shared_ptr<Record> rec;
    // Category or damage type, then the middle filter, then the sort. Only the first and the last
    // change after show.
    std::array<std::string, 3> filter{"ALL", "ALL", "ALL"};
    // Whether the list follows equipment updates and finished dismantles by itself. A dropdown
    // choice rebuilds it either way.
    bool refreshOn = true;
    // Survives rebuilds: refresh applies it again to the new list.
    std::string mode = "IDLE";
    // True while choose replaces the list; hide does not set it.
    bool hiding = false;
    /// Set as `hide` begins: from then on nothing rebuilds the list.
    bool leaving = false;
    /// A slide-out of the list is under way.
    bool listHiding = false;
    /// Counts shows: a wait that finds it changed belongs to a chooser gone.
    unsigned visit = 0;
    // Alive only in a chooser opened with itemCount.
    eng::TextRaster invAmountText;
};

State& state() {
    // onChange and back are plain globals that outlive a world, so a reset has to clear them. The
    // static makes the first call register this once. The State itself belongs to the world, which
    // is why functions that wait ask for it again afterwards instead of using the old reference.
    static const bool hooked = (eng::onWorldReset([] {
                                    onChange = nullptr;
                                    back = nullptr;
                                }),
                                true);
    (void)hooked;
    return eng::worldState<State>();
}

bool current(unsigned visit) {
    const State& s = state();
    return s.visit == visit && !s.leaving && s.frame.root.alive();
}

template <class D>
D placed(D d, const std::string& layer, double priority) {
    d.SetLayerByName(layer);
    d.SetPriority(priority);
    return d;
}

/// The list's slide-out, one at a time: two at once would each wait for a
/// tile the other destroys.
Task<> slideListOut() {
    while (state().listHiding) co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    // Clears the flag from its destructor, so a task destroyed halfway does not leave later
    // slide-outs waiting forever. The loop above tests again after each update because another
    // waiter may have taken its turn first.
    struct Mark {
        Mark() { state().listHiding = true; }
        ~Mark() { state().listHiding = false; }
    } mark;
    co_await InventoryList::hide();
}

Task<> callBack() {
    // Reads back at the moment of the tap, so a callback set or replaced after show is the one
    // that runs.
    co_await eng::call(back);
}

/// A dropdown choice: the filter changes and the list is built anew from
/// the top.
Task<> choose(std::string id, int cid, unsigned visit) {
    State& s = state();
    if (cid == 0) {
        s.filter[0] = id;
        // Narrowing the category aborts the dismantle; going back to ALL or changing the sort does
        // not.
        if (id != "ALL") game::abortDismantle();
    } else {
        s.filter[2] = id;
    }
    game::setLastItemSelectedId(-1);
    s.hiding = true;
    co_await slideListOut();
    // Tested after each wait, since the chooser may have been hidden or replaced meanwhile.
    // onChange comes last, when the new list is in place.
    if (current(visit)) co_await refresh();
    if (current(visit)) co_await eng::call(onChange);
    state().hiding = false;
}

Task<> refreshAndReport(unsigned visit) {
    co_await refresh();
    if (current(visit)) co_await eng::call(onChange);
}

Task<> messages(unsigned visit) {
    eng::WaitRequest req;
    req.add(game::receiver(), eng::MsgType::CategorySelected)
        .add(game::receiver(), eng::MsgType::EquipmentUpdate)
        .add(game::receiver(), eng::MsgType::StartDismantle)
        .add(game::receiver(), eng::MsgType::DismantleVerified);
    while (true) {
        eng::Message m = co_await eng::waitFor(req);
        // Messages that arrive while the chooser is leaving are dropped.
        if (!current(visit)) continue;
        State& s = state();
        switch (m.type) {
            case eng::MsgType::CategorySelected: {
                const int cid = int(m.number("cid"));
                const std::string id = m.text("id");
                // Choosing the current entry again does nothing: with RING set, RING is ignored
                // and WEAPON rebuilds the list. Only cid 0 and 2 are acted on.
                if ((cid == 0 && id != s.filter[0]) || (cid == 2 && id != s.filter[2]))
                    co_await choose(id, cid, visit);
                break;
            }
            case eng::MsgType::StartDismantle:
                // No rebuild yet: that waits for the verified message, which first lets the list
                // finish the dismantle.
                startDismantleItems();
                break;
            case eng::MsgType::DismantleVerified:
                eng::debugLog("Item Select MsgDismantleVerified");
                co_await finishDismantleItems(m.flag("success"));
                if (current(visit) && state().refreshOn) co_await refreshAndReport(visit);
                break;
            default:
                // Of the four types asked for, only the equipment update ends up here.
                if (s.refreshOn) co_await refreshAndReport(visit);
                break;
        }
    }
}

void destroyObjects(State& s) {
    s.frame.destroy();
    s.rec.reset();
    // A rebuild whose task went with the root is over.
    s.hiding = false;
}

}  // namespace

// Here enabled means that no dropdown is open: the catch-all zone goes off and the lists are
// closed. It runs on a tap on that zone, on a dropdown's onClose and at the start of hide, so
// closeAll also reaches dropdowns that are closed already.
void Record::enable() {
    if (dropdownClicker) dropdownClicker->disable();
    closeAll();
}

// The counterpart, run when a dropdown opens: the zone goes on to catch the next tap elsewhere.
void Record::disable() {
    if (dropdownClicker) dropdownClicker->enable();
}

void Record::closeAll() {
    for (auto& d : dropdowns) {
        if (d) eng::RunIndyCoroutine(d->close(false, true));
    }
}

void Record::enableAllTouch() {
    for (auto& d : dropdowns) {
        if (d) d->enableTouch();
    }
}

// Disabling is a task here, unlike enabling, and is started without being awaited, so it may still
// be running when this returns.
void Record::disableAllTouch() {
    for (auto& d : dropdowns) {
        if (d) eng::RunIndyCoroutine(d->disableTouch());
    }
}

void Record::enableAll() {
    for (auto& d : dropdowns) {
        if (d) d->enable();
    }
}

void Record::disableAll() {
    for (auto& d : dropdowns) {
        if (d) eng::RunIndyCoroutine(d->disable());
    }
}

// Returns null if the parent went while an older chooser was leaving. Otherwise it returns the
// record once the list has been shown, even if the chooser was taken away during that wait, so
// callers should check before using its objects.
Task<std::shared_ptr<Record>> show(GameObject parent, double p, bool fadeBG, Options o) {
    // A chooser still leaving goes first: its slide-out would take the new
    // list along.
    const bool hasParent = parent.alive();
    while (state().leaving && state().frame.root.alive())
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
    // hasParent tells a parent lost during the wait from one never given, which is allowed.
    if (hasParent && !parent.alive()) co_return nullptr;
    State& s = state();
    destroyObjects(s);
    s.invAmountText = {};
    s.filter = {o.cat1, o.cat2, o.cat3};
    s.refreshOn = o.showEmpty;
    // hide leaves this set after it has finished; only a new show clears it.
    s.leaving = false;
    s.hiding = false;
    // From here on, tasks started for an earlier chooser fail the test in current.
    const unsigned visit = ++s.visit;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    s.frame = ChooserFrame::create("ItemSelect", parent, sh + 100);

    auto rec = std::make_shared<Record>();
    s.rec = rec;
    rec->gameobject = s.frame.root;
    auto& d = rec->dropdowns;
    d = s.frame.dropdowns(o.layer, p);
    d[0]->btn->setTag("ITEM_SELECT_CATEGORY");
    d[1]->btn->setTag("ITEM_SELECT_MIDDLE");
    d[2]->btn->setTag("ITEM_SELECT_SORT");

    // While a list is open, a tap anywhere else closes it.
    rec->dropdownClicker = Button::zone(o.layer, p, s.frame.backdrop, 0, 0, sw, sh, false,
                                        "ItemSelectDropdownClicker");
    // Starts off; the first dropdown to open turns it on through Record::disable.
    rec->dropdownClicker->disable();
    // Weak, because the record owns the zone and the dropdowns: a shared_ptr in their callbacks
    // would keep it alive in a cycle.
    std::weak_ptr<Record> weak = rec;
    rec->dropdownClicker->onTouchUp = [weak](bool) -> Task<> {
        if (auto r = weak.lock()) r->enable();
        co_return;
    };
    for (auto& dd : d) {
        dd->onOpen = [weak]() -> Task<> {
            if (auto r = weak.lock()) r->disable();
            co_return;
        };
        dd->onClose = [weak]() -> Task<> {
            if (auto r = weak.lock()) r->enable();
            co_return;
        };
    }
    chooserShade(s.frame.top, o.layer, p - 8, false);

    if (o.canChange) {
        ArmoryDropdownLoad first;
        first.listOffsetX = -5;
        first.cid = 0;
        first.value = s.filter[0];
        d[0]->load(categories(), first);
        // A copy of the first load, so both lists share cid 0 and the same filter. A slot and a
        // damage type therefore exclude each other: choosing BURNING replaces RING.
        ArmoryDropdownLoad second = first;
        second.listOffsetX = 196;
        second.reset = false;
        d[0]->load(damageTypes(), second);
    } else {
        ArmoryDropdownLoad fixed;
        fixed.listOffsetX = -5;
        fixed.cid = 0;
        fixed.sortId = -1;
        fixed.def = "SLOT";
        fixed.value = s.filter[0];
        d[0]->load(slotCategories(), fixed);
    }
    ArmoryDropdownLoad sortLoad;
    sortLoad.listOffsetX = 5;
    sortLoad.cid = 2;
    sortLoad.value = s.filter[2];
    d[2]->load(sorts(), sortLoad);

    // An open choice takes what was chosen last.
    if ((s.filter[0] == "ALL" || s.filter[0] == "SLOT") && d[0]->selectedItem)
        s.filter[0] = *d[0]->selectedItem;
    // With ALL asked for and LEVEL chosen last, the sort becomes LEVEL; a sort the opener named
    // stays. This has to come before the captions and the list, which both read the filter.
    if (s.filter[2] == "ALL" && d[2]->selectedItem) s.filter[2] = *d[2]->selectedItem;
    d[0]->setText(caption(s.filter[0], {&categories(), &damageTypes(), &slotCategories()}));
    d[2]->setText(caption(s.filter[2], {&sorts()}));
    // The middle dropdown gets no entries; it serves as the plate for the title and the item count
    // below.
    eng::RunIndyCoroutine(d[1]->disable());
    if (!o.canChange) eng::RunIndyCoroutine(d[0]->disable());

    if (o.itemCount) {
        const std::string font = game::getWhiteTextFont();
        eng::TextRaster title =
            placed(d[1]->gameobject.addTextRaster(font, LOC("YOUR_ITEMS"), 0.9), o.layer, p - 10);
        title.setPos(0, -40);
        s.invAmountText = placed(d[1]->gameobject.addTextRaster(font, "0/0", 0.7), o.layer, p - 10);
        s.invAmountText.setPos(0, -13);
        updateInventoryText();
    }

    if (o.backButton) {
        auto cancel = s.frame.cornerButton(o.layer, p - 10, false, "ITEM_SELECT_CANCEL");
        cancel->onTouchUp = [](bool) -> Task<> { co_await callBack(); };
        // The back key takes the same way out as the cancel button.
        g_RegisterPopup(s.frame.root, []() -> Task<> { co_await callBack(); });
    }
    if (o.confirmButton) {
        auto confirm = s.frame.cornerButton(o.layer, p - 10, true, "ITEM_SELECT_CONFIRM");
        confirm->onTouchUp = [](bool) -> Task<> {
            if (game::numItemsToDismantle() == 0) co_return;
            // New gives null when there is nothing to confirm or a popup is already open, so the
            // callback is set only on a real one.
            if (auto popup = ItemRecyclePopup::New(game::Item(), "Popups", 20)) {
                // Only ends the recycle mode. The dismantle itself comes through the
                // StartDismantle message, which the messages loop hands to the list.
                popup->onConfirm = []() -> Task<> {
                    changeMode("IDLE");
                    co_return;
                };
            }
        };
    }
    if (o.backButton || o.confirmButton) chooserShade(s.frame.btnObj, o.layer, p - 8, true);
    s.frame.btnObj.movePosition(0, -150, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();

    if (fadeBG) {
        s.frame.dim(o.fadeLayer, "ItemSelectBackdrop", [](bool) -> Task<> { co_await callBack(); });
    }
    s.frame.slideIn();

    InventoryList::Options lo;
    lo.showMaterials = o.showMaterials;
    lo.showEmpty = o.showEmpty;
    lo.layer = o.layer;
    lo.itemLayer = o.itemLayer;
    lo.showFuseEffect = o.showFuseEffect;
    lo.removeSlot = o.removeSlot;
    lo.showLastItem = o.showLastItem;
    // A copy, so the words passed to the list stay unchanged while it waits, whatever happens to
    // the shared filter.
    const std::array<std::string, 3> f = s.filter;
    co_await InventoryList::show(f[0], f[1], f[2], lo);
    // Taken away while the tiles dropped in: there is nothing to listen for.
    if (!current(visit)) co_return rec;
    // Started only now, so no message can rebuild a list that is still dropping in. Attached to
    // the root, the loop ends with it.
    state().frame.root.addCoroutine(messages(visit));
    co_return rec;
}

Task<> hide(bool withList) {
    State& s = state();
    if (!s.frame.root.alive() || s.leaving) co_return;
    // Set before the first wait, so a second hide returns at once and tasks that resume find the
    // chooser no longer current.
    s.leaving = true;
    onChange = nullptr;
    s.invAmountText = {};
    if (s.rec) s.rec->enable();
    // A list taken away already still ends a refresh that would bring it back.
    if (withList || !InventoryList::shown()) co_await slideListOut();

    eng::Action up = state().frame.slideOut();
    const unsigned visit = state().visit;
    co_await ActionHelper::waitForAction(up);
    // A new chooser shown meanwhile has taken the objects over.
    if (state().visit != visit) co_return;
    destroyObjects(state());
}

Task<> hideList() {
    co_await slideListOut();
}

Task<> refresh() {
    State& s = state();
    if (!s.frame.root.alive() || s.leaving) co_return;
    const unsigned visit = s.visit;
    const std::array<std::string, 3> f = s.filter;
    co_await InventoryList::refresh(f[0], f[1], f[2]);
    if (!current(visit)) co_return;
    // The list has just been rebuilt, so the mode has to be applied again: a chooser in RECYCLE
    // would otherwise lose it with every change of filter.
    changeMode(state().mode);
    updateInventoryText();
    game::tutorialSignal("ITEM_SELECT_REFRESH");
}

// Taken by value because refresh passes the stored mode itself, which is then moved back into
// place. A word other than the two is stored without touching the list.
void changeMode(std::string m) {
    if (m == "IDLE") {
        InventoryList::enterIdleMode();
    } else if (m == "RECYCLE") {
        InventoryList::enterRecycleMode();
    }
    state().mode = std::move(m);
}

void startDismantleItems() {
    InventoryList::startDismantleItems();
}

Task<> finishDismantleItems(bool success) {
    co_await InventoryList::finishDismantleItems(success);
}

void updateInventoryText() {
    State& s = state();
    const int total = game::getInvSize(), most = game::getMaxInvSize();
    // Only more than the limit is marked: 50/50 keeps the default colour, 52/50 gets the decrease
    // colour.
    const std::string_view colour = total > most ? Color::STAT_DECREASE : Color::DEFAULT;
    if (!s.invAmountText.alive()) return;
    game::resetTextColor(s.invAmountText);
    s.invAmountText.changeText("<c=#" + std::string(colour) + ">" + std::to_string(total) + "/" +
                               std::to_string(most) + "</c>");
}

const std::string& mode() {
    return state().mode;
}
bool hiding() {
    return state().hiding;
}
// False as soon as hide begins, although the frame is still sliding out; record gives null from
// the same moment.
bool shown() {
    const State& s = state();
    return s.frame.root.alive() && !s.leaving;
}
std::shared_ptr<Record> record() {
    return shown() ? state().rec : nullptr;
}
// Refers to the live filter, so a caller that needs the old words after a new choice has to copy
// them.
const std::array<std::string, 3>& filter() {
    return state().filter;
}

}  // namespace ItemSelect
