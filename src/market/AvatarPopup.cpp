/*
 * Builds the encounter card and runs its two stages, the dialogue line and, for a new hero, the
 * skill text. `New` starts the reveal animation, which a side coroutine pauses at a marker;
 * `showNewAvatar` swaps the texts and resumes it. `newAvatar` decides what Continue does and is
 * cleared when that sequence ends, so the next Continue confirms and closes. In big-reveal mode
 * there is no button here, and the owner calls the steps itself.
 */
#include "market/AvatarPopup.h"

#include <algorithm>
#include <cstdio>

#include "native/Game.h"
#include "native/GameMarket.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/ResourceHelper.h"

using eng::Task;

namespace {

constexpr double kCardWidth = 585;
constexpr double kWrap = 425;

// Pads to at least three digits: 7 gives "007", while 1234 stays "1234". The buffer has room for
// any 32-bit int.
std::string threeDigits(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", id);
    return buf;
}

/// The dialogue line for this meeting: later meetings read later lines.
std::string dialogueLine(int heroId) {
    const int views = game::getAvatarViewCount(heroId) + (game::inTower() ? 1 : 0);
    const double count = game::getConstant("AVATAR_DIALOG_COUNT");
    const int lines = count > 0 && count < 1000 ? int(count) : 0;
    const int k = std::max(0, std::min(lines, views) - 1);
    return LOC("FOUND_AVATAR_" + threeDigits(heroId) + "_" + std::to_string(k));
}

// Runs beside the card's other work and ends once the animation stands still; `showNewAvatar`
// later resumes it from that point.
Task<> pauseAtMarker(eng::AEAnim anim) {
    co_await ActionHelper::waitForMarker(anim, "TRIGGER_PAUSE");
    anim.pause();
}

}  // namespace

std::string AvatarKey(int heroId) {
    return "AVATAR_" + threeDigits(heroId);
}

Task<> AvatarSoundRun(eng::GameObject owner, double delay) {
    if (delay > 0) co_await ActionHelper::wait(owner, delay);
    const char* sounds[] = {"audio/sfx/dismantle_01.wav", "audio/sfx/dismantle_02.wav",
                            "audio/sfx/dismantle_01.wav", "audio/sfx/dismantle_03.wav"};
    // The wait comes before each sound but the first, so a delay of 0.5 plays them at about 0.5,
    // 0.66, 0.82 and 0.98 s.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) co_await ActionHelper::wait(owner, 0.16);
        game::playSfx(sounds[i], 0.5);
    }
}

