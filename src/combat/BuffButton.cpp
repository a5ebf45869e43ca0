/*
 * Draws one buff as an animated icon with a counter, and works out from a hit's data how much an
 * absorbing buff has soaked. Creation builds the object, plays the entry animation and makes the
 * first update; after that the owner passes in fresh records and watches the destroy flag. The
 * button keeps the stack between updates, because on a hit the absorbed amount is taken off that
 * stored value and not read from the record. Icon choice, absorb parsing and tooltip lookup are
 * static and need no button.
 */
#include "combat/BuffButton.h"

#include <array>
#include <cstdio>
#include <utility>

#include "native/Game.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ToolTip.h"

namespace {

constexpr const char* kProcAnims = "xml_bin/anim_procs.bin";
constexpr const char* kProcSheet = "sprite_proc.xml";

// One sprite frame and the buff names that share it. An initializer_list does not own its
// elements: the names live as long as the table below, so a row must not be built as a passing
// temporary.
struct IconRow {
    std::string_view frame;
    std::initializer_list<std::string_view> names;
};

// In the order they are tested; the first match wins.
const IconRow kIcons[] = {
    {"procs_berzerk", {"BERZERK"}},
    {"procs_bomb", {"DA_BOMB", "DA_BOMB_SHORT_FUSE", "DA_BOMB_EVEN_SHORTER_FUSE"}},
    {"procs_defense_up",
     {"REDUCE_DAMAGE_LIGHT", "REDUCE_DAMAGE_MEDIUM", "REDUCE_DAMAGE_HARD", "REDUCE_DAMAGE_BURNING",
      "REDUCE_DAMAGE_CAUSTIC", "REDUCE_DAMAGE_SLASHING", "REDUCE_DAMAGE_CRUSHING",
      "REDUCE_DAMAGE_RADIANT", "REDUCE_DAMAGE_DEMONIC"}},
    {"procs_fear", {"FEAR"}},
    {"procs_paralyze", {"PARALYZE"}},
    {"procs_frozen", {"FROZEN_LIGHT", "FROZEN_MEDIUM", "FROZEN_HARD"}},
    {"procs_gather_strength", {"GATHER_STRENGTH", "MEDITATE_DAMAGE_BUFF"}},
    {"procs_mortal_strike", {"MORTAL_STRIKE", "PROC_MORTAL_STRIKE"}},
    {"procs_poison",
     {"CREEP_POISON_LIGHT", "CREEP_POISON_MEDIUM", "CREEP_POISON_HARD", "POISON_LIGHT",
      "POISON_MEDIUM", "POISON_HARD"}},
    {"procs_bleeding", {"BLEED_LIGHT", "BLEED_MEDIUM", "BLEED_HARD"}},
    {"procs_engulfed", {"ENGULFED_LIGHT", "ENGULFED_MEDIUM", "ENGULFED_HARD"}},
    {"procs_suffocating", {"SUFFOCATE_LIGHT", "SUFFOCATE_MEDIUM", "SUFFOCATE_HARD"}},
    {"procs_judged", {"JUDGED_LIGHT", "JUDGED_MEDIUM", "JUDGED_HARD"}},
    {"procs_damned", {"DAMNED_LIGHT", "DAMNED_MEDIUM", "DAMNED_HARD"}},
    {"procs_reduce_accuracy", {"REDUCE_HIT_LIGHT", "REDUCE_HIT_MEDIUM", "REDUCE_HIT_HARD"}},
    {"procs_resolve", {"RESOLVE"}},
    {"procs_retaliate", {"PROC_RETALIATE"}},
    {"procs_run", {"PROC_RUN"}},
    {"procs_strike_first", {"FIRST_STRIKE"}},
    {"procs_sunder", {"SUNDER_BUFF"}},
    {"procs_thorns", {"THORNS_LIGHT", "THORNS_MEDIUM", "THORNS_HARD"}},
    {"procs_reflect", {"REFLECT_LIGHT", "REFLECT_MEDIUM", "REFLECT_HARD", "DOGE_REFLECT"}},
    {"procs_soul_link", {"SWAP_HP"}},
    {"procs_stuck", {"PREVENT_RUN"}},
    {"procs_power_increase", {"ROLLOUT", "RAMPAGE_ROLLOUT"}},
    {"procs_frozen_resist", {"IMMUNE_FREEZE", "IMMUNE_FREEZE_PERMA"}},
    {"procs_poison_resist", {"IMMUNE_POISON", "IMMUNE_POISON_PERMA"}},
    {"procs_panic", {"RUN_AWAY"}},
    {"procs_confused", {"CONFUSE", "MUDDLE", "AVATAR_2015_STUPEFY"}},
    {"procs_prey", {"PREY_ON_THE_WEAK", "PREY_ON_THE_WEAK_MEDIUM", "PREY_ON_THE_WEAK_HARD"}},
    {"procs_immunity", {"IMMUNE_BUBBLE", "IMMUNE_INCOMING_DAMAGE_PROC", "IMMUNE_INCOMING_DAMAGE"}},
    {"procs_mimic", {"MIMIC"}},
    {"procs_elusive", {"ELUSIVE_LIGHT", "ELUSIVE_MEDIUM", "ELUSIVE_HARD"}},
    {"procs_bullseye", {"CRIT_PROC_LIGHT", "CRIT_PROC_MEDIUM", "CRIT_PROC_HARD"}},
    {"procs_absorb_all", {"ABSORB_LIGHT", "ABSORB_MEDIUM", "ABSORB_HARD"}},
    {"procs_absorb_burning", {"ABSORB_BURNING"}},
    {"procs_absorb_crushing", {"ABSORB_CRUSHING"}},
    {"procs_absorb_caustic", {"ABSORB_CAUSTIC"}},
    {"procs_absorb_demonic", {"ABSORB_DEMONIC"}},
    {"procs_absorb_radiant", {"ABSORB_RADIANT"}},
    {"procs_absorb_slashing", {"ABSORB_SLASHING"}},
    {"procs_switch_slashing", {"SHARPEN"}},
    {"procs_switch_radiant", {"BRIGHTEN"}},
    {"procs_switch_burning", {"ENFLAME"}},
    {"procs_switch_demonic", {"CURSE"}},
    {"procs_switch_caustic", {"INFECT"}},
    {"procs_switch_crushing", {"LEADEN"}},
    {"procs_winded", {"WINDED"}},
    {"procs_power_down", {"POWER_DOWN"}},
    {"procs_constrict", {"CONSTRICT"}},
    {"procs_meditate", {"MEDITATE"}},
    {"procs_forced_hand", {"FORCE_HAND"}},
    {"procs_disarm_shield",
     {"DISARM_SHIELD_BUFF_LIGHT", "DISARM_SHIELD_BUFF_MEDIUM", "DISARM_SHIELD_BUFF_HARD"}},
    {"procs_disarm_weapon",
     {"DISARM_WEAPON_BUFF_LIGHT", "DISARM_WEAPON_BUFF_MEDIUM", "DISARM_WEAPON_BUFF_HARD"}},
    {"procs_miss", {"ALWAYS_MISS"}},
    {"procs_phoenix", {"PHEONIX_RISING"}},
    {"procs_blinding", {"BLINDING_RAYS"}},
};

// Decides where a name ends in the absorb data: letters, digits and the underscore continue it,
// anything else separates.
bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

/// The colour of the first damage word in a buff name.
std::string_view absorbColour(std::string_view name) {
    // Searched as substrings, in this order: ABSORB_BURNING finds its own colour, while
    // ABSORB_LIGHT holds none of the words and gets the default one.
    static constexpr std::pair<std::string_view, std::string_view> words[] = {
        {"BURNING", Color::BURNING}, {"CRUSHING", Color::CRUSHING}, {"CAUSTIC", Color::CAUSTIC},
        {"DEMONIC", Color::DEMONIC}, {"RADIANT", Color::RADIANT},   {"SLASHING", Color::SLASHING},
    };
    for (const auto& [word, colour] : words)
        if (name.find(word) != std::string_view::npos) return colour;
    return Color::DEFAULT;
}

std::string number(double v) {
    return Utils::TextValue(v).str();
}

}  // namespace

