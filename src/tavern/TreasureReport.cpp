/*
 * Shows the treasure report: a bar that fills with the day's contribution, chests for the last and
 * next prize, and a Continue button that leads from stage to stage. New() lays out the panel,
 * prepares the first stage with prepareClosingWeek() or prepareRunningWeek(), slides the frame in
 * and runs animate(). onContinue() then reveals a prize, starts the new week, or confirms and
 * hides. All this works on one State per world, where busy blocks the button while a stage moves
 * or a reveal is open. The stage functions check alive() after their waits before touching State
 * again.
 */
#include "tavern/TreasureReport.h"

#include <algorithm>
#include <array>

#include "market/BlackMarketReveal.h"
#include "native/Game.h"
#include "native/GameMissions.h"
#include "native/GameTavern.h"
#include "native/Sys.h"
#include "tavern/Countdown.h"
#include "tavern/DailyFrame.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace TreasureReport {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kChestFile = "xml_bin/anim_chests_small.bin";
constexpr double kChestX = 170;
/// Steps one contribution may complete before the report stops filling: a
/// native ladder that never ends a step cannot keep the report busy.
constexpr int kMaxSteps = 64;

/// A chest on the bar: the prize last reached on the left, the next on the right.
struct Slot {
    GameObject obj;
    eng::AEAnim anim;
    // True from a reset until showSlot() gives the chest a prize, and again as soon as it starts
    // to shrink.
    bool hidden = true;
    bool left = false;
    std::string name;
};

struct State {
    std::shared_ptr<Report> record;
    DailyFrame frame;
    bool closing = false;
    bool busy = false;  // a stage is being animated

    GameObject contents;
    eng::TextRaster myLine, friendsLine, newWeekLine, prizeLine, timerLine;
    GameObject timerObj;
    std::shared_ptr<ProgressBar> bar;
    std::shared_ptr<Button> cont;
    double barY = 0;

    game::TreasureReportRecord report;
    bool closingWeek = false;
    bool prizeToReveal = false;
    // Points not yet drawn on the bar; animate() lowers it step by step and may leave it negative.
    double contribution = 0;
    double startTP = 0;
    double takenTP = 0;
    game::TreasureProgressRecord progress;
    double startFraction = 0;
    double startProgress = 0;
    // Name of the last prize that animate() found reached; the reveal picks its bag animation by
    // it.
    std::string prizeName;
    std::array<Slot, 2> slots;
    // Index of the slot now playing the left role; the other is 1 minus this, so the roles swap
    // without moving any data.
    int leftSlot = 0;
};
State& state() {
    return eng::worldState<State>();
}

// False before the first report and after hide() clears the handle. During the slide-out it can
// still be true, which keeps New() from opening a second report.
bool alive() {
    return state().contents.alive();
}

eng::TextRaster addLine(const std::string& font, const std::string& text, double scale,
                        double top) {
    State& s = state();
    eng::TextRaster t = s.contents.addTextRaster(font, text, scale, eng::TextFormat::Center);
    t.setAnchor(0.5, 0);
    t.setPos(0, top);
    t.SetLayerByName(s.frame.layer);
    t.SetPriority(s.frame.base - 4);
    return t;
}

// A step without a size counts as empty, which avoids a division by zero; 30 of 120 gives 0.25.
double fractionOf(const game::TreasureProgressRecord& r) {
    return r.nextTotal > 0 ? r.nextProgress / r.nextTotal : 0;
}

// Chest slots.
void resetSlot(Slot& slot) {
    slot.obj.stopActions();
    slot.obj.setPos(kChestX, state().barY);
    slot.obj.setScale(0);
    slot.obj.setAlpha(0);
    slot.hidden = true;
    slot.left = false;
}

// Moves a chest to the reached side. The animated way is relative, from 170 by -340 to -170, so it
// relies on the chest standing at the right. A slot that has not played anything yet has no name
// to build an animation from.
void slotToLeft(Slot& slot, bool animated) {
    if (!slot.anim.currentName().empty()) slot.anim.play("complete_" + slot.name + "_idle", true);
    slot.left = true;
    if (animated) {
        slot.obj.movePosition(-2 * kChestX, 0, 1, sys::Quadratic_EASEINOUT).start();
    } else {
        slot.obj.setPos(-kChestX, state().barY);
    }
}

void showSlot(Slot& slot, const std::string& name) {
    // A chest already on display is left alone, so the one that has just slid left keeps playing
    // when animate() asks for it again.
    if (!slot.hidden) return;
    slot.obj.setScale(1);
    slot.obj.setAlpha(1);
    slot.name = name;
    slot.anim.play((slot.left ? "complete_" : "incomplete_") + name, true);
    slot.hidden = false;
}

