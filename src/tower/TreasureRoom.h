#pragma once
// The treasure room ("Treasure") after a mission in which keys were found:
// a wide vault, scrolled sideways with parallax, of 33 chests of the seven
// key kinds. Each collected key opens one chest of its kind and reveals the
// item behind the key; the player picks chests or lets the room pick them
// ("CHOOSE_RANDOM"). With no key left the room asks for the mission
// verified popup ("POPUP" "mission_verified"), whose Continue leaves it.
// `TreasureChest` is the widget of one chest.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Task.h"

class Button;

class TreasureChest : public std::enable_shared_from_this<TreasureChest> {
  public:
    /// Builds a chest of a key kind, waiting for its animation's images,
    /// and starts its input task. The touch area is (328 - padding) x
    /// (235 - padding), scaled.
    [[nodiscard]] static eng::Task<std::shared_ptr<TreasureChest>> New(
        std::string type, std::string layer, double priority, eng::GameObject parent, double x,
        double y, double scale, double padding);

    /// Opens the chest on the item (nothing when open): a new kind of item
    /// plays the long opening and its reveal follows, a known one the short.
    void open(int itemId);
    /// Closes it again so that it can be opened once more.
    void close();
    /// The next key glow after a random delay of 0.1 to 1.5 seconds.
    void queueRandomGlow();
    /// Starts the input task unless it runs.
    void wait();

    std::string type, layer;
    double priority = 0;
    eng::GameObject gameobject;  // "TreasureChest"
    eng::AEAnim anim;
    std::shared_ptr<Button> touch;
    double width = 0, height = 0;
    bool isOpen = false;
    bool canGlow = false;
    bool isAuto = false;
    int item = -1;
    bool isNewItem = false;
    bool waiting = false;
    eng::Callback<> onTouchUp, onReveal, focus;

  private:
    static eng::Task<> input(std::weak_ptr<TreasureChest> self);
    eng::Action glow_;
    int loops_ = 0;
};

namespace TreasureRoom {

/// The key kinds, numbered 1 to 7 in this order ("KEY_01" ... "KEY_07").
inline constexpr std::array<const char*, 7> kKeyTypes = {
    "ultimate", "legendary", "mythical", "fabled", "rare", "common", "hero"};
inline constexpr int kSlots = 33;

/// Builds the room (waiting while the chests and the back wall load),
/// starts its fade-in and returns.
[[nodiscard]] eng::Task<> show();
/// Fades the room out, waits, destroys it and tells the tutorial.
[[nodiscard]] eng::Task<> hide();

/// Keys not yet spent, over all kinds.
int keysLeft();
/// The chests of the visit, in slot order (slot 1 first).
const std::vector<std::shared_ptr<TreasureChest>>& chests();
/// Fills the 33 slots: slot 1 with "ultimate", then a chest per key of each
/// other kind (at least one hero chest) into a free slot drawn at random,
/// every kind's first chest before any second one; chests beyond the free
/// slots are left out. Empty slots stay "".
std::array<std::string, kSlots> fillSlots(const std::array<int, 7>& keysPerKind, unsigned seed);

}  // namespace TreasureRoom
