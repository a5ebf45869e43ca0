/*
 * Builds one loadout's page and keeps its widgets in line with the loadout record. `New` creates
 * the parts with placeholder values, then `refresh(true)` fills them; later calls to `refresh`
 * swap changed skill tiles with a close and open. `refresh` ends in `refreshStats`, which does not
 * wait and can also be called alone. The parts hang under the page's `gameobject`, which may be
 * destroyed during a wait, so the coroutines test `alive()` before touching them again.
 */
#include "armory/CharacterPage.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "armory/Character.h"
#include "armory/InventorySkill.h"
#include "flow/hud/PlayerInfo.h"
#include "native/Game.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/PlayerStat.h"
#include "ui/ProgressBar.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace {
// Base draw priority. Lower numbers lie in front: a bar's track is at P - 1 and its fill and
// number at P - 2.
constexpr double P = 50;
constexpr double kPanelX = -100, kPanelY = -70;
constexpr double kPanelW = 330, kPanelH = 330;
constexpr double kBarX = kPanelX - 60;
constexpr double kAtkY = kPanelY - 110;
constexpr double kDefY = kPanelY - 35;
constexpr double kBarGap = 32;
constexpr double kSkillY = 175;
constexpr double kSkillGap = 113;
constexpr double kStatsY = 330;
constexpr double kStatGap = 160;

// Indexed by damage type, so the order must follow the native numbering. The word completes a
// sprite frame name: type 0 gives "stat_bar_slashing".
const char* const kDamageWords[] = {"slashing", "crushing", "burning",
                                    "caustic",  "radiant",  "demonic"};

std::shared_ptr<CharacterPage>& current() {
    return eng::worldState<std::shared_ptr<CharacterPage>>();
}

// An id of 0 or below means the move has no skill.
std::optional<game::SkillRecord> skillOf(const game::LoadoutRecord& l, int move) {
    const game::SkillRecord s = l.getSkill(move);
    if (s.id <= 0) return std::nullopt;
    return s;
}

// 0 can stand for "none" because `skillOf` lets only positive ids through.
int idOf(const std::optional<game::SkillRecord>& s) {
    return s ? s->id : 0;
}

std::string num(double v) {
    return Utils::TextValue(v).str();
}

eng::TextRaster title(GameObject root, std::string_view key, double x, double y) {
    eng::TextRaster t = root.addTextRaster(game::getWhiteTextFont(), LOC(key), 0.55);
    t.SetLayerByName(CharacterPage::kLayer);
    t.SetPriority(P - 2);
    t.setPos(x, y);
    return t;
}
}  // namespace

// The track is an object of its own and the number belongs to the page's object, so hiding the
// fill alone would leave both on screen.
void CharacterPage::StatBar::show(bool on) const {
    bar->gameobject.setVisible(on);
    trackObj.setVisible(on);
    value.setVisible(on);
}

std::shared_ptr<CharacterPage> CharacterPage::ref() {
    return current();
}
void CharacterPage::setRef(std::shared_ptr<CharacterPage> page) {
    current() = std::move(page);
}

// `damageType` must be 0 to 5; it indexes the word table unchecked. Track and fill use the same
// frame, and the grey tint is set on the track's own object so that it does not colour the fill.
CharacterPage::StatBar CharacterPage::statBar(int damageType, double x, double y) {
    const std::string frame = std::string("stat_bar_") + kDamageWords[damageType];
    StatBar s;
    s.trackObj = eng::GetGameWorld().createGameObject();
    s.trackObj.setParent(gameobject);
    s.trackObj.setPos(x, y);
    s.trackObj.setColour({0.5, 0.5, 0.5, 1});
    eng::Sprite track = s.trackObj.addSpriteFrame(kSheet, frame);
    track.SetLayerByName(kLayer);
    track.SetPriority(P - 1);
    s.bar = ProgressBar::New(kSheet, "", frame, kLayer, P - 2, gameobject, x, y);
    s.bar->playSounds = false;
    s.value = gameobject.addTextRaster(game::getWhiteTextFont(), "0", 0.5, eng::TextFormat::Right);
    s.value.SetLayerByName(kLayer);
    s.value.SetPriority(P - 2);
    s.value.setPos(x + 155, y - 3);
    s.value.setShrinkToFit(75);
    return s;
}