/// Shrinks a shown chest away; once it has gone it is reset (and put to the
/// left when asked). A hidden chest is already reset and stays so.
void shrinkSlot(int index, bool toLeftAfter) {
    Slot& slot = state().slots[std::size_t(index)];
    if (slot.hidden) {
        if (toLeftAfter) slotToLeft(slot, false);
        return;
    }
    slot.hidden = true;  // no longer shows a prize; shown again only once reset
    eng::Action shrink = slot.obj.moveScale(slot.obj.scaleX() - 1, 0.5, sys::Back_EASEIN);
    shrink.start();
    // The callback keeps the index and looks the slot up again, so it does not hold a reference
    // into State across the half second.
    ActionHelper::onObjActionComplete(slot.obj, shrink, [index, toLeftAfter]() -> Task<> {
        Slot& s = state().slots[std::size_t(index)];
        resetSlot(s);
        if (toLeftAfter) slotToLeft(s, false);
        co_return;
    });
}

Slot& leftSlot() {
    return state().slots[std::size_t(state().leftSlot)];
}
Slot& rightSlot() {
    return state().slots[std::size_t(1 - state().leftSlot)];
}

// Stages.
void takeProgress(double tp) {
    // Sets the point from which the next filling starts. The fractions are capped at 1, so
    // progress beyond the step's size draws a full bar.
    State& s = state();
    s.startTP = tp;
    s.takenTP = 0;
    s.progress = game::getTreasureProgress(tp);
    s.bar->setPercent(std::min(1.0, fractionOf(s.progress)));
    s.startFraction = std::min(1.0, fractionOf(s.progress));
    s.startProgress = s.progress.nextProgress;
}

void prepareClosingWeek() {
    // Goes back to where the bar stood before the day's contribution: an end total of 500 with 80
    // contributed starts at 420, and animate() adds the 80 again.
    State& s = state();
    s.contribution = double(s.report.myDailyContribution) + s.report.friendsDailyContribution;
    takeProgress(std::max(0.0, s.report.endOfWeekTotal - s.contribution));
}

[[nodiscard]] Task<> prepareRunningWeek(bool first) {
    State& s = state();
    const int left = s.leftSlot;
    shrinkSlot(left, true);
    shrinkSlot(1 - left, false);
    if (!first) {
        // The fade takes 1 and the shrinking 0.5, so both chests have been reset when animate()
        // shows them again. On the first call the chests are still hidden and there is nothing to
        // wait for.
        eng::Action fade = s.bar->gameobject.moveAlpha(0, 1, sys::Quadratic_EASEOUT);
        fade.start();
        co_await ActionHelper::waitForAction(fade);
        if (!alive()) co_return;
    }
    State& t = state();
    // After a week's end the report's contribution belongs to the old week, so the new one begins
    // at zero with nothing to fill. Otherwise the start is this week's total less the day's share.
    if (t.report.endOfWeek) {
        t.contribution = 0;
        takeProgress(0);
    } else {
        t.contribution = double(t.report.myDailyContribution) + t.report.friendsDailyContribution;
        takeProgress(std::max(0.0, game::getWeeklyTP() - t.contribution));
    }
}

/// Fills the day's contribution onto the bar, step after step.
[[nodiscard]] Task<> animate(bool pause) {
    for (int step = 0; step < kMaxSteps; ++step) {
        State& s = state();
        // Undoes the fade that ended the previous step or the previous week.
        s.bar->gameobject.setAlpha(1);
        if (s.progress.prizeID > 0) {
            s.prizeName = s.progress.prizeName;
            showSlot(leftSlot(), s.progress.prizeName);
        }
        if (s.progress.nextPrizeID > 0) {
            resetSlot(rightSlot());
            showSlot(rightSlot(), s.progress.nextPrizeName);
        }
        if (pause && step == 0) {
            co_await ActionHelper::wait(s.contents, 1);
            if (!alive()) co_return;
        }
        State& u = state();
        // A step of no size has nothing to fill (and never completes).
        if (u.contribution <= 0 || u.progress.nextTotal <= 0) co_return;
        const double total = u.progress.nextTotal;
        // With 60 of 100 reached and 70 to add, the bar goes from 0.6 to a full 1; stepLeft is 40
        // and 30 remain for the next step. With 20 to add it stops at 0.8 and the rest becomes
        // -20, which ends the loop below.
        u.bar->setPercent(std::min(1.0, (u.startProgress + u.contribution) / total), 0.01, {},
                          u.startFraction);
        const double stepLeft = total - u.startProgress;
        u.contribution -= stepLeft;
        u.startProgress = 0;
        while (alive() && state().bar->animating) {
            co_await ActionHelper::wait(state().contents, 0.1);
        }
        if (!alive()) co_return;
        State& v = state();
        // No next prize ends the filling even if points are left. A rest of exactly 0 goes on,
        // since the step is then complete: its chest still slides left, and the next round stops
        // after showing the new chests.
        if (v.progress.nextPrizeID <= 0 || v.contribution < 0) co_return;

        // The step is complete: the next chest slides left and the bar
        // starts again from empty with what is left.
        v.takenTP += stepLeft;
        v.progress = game::getTreasureProgress(v.startTP + v.takenTP);
        v.startFraction = 0;
        // The roles swap at the end of the step, after the fade; until then the right chest slides
        // over while the old left one shrinks.
        const int oldLeft = v.leftSlot;
        slotToLeft(rightSlot(), true);
        shrinkSlot(oldLeft, false);
        game::playSfx("audio/sfx/level_up.wav");
        eng::Action fade = v.bar->gameobject.moveAlpha(0, 1, sys::Quadratic_EASEOUT);
        fade.start();
        co_await ActionHelper::waitForAction(fade);
        if (!alive()) co_return;
        State& w = state();
        w.bar->setPercent(0);
        w.leftSlot = 1 - oldLeft;
    }
}

