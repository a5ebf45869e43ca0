#include "market/BlackMarketReveal.h"

#include <charconv>

#include "armory/ItemDetails.h"
#include "market/Avatar.h"
#include "market/AvatarDetails.h"
#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

using eng::Task;

namespace BlackMarketReveal {

eng::Callback<> onClose;

namespace {

struct State {
    eng::GameObject root;
    eng::AEAnim chest;
    std::shared_ptr<Button> zone;
    std::string kind;
    int id = 0;
    std::optional<std::string> itemId;
    std::string openName;
    bool opened = false;
};
State& st() {
    static const bool hooked = (eng::onWorldReset([] { onClose = nullptr; }), true);
    (void)hooked;
    return eng::worldState<State>();
}

/// A plain whole number of digits, as ids are written; none for anything else.
std::optional<int> idOf(std::string_view text) {
    int n = 0;
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
    }
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

/// The reveal cannot show what it was given: it ends once the caller has
/// set its `onClose` (right after `show`), so the caller's screen comes back.
Task<> endAtOnce(eng::GameObject root) {
    co_await ActionHelper::wait(root, 0);
    co_await hide();
}

/// The hero has been revealed; the item that came with it follows from a
/// hero chest of its own, as the controller's next chest reveal.
Task<> chainToItem(std::string itemId) {
    State& s = st();
    onClose = nullptr;
    g_UnregisterPopup(s.root);
    eng::GetGameWorld().destroyGameObject(s.root);
    s.root = {};
    game::sendMenuCommand("PARAM", "anim_name=chest_hero_item");
    game::sendMenuCommand("BLACK_MARKET_CHEST_REVEAL", itemId);
    co_return;
}

/// The item's reveal, in front of the chest; its close ends this reveal.
Task<> revealItem(int itemId) {
    const game::Item item(itemId);
    // Gone during the opening, or another item's details still up: nothing
    // to reveal, and the caller's screen comes back.
    if (item.isNull() || ItemDetails::current()) {
        co_await hide();
        co_return;
    }
    ItemDetails::New(item, true);
    ItemDetails::onClose = hide;
}

Task<> open() {
    State& s = st();
    if (s.opened) co_return;
    s.opened = true;
    eng::GameObject root = s.root;
    s.chest.play(s.openName);
    game::playSfx("audio/sfx/chest_open_rumble.wav");
    co_await ActionHelper::wait(root, 2);
    if (!root.alive()) co_return;
    State& now = st();
    if (now.kind == "avatar") {
        const std::optional<std::string> item = now.itemId;
        AvatarDetails::Options o;
        if (item) o.extra_text = "\n\n" + LOC("MERCHANT_GREETING");
        co_await AvatarDetails::New(game::getAvatarById(now.id), !item, o);
        if (!root.alive()) co_return;
        if (item) {
            const std::string itemId = *item;
            AvatarDetails::onClose = [itemId]() { return chainToItem(itemId); };
        } else {
            AvatarDetails::onClose = hide;
        }
        State& after = st();
        after.chest.destroy();
        if (after.zone) after.zone->disable();
        g_UnregisterPopup(root);
    } else {
        // The chest stays behind the item's reveal, which lies in front of it.
        co_await revealItem(now.id);
    }
}

}  // namespace

std::string closedAnimation(const std::string& kind, int damageType) {
    if (kind == "ornate" || kind.empty()) return "chest_" + DamageTypeString(damageType);
    if (kind == "avatar") return "chest_hero";
    if (kind == "backpack" || kind == "prize") return "bag_dead_adventurer";
    return "";
}

void show(const std::string& id, const std::string& given, const Options& options) {
    const std::string kind = given.empty() ? "ornate" : given;
    State& s = st();
    // A reveal still on screen gives way to the new one without its close.
    if (s.root.alive()) {
        g_UnregisterPopup(s.root);
        eng::GetGameWorld().destroyGameObject(s.root);
    }
    s = State();
    s.kind = kind;
    s.itemId = options.item_id;
    const std::optional<int> n = idOf(id);
    bool known = n.has_value();
    int damageType = 0;
    if (n && kind == "avatar") {
        s.id = *n;
    } else if (n) {
        s.id = *n;
        const game::Item item(*n);
        // An item the native layer does not know ends the reveal at once.
        known = !item.isNull();
        if (known) damageType = item.getStats().damage_type;
    }
    std::string closed = closedAnimation(kind, damageType);
    if (closed.empty()) return;  // an unknown kind shows nothing and leaves nothing
    if (options.anim_name) closed = *options.anim_name;
    s.openName = closed + "_open";
    const std::string file = "xml_bin/" + options.anim_file.value_or("anim_store.bin");

    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    s.root = world.createGameObject();
    s.root.setTag("BlackMarketReveal");
    s.root.setPos(sw / 2, sh / 2);
    s.chest = s.root.addAEAnim(file, closed);
    s.chest.setScale(game::menuScale());
    s.chest.SetLayerByName("Popups");
    s.chest.SetPriority(5);
    s.chest.play(closed, true);
    game::playSfx("audio/sfx/chest_appear_black_market.wav");
    s.zone = Button::zone("Popups", 0, s.root, 0, 0, sw, sh);
    s.zone->onTouchUp = [](bool) { return open(); };
    if (options.fadeBG) {
        eng::GameObject bg = world.createGameObject();
        bg.setTag("BlackMarketRevealBG");
        bg.setParent(s.root);
        eng::NineSlice black = bg.addNineSlice("gfx/black", sw, sh);
        black.SetLayerByName("Popups");
        black.SetPriority(15);
        black.setColour({1, 1, 1, 200.0 / 255});
        bg.setAlpha(0);
        bg.moveAlpha(1, 0.75, sys::Quadratic_EASEOUT).start();
    }
    g_RegisterPopup(s.root);
    game::enableBackButton(false);
    if (!known) s.root.addCoroutine(endAtOnce(s.root));
}

Task<> hide() {
    State& s = st();
    if (!s.root.alive()) co_return;
    eng::GameObject root = s.root;
    s.root = {};
    game::tutorialSignal("BLACK_MARKET_REVEAL_DONE");
    game::sendMenuCommand("RESET_PARAMS", "");
    g_UnregisterPopup(root);
    eng::GetGameWorld().destroyGameObject(root);
    if (onClose) {
        eng::RunIndyCoroutine(eng::call(onClose));
    } else {
        game::enableBackButton(true);
    }
}

bool shown() {
    return st().root.alive();
}

}  // namespace BlackMarketReveal
