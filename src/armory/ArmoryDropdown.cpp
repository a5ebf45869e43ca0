/*
 * Puts a tap button in front of a list that slides between y 0 (open) and y -ypos (closed). New
 * builds the button and wires its release to open or close; open does nothing until load has
 * filled the list object with one tap zone per option. A tap on a zone goes to choose, which
 * remembers the word, sets the caption, closes the list and posts the message. Stored callbacks
 * hold weak pointers, while the coroutines that wait hold a shared one, so the dropdown outlives
 * its own suspended calls.
 */
#include "armory/ArmoryDropdown.h"

#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameUi.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::Task;

namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
// Zones are 60 tall but stand 59 apart, so neighbours overlap by a pixel and leave no dead gap.
// Three options without an offset sit at 100, 159 and 218, and the bottom comes out at 277.
constexpr double kFirstY = 100, kStep = 59;

template <class D>
D placed(D d, const std::string& layer, double priority) {
    d.SetLayerByName(layer);
    d.SetPriority(priority);
    return d;
}
}  // namespace

std::map<int, std::string>& g_ItemSelect_Sort() {
    // Kept for as long as the game runs, as the script-wide table is: a
    // picker opened again restores the choices made before. A game started
    // afresh (a new world) starts with none, as the choosers' other state.
    struct Table {
        std::map<int, std::string> choices;
    };
    return eng::worldState<Table>().choices;
}

std::shared_ptr<ArmoryDropdown> ArmoryDropdown::New(std::string sheet, std::string name,
                                                    std::string nameDown, std::string layer,
                                                    double priority, eng::GameObject parent,
                                                    double x, double y, bool flip) {
    auto d = std::make_shared<ArmoryDropdown>();
    d->layer = layer;
    d->priority = priority;
    d->btn = Button::New(std::move(sheet), std::move(name), std::move(nameDown), layer, priority,
                         parent, x, y, flip);
    d->gameobject = d->btn->gameobject;
    g_KeepWithObject(d->gameobject, d);
    d->arrow =
        placed(d->gameobject.addSpriteFrame(kSheet, "armory_arrow_down"), layer, priority - 1);
    d->arrow.setScale(game::menuScale());
    d->arrow.setPos(flip ? 80 : 67, -37);
    d->setText("");
    // The dropdown owns the button and the button owns this callback, so a shared pointer captured
    // here would be a cycle that is never freed.
    std::weak_ptr<ArmoryDropdown> weak = d;
    d->btn->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    d->btn->onTouchUp = [weak](bool) -> Task<> {
        auto self = weak.lock();
        if (!self) co_return;
        if (self->expanded) {
            co_await self->close();
        } else {
            co_await self->open();
        }
    };
    return d;
}

void ArmoryDropdown::setText(std::string_view text, double x, double y) {
    btn->setText(text, game::getTextFont(), 1, x - 5, y, eng::TextFormat::Center, 100);
}

void ArmoryDropdown::load(const std::vector<Option>& list, Load o) {
    cid = o.cid.value_or(cid);
    const int sortKey = o.sortId.value_or(cid);
    auto& table = g_ItemSelect_Sort();
    // The first load for a key seeds the table with the default word, so the lookups below find an
    // entry.
    if (!table.count(sortKey)) {
        table[sortKey] = o.def;
        selectedItem = o.def;
    }
    // The default word stands for no wish of the caller's: with def "ALL", value "ALL" and a
    // remembered "SWORD", the selection becomes "SWORD".
    if (o.value && *o.value == o.def) selectedItem = table[sortKey];

    eng::World w = eng::GetGameWorld();
    // Without a reset a live list is kept and the new options are appended to it as another
    // column.
    if (o.reset || !listObject.alive()) {
        // Off the popup stack before the object is destroyed, so the stack keeps no close callback
        // for a list that is gone.
        g_UnregisterPopup(listObject);
        w.destroyGameObject(listObject);
        options.clear();
        listObject = w.createGameObject();
        listObject.setTag("ArmoryDropdownButton");
        listObject.setParent(gameobject);
        listObject.setPos(0, 0);
        expanded = false;
    }
    const double scale = game::menuScale();
    const double x = o.listOffsetX;
    double y = kFirstY + o.listOffsetY;
    std::weak_ptr<ArmoryDropdown> weak = weak_from_this();
    for (const Option& opt : list) {
        auto zone = Button::zone(layer, priority, listObject, x, y, 180, 60);
        zone->autoDarken = true;
        const std::string label = LOC(opt.text_id);
        placed(zone->gameobject.addTextRaster(game::getTextFont(), label, scale), layer,
               priority + 1);
        // Taken before the push, so it is the place this option is about to get. Indices run on
        // across columns: after a first column of three, the next starts at 3.
        const std::size_t index = options.size();
        zone->onTouchDown = []() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            co_return;
        };
        zone->onTouchUp = [weak, index](bool) -> Task<> {
            if (auto self = weak.lock()) co_await self->choose(index);
        };
        options.push_back({zone, opt, cid, sortKey, label});
        if (selectedItem && opt.id == table[sortKey]) setText(label);
        y += kStep;
    }
    const double bottom = y;
    // The longest column sets how far the closed list moves up: columns ending at 277 and 218 give
    // 277. The value never shrinks on a later load.
    ypos = std::max(ypos, bottom);

    eng::Sprite cap =
        placed(listObject.addSpriteFrame(kSheet, "armory_dropdown_cap"), layer, priority + 2);
    cap.setScale(scale);
    cap.setPos(x, bottom - 35);
    // Pieces stacked upwards until one stands at or above the button's
    // centre, and one more.
    double pieceY = bottom - 35;
    // With a bottom of 277 and pieces 50 tall after scaling, they land at 192, 142, 92, 42 and -8;
    // the last of these sets the flag, and one more goes to -58.
    bool last = false;
    while (true) {
        eng::Sprite piece =
            placed(listObject.addSpriteFrame(kSheet, "armory_dropdown_01"), layer, priority + 2);
        piece.setScale(scale);
        // At least one pixel per step, so the loop still ends if the piece reports no height.
        pieceY -= std::max(1.0, piece.height() * scale);
        piece.setPos(x, pieceY);
        if (last) break;
        last = pieceY <= 0;
    }

    // Closed at once, without hooks or sound: at the closed place itself,
    // so a later load beside it does not move a closed list again.
    disableOptions();
    listObject.movePositionTo(0.0, -ypos, 0.01).start();
}

