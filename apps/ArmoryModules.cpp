#include "ArmoryModules.h"

#include <algorithm>

#include "armory/ItemDetails.h"
#include "armory/ItemInfoPopup.h"
#include "native/standin/Parse.h"

namespace runner::armory {

namespace {
/// The item named by the first word; the null item when it reads as none.
game::Item itemArg(const std::vector<std::string>& args) {
    int id = -1;
    if (!args.empty()) standin::parseWhole(args.front(), id);
    return game::Item(id);
}
bool has(const std::vector<std::string>& args, const char* word) {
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

}  // namespace runner::armory
