/*
 * Builds an item's panel in one pass from top to bottom. A `Layout` carries a cursor that the
 * sections move down as they draw, so a section's place depends on those before it, and the final
 * cursor becomes `height`. Passives, gear bonuses, block and damage count into `abilities`, which
 * decides whether the fallback text is needed. The attribute numbers are given `statusObj`, apart
 * from the other content, so that `cycle` can fade them and swap value for comparison while the
 * panel stays still.
 */
#include "armory/ItemInfo.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "armory/InventoryItem.h"
#include "native/GameHud.h"
#include "native/GameMissions.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/PlayerStat.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kRowX = -80, kRowWidth = 350;
const char* const kSlotNames[game::ItemSlot_COUNT] = {"head",     "chest",    "legs",   "feet",
                                                      "ring",     "necklace", "weapon", "shield",
                                                      "material", "dust",     "altar"};
const char* const kDamageWords[6] = {"SLASHING", "CRUSHING", "BURNING",
                                     "CAUSTIC",  "RADIANT",  "DEMONIC"};

double drawnHeight(const eng::TextRaster& t) {
    return t.height() * t.drawnScale();
}

// Pads ids for the text keys: 7 becomes "007", as in "PASSIVE_007".
std::string threeDigits(int n) {
    return Utils::FillText("%03d", {n});
}

/// The skill id after the last "SKILL_" that digits follow, if any.
std::optional<int> skillInName(const std::string& name) {
    std::optional<int> found;
    for (std::size_t at = name.find("SKILL_"); at != std::string::npos;
         at = name.find("SKILL_", at + 1)) {
        std::size_t end = at + 6;
        // The limit of 15 counts from the start of "SKILL_", leaving at most nine digits, so
        // `std::stoi` stays within the range of an int.
        while (end < name.size() && end - at < 15 &&
               std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
        // A later match replaces an earlier one: "SKILL_12_SKILL_7" gives 7, while
        // "SKILL_12_SKILL_X" keeps 12.
        if (end > at + 6) found = std::stoi(name.substr(at + 6, end - at - 6));
    }
    return found;
}

std::string number(double v) {
    return Utils::TextValue(v).str();
}

/// Lays the panel out top to bottom at a cursor.
struct Layout {
    ItemInfo& panel;
    // Where the next piece goes, measured down from the panel's origin.
    double cursor = 28;
    // Abilities listed so far, inactive gear bonuses included.
    int abilities = 0;

    // `text` and `frame` draw without moving the cursor; the caller advances it. `row` does both.
    eng::TextRaster text(eng::GameObject on, const std::string& font, std::string_view s,
                         double scale, double p) const {
        eng::TextRaster t = on.addTextRaster(font, s, scale, eng::TextFormat::Center);
        t.SetLayerByName(panel.layer);
        t.SetPriority(p);
        return t;
    }
    eng::Sprite frame(std::string_view name, double x, double y, double p) const {
        eng::Sprite s = panel.gameobject.addSpriteFrame(kSheet, name);
        s.SetLayerByName(panel.layer);
        s.SetPriority(p);
        s.setPos(x, y);
        return s;
    }
    /// A left-aligned description row; the cursor moves past it less 3.
    void row(std::string_view s, double scale = 0.8, bool standardFont = false) {
        eng::TextRaster t =
            text(panel.gameobject, standardFont ? game::getTextFont() : game::getWhiteTextFont(), s,
                 scale, panel.priority - 3);
        t.setFormat(eng::TextFormat::Left);
        t.setAnchor(0, 0);
        // Has to be set before the height is read below, since wrapping adds lines and the next
        // row would otherwise overlap this one.
        t.setWrapWidth(kRowWidth);
        t.setPos(kRowX, cursor);
        panel.rows.push_back(t);
        cursor += drawnHeight(t) - 3;
    }
    // A smaller row below a passive that does not stack; grey when it belongs to an inactive gear
    // bonus.
    void uniqueNote(bool grey = false) {
        const std::string s = "*" + LOC("UNIQUE_PASSIVE");
        row(grey ? Color::span(Color::GRAY, s) : s, 0.6);
    }
};

}  // namespace