Task<std::shared_ptr<AvatarPopup>> AvatarPopup::New(std::string layer, double priority,
                                                    int avatarId, Options options) {
    const double p = priority;
    eng::World world = eng::GetGameWorld();
    auto a = std::make_shared<AvatarPopup>();
    a->layer = layer;
    a->priority = p;
    a->avatarId = avatarId;
    a->newAvatar = options.newAvatar;
    // A hero already known has no sequence to wait for, so the card counts as done at once;
    // otherwise `showNewAvatar` sets this at its end.
    a->isDone = !options.newAvatar;
    a->bigReveal_ = options.bigReveal;

    a->makeRoot("AvatarPopup", "AvatarPopupObj", options.parent);
    AbandonGuard guard{a->gameobject};
    a->contents = world.createGameObject("AEObject");
    a->contents.setTag("AvatarPopupContentsObj");
    a->contents.setParent(a->card);
    a->textObj = world.createGameObject();
    a->textObj.setTag("AvatarPopupTextObj");
    a->textObj.setParent(a->card);

    std::string line = options.text ? *options.text : dialogueLine(avatarId);
    // Extra text only follows the standard dialogue line; when `text` is given, it is ignored.
    if (!options.text && options.extra_text) line += *options.extra_text;
    a->nameText = a->textObj.addTextRaster(game::getTextFont(), LOC(AvatarKey(avatarId)), 0.9,
                                           eng::TextFormat::Center);
    a->lineText =
        a->textObj.addTextRaster(game::getWhiteTextFont(), line, 0.8, eng::TextFormat::Center);
    for (eng::TextRaster t : {a->nameText, a->lineText}) {
        t.setWrapWidth(kWrap);
        t.setAnchor(0.5, 0);
        t.SetLayerByName(layer);
        t.SetPriority(p - 2);
    }
    // Heights are multiplied by the same scales the texts were created with, 0.9 and 0.8. The
    // block is at least 250 high, so short lines don't shrink the card: a name of 45 and a line of
    // 80 make 135, which becomes 250.
    const double nameH = a->nameText.height() * 0.9;
    const double textH = std::max(250.0, nameH + 10 + a->lineText.height() * 0.8);
    if (options.bigReveal) a->textObj.setAlpha(0);

    // Laid out from the card's top; the reveal animation above the texts.
    const game::AvatarRecord hero = game::getAvatarById(avatarId);
    a->avatarAnim = a->contents.addAEAnim("xml_bin/anim_reveal_avatar.bin", "reveal_avatar");
    const std::string picture = "gfx/avatars/" + game::getAvatarImageName(avatarId);
    a->avatarAnim.remap("avatar_01", picture);
    a->avatarAnim.remap("avatar_02", picture);
    const std::string icon = game::getSkillById(hero.skill_id).icon;
    a->avatarAnim.remap("icon", icon);
    a->avatarAnim.remap("icon_02", icon);
    a->avatarAnim.SetLayerByName(layer);
    a->avatarAnim.SetPriority(p - 15);
    a->avatarAnim.play("reveal_avatar");
    // Runs as a coroutine of the root, so the marker doesn't hold up the rest of the build.
    a->gameobject.addCoroutine(pauseAtMarker(a->avatarAnim));
    const double animH = std::max(a->avatarAnim.height(), 1.0);

    double content = animH + 20 + textH;
    if (!options.bigReveal) {
        auto b = a->addGreenButton("MENU_CONTINUE", "CONTINUE_BUTTON");
        AvatarPopup* raw = a.get();  // the button's task ends with the root, which keeps the record
        b->onTouchUp = [raw](bool) { return raw->continue_(); };
        content += 20 + b->getHeight();
    }
    // The 140 is a margin of 70 above and below. With an animation of 400, texts of 250 and a
    // button of 80, the content is 770 and the card 910. The top is then -385, the texts start at
    // 35, and the button is centred at 345, its lower edge 70 above the card's bottom.
    const double cardH = std::max(450.0, content + 140);
    const double top = -cardH / 2 + 70;
    a->contents.setPos(0, top + animH / 2);
    a->textObj.setPos(0, top + animH + 20);
    // Relative to `textObj`, where the name starts at 0, so the line follows 10 below the name.
    a->lineText.setPos(0, nameH + 10);
    if (a->continueButton)
        a->continueButton->gameobject.setPos(
            0, top + animH + 20 + textH + 20 + a->continueButton->getHeight() / 2);

    eng::NineSlice bg = a->card.addNineSlice("gfx/menu/nine_slice_info", kCardWidth, cardH + 70,
                                             300, 200, 280, 280);
    bg.SetLayerByName(layer);
    bg.SetPriority(p - 1);
    if (!options.bigReveal) a->addDimmer("AvatarPopupZone");

    a->startHidden();
    std::vector<eng::Drawable> images{bg};
    co_await g_WaitForResources(std::move(images));
    // The extra pause is still covered by the guard, like the load before it.
    if (options.bigReveal) co_await ActionHelper::wait(a->gameobject, 0.3);
    guard.armed = false;

    game::playSfx("audio/sfx/avatar/avatar_" + threeDigits(avatarId) + "_encounter.wav");
    a->gameobject.addCoroutine(AvatarSoundRun(a->gameobject, 0.5));
    a->slideIn(options.bigReveal ? 1 : 0.4);
    co_return a;
}

// While `newAvatar` is set, Continue leads to the sequence and `onConfirm` is not called. Once the
// sequence has cleared the flag, the same button confirms and closes.
Task<> AvatarPopup::continue_() {
    if (newAvatar) {
        co_await showNewAvatar();
    } else if (!bigReveal_) {
        // Holds the card through `onConfirm`, whatever that does to the root, and is then handed
        // to the closing task.
        auto keep = shared_from_this();
        co_await eng::call(onConfirm);
        eng::RunIndyCoroutine(
            [](std::shared_ptr<AvatarCard> self) -> Task<> { co_await self->close(); }(keep));
    }
}

// Holds its own reference because it waits several times and touches members after each wait.
Task<> AvatarPopup::showNewAvatar() {
    auto keep = shared_from_this();
    if (continueButton) continueButton->setColour(game::GetColour(game::COLOUR_GREY));
    eng::AEAnim text = contents.addAEAnim("xml_bin/anim_text.bin", "new_avatar_in");
    text.SetLayerByName(layer);
    text.SetPriority(priority - 20);
    textObj.moveAlpha(0, 0.5, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/avatar/unlock_avatar.wav");
    text.play("new_avatar_in");
    co_await ActionHelper::wait(gameobject, 3);
    text.play("new_avatar_out");

    // The texts change while they can't be seen: their fade-out took 0.5 s of the 3 s wait.
    // Swapping them earlier would show the skill text in the middle of the fade.
    const game::SkillRecord skill = game::getSkillById(game::getAvatarById(avatarId).skill_id);
    nameText.changeText(skill.name);
    lineText.changeText(skill.desc);
    gameobject.addCoroutine(AvatarSoundRun(gameobject, 0));
    // Continues from the marker where `pauseAtMarker` stopped it.
    avatarAnim.resume();
    eng::Action in = textObj.moveAlpha(1, 0.5, sys::Quadratic_EASEIN);
    in.start();
    co_await ActionHelper::waitForAction(in);
    // Both flags change only after the skill text has fully faded in, so the card can't be
    // confirmed before the player has seen it.
    newAvatar = false;
    if (continueButton) continueButton->setColour(game::GetColour(game::COLOUR_WHITE));
    isDone = true;
}

// Brings in the texts that `New` made transparent for big-reveal mode.
Task<> AvatarPopup::showDialog() {
    eng::Action in = textObj.moveAlpha(1, 0.5);
    in.start();
    co_await ActionHelper::waitForAction(in);
}
