#include "armory/SkillInfoPopup.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "armory/InventorySkill.h"
#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"

using eng::GameObject;
using eng::Task;

eng::Callback<> SkillInfoPopup::onClose;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kWidth = 525;
/// A plain row wraps into the panel less 57 px on each side.
constexpr double kRowWidth = kWidth - 2 * 57;
/// The figures' table: 275 px wide, centred 82.5 px left of the middle.
constexpr double kTableLeft = -82.5 - 275.0 / 2, kTableRight = -82.5 + 275.0 / 2;

const char* const kSlotIcons[10] = {"head",     "chest",  "legs",   "feet",     "ring",
                                    "necklace", "weapon", "shield", "material", "material"};

struct State {
    GameObject root, panel;
    bool closing = false;
    /// Counts popups: a close that finds it changed belongs to one replaced.
    unsigned generation = 0;
};
State& state() {
    static const bool hooked = (eng::onWorldReset([] { SkillInfoPopup::onClose = nullptr; }), true);
    (void)hooked;
    return eng::worldState<State>();
}

/// A figure in its shortest form of at most 14 significant digits, so
/// 0.15 x 100 reads 15 and 25.0 reads 25.
std::string figure(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

std::string cooldownText(double moves) {
    if (moves == 0) return LOC("NONE");
    return figure(moves) + " " + LOC(moves > 1 ? "MOVES" : "MOVE");
}

/// The rows of the panel, laid down from the top; y grows downwards.
class Rows {
  public:
    Rows(GameObject panel, std::string layer, double p)
        : panel_(panel), layer_(std::move(layer)), p_(p) {}

    double y = 10;

    /// A text whose top stands at the running y after `up`; moves y past it.
    eng::TextRaster text(std::string_view s, double scale, double up = 0,
                         eng::TextFormat format = eng::TextFormat::Center, double x = 0,
                         bool whiteFont = true) {
        y -= up;
        eng::TextRaster t = put(s, scale, format, x, whiteFont);
        y += t.height() * t.drawnScale();
        return t;
    }
    /// A label at the table's left and its value at its right, on one row.
    void figureRow(std::string_view labelKey, std::string_view value) {
        y -= 8;
        eng::TextRaster label = put(LOC(labelKey), 0.9, eng::TextFormat::Left, kTableLeft, true);
        eng::TextRaster v = put(value, 0.9, eng::TextFormat::Right, kTableRight, true);
        y += std::max(label.height() * label.drawnScale(), v.height() * v.drawnScale());
    }
    void divider() {
        y += 25;
        eng::Sprite d = panel_.addSpriteFrame(kSheet, "info_divider");
        d.SetLayerByName(layer_);
        d.SetPriority(p_ - 3);
        d.setScale(game::menuScale());
        d.setAnchor(0.5, 0);
        d.setPos(0, y);
        y += d.height() * d.scale() + 20;
    }
    /// An ability line: its text centred, its slot's icon at the panel's left.
    void ability(int slot, std::string_view line) {
        const double top = y - 5;
        eng::TextRaster t = text(line, 0.9, 5);
        eng::Sprite icon =
            panel_.addSpriteFrame(kSheet, std::string("icon_slot_") + kSlotIcons[slot]);
        icon.SetLayerByName(layer_);
        icon.SetPriority(p_ - 3);
        icon.setScale(0.6);
        icon.setPos(-kWidth / 2 + 35, top + t.height() * t.drawnScale() / 2);
    }

  private:
    eng::TextRaster put(std::string_view s, double scale, eng::TextFormat format, double x,
                        bool whiteFont) {
        const std::string font = whiteFont ? game::getWhiteTextFont() : game::getTextFont();
        eng::TextRaster t = panel_.addTextRaster(font, s, scale, format);
        t.SetLayerByName(layer_);
        t.SetPriority(p_ - 2);
        if (format == eng::TextFormat::Center) t.setWrapWidth(kRowWidth);
        const double ax = format == eng::TextFormat::Left    ? 0
                          : format == eng::TextFormat::Right ? 1
                                                             : 0.5;
        t.setAnchor(ax, 0);
        t.setPos(x, y);
        return t;
    }

    GameObject panel_;
    std::string layer_;
    double p_;
};

/// Until the slide's end, or the popup's root gone (a newer popup took it
/// down), whichever comes first.
Task<> slideOrGone(eng::Action slide, GameObject root) {
    auto gone = [root](const eng::Message&) { return !root.alive(); };
    eng::WaitRequest req;
    req.add(slide.receiver(), eng::MsgType::ActionCompleted);
    req.add(game::engineReceiver(), eng::MsgType::Update, gone);
    co_await eng::waitFor(std::move(req));
}

/// Takes the open popup down at once, without its slide or `onClose`.
void takeDown() {
    State& s = state();
    g_UnregisterPopup(s.root);
    eng::GetGameWorld().destroyGameObject(s.root);
    s.root = s.panel = {};
    s.closing = false;
}

}  // namespace

bool SkillInfoPopup::isOpen() {
    return state().root.alive();
}

