/*
 * Presents a finished tournament as a timed sequence on a results panel: title, then prizes, then
 * Continue. `New` reads the rank and the prize string from the message, and `animate` awaits each
 * stage in turn, leaving behind in `itemToReveal` the item that `continued` will need. Continue
 * then takes one of two ways to `closingStep`: directly, or through the close of a chest reveal.
 * That step runs `onConfirm` before it destroys the popup without a slide-out.
 */
#include "combat/PVPTournamentPopup.h"

#include <cstdio>

#include "combat/PrizeList.h"
#include "market/BlackMarketReveal.h"
#include "native/Game.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace {
constexpr double kWidth = 650, kHeight = 775;
constexpr double kPrizeGap = 115;

// `amount` says whether the prize's number is written under its animation; items and chests share
// one look and show none.
struct PrizeLook {
    const char* type;
    const char* file;
    const char* anim;
    const char* sound;
    bool amount;
};
constexpr PrizeLook kLooks[] = {
    {"ITEM", "xml_bin/anim_chest.bin", "chest_in", "audio/sfx/chest_appear.wav", false},
    {"CHEST", "xml_bin/anim_chest.bin", "chest_in", "audio/sfx/chest_appear.wav", false},
    {"GOLD", "xml_bin/anim_gold.bin", "gold_in", "audio/sfx/gold_drop.wav", true},
    {"DIAMONDS", "xml_bin/anim_diamond.bin", "diamond_in", "audio/sfx/diamond_reward.wav", true},
};

// Returns null for a type not in the table; `animate` then draws nothing for that prize.
const PrizeLook* lookOf(const std::string& type) {
    for (const auto& l : kLooks) {
        if (type == l.type) return &l;
    }
    return nullptr;
}

// Ranks 5 to 7 have an animated title. For other ranks the null sends `showTitle` to its plain
// text form.
const char* titleAnim(int rank) {
    switch (rank) {
        case 5:
            return "renowned";
        case 6:
            return "illustrious";
        case 7:
            return "exalted";
        default:
            return nullptr;
    }
}
}  // namespace

Task<std::shared_ptr<PVPTournamentPopup>> PVPTournamentPopup::New(eng::Message data,
                                                                  std::string layer,
                                                                  double priority,
                                                                  eng::GameObject) {
    auto self = std::make_shared<PVPTournamentPopup>();
    self->layer = layer;
    self->priority = priority;
    // A message without a rank gives 0, which has no animated title and so takes the text form
    // with the key `PVP_RANK_0`.
    self->rank = data.integer("rank", 0);
    const std::string prizes = data.text("prizes");
    eng::debugLog("PVPTournamentPopup: rank " + std::to_string(self->rank) + ", prizes " + prizes);

    self->panel_ =
        std::make_unique<PVPResultsPanel>("PVPTournamentPopup", layer, priority, kWidth, kHeight);
    PVPResultsPanel& panel = *self->panel_;
    // No fire loop here: only the torches' animations.
    panel.stopFire();
    self->gameobject = panel.root;
    g_KeepWithObject(panel.root, self);
    panel.addFittedRow(LOC("TOURNAMENT_COMPLETE"), 130);
    // The button's callback holds the popup weakly, so a waiting Continue button does not itself
    // keep the record alive.
    std::weak_ptr<PVPTournamentPopup> weak = self;
    panel.addContinue([weak]() -> Task<> { co_await continued(weak); });
    panel.decorate("PVP_MISSION_VERIFIED_OVERLAY");
    self->bgSprite = panel.frame;
    // On the stack without a close: the back key does nothing meanwhile.
    g_RegisterPopup(panel.root);

    co_await panel.slideIn({});
    co_await self->animate(prizes);
    co_return self;
}

Task<> PVPTournamentPopup::animate(std::string prizes) {
    auto keep = shared_from_this();
    PVPResultsPanel& panel = *panel_;
    co_await panel.wait(0.4);
    panel.addFittedRow(LOC("TITLE_UNLOCKED"), 175);
    co_await panel.wait(1);
    co_await showTitle(220);
    co_await panel.wait(1);
    panel.addFittedRow(LOC("REWARDS"), 350);
    co_await panel.wait(1);

    const auto entries = PrizeList::parse(prizes);
    const double n = double(entries.size());
    const double y = -kHeight / 2 + 425;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const PrizeList::Entry& e = entries[k];
        // Centres the row on x = 0, whatever the number of prizes: three stand at -115, 0 and 115,
        // two at -57.5 and 57.5. An empty list skips the loop and goes on to Continue.
        const double x = kPrizeGap * double(k) - kPrizeGap * (n - 1) / 2;
        if (const PrizeLook* look = lookOf(e.type)) {
            eng::AEAnim a = panel.panel.addAEAnim(look->file);
            a.SetLayerByName(layer);
            a.SetPriority(priority - 8);
            a.setPos(x, y);
            a.play(look->anim);
            game::playSfx(look->sound);
            if (look->amount && e.amount) {
                eng::TextRaster t = panel.panel.addTextRaster(
                    game::getWhiteTextFont(), Utils::TextValue(*e.amount).str(), 0.85);
                t.SetLayerByName(layer);
                t.SetPriority(priority - 7);
                t.setAnchor(0.5, 0);
                t.setPos(x, y + 42);
            }
            // Each prize with an item overwrites the one before, so Continue has at most one
            // reveal to play.
            if (e.item()) itemToReveal = e.item();
        }
        // Outside the look's branch, so a prize of unknown type still keeps its place in the row
        // and its second of waiting.
        co_await panel.wait(1);
    }
    panel.continueButton->show();
}