// `move` runs from 0 to 2, centred on the panel: x is -213, -100 and 13.
std::shared_ptr<InventorySkill> CharacterPage::skillTile(int move) {
    InventorySkill::Options o;
    o.attackSlot = move;
    o.tooltips = true;
    const double x = kPanelX + kSkillGap * (move - 1);
    return InventorySkill::New(skillOf(loadout, move), kLayer, P - 4, gameobject, x, kSkillY, 1, o);
}

Task<std::shared_ptr<CharacterPage>> CharacterPage::New(game::LoadoutRecord loadout,
                                                        GameObject parent, double x, double y) {
    auto self = std::make_shared<CharacterPage>();
    CharacterPage& pg = *self;
    pg.loadout = loadout;
    pg.gameobject = eng::GetGameWorld().createGameObject();
    pg.gameobject.setTag("CharacterPage");
    pg.gameobject.setParent(parent);
    pg.gameobject.setPos(x, y);
    GameObject root = pg.gameobject;

    PlayerInfo::Params header;
    header.loadout = true;
    header.hideSkillButton = loadout.pvp;
    pg.playerInfo = co_await PlayerInfo::New(root, header);
    // A page destroyed while the header loads is returned half built, with `character`, the tiles
    // and the stats still null. Callers must check `gameobject.alive()` before refreshing it.
    if (!root.alive()) co_return self;
    if (pg.playerInfo) pg.playerInfo->gameobject.setPos(0, -sys::screenHeight() / 2);

    eng::NineSlice panel = root.addNineSlice("gfx/menu/nine_slice_items", kPanelW, kPanelH, 30);
    panel.SetLayerByName(kLayer);
    panel.SetPriority(P);
    panel.setPos(kPanelX, kPanelY);
    title(root, "BASE_DAMAGE", kPanelX, kAtkY - 32);
    title(root, "BASE_BLOCK", kPanelX, kDefY - 32);
    // The six damage bars share one spot, as `refreshStats` shows just the one of the loadout's
    // damage type. The block bars stack downwards from y -105 to 55.
    for (int t = 0; t < 6; ++t) {
        pg.atk[std::size_t(t)] = pg.statBar(t, kBarX, kAtkY);
        pg.def[std::size_t(t)] = pg.statBar(t, kBarX, kDefY + kBarGap * t);
    }

    pg.character = Character::New(loadout, root, kLayer, P, 235, -8);
    for (int m = 0; m < 3; ++m) pg.skills[std::size_t(m)] = pg.skillTile(m);

    pg.heroButton = Button::New(kSheet, "btn_purple", "btn_purple_over", kLayer, P - 1, root,
                                kPanelX, kSkillY - 90);
    pg.heroButton->setText(LOC("MENU_SELECT_AVATAR"), game::getSilverTextFont());
    pg.heroButton->setTag("BTN_CHANGE_AVATAR");
    // Neither handler captures the page, so the button does not keep it alive.
    pg.heroButton->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    pg.heroButton->onTouchUp = [](bool) -> Task<> {
        game::sendMenuCommand("POPUP", "avatar_select_2");
        co_return;
    };

    struct StatDef {
        const char* icon;
        const char* tooltip;
    };
    const StatDef stats[] = {{"icon_strength", "STAT_STRENGTH"},
                             {"material_constitution", "STAT_CONSTITUTION"},
                             {"icon_dexterity", "STAT_DEXTERITY"},
                             {"loot", ""}};
    std::shared_ptr<PlayerStat>* fields[] = {&pg.str, &pg.con, &pg.dex, &pg.loot};
    // `fields` and `stats` run in the same order. The offsets centre the row: x is -240, -80, 80
    // and 240. The loot entry's empty tooltip skips the `LOC` lookup.
    for (int i = 0; i < 4; ++i) {
        *fields[i] = PlayerStat::New(root, kLayer, P, stats[i].icon, "0", kStatGap * (i - 1.5),
                                     kStatsY, *stats[i].tooltip ? LOC(stats[i].tooltip) : "", {});
    }

    co_await pg.refresh(true);
    co_return self;
}

