#include "flow/controller/MapEventPopups.h"

#include <memory>
#include <optional>

#include "flow/controller/TransitionManager.h"
#include "flow/hud/Hud.h"
#include "market/AvatarPopup.h"
#include "native/GameFlow.h"
#include "native/GameMissionRoad.h"
#include "tower/FloorMap.h"
#include "tower/LorePopup.h"
#include "ui/GenericPopup.h"
#include "ui/Utils.h"

namespace MapEventPopups {

using eng::Task;
using TransitionManager::detail::note;
using TransitionManager::detail::state;

namespace {

constexpr const char* kLayer = "Popups";
constexpr double kPriority = 20;

/// A map popup opens: the map stops taking taps and no other event opens.
void openMapPopup() {
    game::enableFloorMap(false);
    FloorMap::setPopupShowing(true);
}
void closeMapPopup() {
    FloorMap::setPopupShowing(false);
    game::enableFloorMap(true);
}

GenericPopup::Params question(std::string id) {
    GenericPopup::Params p;
    p.id = std::move(id);
    p.confirm = LOC("YES");
    p.cancel = LOC("NO");
    return p;
}

/// Opens a question on the map. A popup of the same id already on screen
/// opens nothing: the map is given back at once instead of staying locked.
Task<std::shared_ptr<GenericPopup>> ask(std::string text, GenericPopup::Params params) {
    auto popup = co_await GenericPopup::New(std::move(text), kLayer, kPriority, {}, params);
    if (!popup || !popup->live()) {
        closeMapPopup();
        co_return nullptr;
    }
    co_return popup;
}

// ------------------------------------------------------------- lore page

/// Whether a lore page is up: the map popup stays open until it has closed,
/// so no second event opens over the page.
struct LoreRead {
    bool pageOpen = false;
};

Task<> lorePiece(std::string book) {
    openMapPopup();
    auto popup = co_await ask(LOC("BOOK_PAGE_FOUND"), question("LORE_PAGE"));
    if (!popup) co_return;
    auto read = std::make_shared<LoreRead>();
    popup->onConfirm = [book, read]() -> Task<> {
        note("LorePopup.new " + book);
        auto page = co_await LorePopup::New(book);
        if (!page || !page->gameobject.alive()) co_return;
        read->pageOpen = true;
        page->onClose = []() -> Task<> {
            closeMapPopup();
            note("FloorMap.checkComplete");
            eng::RunIndyCoroutine(FloorMap::checkComplete());
            co_return;
        };
    };
    popup->onClose = [read]() -> Task<> {
        // Declined, dismissed, or the page never came up: the map is free again.
        if (!read->pageOpen) closeMapPopup();
        co_return;
    };
}

// --------------------------------------------------------- healing shrine

Task<> healShrine() {
    openMapPopup();
    auto popup = co_await ask(LOC("HEAL_SHRINE_CONFIRM"), question("HEAL_SHRINE"));
    if (!popup) co_return;
    popup->onConfirm = []() -> Task<> {
        game::useHealShrine();
        co_return;
    };
    popup->onClose = []() -> Task<> {
        closeMapPopup();
        note("FloorMap.update true");
        co_await FloorMap::update(true);
    };
}

// -------------------------------------------------------------- found hero

std::optional<int> foundHeroId() {
    auto& p = state().params;
    auto it = p.find("avatar_id");
    if (it == p.end()) return std::nullopt;
    const std::optional<double> n = Utils::ToNumber(it->second);
    // Outside text: only a plain whole number names a hero.
    if (!n || *n < 0 || *n > 1e9 || *n != double(int(*n))) return std::nullopt;
    return int(*n);
}

Task<> unlockAvatar(std::string word) {
    if (word != "found_avatar" && word != "found_new_avatar") co_return;
    // The hero id is used up by this command, whether or not it names a hero.
    game::sendMenuCommand("RESET_PARAMS", "");
    const std::optional<int> hero = foundHeroId();
    if (!hero) co_return;
    openMapPopup();
    AvatarPopup::Options options;
    options.newAvatar = word == "found_new_avatar";
    note("AvatarPopup.new " + std::to_string(*hero) + (options.newAvatar ? " new" : ""));
    auto popup = co_await AvatarPopup::New(kLayer, kPriority, *hero, options);
    if (!popup || !popup->gameobject.alive()) {
        closeMapPopup();
        co_return;
    }
    popup->onClose = []() -> Task<> {
        closeMapPopup();
        note("FloorMap.collectLoot");
        co_await FloorMap::collectLoot();
    };
}

// ------------------------------------------------------------------ altar

Task<> foundAltar(std::string word) {
    openMapPopup();
    if (word == "place_altar_item") {
        GenericPopup::Params p = question("PLACE_ALTAR_ITEM");
        p.quickDismiss = false;
        auto popup = co_await ask(
            Utils::FillText(LOC("PLACE_ALTAR_ITEM"), "XXX", game::getAltarItemName()), p);
        if (!popup) co_return;
        popup->onConfirm = []() -> Task<> {
            FloorMap::setPopupShowing(false);
            game::placeItemOnAltar();
            co_return;
        };
        popup->onClose = []() -> Task<> {
            closeMapPopup();
            co_return;
        };
        co_return;
    }
    GenericPopup::Params p;
    p.id = "FOUND_ALTAR";
    p.confirm = LOC("OK");
    p.quickDismiss = false;
    auto popup = co_await ask(game::getAltarName(), p);
    if (!popup) co_return;
    popup->onClose = []() -> Task<> {
        closeMapPopup();
        co_return;
    };
}

}  // namespace

Task<> handle(std::string word, std::string param) {
    if (FloorMap::popupShowing()) co_return;
    if (word == "LORE_PIECE") {
        co_await lorePiece(std::move(param));
    } else if (word == "HEAL_SHRINE") {
        co_await healShrine();
    } else if (word == "UNLOCK_AVATAR") {
        co_await unlockAvatar(std::move(param));
    } else if (word == "FOUND_ALTAR") {
        co_await foundAltar(std::move(param));
    }
}

Task<> missionComplete() {
    if (FloorMap::popupShowing()) co_return;
    game::enableFloorMap(false);
    game::setFloorMapAutoUnlock(false);
    FloorMap::setPopupShowing(true);
    if (game::inPVP()) {
        note("Hud.showMissionVerified");
        co_await Hud::showMissionVerified();
    } else {
        note("Hud.showMissionComplete");
        co_await Hud::showMissionComplete();
    }
}

}  // namespace MapEventPopups
