/*
 * Plays the tournament points gained since the last standing into a tier meter, stopping at each
 * tier reached until its rewards have been revealed. `New` turns the standing into four numbers
 * (progress within the tier, the tier's span, the gain and the old total), builds the meter from
 * them and awaits `animate`, which runs the count. Count and reveals meet only through
 * `doneEvent`: `showPVPRewards` starts a chain in which each reveal's close starts the next, and
 * the chain's end queues the event `animate` waits for. Each path through the reward code must
 * therefore reach `queueDone`, or the count stalls and Continue never shows.
 */
#include "combat/PVPTierProgressPopup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "armory/ItemDetails.h"
#include "combat/PrizeList.h"
#include "market/BlackMarketReveal.h"
#include "native/Pvp.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"
#include "ui/Utils.h"

using eng::Task;

namespace {

constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";

// Queued, not raised on the spot: with nothing to reveal this runs inside the `showPVPRewards`
// call, before `animate` has reached its wait, and an event delivered then would be missed.
void queueDone() {
    eng::Message m(eng::MsgType::GameObjectEvent);
    m.set("eventMessage", PVPTierProgressPopup::doneEvent);
    game::receiver().Queue(std::move(m));
}

/// Reveals entries `i` on; each reveal's close goes on with the next.
void revealFrom(std::shared_ptr<const std::vector<PrizeList::Entry>> entries, std::size_t i) {
    // Passes over entries without an item, starts one reveal and returns; the rest waits in
    // `next`. With entries (no item, item, chest), the call with 0 reveals entry 1, its close
    // calls with 2 for the chest, and the chest's close calls with 3, where the loop body no
    // longer runs and the event is queued.
    for (; i < entries->size(); ++i) {
        const PrizeList::Entry& e = (*entries)[i];
        const std::optional<int> item = e.item();
        if (!item) continue;
        // Shares ownership of the list, because `showPVPRewards` has returned long before the
        // player closes a reveal.
        eng::Callback<> next = [entries, i]() -> Task<> {
            revealFrom(entries, i + 1);
            co_return;
        };
        if (e.type == "CHEST") {
            BlackMarketReveal::Options o;
            o.fadeBG = true;
            o.anim_name = "chest_pvp";
            BlackMarketReveal::show(std::to_string(*item), "ornate", o);
            // `onClose` is a static member, one slot for the whole class, so reveals have to
            // follow one another; starting them together would overwrite the pending callback.
            BlackMarketReveal::onClose = std::move(next);
        } else {
            ItemDetails::New(*item, true);
            ItemDetails::onClose = std::move(next);
        }
        return;
    }
    queueDone();
}

}  // namespace