std::shared_ptr<ItemInfo> ItemInfo::New(game::Item item, eng::GameObject parent, std::string layer,
                                        double priority, Options options) {
    auto self = std::make_shared<ItemInfo>();
    ItemInfo& d = *self;
    d.layer = std::move(layer);
    d.priority = priority;
    const double p = priority;
    eng::World w = eng::GetGameWorld();
    d.gameobject = w.createGameObject();
    d.gameobject.setTag("ItemInfo");
    if (parent) d.gameobject.setParent(parent);
    g_KeepWithObject(d.gameobject, self);
    d.statusObj = w.createGameObject();
    d.statusObj.setTag("ItemInfostatusObj");
    d.statusObj.setParent(d.gameobject);
    Layout L{d};

    const game::StatsRecord stats = item.getStats();
    const bool equipped = item.getEquippedStatus();
    // Such items get neither the attributes of section 6 nor the equip points and level of section
    // 8.
    const bool noStats = item.isMaterial() || item.isAltarItem();

    // 1. Name.
    eng::TextRaster name = L.text(
        d.gameobject, game::getWhiteTextFont(),
        Color::span(Color::forDamageType(stats.damage_type), item.getDisplayName()), 1, p - 3);
    // The width limits come before the measurement, because a long name may wrap or shrink and so
    // change its height.
    name.setWrapWidth(525);
    name.setShrinkToFit(525);
    name.setAnchor(0.5, 0);
    name.setPos(0, L.cursor);
    L.cursor += drawnHeight(name);

    // 2. Rarity stars.
    L.cursor -= 15;
    // One star more than the rarity, 21 apart and centred on 0: rarity 2 gives three stars at -21,
    // 0 and 21. Rarities above 5 stay at six stars, those below 0 at one.
    const int stars = std::clamp(item.getRarity(), 0, 5) + 1;
    for (int i = 0; i < stars; ++i)
        L.frame("rarity_star", (i - (stars - 1) / 2.0) * 21, L.cursor - 4, p - 2);
    L.cursor += 50;

    // 3. Slot and tile.
    L.frame("info_divider", 0, L.cursor, p - 3);
    const int slot = item.getSlot();
    // A slot outside the table gets no icon, which also keeps the index into `kSlotNames` in
    // range.
    if (slot >= 0 && slot < game::ItemSlot_COUNT)
        L.frame(std::string("icon_slot_") + kSlotNames[slot], 0, L.cursor, p - 4);
    InventoryItem::Params tileParams;
    tileParams.noTouch = true;
    tileParams.disableStats = true;
    // The tile sits left of the description rows, at -165 against their -80, and its height is not
    // added to the cursor, so the rows run beside it.
    d.inventoryItem =
        InventoryItem::New(item, d.layer, p - 5, d.gameobject, -165, L.cursor + 90, {}, tileParams);
    L.cursor += 26;

    // 4a. Passives.
    const game::PassiveAbilityRecord first = item.getPassiveAbility();
    const game::PassiveAbilityRecord second = item.getSecondaryPassiveAbility();
    std::vector<std::pair<game::PassiveAbilityRecord, bool>> passives;  // with " +"
    // Ids of 1 and below count as no passive. The same passive in both places becomes one entry
    // with " +": ids 12 and 12 give one entry, 12 and 15 give two.
    if (first.id > 1 && second.id > 1 && first.id == second.id) {
        passives.push_back({first, true});
    } else {
        if (first.id > 1) passives.push_back({first, false});
        if (second.id > 1) passives.push_back({second, false});
    }
    for (const auto& [passive, doubled] : passives) {
        ++L.abilities;
        const std::string key = "PASSIVE_" + threeDigits(passive.id);
        L.row(game::getSpecialLocalizedText(key + "_NAME") + (doubled ? " +" : ""), 0.8, true);
        L.cursor -= 9;
        std::string desc = game::getSpecialLocalizedText(key);
        // The skill is read from the record's name, not from the translated text. At player level
        // 12 with a maximum of 50, an unlock level of 20 adds the note; 10 adds none because it is
        // reached, and 60 none because it is out of reach.
        if (auto skillId = skillInName(passive.name)) {
            const int unlock = game::getSkillById(*skillId).unlockLevel;
            if (unlock > game::getPlayerLevel() && unlock <= game::getConstant("PLAYER_MAX_LEVEL"))
                desc += " " + Utils::FillText(LOC("SKILL_UNLOCK_NOTE"), {unlock});
        }
        L.row(desc);
        if (!passive.does_stack) {
            L.cursor -= 7;
            L.uniqueNote();
        }
    }

    // 4b. Gear set.
    const auto bonuses = game::getItemGearSetPassives(item.getGearSetID());
    if (!bonuses.empty()) {
        L.cursor += 10;
        L.row(game::getSpecialLocalizedText("GEAR_SET_" + threeDigits(item.getGearSetID())), 0.8,
              true);
        L.cursor -= 5;
        for (const auto& b : bonuses) {
            ++L.abilities;
            // An inactive bonus is listed too, with its title, description and note in grey, so
            // the player sees what more pieces would bring.
            auto grey = [&b](std::string s) { return b.active ? s : Color::span(Color::GRAY, s); };
            L.row(grey("(" + std::to_string(b.set_pieces_needed) + ") " +
                       game::getSpecialLocalizedText(b.title_textID)),
                  0.8, true);
            L.cursor -= 10;
            L.row(grey(game::getSpecialLocalizedText(b.name_textID)));
            if (!game::getPassiveAbility(b.id).does_stack) {
                L.cursor -= 10;
                L.uniqueNote(!b.active);
            }
        }
        L.cursor += 10;
    }

    // 4c. Block and damage.
    const game::ItemStatsRecord bonusStats = item.stats();
    std::array<double, 6> block{};
    for (int t = 0; t < 6; ++t) block[std::size_t(t)] = bonusStats.getDef(t);
    // When all six types block something, the shared part becomes one row and the loop below lists
    // what remains. Blocks of 5, 3, 3, 4, 3, 3 give "all" with 3, then slashing 2 and caustic 1. A
    // single zero among them skips the shared row, and each type is listed in full.
    if (std::all_of(block.begin(), block.end(), [](double b) { return b > 0; })) {
        const double least = *std::min_element(block.begin(), block.end());
        ++L.abilities;
        L.row(Utils::FillText(LOC("BLOCK_ALL"), {least}));
        for (double& b : block) b -= least;
    }
    for (int t = 0; t < 6; ++t) {
        const std::string word = Color::span(Color::forDamageType(t), kDamageWords[t]);
        if (block[std::size_t(t)] > 0) {
            ++L.abilities;
            L.row(Utils::FillText(LOC("BONUS_BLOCK"), {word, block[std::size_t(t)]}));
        }
        if (bonusStats.getAtk(t) > 0) {
            ++L.abilities;
            L.row(Utils::FillText(LOC("BONUS_DAMAGE"), {word, bonusStats.getAtk(t)}));
        }
    }
    // 4d.
    if (L.abilities == 0) L.row(LOC("NO_ABILITIES"));

    // 5.
    L.cursor = std::max(L.cursor + 35, 300.0);

    // 6. Attributes with their comparison.
    if (!noStats) {
        const game::StatsRecord bonus = item.getBonusStats();
        const game::PlayerStatsRecord now = game::getPlayerStats();
        // The player's stats as they would be with this item worn; less `now`, they give the real
        // change.
        const game::PlayerStatsRecord with = game::getItemSetStats(item);
        const game::Item worn = game::getItemInSlot(slot);
        const game::StatsRecord wornStats = worn.isNull() ? game::StatsRecord{} : worn.getStats();
        // For one attribute: `v` is the item's value, `b` the bonus part in it, `d` the change to
        // the player's stat, and `o` the value of the item now worn in that slot.
        struct Def {
            double v, b, d, o;
            const char* icon;
            const char* tip;
            double x;
        };
        const Def defs[3] = {
            {stats.str, bonus.str, with.str - now.str, wornStats.str, "icon_strength",
             "STAT_STRENGTH", -160},
            {stats.con, bonus.con, with.con - now.con, wornStats.con, "material_constitution",
             "STAT_CONSTITUTION", 0},
            {stats.dex, bonus.dex, with.dex - now.dex, wornStats.dex, "icon_dexterity",
             "STAT_DEXTERITY", 160},
        };
        PlayerStat::Params sp;
        sp.isItemStat = true;
        // Only this object is faded by `cycle`.
        sp.textObj = d.statusObj;
        for (const Def& def : defs) {
            double v = def.v;
            // Stays empty when the slot is free and there is no bonus; the whole value then shows
            // as a gain.
            std::optional<double> o;
            if (!worn.isNull()) o = def.o;
            // A bonus is taken out of the value shown, and the comparison is set up so that `v`
            // less `o` equals the player's real change. With a value of 12, a bonus of 2 and a
            // change of 5, `v` becomes 10 and `o` 5, which shows "10" and "+5". `v` has to be
            // reduced first, as `o` is derived from it.
            if (def.b != 0) {
                v = v - def.b;
                o = v - def.d;
            }
            Attribute a;
            a.texts.push_back(number(v));
            // A worn item keeps the value as its single text, since it would be compared with
            // itself.
            if (!equipped) {
                if (!o) {
                    a.texts.push_back(v != 0 ? Color::span(Color::STAT_INCREASE, "+" + number(v))
                                             : Color::span(Color::DEFAULT, "0"));
                } else if (v > *o) {
                    a.texts.push_back(Color::span(Color::STAT_INCREASE, "+" + number(v - *o)));
                } else if (v < *o) {
                    a.texts.push_back(Color::span(Color::STAT_DECREASE, "-" + number(*o - v)));
                } else {
                    a.texts.push_back("0");
                }
            }
            a.stat = PlayerStat::New(d.gameobject, d.layer, p - 4, def.icon, a.texts.front(), def.x,
                                     L.cursor, LOC(def.tip), sp);
            d.attributes.push_back(std::move(a));
        }
        L.cursor += 45;
    }

    // 7.
    L.frame("info_divider", 0, L.cursor, p - 3);

    // 8. Equip points and level.
    if (!noStats) {
        L.cursor += 4;
        // Red warns that the item cannot be equipped, which does not matter for one already worn
        // or shown in the item view.
        const bool red = !game::canEquip(item) && !equipped && !options.itemView;
        eng::TextRaster points =
            L.text(d.gameobject, game::getWhiteTextFont(),
                   Color::span(red ? Color::STAT_DECREASE : Color::DEFAULT,
                               LOC("EQUIP_POINTS") + " " + number(item.getLootPoints())),
                   0.9, p - 3);
        points.setFormat(eng::TextFormat::Right);
        points.setAnchor(1, 0);
        // Points end at 227.5 and the level starts at -227.5, both on the same line; the taller of
        // the two then moves the cursor.
        points.setPos(455 / 2.0, L.cursor);
        eng::TextRaster level = L.text(
            d.gameobject, game::getWhiteTextFont(),
            Color::span(Color::DEFAULT, LOC("LEVEL") + " " + std::to_string(item.getLevel()) + "/" +
                                            std::to_string(item.getMaxLevel())),
            0.9, p - 3);
        level.setFormat(eng::TextFormat::Left);
        level.setAnchor(0, 0);
        level.setPos(-455 / 2.0, L.cursor);
        L.cursor += std::max(drawnHeight(points), drawnHeight(level)) + 13;
    } else {
        L.cursor += 28;
    }

    // 9. Fuse components.
    eng::TextRaster heading =
        L.text(d.gameobject, game::getTextFont(), LOC("FOR_NEXT_FUSE"), 0.9, p - 2);
    heading.setPos(0, L.cursor);
    L.cursor += 20;
    const std::vector<int> kinds = item.getFuseComponents();
    const std::vector<std::string> sprites = game::getFuseComponentSprites(item);
    // The two lists are read by the same index, so the shorter one sets the count.
    const std::size_t n = std::min(kinds.size(), sprites.size());
    if (n > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            eng::GameObject o = w.createGameObject();
            o.setTag("ItenInfoFuse" + std::to_string(i));
            o.setParent(d.gameobject);
            // Spaced 112.5 apart around the middle: two components stand at -56.25 and 56.25, a
            // single one at 0.
            o.setPos((double(i) - (double(n) - 1) / 2) * 112.5, L.cursor + 55);
            eng::Sprite s;
            // A component not yet viewed is a question mark, one viewed but not owned is dimmed,
            // and an owned one has its full colours.
            if (!game::itemViewed(kinds[i])) {
                s = o.addSpriteFrame(kSheet, "fuse_question");
                s.setScale(0.45);
            } else {
                s = o.addSprite("gfx/items/" + sprites[i]);
                s.setScale(0.9);
                if (!game::hasItem(kinds[i])) s.setColour({0.5, 0.5, 0.5, 0.7});
            }
            s.SetLayerByName(d.layer);
            s.SetPriority(p - 3);
        }
        L.cursor += 125;
    } else {
        eng::TextRaster none = L.text(d.gameobject, game::getTextFont(), LOC("NONE"), 0.9, p - 2);
        none.setPos(0, L.cursor + 20);
        L.cursor += 50;
    }
    // `ItemDetails` centres the panel and sizes its frame by this, so whatever is added to the
    // layout has to move the cursor.
    d.height = L.cursor;

    // Without a comparison to alternate with, or in the item view, the first text simply stays
    // visible. Otherwise the numbers start at alpha 0, so that the first pass of `cycle` fades
    // them in.
    if (!equipped && !options.itemView && !d.attributes.empty()) {
        d.statusObj.setAlpha(0);
        d.gameobject.addCoroutine(cycle(self));
    }
    return self;
}

