/*
 * Builds and runs the popup that spends dust to raise an item's level. New lays it out, picks a
 * starting target and ends in refresh, which the arrows also call after moving the target. refresh
 * keeps the target in range and, through updateCost, settles the price and whether confirm is lit.
 * confirm locks the controls, asks the native layer, waits for its level-up message, then plays
 * the badge and the count-ups before unlocking. hide slides the pane out in a detached task that
 * ends in finishClose. The flags reinforcing_, isAnimating and closing_ keep these paths from
 * overlapping.
 */
#include "armory/ItemReinforcePopup.h"

#include <algorithm>
#include <cmath>

#include "armory/InventoryItem.h"
#include "native/Game.h"
#include "native/GameMissions.h"
#include "native/GameUi.h"
#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Globals.h"
#include "ui/GradientShader.h"
#include "ui/PlayerStat.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kAnim = "xml_bin/anim_reinforce.bin";
constexpr const char* kClick = "audio/sfx/menu_click_02.wav";
constexpr double kWidth = 600, kHeight = 475;

std::string number(double v) {
    return Utils::TextValue(v).str();
}

/// An attribute as the popup shows it: without the item's bonus.
double shownStat(const game::Item& item, int k) {
    // Strength 120 with a bonus of 15 shows as 105. The order strength, constitution, dexterity
    // has to match kIcons and kTips in New, and k must be 0 to 2, as it is not checked.
    const game::StatsRecord s = item.getStats(), b = item.getBonusStats();
    const double v[3] = {s.str - b.str, s.con - b.con, s.dex - b.dex};
    return v[k];
}

void shade(Button& b, bool on) {
    if (on) {
        b.enable();
        b.setColour(game::GetColour(game::COLOUR_WHITE));
    } else {
        b.disable();
        b.setColour(game::GetColour(game::COLOUR_GREY));
    }
}

/// The counter sound of a count-up, stopped however the count ends: also
/// when the popup goes with its screen halfway through.
struct CounterSound {
    // 0 means no sound is held. stop swaps it back to 0, so a second stop, or the destructor after
    // one, does nothing. Copying is deleted because two owners would both stop the same sound.
    int ref = 0;
    CounterSound() = default;
    CounterSound(const CounterSound&) = delete;
    CounterSound& operator=(const CounterSound&) = delete;
    ~CounterSound() { stop(); }
    void stop() {
        if (ref != 0) game::stopSfxRef(std::exchange(ref, 0));
    }
};

/// Waits for the action, or until the object is gone (the action then never
/// completes).
Task<> actionOrGone(eng::Action action, eng::GameObject object) {
    // Tested on every engine update, since an action that went with its object sends no completion
    // to wake the wait. Whichever of the two requests matches first ends it.
    auto gone = [object](const eng::Message&) { return !object.alive(); };
    eng::WaitRequest req;
    req.add(action.receiver(), eng::MsgType::ActionCompleted);
    req.add(game::engineReceiver(), eng::MsgType::Update, gone);
    co_await eng::waitFor(std::move(req));
}

}  // namespace