void startTimer() {
    State& s = state();
    s.timerLine.setVisible(true);
    Countdown::start(s.timerObj, [] {
        const double secs = std::max(0.0, game::getSecsUntilNewWeek());
        state().timerLine.changeText(LOC("TIME_REMAINING") + " " +
                                     game::formatTimeSecs(secs, false));
    });
}

[[nodiscard]] Task<> startNewWeek() {
    State& s = state();
    // Stays set until the new week's bar has been filled, so taps on Continue do nothing
    // meanwhile.
    s.busy = true;
    s.cont->hide();
    // With this cleared, the next tap on Continue confirms and closes the report.
    s.closingWeek = false;
    s.prizeLine.setVisible(false);
    s.myLine.setVisible(false);
    s.friendsLine.setVisible(false);
    s.newWeekLine.setVisible(true);
    startTimer();
    co_await prepareRunningWeek(false);
    if (!alive()) co_return;
    co_await animate(true);
    if (!alive()) co_return;
    state().busy = false;
    state().cont->show();
}

[[nodiscard]] Task<> onContinue() {
    State& s = state();
    if (s.busy || s.closing) co_return;
    // At a week's end the taps go in order: first the prize, if there is one, then the new week,
    // then the confirmation. A report within the week goes straight to the last.
    if (s.closingWeek && s.prizeToReveal) {
        s.prizeToReveal = false;
        s.busy = true;  // the report waits under the reveal
        s.cont->hide();
        BlackMarketReveal::Options options;
        if (!s.prizeName.empty()) options.anim_name = "bag_" + s.prizeName;
        options.fadeBG = true;
        BlackMarketReveal::show(s.report.prizeItemID, "prize", options);
        BlackMarketReveal::onClose = []() -> Task<> {
            // Clears itself before the wait, so the handler is not left behind for a later reveal.
            BlackMarketReveal::onClose = {};
            game::enableBackButton(true);
            if (alive()) co_await startNewWeek();
        };
        co_return;
    }
    if (s.closingWeek) {
        co_await startNewWeek();
        co_return;
    }
    if (s.record && s.record->onConfirm) {
        // Copied first, so the callback outlives the wait even if State changes meanwhile.
        const eng::Callback<> confirm = s.record->onConfirm;
        co_await eng::call(confirm);
    }
    co_await hide();
}
}  // namespace

Task<> show() {
    (void)co_await New("Popups", 30);
}

