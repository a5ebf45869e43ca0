/*
 * Turns lists of words into calls on the armory's popups and screens. The entries are coroutines
 * that take their words by value, so the words stay alive while a task is suspended. The two item
 * entries read an id from the first word; the list and chooser entries read an operation there,
 * and later words switch options. In those four, a null item, an unknown operation or too few
 * words ends the task with nothing opened.
 */
#include "ArmoryModules.h"

#include <algorithm>

#include "armory/ExceedInventoryPopup.h"
#include "armory/IncreaseArsenalPopup.h"
#include "armory/InventoryList.h"
#include "armory/ItemDetails.h"
#include "armory/ItemInfoPopup.h"
#include "armory/ItemSelect.h"
#include "flow/hud/Hud.h"
#include "native/GameArmory.h"
#include "native/standin/game/Parse.h"

namespace runner::armory {

namespace {
/// The item named by the first word; the null item when it reads as none.
game::Item itemArg(const std::vector<std::string>& args) {
    int id = -1;
    if (!args.empty()) standin::parseWhole(args.front(), id);
    return game::Item(id);
}
bool has(const std::vector<std::string>& args, const char* word) {
    // The search starts after the first word, which is the id: for {"12", "view"} it looks at
    // "view" alone. The empty check keeps the start from passing the end.
    return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), word) != args.end();
}
}  // namespace

eng::Task<> itemInfoPopup(std::vector<std::string> args) {
    const game::Item item = itemArg(args);
    if (item.isNull()) co_return;
    ItemInfoPopup::Options o;
    o.reinforce = has(args, "reinforce");
    o.itemView = has(args, "view");
    o.changeItem = has(args, "change");
    o.frontmost = has(args, "frontmost");
    ItemInfoPopup::New(item, "MidPopUps", 50, o);
}

eng::Task<> itemDetails(std::vector<std::string> args) {
    const game::Item item = itemArg(args);
    if (item.isNull()) co_return;
    ItemDetails::New(item, has(args, "reveal"));
    co_return;
}

eng::Task<> inventoryList(std::vector<std::string> args) {
    const std::string op = args.empty() ? "" : args.front();
    if (op == "hide") co_return co_await InventoryList::hide();
    if (op == "recycle") co_return InventoryList::enterRecycleMode();
    if (op == "idle") co_return InventoryList::enterIdleMode();
    if (op == "dismantle") {
        InventoryList::startDismantleItems();
        // The task sleeps here until the native answer arrives; its "success" flag then decides
        // how the batch is finished.
        eng::Message m = co_await eng::waitFor(game::receiver(), eng::MsgType::DismantleVerified);
        co_await InventoryList::finishDismantleItems(m.flag("success"));
        co_return;
    }
    // The operation and three more words are needed before args[1] to args[3] may be read; "show A
    // B" has size 3 and does nothing.
    if ((op != "show" && op != "refresh") || args.size() < 4) co_return;
    InventoryList::Options o;
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "skills") o.skills = true;
        if (w == "no-empty") o.showEmpty = false;
        if (w == "last-item") o.showLastItem = true;
        if (w == "fuse-effect") o.showFuseEffect = true;
        // "remove=" is seven characters long, so "remove=3" hands "3" to the parser.
        if (w.starts_with("remove=")) standin::parseWhole(w.substr(7), o.removeSlot);
    }
    if (op == "show") {
        co_await InventoryList::show(args[1], args[2], args[3], o);
    } else {
        co_await InventoryList::refresh(args[1], args[2], args[3], o);
    }
}

eng::Task<> itemSelect(std::vector<std::string> args) {
    const std::string op = args.empty() ? "" : args.front();
    if (op == "hide") co_return co_await ItemSelect::hide();
    if (op == "refresh") co_return co_await ItemSelect::refresh();
    if (op == "recycle" || op == "idle")
        co_return ItemSelect::changeMode(op == "idle" ? "IDLE" : "RECYCLE");
    if (op != "show" || args.size() < 4) co_return;
    ItemSelect::Options o;
    o.cat1 = args[1];
    o.cat2 = args[2];
    o.cat3 = args[3];
    // Kept apart from the options because `show` takes it as an argument of its own.
    bool fade = false;
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "count") o.itemCount = true;
        if (w == "back") o.backButton = true;
        if (w == "confirm") o.confirmButton = true;
        if (w == "fixed") o.canChange = false;
        if (w == "no-empty") o.showEmpty = false;
        if (w == "no-materials") o.showMaterials = false;
        if (w == "fade") fade = true;
        if (w == "last-item") o.showLastItem = true;
        if (w.starts_with("remove=")) standin::parseWhole(w.substr(7), o.removeSlot);
    }
    // Set before `show`, so the handler is in place once the chooser is up. It captures nothing
    // and so can outlive this task, and it starts the hide without awaiting it.
    ItemSelect::back = []() -> eng::Task<> {
        eng::RunIndyCoroutine(ItemSelect::hide());
        co_return;
    };
    (void)co_await ItemSelect::show({}, 50, fade, o);
}

eng::Task<> exceedInventoryPopup(std::vector<std::string> args) {
    if (args.empty()) {
        Hud::showArsenalLimitPopup();
        co_return;
    }
    std::string message;
    // A space goes before each word once the message has text: "bag", "full" gives "bag full".
    for (const auto& w : args) message += (message.empty() ? "" : " ") + w;
    ExceedInventoryPopup::New(message, "PopupsBackground", 30);
}

eng::Task<> increaseArsenalPopup(std::vector<std::string>) {
    co_await IncreaseArsenalPopup::show();
}

}  // namespace runner::armory