Task<> PVPTournamentPopup::showTitle(double y) {
    PVPResultsPanel& panel = *panel_;
    if (const char* anim = titleAnim(rank)) {
        eng::AEAnim a = panel.panel.addAEAnim("xml_bin/anim_reveal_text.bin");
        a.SetLayerByName(layer);
        a.SetPriority(priority - 5);
        a.setScale(0.7);
        a.setPos(0, -kHeight / 2 + y + 260);
        a.play(anim);
        char sound[64];
        // The sound number follows the rank, padded to two digits: ranks 5, 6 and 7 play 03, 04
        // and 05.
        std::snprintf(sound, sizeof sound, "audio/sfx/item_reveal_%02d.wav", rank - 2);
        game::playSfx(sound);
        // Lets the animation run for 1.8 seconds, then pauses it so that the title stays on the
        // panel during the prizes.
        co_await panel.wait(1.8);
        a.pause();
        co_return;
    }
    // Player name and rank hang on one object, 16 above and below its centre, so a single fade and
    // a single scale move both lines together.
    eng::GameObject title = eng::GetGameWorld().createGameObject();
    title.setTag("PVPTournamentPopup_titleObj");
    title.setParent(panel.panel);
    title.setPos(0, -kHeight / 2 + 255);
    eng::TextRaster name = title.addTextRaster(game::getTextFont(), game::getPlayerName(), 0.9);
    name.SetLayerByName(layer);
    name.SetPriority(priority - 2);
    name.setPos(0, -16);
    eng::TextRaster rankText =
        title.addTextRaster(game::getWhiteTextFont(), LOC("PVP_RANK_" + std::to_string(rank)), 1);
    rankText.SetLayerByName(layer);
    rankText.SetPriority(priority - 2);
    rankText.setPos(0, 16);
    // The starting values have to be set before the moves start: the title drops in from four
    // times its size, invisible at first. Nothing waits for the moves here; the caller's pause of
    // one second covers their 0.35.
    title.setAlpha(0);
    title.setScale(4);
    title.moveAlpha(1, 0.35, sys::Quadratic_EASEIN).start();
    title.moveScale(1, 0.35, sys::Quadratic_EASEIN).start();
    game::playSfx("audio/sfx/level_up.wav");
}

Task<> PVPTournamentPopup::continued(std::weak_ptr<PVPTournamentPopup> weak) {
    auto self = weak.lock();
    if (!self || self->confirming_) co_return;
    self->confirming_ = true;
    // Takes the item out of the popup as it reads it. With an item, the closing is left to the
    // reveal's callback; without one it starts at once.
    if (const std::optional<int> item = std::exchange(self->itemToReveal, std::nullopt)) {
        BlackMarketReveal::Options o;
        o.fadeBG = true;
        o.anim_name = "chest_pvp";
        BlackMarketReveal::show(std::to_string(*item), "ornate", o);
        // Weak again, since the popup may be gone when the reveal closes. The back key is switched
        // on first, so that happens even then.
        BlackMarketReveal::onClose = [weak]() -> Task<> {
            // The reveal leaves the back key off for the one who set its close.
            game::enableBackButton(true);
            if (auto s = weak.lock()) co_await closingStep(s);
        };
        self->panel_->continueButton->hide();
        co_return;
    }
    // In a task of its own, because `closingStep` destroys the root and with it the button whose
    // task is running here.
    eng::RunIndyCoroutine(closingStep(self));
}

// Takes the pointer by value: the coroutine's frame then owns the popup across both waits.
Task<> PVPTournamentPopup::closingStep(std::shared_ptr<PVPTournamentPopup> self) {
    co_await eng::call(self->onConfirm);
    co_await self->hide(false);
}

Task<> PVPTournamentPopup::hide(bool animate) {
    if (closed_) co_return;
    closed_ = true;
    // Destroying the root lets go of the reference tied to it, which may be the last; this one
    // keeps the members valid until the coroutine ends.
    auto keep = shared_from_this();
    // Leaves the popup stack before the slide-out, while the root still exists.
    g_UnregisterPopup(gameobject);
    if (animate) {
        co_await panel_->slideOut();
    } else {
        eng::GetGameWorld().destroyGameObject(gameobject);
    }
}