// Compares whole names, so MEDITATE passes the row of MEDITATE_DAMAGE_BUFF and reaches its own
// frame further down. An unknown name is logged and still gets a frame.
std::string BuffButton::iconFrame(std::string_view buffName) {
    for (const IconRow& row : kIcons)
        for (std::string_view n : row.names)
            if (n == buffName) return std::string(row.frame);
    eng::debugLog("BuffButton: no icon for buff " + std::string(buffName));
    return "run";
}

// Walks the entries between commas. For "ABSORB_LIGHT:5,ABSORB_BURNING:12" and the name
// ABSORB_BURNING, the first entry fails the prefix test, from moves on to 15, and the second entry
// gives 12.
std::optional<double> BuffButton::absorbedAmount(std::string_view absorbData,
                                                 std::string_view name) {
    // An empty name is a prefix of everything and would match an entry that begins with a
    // separator.
    if (name.empty()) return std::nullopt;
    std::size_t from = 0;
    while (from < absorbData.size()) {
        std::size_t end = absorbData.find(',', from);
        if (end == std::string_view::npos) end = absorbData.size();
        const std::string_view entry = absorbData.substr(from, end - from);
        // The name, exactly one separator that cannot be part of a name, the amount.
        if (entry.size() > name.size() && entry.starts_with(name) &&
            !nameChar(entry[name.size()])) {
            return Utils::ToNumber(entry.substr(name.size() + 1)).value_or(0);
        }
        // After the last entry end is the size of the data, so from passes it and the loop stops.
        from = end + 1;
    }
    return std::nullopt;
}