Task<> CharacterPage::refresh(bool init) {
    // A local copy of the handle, so the checks after each wait read no member of a page that may
    // be gone.
    GameObject root = gameobject;
    co_await character->refresh(init);
    if (!root.alive()) co_return;
    const game::LoadoutStatsRecord s = loadout.getStats();
    str->changeText(num(s.str));
    con->changeText(num(s.con));
    dex->changeText(num(s.dex));
    loot->changeText(num(loadout.getLootPoints()) + "/" + num(game::getMaxLootPoints()));

    // The skills: changed tiles close, and after a pause come back with the
    // loadout's skill.
    auto changed = [&](int m) {
        // Compares ids, with 0 for an empty slot, so gaining or losing a skill counts as a change
        // too.
        return idOf(skills[std::size_t(m)]->data) != idOf(skillOf(loadout, m));
    };
    if (!init) {
        bool closed = false;
        for (int m = 0; m < 3; ++m) {
            // `|=` does not short-circuit, so `close()` runs on every changed tile; with `||` the
            // first success would skip the rest. If none reports closing, both sound and pause are
            // left out.
            if (changed(m)) closed |= skills[std::size_t(m)]->close();
        }
        if (closed) {
            game::playSfx("audio/sfx/item_close.wav");
            co_await ActionHelper::wait(root, 0.5);
            if (!root.alive()) co_return;
        }
    }
    bool opened = false;
    for (int m = 0; m < 3; ++m) {
        if (!changed(m)) continue;
        // Tiles are replaced rather than updated, which is why the pause for closing has to come
        // before this.
        eng::GetGameWorld().destroyGameObject(skills[std::size_t(m)]->gameobject);
        auto tile = skillTile(m);
        skills[std::size_t(m)] = tile;
        if (!init && tile->data) {
            // Shut first, so that `open()` has a closed tile to open. During `init` the tile stays
            // as built.
            tile->close(true);
            opened |= tile->open();
        }
    }
    if (!init && opened) game::playSfx("audio/sfx/item_open.wav");
    refreshStats();
}

void CharacterPage::refreshStats() {
    if (!gameobject.alive()) return;
    const game::LoadoutStatsRecord s = loadout.getStats();
    // One scale for all six types keeps the bars comparable with each other. If the highest best
    // value of any type is 80, a value of 60 fills 0.75 of its bar, even where its own type's best
    // is 60.
    double atkScale = 0, defScale = 0;
    for (int t = 0; t < 6; ++t) {
        atkScale = std::max(atkScale, game::getBestLoadoutDamage(t));
        defScale = std::max(defScale, game::getBestLoadoutBlock(t));
    }
    auto set = [](const StatBar& b, double value, double scale) {
        // With no best value above 0 the bar stays empty instead of dividing by zero.
        b.bar->setPercent(scale > 0 ? value / scale : 0);
        b.value.changeText(num(value));
    };
    for (int t = 0; t < 6; ++t) {
        const StatBar& a = atk[std::size_t(t)];
        set(a, s.getAtk(t), atkScale);
        a.show(t == s.damage_type);
        set(def[std::size_t(t)], s.getDef(t), defScale);
    }
    // The header may be null, as in `New`. Its fields are set before `update()` so that it redraws
    // with this loadout's health and hero.
    if (playerInfo) {
        playerInfo->forceHp = s.max_hp;
        playerInfo->loadout = loadout;
        playerInfo->forceAvatarId = loadout.getAvatarId();
        playerInfo->forceAvatarSkillId = game::getAvatarById(loadout.getAvatarId()).skill_id;
        playerInfo->update();
    }
}