Task<std::shared_ptr<Report>> New(std::string layer, double priority) {
    if (alive()) co_return nullptr;  // one report at a time
    State& s = state();
    s = State{};
    s.frame = DailyFrame::build("TreasureReport", "popupObj", layer, priority);
    s.frame.setHeight(675);
    s.record = std::make_shared<Report>();
    s.record->layer = layer;
    s.record->priority = priority;
    s.record->gameobject = s.frame.root;
    // A copy of its own lets the function return the record even when the report has gone away
    // during an animation.
    const std::shared_ptr<Report> record = s.record;
    const DailyFrame& f = s.frame;

    s.contents = eng::GetGameWorld().createGameObject();
    s.contents.setParent(f.panel);
    s.contents.setPos(0, f.top());

    double y = 130;
    const eng::TextRaster title = addLine(game::getTextFont(), LOC("TEAM_TREASURE_HUNT"), 1, y);
    y += title.height() * title.scale();
    s.report = game::getTreasureReport();
    s.myLine = addLine(
        game::getWhiteTextFont(),
        LOC("YOUR_TP_CONTRIBUTION") + " " + Utils::FormatNumber(s.report.myDailyContribution), 0.75,
        y);
    const double lineH = s.myLine.height() * s.myLine.scale();
    const double friendsTop = y + lineH;
    s.friendsLine = addLine(game::getWhiteTextFont(),
                            LOC("FRIENDS_TP_CONTRIBUTION") + " " +
                                Utils::FormatNumber(s.report.friendsDailyContribution),
                            0.75, friendsTop);
    s.newWeekLine = addLine(game::getWhiteTextFont(), LOC("NEW_WEEK"), 0.9, friendsTop - 15);
    s.newWeekLine.setVisible(false);

    GameObject barFrameObj = eng::GetGameWorld().createGameObject();
    barFrameObj.setParent(s.contents);
    eng::Sprite barFrame = barFrameObj.addSpriteFrame(kSheet, "tp_bar_empty");
    barFrame.SetLayerByName(f.layer);
    barFrame.SetPriority(f.base - 4);
    const double barTop = friendsTop + lineH + 10;
    // Must be set before the slots are built, because resetSlot() places them at this height.
    s.barY = barTop + barFrame.height() / 2;
    barFrameObj.setPos(0, s.barY);
    s.bar = ProgressBar::New(kSheet, "", "tp_bar_fill", f.layer, f.base - 5, s.contents, 0, s.barY);
    for (Slot& slot : s.slots) {
        slot.obj = eng::GetGameWorld().createGameObject();
        slot.obj.setTag("TreasureChest");
        slot.obj.setParent(s.contents);
        slot.anim = slot.obj.addAEAnim(kChestFile);
        slot.anim.SetLayerByName(f.layer);
        slot.anim.SetPriority(f.base - 10);
        resetSlot(slot);
    }
    slotToLeft(leftSlot(), false);

    const double prizeTop = barTop + barFrame.height() + 10;
    // This line and the timer share one area below the bar, so the stages show one or the other.
    s.prizeLine = addLine(game::getWhiteTextFont(), LOC("YOU_WON_A_PRIZE"), 0.75, prizeTop);
    s.prizeLine.setVisible(false);
    s.timerObj = eng::GetGameWorld().createGameObject();
    s.timerObj.setTag("TreasureTimer");
    s.timerObj.setParent(s.contents);
    s.timerObj.setPos(0, prizeTop + 10);
    s.timerLine = s.timerObj.addTextRaster(game::getWhiteTextFont(), "", 0.75);
    s.timerLine.setAnchor(0.5, 0);
    s.timerLine.SetLayerByName(f.layer);
    s.timerLine.SetPriority(f.base - 4);

    s.cont = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over", f.layer,
                         f.base - 4, s.contents, 0, f.height - 215);
    s.cont->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    s.cont->setTag("TREASURE_REPORT_CONTINUE");
    s.cont->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    s.cont->onTouchUp = [](bool) -> Task<> { co_await onContinue(); };
    s.cont->hide();

    // The first stage.
    s.prizeToReveal = !s.report.prizeItemID.empty();
    s.busy = true;
    if (s.report.endOfWeek) {
        prepareClosingWeek();
    } else {
        co_await prepareRunningWeek(true);
    }
    State& t = state();
    // The prize line is hidden again just below when the week is still running, so it stays for a
    // week's end with a prize; a running week shows the timer instead.
    if (t.prizeToReveal) {
        t.prizeLine.setVisible(true);
        t.timerLine.setVisible(false);
    }
    t.closingWeek = t.report.endOfWeek;
    if (!t.closingWeek) {
        t.prizeLine.setVisible(false);
        startTimer();
    }
    co_await t.frame.slideIn();
    if (!alive()) co_return record;
    co_await animate(true);
    if (!alive()) co_return record;
    state().busy = false;
    state().cont->show();
    co_return record;
}

Task<> hide() {
    State& s = state();
    if (s.closing || !s.frame.root.alive()) co_return;
    s.closing = true;
    // The slide works on a copy of the frame, so it does not depend on State staying unchanged
    // during the wait.
    DailyFrame frame = s.frame;
    co_await frame.slideOut();
    State& t = state();
    t.closing = false;
    // Clearing both handles makes alive() false before the native layer is told, so a new report
    // can open in response.
    t.frame.root = {};
    t.contents = {};
    game::doneShowingTreasureReport();
    game::sendMenuCommand("TRANSITION", "to_updates");
}

}  // namespace TreasureReport
