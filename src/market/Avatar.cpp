/*
 * Builds a hero portrait with an optional skill button and keeps both in step when the hero
 * changes. New creates the objects once and ends in changeAvatar, which loads the picture and has
 * dressSkillButton set the frames, icon, number and tooltip texts. The root object keeps the
 * record; picture loads hold it weakly and check a change counter before they touch the portrait.
 * A press starts holdTimer, which may open a tooltip, and release, cancel and the timer all end in
 * closeToolTip.
 */
#include "market/Avatar.h"

#include <array>
#include <vector>

#include "native/Game.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/ResourceHelper.h"
#include "ui/ToolTip.h"

using eng::Task;

namespace {
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kSkillSheet = "xml_resources/sprite_avatar_abilities.xml";
constexpr const char* kCooldownFrame = "btn_avatar_cooldown";

// A bool gives the look without a number: true looks cooling but shows no digits. An int of 3
// gives the look and "3"; 0 or a negative int gives neither.
bool cooldownLook(const std::variant<bool, int>& c) {
    if (const bool* on = std::get_if<bool>(&c)) return *on;
    return std::get<int>(c) > 0;
}
int cooldownTurns(const std::variant<bool, int>& c) {
    const int* n = std::get_if<int>(&c);
    return n && *n > 0 ? *n : 0;
}
}  // namespace

std::string DamageTypeString(int damageType) {
    static constexpr std::array<const char*, 6> words = {"slashing", "crushing", "burning",
                                                         "caustic",  "radiant",  "demonic"};
    // The range check comes before the cast, so a negative value never becomes a huge index: 3
    // gives "caustic", while -1 and 6 give "slashing".
    return damageType >= 0 && damageType < int(words.size()) ? words[std::size_t(damageType)]
                                                             : words[0];
}

std::shared_ptr<Avatar> Avatar::New(int heroId, std::string layer, double priority,
                                    eng::GameObject parent, double x, double y, double scale,
                                    Options options) {
    auto a = std::make_shared<Avatar>();
    // Weak, because a shared pointer to itself would keep the record alive for good. changeAvatar
    // hands it to the picture loads.
    a->self_ = a;
    a->layer = std::move(layer);
    a->priority = priority;
    a->scale = scale;
    a->options_ = std::move(options);
    a->touchLayer_ = a->options_.touchLayer.value_or(a->layer);

    eng::GameObject root = eng::GetGameWorld().createGameObject();
    a->gameobject = root;
    root.setTag("AvatarObj_" + std::to_string(heroId));
    if (parent) root.setParent(parent);
    root.setPos(x, y);
    g_KeepWithObject(root, a);

    eng::Sprite frame = root.addSpriteFrame(kMainSheet, "avatar_frame");
    frame.SetLayerByName(a->layer);
    frame.SetPriority(priority);
    frame.setScale(scale);
    // Measured before the frame may be destroyed, so width and height are set with noFrame too.
    a->width = frame.width() * scale;
    a->height = frame.height() * scale;
    if (a->options_.noFrame) frame.destroy();

    a->data = game::getAvatarById(heroId);
    if (!a->options_.hideSkillButton) {
        // Made with the damage-type frames, so its default tag names the hero's
        // damage type in the cooldown look too; `changeAvatar` applies the look.
        const std::string word = DamageTypeString(a->data.damage_type);
        auto sb = std::make_shared<SkillButton>();
        sb->button = Button::New(kSkillSheet, "btn_avatar_" + word, "btn_avatar_" + word + "_over",
                                 a->touchLayer_, priority - 0.3, root, 0, 93 * scale);
        // The parts below hang on the button's own object, so they share its position and the
        // scale set here.
        sb->gameobject = sb->button->gameobject;
        sb->gameobject.setScale(scale);
        sb->frame = sb->gameobject.addSpriteFrame(kSkillSheet, "btn_avatar_frame");
        sb->frame.SetLayerByName(a->touchLayer_);
        // Lower numbers lie nearer the front. For a priority of 9 the portrait frame is at 9, the
        // picture at 8.9, this frame at 8.8, the button at 8.7, the icon at 8.6 and the number at
        // 8.5.
        sb->frame.SetPriority(priority - 0.2);
        sb->skillSprite = sb->gameobject.addSpriteFrame(kSkillSheet, "");
        sb->skillSprite.SetLayerByName(a->touchLayer_);
        sb->skillSprite.SetPriority(priority - 0.4);
        sb->cooldownText =
            sb->gameobject.addTextRaster(game::getTextFont(), "", 1, eng::TextFormat::Center);
        sb->cooldownText.SetLayerByName(a->touchLayer_);
        sb->cooldownText.SetPriority(priority - 0.5);
        // Has to be stored before changeAvatar runs, since dressSkillButton returns early without
        // it.
        a->avatarSkillButton = sb;

        Avatar* self = a.get();  // the button's task ends with the root, which keeps the record
        sb->button->onTouchDown = [self]() -> Task<> {
            game::playSfx("audio/sfx/menu_click_01.wav");
            // Started beside the touch handler, not awaited in it, so the handler ends at once
            // while the timer runs on.
            self->avatarSkillButton->gameobject.addCoroutine(self->holdTimer());
            co_return;
        };
        sb->button->onTouchUp = [self](bool) -> Task<> { co_await self->closeToolTip(); };
        sb->button->onTouchCancel = [self]() -> Task<> { co_await self->closeToolTip(); };
    }

    a->changeAvatar(heroId);
    return a;
}