// Swaps the texts while the numbers are faded out, then fades them in and out again. The panel is
// locked only for the swap and not over the fades, so this endless loop does not keep it alive and
// ends once it is gone.
Task<> ItemInfo::cycle(std::weak_ptr<ItemInfo> weak) {
    while (true) {
        eng::GameObject status;
        {
            auto self = weak.lock();
            if (!self) co_return;
            for (Attribute& a : self->attributes) {
                // A coloured comparison leaves its colour behind otherwise.
                game::resetTextColor(a.stat->text);
                a.stat->changeText(a.texts[a.cursor]);
                // With value and comparison the index runs 0, 1, 0, 1. All attributes advance in
                // the same pass, so they show the same kind of text together.
                a.cursor = (a.cursor + 1) % a.texts.size();
            }
            status = self->statusObj;
        }
        co_await ActionHelper::fadeByFrames(status, 1, 1, sys::Quadratic_EASEOUT);
        co_await ActionHelper::fadeByFrames(status, 0, 1, sys::Quadratic_EASEIN);
    }
}

// The panel has no favourite mark of its own; this and `unfav` pass the change on to its tile.
void ItemInfo::fav() {
    if (inventoryItem) inventoryItem->fav();
}

void ItemInfo::unfav() {
    if (inventoryItem) inventoryItem->unfav();
}