std::shared_ptr<SkillInfoPopup> SkillInfoPopup::New(game::SkillRecord skill, std::string layer,
                                                    double priority, eng::GameObject,
                                                    Options options) {
    State& s = state();
    takeDown();
    ++s.generation;
    onClose = nullptr;
    auto rec = std::make_shared<SkillInfoPopup>();
    rec->layer = std::move(layer);
    rec->priority = priority;
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();

    s.root = w.createGameObject();
    s.root.setTag("SkillInfoPopup");
    s.root.setPos(sw / 2, sh / 2);
    rec->gameobject = s.root;
    g_KeepWithObject(s.root, rec);
    s.panel = w.createGameObject();
    s.panel.setTag("popupObj");
    s.panel.setParent(s.root);

    InventorySkill::Params tile;
    tile.noTouch = true;
    if (options.spriteSheet) tile.spriteSheet = *options.spriteSheet;
    if (options.itemScale) tile.itemScale = *options.itemScale;
    InventorySkill::New(skill, rec->layer, p - 5, s.panel, 142.5, 115, std::nullopt, tile);

    Rows rows(s.panel, rec->layer, p);
    rows.text(skill.name, 1, 0, eng::TextFormat::Center, 0, false);
    rows.figureRow("HIT_CHANCE", figure(skill.baseHit) + "%");
    rows.figureRow("DAMAGE_MULTIPLIER_SHORT", "x" + figure(skill.baseDamage));
    rows.figureRow("BLOCK_MULTIPLIER_SHORT", "x" + figure(skill.baseBlock));
    if (skill.baseHeal != 0) rows.figureRow("HEALTH_MODIFIER", figure(skill.baseHeal * 100) + "%");
    rows.figureRow("COOLDOWN", cooldownText(skill.cooldown));
    if (skill.reverse_cooldown)
        rows.text("*" + LOC("STARTS_ON_COOLDOWN"), 0.7, 7, eng::TextFormat::Left, kTableLeft - 5);
    rows.divider();
    rows.text(LOC("MENU_EFFECTS"), 1, 0, eng::TextFormat::Center, 0, false);
    rows.text(skill.desc, 0.9, 15);
    // Each line names its item slot by its first digit; a line without one
    // is not the native layer's form and is left out.
    for (const std::string& line : game::getAbilitiesForSkill(skill)) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        rows.ability(line[0] - '0', std::string_view(line).substr(1));
    }
    const double height = rows.y - 10;

    const int slot = options.combatSlot;
    auto equip = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over",
                             rec->layer, p - 3, s.panel, 0, rows.y + 35);
    equip->setText(LOC("EQUIP"), game::getTextFont(), game::menuScale());
    equip->setTag("SKILL_INFO_EQUIP");
    equip->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    SkillInfoPopup* raw = rec.get();
    const int skillId = skill.id;
    equip->onTouchUp = [raw, slot, skillId](bool) -> Task<> {
        // Leaving already: the choice was made or given up.
        if (state().closing) co_return;
        if (slot != -1) game::equipSkillById(game::intToCombatMove(slot), skillId);
        // Copied: the callback may open another popup, which replaces this one.
        eng::Callback<> cb = raw->onEquip;
        co_await eng::call(cb);
        // Apart: the close destroys this button and the task it runs in.
        eng::RunIndyCoroutine(hide());
    };

    const double frameH = height + 35 + 40 + 70;
    const double scale = game::menuScale();
    rec->bgSprite =
        s.panel.addNineSlice("gfx/menu/nine_slice_silver", kWidth, frameH, 75, 75, 25, 25);
    rec->bgSprite.setScale(scale);
    rec->bgSprite.SetLayerByName(rec->layer);
    rec->bgSprite.SetPriority(p - 1);
    rec->bgSprite.setPos(0, -30 + frameH * scale / 2);
    // Taps on the panel go nowhere, so they never close it.
    Button::zone(rec->layer, p - 1, s.panel, 0, -30 + frameH * scale / 2, kWidth * scale,
                 frameH * scale);

    auto outside = Button::zone(rec->layer, p, s.root, 0, 0, sw, sh, false, "BACKGROUND_DISABLER");
    outside->onTouchUp = [](bool) -> Task<> {
        eng::RunIndyCoroutine(hide());
        co_return;
    };
    eng::Sprite dim = s.root.addSprite("gfx/black");
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(rec->layer);
    dim.SetPriority(p);

    // A little above the middle of the screen, sliding in from the left.
    const double raise = (height + 75) / 2 + 50;
    s.panel.setPos(-sw, -raise);
    s.root.setAlpha(0);
    s.root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    s.panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    g_RegisterPopup(s.root, []() -> Task<> { co_await hide(); });
    return rec;
}

Task<> SkillInfoPopup::hide() {
    State& s = state();
    if (!s.root.alive() || s.closing) co_return;
    s.closing = true;
    const unsigned generation = s.generation;
    const GameObject root = s.root;
    const double t = 0.3 * gTransitionSpeed;
    root.moveAlpha(0, t, sys::Quadratic_EASEIN).start();
    eng::Action slide = s.panel.movePosition(sys::screenWidth(), 0, t, sys::Quadratic_EASEIN);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    co_await slideOrGone(slide, root);
    // Taken down by a newer popup: what is left belongs to that one.
    if (state().generation != generation) co_return;
    eng::Callback<> cb = onClose;
    co_await eng::call(cb);
    g_UnregisterPopup(root);
    eng::GetGameWorld().destroyGameObject(root);
    if (state().generation == generation) {
        state().root = state().panel = {};
        state().closing = false;
    }
}
