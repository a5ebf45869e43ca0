/*
 * Offers the hero's PVP skills as up to three tiles and stores the one the player settles on. New
 * builds the popup, slides it in and starts two coroutines on the root: openTiles opens the tiles
 * in turn, and selections turns a SkillSelected message into an info popup. Equipping there calls
 * choose, which enables Continue; Continue saves the skill, runs onConfirm and closes. close
 * slides out through hide, which runs onClose, and then destroys the root that keeps the record
 * alive.
 */
#include "combat/PVPSkillPopup.h"

#include "armory/InventorySkill.h"
#include "armory/SkillInfoPopup.h"
#include "market/Avatar.h"
#include "native/Pvp.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/PopupHelper.h"
#include "ui/ResourceHelper.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kSkillSheet = "sprite_avatar_abilities.xml";
constexpr double kPanelW = 625;
constexpr double kFrameH = 425 + 70;
/// The contents' origin above the panel's centre: half of 425 less 150.
constexpr double kContentsY = -(425.0 / 2 - 150);
constexpr double kTileGap = 140;
constexpr std::size_t kOffered = 3;
}  // namespace

Task<std::shared_ptr<PVPSkillPopup>> PVPSkillPopup::New(std::string layer, double priority,
                                                        Params params) {
    auto self = std::make_shared<PVPSkillPopup>();
    self->layer = std::move(layer);
    self->priority = priority;
    const double p = priority;
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();

    eng::GameObject root = w.createGameObject();
    root.setTag("PVPSkillPopup");
    if (params.parent) root.setParent(params.parent);
    // Centres the root on the screen even under a shifted parent: wx less x is the parent's own
    // offset. With a screen 640 wide and a parent at 100, the local x becomes 320 - 100 = 220. The
    // parent must be set first.
    root.setPos(sw / 2 - root.wx() + root.x(), sh / 2 - root.wy() + root.y());
    self->gameobject = root;
    g_KeepWithObject(root, self);
    eng::GameObject panel = w.createGameObject();
    panel.setTag("PVPSkillPopupObj");
    panel.setParent(root);
    self->panel_ = panel;
    eng::GameObject contents = w.createGameObject();
    contents.setTag("PVPSkillPopupContentsObj");
    contents.setParent(panel);
    contents.setPos(0, kContentsY);

    // The hero with an empty skill slot: the icon shows once a skill is chosen.
    const game::AvatarRecord hero = game::getPlayerAvatar();
    self->avatar = Avatar::New(hero.id, self->layer, p - 2, panel, 0, kContentsY - 150, 1);
    self->avatar->disable();
    // Hidden by alpha alone, so choose can bring it back with the chosen icon.
    if (self->avatar->avatarSkillButton)
        self->avatar->avatarSkillButton->skillSprite.setColour({1, 1, 1, 0});

    eng::TextRaster prompt = contents.addTextRaster(game::getTextFont(), LOC("CHOOSE_PVP_SKILL"), 1,
                                                    eng::TextFormat::Center);
    prompt.SetLayerByName(self->layer);
    prompt.SetPriority(p - 3);
    prompt.setPos(0, 17.5);
    prompt.setShrinkToFit(kPanelW - 65);

    // The first three offered skills; a hero with fewer shows fewer tiles in
    // their places, never reading past the list.
    const double tilesY = 17.5 + prompt.height() * prompt.drawnScale() + 50;
    std::vector<int> ids = game::getPlayerAvatarSkills();
    if (ids.size() > kOffered) ids.resize(kOffered);
    // Kept in step with skills: choose compares offered_[i] with tile i, so both lists need the
    // same order and length.
    self->offered_ = ids;
    InventorySkill::Options tile;
    tile.tooltips = true;
    tile.spriteSheet = kSkillSheet;
    tile.itemScale = 1;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Places run -140, 0 and 140; with two skills the right place stays empty.
        auto t = InventorySkill::New(game::getSkillById(ids[i]), self->layer, p - 4, contents,
                                     (double(i) - 1) * kTileGap, tilesY, 1, tile);
        t->close(true);
        self->skills.push_back(std::move(t));
    }

    auto cont = Button::New(kMainSheet, "btn_confirmation_green", "btn_confirmation_green_over",
                            self->layer, p - 3, contents, 0, tilesY + 100);
    cont->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    cont->setTag("CONTINUE_BUTTON");
    cont->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    // A plain pointer, because the record holds the button and the button holds this handler: a
    // shared pointer would make a ring that never frees itself. The root keeps the record while
    // the button is there.
    PVPSkillPopup* raw = self.get();
    cont->onTouchUp = [raw](bool) -> Task<> {
        if (!raw->chosen || raw->hidden) co_return;
        // Stored first, so the queued command and onConfirm find the new skill in place.
        game::setPVPAvatarSkill(raw->chosen->id);
        game::queueMenuCommand("AVATAR_SKILL_BUTTON", "UPDATE", false);
        co_await raw->continueOn();
    };
    cont->disable();
    cont->setColour(game::GetColour(game::COLOUR_GREY));
    self->continueButton = cont;

    eng::NineSlice frame =
        panel.addNineSlice("gfx/menu/nine_slice_info", kPanelW, kFrameH, 300, 200, 280, 280);
    frame.SetLayerByName(self->layer);
    frame.SetPriority(p - 1);
    frame.setPos(0, kContentsY + 62.5);

    // Taps beside the panel go nowhere.
    Button::zone(self->layer, p, root, 0, 0, sw, sh);
    eng::Sprite dim = root.addSprite("gfx/black");
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(self->layer);
    dim.SetPriority(p);

    root.setAlpha(0);
    panel.setPos(-sw, 0);
    std::vector<eng::Drawable> images{frame};
    co_await g_WaitForResources(images);
    if (!root.alive()) co_return self;

    game::playSfx("audio/sfx/menu_slide_in.wav");
    root.moveAlpha(1, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    eng::Action slide = panel.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT);
    slide.start();
    std::weak_ptr<PVPSkillPopup> weak = self;
    root.addCoroutine(openTiles(weak, slide));
    root.addCoroutine(selections(weak));
    g_RegisterPopup(root);
    co_return self;
}