// The id is padded to three digits, so 7 asks for "PASSIVE_007_BUFF" first. A lookup that hands
// back its own key counts as no text, hence the comparison with the key.
std::string BuffButton::tooltipText(int id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", id);
    const std::string key = std::string("PASSIVE_") + digits;
    const std::string withBuff = key + "_BUFF";
    std::string text = game::getSpecialLocalizedText(withBuff);
    if (text == withBuff) text = game::getSpecialLocalizedText(key);
    return text;
}

std::shared_ptr<BuffButton> BuffButton::New(const game::BuffRecord& buff, std::string layer,
                                            double priority, eng::GameObject parent, double x,
                                            double y, double scale, bool onLeft) {
    // The layer, scale, side and icon frame must be stored before show and update run, since those
    // two read them.
    auto b = std::make_shared<BuffButton>();
    b->layer = std::move(layer);
    b->priority = priority;
    b->scale = scale;
    b->onLeft = onLeft;
    b->buffName = buff.name();
    b->spr = iconFrame(buff.name());
    b->gameobject = eng::GetGameWorld().createGameObject();
    b->gameobject.setTag("INVENTORY_ITEM_BUTTON_" + b->buffName);
    b->gameobject.setParent(parent);
    b->gameobject.setPos(x, y);
    Button::addDisableMessage(b->gameobject);
    b->btn = b->gameobject.addAEAnim(kProcAnims);
    b->btn.SetLayerByName(b->layer);
    b->btn.SetPriority(priority - 1);
    b->btn.setScale(scale);
    b->breakAnim = b->gameobject.addAEAnim(kProcAnims);
    b->breakAnim.SetLayerByName(b->layer);
    b->breakAnim.SetPriority(priority - 2);
    b->breakAnim.setScale(scale);
    b->show();
    // The touch area follows the icon's scale: at the default 0.5 it measures 24 by 24.
    b->toolTip = ToolTip::New(tooltipText(buff.id()), priority - 2, b->gameobject, 0, 0,
                              width * scale, height * scale, b->layer, b->layer);
    b->stack = buff.stack;
    // Without attack information, so the first counter comes straight from the record.
    b->update(buff);
    return b;
}