Task<std::shared_ptr<PVPTierProgressPopup>> PVPTierProgressPopup::New(std::string layer,
                                                                      double priority,
                                                                      eng::GameObject) {
    auto self = std::make_shared<PVPTierProgressPopup>();
    self->layer = layer;
    self->priority = priority;
    const double p = priority;
    self->panel_ = std::make_unique<PVPResultsPanel>("PVPTierProgressPopup", layer, p, 650, 560);
    PVPResultsPanel& panel = *self->panel_;
    self->gameobject = panel.root;
    g_KeepWithObject(panel.root, self);

    panel.addTextRow(LOC("TIER_PROGRESS"));
    panel.rowY += 50;
    std::weak_ptr<PVPTierProgressPopup> weak = self;
    panel.addContinue([weak]() -> Task<> {
        auto s = weak.lock();
        // `confirming_` lets a single release through, so a second tap during the slide-out cannot
        // run `onConfirm` again.
        if (!s || s->confirming_) co_return;
        s->confirming_ = true;
        co_await eng::call(s->onConfirm);
        // The close runs in its own task because sliding out ends with the root, and the button,
        // destroyed. The popup goes in as a parameter, not a capture: parameters live in the
        // coroutine's frame, while captures would die with this temporary lambda at its first
        // suspension.
        eng::RunIndyCoroutine([](std::shared_ptr<PVPTierProgressPopup> popup) -> Task<> {
            co_await popup->hide();
        }(s));
    });

    const game::PVPTournamentRecord standing = game::getPVPTournamentInfo();
    // Negative totals count as 0, and a total that fell gives a gain of 0, so the meter never runs
    // backwards.
    const double current = std::max(0.0, standing.points);
    const double last = std::max(0.0, standing.pointsLast);
    self->gained_ = std::max(0.0, current - last);
    self->baseline_ = last;
    // No event to place the points in: the meter shows nothing and the count is skipped.
    const std::optional<Utils::PVPTierInfo> info = Utils::GetPVPTierInfo(last);
    // Without tier info `span_` keeps its 0, the same value a tier with nothing after it gives;
    // `animate` then skips the count for both.
    if (info) {
        self->progress_ = info->progress;
        self->span_ = info->nextProgress;
    }

    // The meter, its text and the tier circle.
    const double meterX = -23;
    const double meterY = panel.rowY + 20;
    eng::Sprite track = panel.panel.addSpriteFrame(kMainSheet, "pvp_meter_back");
    track.SetLayerByName(layer);
    // The meter's parts differ by small priority steps so that the lower value lies in front:
    // track 3.2 below `p`, fill 3.21, text 3.3, and further down the numeral at 3.31 over its
    // circle at 3.3.
    track.SetPriority(p - 3.2);
    track.setPos(meterX, meterY);
    self->bar = ProgressBar::New(kMainSheet, "", "pvp_meter_fill", layer, p - 3.21, panel.panel,
                                 meterX, meterY);
    self->barText = panel.panel.addTextRaster(game::getWhiteTextFont(), "", 0.6);
    self->barText.SetLayerByName(layer);
    self->barText.SetPriority(p - 3.3);
    self->barText.setPos(meterX, meterY);
    if (info) {
        self->showSpan(self->progress_, self->span_);
    } else {
        self->bar->setPercent(0);
    }

    const double circleX = meterX + track.width() / 2 + 10;
    eng::Sprite circle = panel.panel.addSpriteFrame(kMainSheet, "pvp_meter_circle");
    circle.SetLayerByName(layer);
    circle.SetPriority(p - 3.3);
    circle.setPos(circleX, meterY);
    self->burst = panel.panel.addAEAnim("xml_bin/anim_avatar_attacks.bin");
    self->burst.SetLayerByName(layer);
    self->burst.SetPriority(p - 4);
    self->burst.setPos(circleX, meterY);
    self->numeral =
        panel.panel.addTextRaster(game::getWhiteTextFont(), info ? info->text : std::string(), 1);
    self->numeral.SetLayerByName(layer);
    self->numeral.SetPriority(p - 3.31);
    self->numeral.setShrinkToFit(26);
    self->numeral.setPos(circleX, meterY);

    panel.rowY = meterY + track.height() / 2 + 30;
    panel.addTextRow(LOC("PVP_POINTS"), Utils::FormatNumber(current), game::getWhiteTextFont());
    panel.decorate("PVP_TIER_PROGRESS_OVERLAY");
    self->bgSprite = panel.frame;

    co_await panel.slideIn("audio/sfx/pvp_won.wav");
    co_await self->animate();
    co_return self;
}

// A span of 0 or less means there is no further tier: full bar and the MAX text. Otherwise 30 of
// 100 gives a fill of 0.3; the clamp bounds the bar alone, not the numbers in the text.
void PVPTierProgressPopup::showSpan(double progress, double span) {
    if (span <= 0) {
        bar->setPercent(1);
        barText.changeText(LOC("MAX"));
        return;
    }
    bar->setPercent(std::clamp(progress / span, 0.0, 1.0));
    barText.changeText(Utils::FormatNumber(progress) + " / " + Utils::FormatNumber(span));
}