// Opens the first tile when the slide ends and each further one 0.3 s later, so three open at 0,
// 0.3 and 0.6. The record is locked anew each turn and let go before the wait, so the popup can go
// away in between.
Task<> PVPSkillPopup::openTiles(std::weak_ptr<PVPSkillPopup> weak, eng::Action slide) {
    co_await ActionHelper::waitForAction(slide);
    for (std::size_t i = 0;; ++i) {
        auto self = weak.lock();
        if (!self || i >= self->skills.size()) co_return;
        self->skills[i]->open();
        game::playSfx("audio/sfx/item_open.wav");
        eng::GameObject root = self->gameobject;
        self.reset();
        co_await ActionHelper::wait(root, 0.3);
    }
}

Task<> PVPSkillPopup::selections(std::weak_ptr<PVPSkillPopup> weak) {
    while (true) {
        eng::Message m = co_await eng::waitFor(game::receiver(), eng::MsgType::SkillSelected);
        auto self = weak.lock();
        // A closing popup ignores the message and the loop goes on waiting; while the popup is
        // open the player may look at several skills in turn.
        if (!self || self->hidden) continue;
        self->showSkillPopup(game::getSkillById(m.integer("id", -1)));
    }
}

void PVPSkillPopup::showSkillPopup(const game::SkillRecord& skill) {
    SkillInfoPopup::Options o;
    o.spriteSheet = kSkillSheet;
    o.itemScale = 1;
    auto info = SkillInfoPopup::New(skill, layer, priority - 10, gameobject, o);
    std::weak_ptr<PVPSkillPopup> weak = weak_from_this();
    // The skill is copied into the handler: the reference points at a temporary from selections
    // that is gone by the time the skill is equipped.
    info->onEquip = [weak, skill]() -> Task<> {
        // The popup may have gone while its info popup showed.
        auto self = weak.lock();
        if (self && self->gameobject.alive() && !self->hidden) self->choose(skill);
        co_return;
    };
}

// Can run again for another skill: the latest replaces chosen and every tile's frame is set anew,
// so the earlier mark goes.
void PVPSkillPopup::choose(const game::SkillRecord& skill) {
    if (avatar && avatar->avatarSkillButton) {
        eng::Sprite icon = avatar->avatarSkillButton->skillSprite;
        icon.setColour({1, 1, 1, 1});
        icon.setSpriteName(skill.icon);
    }
    continueButton->enable();
    continueButton->setColour(game::GetColour(game::COLOUR_WHITE));
    chosen = skill;
    for (std::size_t i = 0; i < skills.size(); ++i)
        skills[i]->frame.play(offered_[i] == skill.id ? "attack_selected_idle" : "attack_idle",
                              true);
}

Task<> PVPSkillPopup::hide() {
    if (hidden) co_return;
    // Raised before the slide: from here Continue, new selections and a late equip are all
    // ignored.
    hidden = true;
    game::playSfx("audio/sfx/menu_slide_out.wav");
    const double sw = sys::screenWidth();
    gameobject.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action slide = panel_.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    co_await ActionHelper::waitForAction(slide);
    co_await eng::call(onClose);
}

Task<> PVPSkillPopup::close() {
    if (closing_) co_return;
    closing_ = true;
    // Held: the root, which keeps the record, goes below.
    auto keep = shared_from_this();
    // A popup already hidden skips the slide, so onClose is not run again.
    if (!hidden) co_await hide();
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}

// Takes the shared pointer by value so the coroutine itself holds the record until close has
// finished.
Task<> PVPSkillPopup::closeTask(std::shared_ptr<PVPSkillPopup> self) {
    co_await self->close();
}

Task<> PVPSkillPopup::continueOn() {
    // Awaited first: Continue does not start the close until onConfirm is done.
    co_await eng::call(onConfirm);
    // The Continue button's task ends with the root: the close runs apart.
    eng::RunIndyCoroutine(closeTask(shared_from_this()));
}