// The icon is remapped before the animation starts, so that it pops in with this buff's frame. The
// grey is only a start: update sets the tint from the record.
void BuffButton::show() {
    btn.remap("icon", std::string(kProcSheet) + ":" + spr);
    btn.play("proc_in");
    gameobject.setColour(game::GetColour(game::COLOUR_GREY));
}

void BuffButton::hide() {
    gameobject.killCoroutines();
    btn.remap("icon", std::string(kProcSheet) + ":" + spr);
    btn.play("proc_out");
    // The counter goes at once and does not hang beside the leaving badge; the empty handle marks
    // that there is none.
    if (text) text.destroy();
    text = {};
    // Judged by the last record update received: a buff that had run down to 1 leaves without the
    // break effect.
    if (data.turns > 1 || data.stack > 1) breakAnim.play("break");
}

// A buff with a turn count shows its turns. A count of -1 means there is none, and the stack is
// shown instead while it is above 1.
void BuffButton::update(const game::BuffRecord& buff, const Utils::AttackInfo* info) {
    data = buff;
    gameobject.setColour(game::GetColour(buff.isActive ? game::COLOUR_WHITE : game::COLOUR_GREY));
    const double t = buff.turns;
    // On a hit the stored stack is the starting point: with 50 stored and 12 absorbed, "-12"
    // floats up and the counter shows 38. A hit whose data does not name this buff falls back to
    // the record's stack.
    double working = info ? stack : buff.stack;
    bool showCounter = t != -1;
    std::string counter = number(t);
    if (t == -1 && working > 1) {
        const std::optional<double> absorbed =
            info ? absorbedAmount(info->absorbData, buffName) : std::nullopt;
        if (absorbed) {
            working = stack - *absorbed;
            floatAbsorbed(*absorbed);
        } else {
            working = buff.stack;
        }
        showCounter = working > 1;
        counter = Color::span(Color::STAT_INCREASE, number(working));
    }
    if (showCounter) {
        if (!text) {
            text =
                gameobject.addTextRaster(game::getBattleFont(), counter, 0.45 * scale,
                                         onLeft ? eng::TextFormat::Left : eng::TextFormat::Right);
            text.SetLayerByName(layer);
            text.SetPriority(priority - 2);
            text.setPos((onLeft ? 24 : -24) * scale, 0);
            text.setAnchor(onLeft ? 0 : 1, 0.5);
        } else {
            text.changeText(counter);
        }
    } else if (text) {
        text.destroy();
        // The handle is reset so that a later update that needs a counter builds a new one.
        text = {};
    }
    turns = t;
    // Stored last, because the subtraction above still needs the old value.
    stack = working;
    // Only raised here, never lowered; taking the button away is the owner's part.
    if (stack <= 0) destroy = true;
}

void BuffButton::floatAbsorbed(double amount) {
    // The number gets an object of its own, so that moving and fading it leaves the badge alone.
    // It is destroyed when its fade of 1.5 seconds ends.
    eng::GameObject o = eng::GetGameWorld().createGameObject();
    o.setTag("INVENTORY_ITEM_BUTTON_" + buffName + "_tempObj");
    o.setParent(gameobject);
    o.setPos((onLeft ? 24 : -24) * scale, -10);
    eng::TextRaster t = o.addTextRaster(
        game::getBattleFont(), Color::span(absorbColour(buffName), "-" + number(amount)),
        0.45 * scale, onLeft ? eng::TextFormat::Left : eng::TextFormat::Right);
    t.SetLayerByName(layer);
    t.SetPriority(priority - 2.1);
    t.setAnchor(onLeft ? 0 : 1, 0.5);
    o.movePosition(0, -25, 1.5, sys::Quadratic_EASEOUT).start();
    eng::Action fade = o.moveAlpha(0, 1.5, sys::Quadratic_EASEOUT);
    fade.start();
    ActionHelper::onObjActionComplete(o, fade, [o]() -> eng::Task<> {
        eng::GetGameWorld().destroyGameObject(o);
        co_return;
    });
}