std::shared_ptr<ItemReinforcePopup> ItemReinforcePopup::New(game::Item item, std::string layer,
                                                            double priority,
                                                            eng::GameObject parent) {
    if (item.isNull() || item.isMaterial()) return nullptr;
    auto self = std::make_shared<ItemReinforcePopup>();
    ItemReinforcePopup& r = *self;
    r.item_ = item;
    r.layer = layer;
    r.priority = priority;
    const double p = priority, ms = game::menuScale();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    eng::World w = eng::GetGameWorld();
    r.gameobject = w.createGameObject();
    r.gameobject.setTag("ItemReinforcePopup");
    if (parent) {
        r.gameobject.setParent(parent);
        r.gameobject.setPos(0, sh / 2);
    } else {
        r.gameobject.setPos(sw / 2, sh / 2);
    }
    // Ties the record to its game object, so the popup does not depend on the opener keeping the
    // returned pointer.
    g_KeepWithObject(r.gameobject, self);
    // The pane carries the frame and its contents and is what slides. The dimming and the tap
    // zones hang on the root instead, so they stay in place while the pane moves and only fade
    // with the root.
    r.pane_ = w.createGameObject();
    r.pane_.setTag("popupObj");
    r.pane_.setParent(r.gameobject);
    r.pane_.setPos(0, -75);
    // Takes the handle by copy and returns it. Calls that drop the result, as for bgSprite, rely
    // on the copy standing for the same scene object.
    auto place = [&layer](auto d, double x, double y, double pr) {
        d.SetLayerByName(layer);
        d.SetPriority(pr);
        d.setPos(x, y);
        return d;
    };

    // The target range, and the highest level the dust owned more than pays.
    r.lowest_ = item.getLevel() + 1;
    r.highest_ = item.getMaxLevel();
    r.target_ = r.lowest_;
    // The tutorial keeps the target at the next level. Otherwise, with levels 5, 6 and 7 costing
    // 100, 250 and 450 and 450 dust owned, the loop stops at 6, because 450 is not below 450. The
    // up arrow can still reach 7, and confirm accepts it, as its test allows an exact match.
    if (game::tutorialCurrentID() != "TUT_REINFORCE") {
        const double owned = game::getDust(false);
        if (item.getDustToLevelUp(r.target_) < owned) {
            while (r.target_ + 1 <= r.highest_ && item.getDustToLevelUp(r.target_ + 1) < owned)
                ++r.target_;
        }
    }

    r.anim = place(r.pane_.addAEAnim(kAnim, "item_idle"), 0, -104.5, 10);
    r.anim.setScale(ms);
    const std::string picture = item.getFullSpriteName();
    for (const char* l : {"item", "item_02", "item_03"}) r.anim.remap(l, picture);
    const std::string word = g_DamageWord(item.getStats().damage_type);
    if (!word.empty()) r.anim.setAnimShader(GradientShader::getShader("gradient_" + word + "_sky"));

    r.badge_ = w.createGameObject();
    r.badge_.setTag("reinforceBadge");
    r.badge_.setParent(r.pane_);
    r.badge_.setPos(-50, -267.5);
    r.itemLevelText = place(
        r.badge_.addTextRaster(game::getWhiteTextFont(), number(item.getLevel()), 0.8), 0, 0, 0);
    r.maxIcon = place(r.badge_.addSpriteFrame(kSheet, "armory_frame_max_star"), 0, 0, 0);
    r.maxIcon.setVisible(false);

    static const char* const kIcons[3] = {"icon_strength", "material_constitution",
                                          "icon_dexterity"};
    static const char* const kTips[3] = {"STAT_STRENGTH", "STAT_CONSTITUTION", "STAT_DEXTERITY"};
    PlayerStat::Params statParams;
    statParams.isItemStat = true;
    for (int k = 0; k < 3; ++k) {
        // Remembers the value on display, which countUp later takes as its starting point.
        r.shown_[k] = shownStat(item, k);
        r.attributes[k] = PlayerStat::New(r.pane_, layer, p, kIcons[k], number(r.shown_[k]),
                                          -160 + 160 * k, -95, LOC(kTips[k]), statParams);
    }

    // One picture makes both halves: a piece 200 wide sits at x -100, and its mirror image at 100,
    // so they meet in the middle.
    for (bool right : {false, true}) {
        eng::Sprite f = r.pane_.addSpriteFrame(kSheet, "reinforce_frame");
        f.setFlipX(right);
        place(f, (right ? 0.5 : -0.5) * f.width(), 5, p - 2);
    }
    r.levelText = place(r.pane_.addTextRaster(game::getTextFont(), "", ms), 0, -19, p - 2);
    r.levelText.setShrinkToFit(460);
    constexpr double kIconX = -30;
    eng::Sprite icon = place(r.pane_.addSpriteFrame(kSheet, "material_dust"), kIconX, 23, p - 3);
    icon.setScale(ms);
    // Left-aligned from 15 px left of the icon's centre, in front of it.
    r.costText =
        place(r.pane_.addTextRaster(game::getWhiteTextFont(), "", 1, eng::TextFormat::Left),
              kIconX - 15, 23, p - 2);
    r.costText.setAnchor(0, 0.5);

    // The button callbacks hold a plain pointer because the record owns the buttons: a shared_ptr
    // in them would form a cycle and never be freed. They rely on the record living as long as its
    // buttons can be tapped.
    ItemReinforcePopup* raw = self.get();
    auto button = [&](const char* frame, double x, double y, double pr) {
        const std::string up = frame;
        auto b = Button::New(kSheet, up, up + "_over", layer, pr, r.pane_, x, y);
        b->onTouchDown = []() -> Task<> {
            game::playSfx(kClick);
            co_return;
        };
        return b;
    };
    r.downButton = button("btn_reinforce_down", -155, 1, p - 5);
    r.upButton = button("btn_reinforce_up", 155, 1, p - 5);
    for (const auto& b : {r.downButton, r.upButton}) b->setSpamDelay(0);
    r.downButton->onTouchUp = [raw](bool) -> Task<> {
        raw->target_ = std::max(raw->lowest_, raw->target_ - 1);
        raw->refresh();
        co_return;
    };
    r.upButton->onTouchUp = [raw](bool) -> Task<> {
        raw->target_ = std::min(raw->highest_, raw->target_ + 1);
        raw->refresh();
        co_return;
    };
    r.closeButton = button("btn_confirmation_red", -100, 103, p - 3);
    r.closeButton->setText(LOC("MENU_CLOSE"), game::getTextFont(), ms);
    r.closeButton->setTag("REINFORCE_CANCEL");
    r.closeButton->onTouchUp = [raw](bool) -> Task<> {
        raw->hide();
        co_return;
    };
    r.confirmButton = button("btn_confirmation_green", 100, 103, p - 3);
    r.confirmButton->setText(LOC("MENU_CONFIRM"), game::getTextFont(), ms);
    r.confirmButton->setTag("REINFORCE_CONFIRM");
    r.confirmButton->onTouchUp = [raw](bool) { return raw->confirm(); };

    r.bgSprite = r.pane_.addNineSlice("gfx/menu/nine_slice_reinforce_frame", kWidth, 545, 150, 150,
                                      299, 299);
    r.bgSprite.setScale(ms);
    place(r.bgSprite, 0, 0, p - 1);
    // A zone without a handler, one priority step before the full-screen one. It takes taps that
    // land on the frame between the buttons, which would otherwise reach outside_ and close the
    // popup.
    Button::zone(layer, p - 1, r.gameobject, 0, 0, kWidth, kHeight);
    r.outside_ = Button::zone(layer, p, r.gameobject, 0, 0, sw, sh);
    r.outside_->onTouchUp = [raw](bool) -> Task<> {
        raw->hide();
        co_return;
    };
    eng::Sprite dim = r.gameobject.addSprite("gfx/black");
    // The larger ratio covers the screen both ways: a 10 by 10 picture on 640 by 960 is scaled by
    // 96. The floor of 1 avoids a division by zero.
    dim.setScale(std::max(sw / std::max(dim.width(), 1.0), sh / std::max(dim.height(), 1.0)));
    dim.setColour({1, 1, 1, 150.0 / 255});
    dim.SetLayerByName(layer);
    dim.SetPriority(p);

    r.updateCost();
    r.gameobject.setAlpha(0);
    // Starts one screen width to the left and moves by that width: on a 640 wide screen x goes
    // from -640 to 0. hide moves it on by the same amount to the right.
    r.pane_.setPos(r.pane_.x() - sw, r.pane_.y());
    r.gameobject.moveAlpha(1, 0.3 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    r.pane_.movePosition(sw, 0, 0.4 * gTransitionSpeed, sys::Quadratic_EASEOUT).start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    game::tutorialSignal("ITEM_REINFORCE_OPEN");
    // Weak, so that the entry on the popup stack does not keep a closed popup's record alive.
    std::weak_ptr<ItemReinforcePopup> weak = self;
    g_RegisterPopup(r.gameobject, [weak]() -> Task<> {
        if (auto s = weak.lock()) s->hide();
        co_return;
    });
    // The level line was created empty and the arrows are not shaded yet; this fills in both.
    r.refresh();
    return self;
}

void ItemReinforcePopup::updateCost() {
    // The price is stored before onUpdate runs and before refresh compares it, so both work from
    // the cost of the current target.
    dustData.amount = item_.getDustToLevelUp(target_);
    if (onUpdate) eng::RunIndyCoroutine(eng::call(onUpdate, dustData.amount));
    // Only a price above the dust owned counts as short: 300 against 300 stays in the default
    // colour, in step with the test for confirm in refresh.
    const bool short_ = dustData.amount > game::getDust(false);
    game::resetTextColor(costText);
    costText.changeText(
        Color::span(short_ ? Color::STAT_DECREASE : Color::DEFAULT, number(dustData.amount)));
}

void ItemReinforcePopup::refresh() {
    if (!gameobject.alive()) return;
    // The upper bound is applied last on purpose. At level 10 of 10 lowest_ is 11 and highest_ is
    // 10, so the target becomes 10 and both arrows go grey. std::clamp must not be used here, as
    // it is undefined when the bounds cross.
    target_ = std::min(std::max(target_, lowest_), highest_);
    levelText.changeText("Level " + number(target_) + " Cost");
    shade(*downButton, target_ > lowest_);
    shade(*upButton, target_ < highest_);
    updateCost();
    shade(*confirmButton, dustData.amount <= game::getDust(false));
    // Comes after the dust test, which may just have lit confirm; at the top level there is
    // nothing left to buy.
    if (item_.isMaxLevel()) {
        shade(*confirmButton, false);
        levelText.changeText(LOC("MAX_LEVEL"));
    }
}

// Turning the controls on lights confirm whatever the price, so a refresh has to follow to judge
// it again by the dust owned.
void ItemReinforcePopup::setControls(bool on) {
    shade(*closeButton, on);
    if (on) {
        outside_->enable();
        confirmButton->enable();
    } else {
        // Still swallowing taps beside the frame, without closing.
        outside_->disable(false);
        confirmButton->disable();
    }
}

Task<> ItemReinforcePopup::confirm() {
    // Holds the record through the waits below, even if its game object goes in the meantime.
    auto self = shared_from_this();
    // The disabled button is not enough: the refresh after the level-up message can light confirm
    // again while the animation still runs, and this test turns such a tap away.
    if (closing_ || reinforcing_) co_return;
    game::tutorialSignal("ITEM_REINFORCE_ANIM_START");
    setControls(false);
    reinforcing_ = true;
    if (!game::reinforceItem(item_.getID(), target_)) {
        reinforcing_ = false;
        setControls(true);
        refresh();
        co_return;
    }
    // Kept for the badge, because target_ moves on to the next level before the answer arrives.
    const int reinforced = target_;
    lowest_ = item_.getLevel() + 1;
    highest_ = item_.getMaxLevel();
    const int top = highest_;
    target_ = lowest_;
    co_await eng::waitFor(game::receiver(), eng::MsgType::ItemLevelUp);
    isAnimating = requireRefresh = true;
    refresh();

    badge_.moveScale(3, 0.3, sys::Quadratic_EASEOUT).start();
    badge_.moveAlpha(0, 0.3, sys::Quadratic_EASEOUT).start();
    anim.play("item_reinforce");
    const std::string word = g_DamageWord(item_.getStats().damage_type);
    if (!word.empty()) anim.setAnimShader(GradientShader::getShader("gradient_" + word + "_sky"));
    game::playSfx("audio/sfx/reinforce.wav");
    // Longer than the 0.3 fade, so the number is swapped for the new one, or for the star at the
    // top level, while the badge cannot be seen.
    co_await ActionHelper::wait(gameobject, 0.4);
    itemLevelText.changeText(number(reinforced));
    itemLevelText.setVisible(reinforced != top);
    maxIcon.setVisible(reinforced == top);
    badge_.moveScale(1, 0.3, sys::Quadratic_EASEIN).start();
    // Scale and fade both take 0.3, so waiting for the fade covers both.
    eng::Action back = badge_.moveAlpha(1, 0.3, sys::Quadratic_EASEIN);
    back.start();
    co_await ActionHelper::waitForAction(back);
    co_await ActionHelper::wait(gameobject, 0.8);

    // One attribute after the other, each with its own counter sound.
    for (int k = 0; k < 3; ++k) co_await countUp(k, shownStat(item_, k));

    isAnimating = false;
    reinforcing_ = false;
    setControls(true);
    refresh();
    if (onUpdate) eng::RunIndyCoroutine(eng::call(onUpdate, std::optional<double>()));
    game::tutorialSignal("ITEM_REINFORCE_ANIM_DONE");
}

Task<> ItemReinforcePopup::countUp(int k, double to) {
    CounterSound sound;
    sound.ref = game::playSfxRef("audio/sfx/dust_counter.wav", 0);
    double v = shown_[k];
    // About twenty steps, at least 1 each. From 100 to 150 the step is 2, giving 25 ticks of 0.05,
    // or 1.25 seconds; from 100 to 110 it is 1, giving 10 ticks. The min below lets the last step
    // land exactly on the goal.
    const double step = std::max(std::floor((to - v) / 20), 1.0);
    while (v < to) {
        v = std::min(v + step, to);
        shown_[k] = v;
        attributes[k]->changeText(Color::span(Color::STAT_INCREASE, number(v)));
        // The share of the final value, not of the rise. From 100 to 150 it starts at 0.68 with
        // volume 0.5, and past 0.75 the volume falls, down to 0.2 at the end.
        const double q = to != 0 ? v / to : 1;
        const double volume = q < 0.1    ? 0.5 + 0.3 * (q / 0.1)
                              : q > 0.75 ? 0.5 - 0.3 * ((q - 0.75) / 0.25)
                                         : 0.5;
        game::setSfxVolume(sound.ref, volume);
        co_await ActionHelper::wait(gameobject, 0.05);
    }
    // A value that did not rise skips the loop and stays as shown.
    shown_[k] = std::max(shown_[k], to);
}

void ItemReinforcePopup::hide() {
    // reinforcing_ also covers the wait for the native answer, when isAnimating is not set yet.
    // closing_ makes a second call do nothing.
    if (isAnimating || reinforcing_ || closing_ || !gameobject.alive()) return;
    closing_ = true;
    if (onUpdate) eng::RunIndyCoroutine(eng::call(onUpdate, std::optional<double>()));
    const double sw = sys::screenWidth();
    gameobject.moveAlpha(0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN).start();
    eng::Action slide = pane_.movePosition(sw, 0, 0.3 * gTransitionSpeed, sys::Quadratic_EASEIN);
    slide.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    auto self = shared_from_this();
    // Captures nothing and takes its values as parameters: those are copied into the coroutine,
    // while captures would die with the lambda when hide returns. The shared_ptr keeps the record
    // until the close is done.
    auto finish = [](std::shared_ptr<ItemReinforcePopup> s, eng::Action a) -> Task<> {
        co_await actionOrGone(a, s->gameobject);
        co_await s->finishClose();
    };
    eng::RunIndyCoroutine(finish, self, slide);
}

Task<> ItemReinforcePopup::finishClose() {
    auto self = shared_from_this();
    // Taken out before the call, so it runs once. It is awaited before the object is destroyed, so
    // the opener's handler finishes before the popup is torn down here.
    if (onClose) co_await eng::call(std::exchange(onClose, nullptr));
    g_UnregisterPopup(gameobject);
    eng::GetGameWorld().destroyGameObject(gameobject);
}