Task<> ArmoryDropdown::open() {
    if (!listObject.alive() || expanded) co_return;
    auto keep = shared_from_this();
    // The hook is waited for before the options take taps and the list moves; the slide itself is
    // not waited for.
    co_await eng::call(onOpen);
    enableOptions();
    expanded = true;
    listObject.movePositionTo(0.0, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/buttons_slide_in.wav");
    std::weak_ptr<ArmoryDropdown> weak = keep;
    g_RegisterPopup(listObject, [weak]() -> Task<> {
        if (auto self = weak.lock()) co_await self->close();
    });
}

Task<> ArmoryDropdown::close(bool forceClose, bool dontRunClose) {
    if (!listObject.alive()) co_return;
    auto keep = shared_from_this();
    disableOptions();
    if (forceClose) {
        listObject.movePositionTo(0.0, -ypos, 0.01).start();
        co_return;
    }
    if (!expanded) co_return;
    // Cleared before the hook is awaited, so a second close arriving meanwhile stops at the check
    // above and the hook runs once.
    expanded = false;
    if (!dontRunClose) co_await eng::call(onClose);
    listObject.movePositionTo(0.0, -ypos, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/buttons_slide_in.wav");
    g_UnregisterPopup(listObject);
}

Task<> ArmoryDropdown::choose(std::size_t index) {
    if (index >= options.size()) co_return;
    auto keep = shared_from_this();
    // A copy, since the close below can suspend and run a hook that reloads the options, which
    // would leave a reference dangling.
    const OptionZone o = options[index];
    // A choice under key -1 is not remembered; that entry keeps the word load seeded it with.
    if (o.sortKey != -1) g_ItemSelect_Sort()[o.sortKey] = o.data.id;
    selectedItem = o.data.id;
    setText(o.label);
    co_await close();
    // Sent after the close hook has finished, though the list may still be sliding.
    game::receiver().Send(game::MsgCategorySelected(o.data.id, o.cid));
}

Task<> ArmoryDropdown::disableTouch() {
    auto keep = shared_from_this();
    co_await close();
    btn->disable();
    disableOptions();
}

// The options of a closed list rest above the button, off to the top edge
// of the screen: they take taps only while the list is open.
void ArmoryDropdown::enableTouch() {
    btn->enable();
    if (expanded) enableOptions();
}

Task<> ArmoryDropdown::disable() {
    auto keep = shared_from_this();
    co_await close();
    btn->disable();
    disableOptions();
    btn->text.setVisible(false);
    arrow.setVisible(false);
}

void ArmoryDropdown::enable() {
    // The options stay off here; only the next open turns them on.
    expanded = false;
    btn->enable();
    btn->text.setVisible(true);
    arrow.setVisible(true);
}

void ArmoryDropdown::disableOptions() {
    for (auto& o : options) o.zone->disable();
}

void ArmoryDropdown::enableOptions() {
    for (auto& o : options) o.zone->enable();
}