void Avatar::changeAvatar(int heroId) {
    if (!gameobject.alive()) return;
    data = game::getAvatarById(heroId);

    eng::Sprite picture = gameobject.addSprite("gfx/avatars/" + game::getAvatarImageName(heroId));
    picture.SetLayerByName(layer);
    picture.SetPriority(priority - 0.1);
    picture.setScale(scale);
    const int seq = ++changeSeq_;
    // The first picture has nothing to replace and is shown without waiting for its image.
    if (!avatarSprite.alive()) {
        avatarSprite = picture;
    } else {
        // The old picture stays until the new one has loaded, so the frame is
        // never seen empty. Changes may overlap and their images may load in
        // any order: only the latest change may take the frame.
        picture.setVisible(false);
        // Bound to the root: a load that never ends goes with the portrait.
        gameobject.addCoroutine(showWhenLoaded(self_, picture, seq));
    }
    // Not tied to the picture load: the button can already show the new hero's skill while the old
    // picture is still up.
    dressSkillButton();
}

// If changes 2 and 3 overlap, picture 2 finds the counter at 3 and destroys itself, whichever
// image loads first. The weak pointer keeps a slow load from holding the record, which is why it
// is locked only after the wait.
Task<> Avatar::showWhenLoaded(std::weak_ptr<Avatar> weak, eng::Sprite picture, int seq) {
    std::vector<eng::Drawable> images{picture};
    co_await g_WaitForResources(std::move(images));
    auto a = weak.lock();
    if (!a || !a->gameobject.alive()) co_return;
    if (seq != a->changeSeq_) {
        picture.destroy();
        co_return;
    }
    a->avatarSprite.destroy();
    picture.setVisible(true);
    a->avatarSprite = picture;
}

void Avatar::dressSkillButton() {
    if (!avatarSkillButton) return;
    SkillButton& sb = *avatarSkillButton;
    const game::SkillRecord skill = game::getSkillById(options_.skillID.value_or(data.skill_id));
    const std::string word = DamageTypeString(data.damage_type);
    // Both frames are set in either case, so a pressed button keeps the cooldown look and an
    // earlier hero's colour does not linger.
    if (cooldownLook(options_.cooldown)) {
        sb.button->upSprite.setSpriteName(kCooldownFrame);
        sb.button->downSprite.setSpriteName(kCooldownFrame);
    } else {
        sb.button->upSprite.setSpriteName("btn_avatar_" + word);
        sb.button->downSprite.setSpriteName("btn_avatar_" + word + "_over");
    }
    const int turns = cooldownTurns(options_.cooldown);
    sb.cooldownText.changeText(turns > 0 ? std::to_string(turns) : "");
    sb.skillSprite.setSpriteName(skill.icon);
    // Only stored here; holdTimer reads them when it opens a tooltip.
    sb.skillname = skill.name;
    sb.skilldesc = skill.desc;
    sb.damageTypeString = word;
}

void Avatar::disable() {
    if (avatarSkillButton) avatarSkillButton->button->disable(false);
}

void Avatar::enable() {
    if (avatarSkillButton) avatarSkillButton->button->enable();
}

Task<> Avatar::holdTimer() {
    SkillButton* sb = avatarSkillButton.get();
    co_await ActionHelper::wait(sb->gameobject, 0.5);
    // A press released before the half second is up opens nothing, and a tooltip still open or
    // closing blocks a second one.
    if (sb->button->isDown && !sb->toolTip) {
        ToolTipPopup::Options o;
        o.title = sb->skillname;
        o.xOffset = sb->button->touchX;
        o.yOffset = sb->button->touchY;
        o.maxWidth = sys::screenWidth();
        o.centered = 1;
        o.stars = 0;
        sb->toolTip =
            ToolTipPopup::New(sb->skilldesc, touchLayer_, priority - 5, sb->gameobject, o);
        co_await sb->toolTip->setVisible(true);
    }
    // Closes whatever tooltip is open by then, also one a later press opened.
    co_await ActionHelper::wait(sb->gameobject, 2);
    co_await closeToolTip();
}

Task<> Avatar::closeToolTip() {
    SkillButton* sb = avatarSkillButton.get();
    // Release and the timer can both get here while the close is still waiting; the flag lets only
    // the first one close the tooltip.
    if (!sb || !sb->toolTip || sb->closing) co_return;
    sb->closing = true;
    auto tip = sb->toolTip;
    co_await tip->close();
    // Cleared only after the close has finished, so until then holdTimer still sees a tooltip and
    // opens no other.
    sb->toolTip.reset();
    sb->closing = false;
}