// Fills one tier per pass. Example: 30 of 100 done, old total 230, gain 150. The first pass fills
// to the end, leaves 30 + 150 - 100 = 80 over and moves the baseline to 230 - 30 + 100 = 300, the
// start of the next tier. If that spans 200, the second pass fills from 0 to 80 / 200 = 0.4,
// reaches no tier and ends the loop.
Task<> PVPTierProgressPopup::animate() {
    auto keep = shared_from_this();
    PVPResultsPanel& panel = *panel_;
    co_await panel.wait(0.5);
    if (span_ <= 0) {
        panel.continueButton->show();
        co_return;
    }
    double cur = progress_, span = span_, rest = gained_, baseline = baseline_;
    double start = bar->percent;
    bool revealed = false;
    while (true) {
        const double step = std::min(rest, span);
        // Landing exactly on the end counts as reaching the tier: its burst and rewards play, and
        // the overflow is 0.
        const bool tierUp = cur + rest >= span;
        // A step that starts inside the tier ends at most at its end.
        const double target = std::min(1.0, (cur + step) / span);
        // Text and span are copied for the callback, which turns the fill back into points as the
        // bar moves: a fill of 0.25 on a span of 200 reads 50 / 200.
        eng::TextRaster text = barText;
        const double shownSpan = span;
        bar->setPercent(
            target, 0.01,
            [text, shownSpan](double shown) {
                text.changeText(Utils::FormatNumber(std::floor(shownSpan * shown)) + " / " +
                                Utils::FormatNumber(shownSpan));
            },
            start);
        while (bar->animating) co_await panel.wait(0.1);
        const double overflow = cur + rest - span;
        // The loop ends unless this is set again below, which happens only when a tier was reached
        // and another follows it. From the second pass on the bar starts empty.
        rest = 0;
        start = 0;
        if (tierUp) {
            burst.play("attack_burning");
            game::playSfx("audio/sfx/avatar/avatar_attack.wav");
            co_await panel.wait(0.9);
            baseline = baseline - cur + span;
            const std::optional<Utils::PVPTierInfo> next = Utils::GetPVPTierInfo(baseline);
            if (next && next->nextProgress > 0) {
                rest = overflow;
                span = next->nextProgress;
                bar->setPercent(0);
                barText.changeText("0 / " + Utils::FormatNumber(span));
            } else {
                barText.changeText(LOC("MAX"));
                bar->setPercent(1);
            }
            numeral.changeText(next ? next->text : Utils::getRankText(-1));
            game::playSfx("audio/sfx/level_up.wav");
            co_await panel.wait(1.1);
            // Must come before the next pass: the new tier starts with no progress, so the
            // overflow alone decides how far it fills.
            cur = 0;
            // The reveals queue the event once this task waits for it.
            showPVPRewards(next ? next->totalPointsRequired : baseline);
            revealed = true;
            co_await eng::waitFor(game::receiver(), eng::MsgType::GameObjectEvent,
                                  eng::whereText("eventMessage", doneEvent));
        }
        if (rest <= 0) break;
    }
    // The reveals leave the back key off for the one who set their close.
    if (revealed) game::enableBackButton(true);
    panel.continueButton->show();
}

void PVPTierProgressPopup::showPVPRewards(double tierPoints) {
    // Matches by exact equality of the points, so the caller passes the tier's own threshold where
    // it has one. If several records match, the last one is used.
    std::optional<game::PVPRewardRecord> reward;
    for (const auto& r : game::getPVPRewards()) {
        if (r.points == tierPoints) reward = r;
    }
    if (!reward) {
        eng::debugLog("No prizes?");
        queueDone();
        return;
    }
    auto entries =
        std::make_shared<const std::vector<PrizeList::Entry>>(PrizeList::parse(reward->prizes));
    revealFrom(std::move(entries), 0);
}

void PVPTierProgressPopup::showTitle(int rank, eng::GameObject target) const {
    // Ranks count from 1, the array from 0: rank 2 plays `titles[1]`. Other ranks show nothing.
    if (rank < 1 || rank > 3) return;
    if (!target) target = gameobject;
    eng::AEAnim a = target.addAEAnim("xml_bin/anim_reveal_text.bin");
    a.SetLayerByName("ItemDetails");
    a.SetPriority(80);
    a.play(titles[rank - 1]);
}

Task<> PVPTierProgressPopup::hide() {
    auto keep = shared_from_this();
    co_await panel_->slideOut();
}
