/*
 * Puts a yes/no question in front of a store purchase: `show` ties the popup's confirmation to
 * `buy`, and the record they share carries the caller's success hook from one to the other.
 */
#include "armory/IncreaseArsenalPopup.h"

#include "flow/controller/Requests.h"
#include "native/Game.h"
#include "native/GameHud.h"
#include "ui/GenericPopup.h"

using eng::Task;

namespace IncreaseArsenalPopup {

// Takes the record by value, so the task keeps it, and its `onSuccess`, alive until the purchase
// is answered. A null record just skips the hook.
Task<> buy(std::shared_ptr<Record> record) {
    Requests::Hooks hooks;
    hooks.cancelledBy.push_back(Requests::storePurchaseFailed());
    const Requests::Result r =
        co_await Requests::request([] { game::storeBuyItem("upgrade.storage"); }, std::move(hooks));
    if (r.ok()) {
        game::sendMenuCommand("POPUP", LOC("STORAGE_INCREASE_SUCCESS"));
        game::sendMenuCommand("UPDATE", "BADGES");
        if (record) co_await eng::call(record->onSuccess);
    } else if (r.outcome == Requests::Outcome::ApiError) {
        game::alertError(r.reason);
    }
}

Task<std::shared_ptr<Record>> show(std::optional<std::string> layer,
                                   std::optional<double> priority) {
    auto record = std::make_shared<Record>();
    GenericPopup::Params p;
    p.id = "IncreaseArsenalPopup";
    p.confirm = "YES";
    p.cancel = "NO";
    auto popup = co_await GenericPopup::New(LOC("MENU_ARMORY_INCREASE_CONFIRMATION"),
                                            layer.value_or("Popups"), priority.value_or(20), {}, p);
    // The fresh record returned here has no popup and is tied to no confirmation.
    if (!popup->live()) co_return std::make_shared<Record>();
    record->popup = popup;
    // The handler owns the record while the record holds the popup weakly, so the two form no
    // ownership cycle.
    popup->onConfirm = [record]() -> Task<> {
        // Free-standing: the purchase outlives both popups.
        eng::RunIndyCoroutine(buy(record));
        co_return;
    };
    co_return record;
}

}  // namespace IncreaseArsenalPopup
