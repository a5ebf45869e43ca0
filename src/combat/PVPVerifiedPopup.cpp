/*
 * Reveals the battles of a run one by one and adds up their points as it goes. `New` takes one
 * copy of the battle list, sizes the panel from it and lays out a cell with a placeholder portrait
 * and an idle result animation for each battle; `animate` then walks the same cells in order and
 * turns them into wins and losses. Outside training it also appends the bonus rows, using the
 * panel's row position that `New` moved below the cells. `continued` fades the panel, runs
 * `onConfirm` and leaves the closing to a separate task.
 */
#include "combat/PVPVerifiedPopup.h"

#include <cmath>

#include "native/GameHud.h"
#include "native/GameTower.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/Utils.h"

using eng::Task;

namespace {
constexpr std::size_t kPerRow = 5;
constexpr double kCellGap = 92;
constexpr double kRowGap = 140;
constexpr const char* kSmallAvatars = "xml_resources/sprite_avatar_sm.xml";

std::string plain(double n) {
    return Utils::TextValue(n).str();
}

/// The panel's height: a training run's grows by a row of cells for each
/// five battles past the first five, as the cells are laid out.
double panelHeight(bool training, std::size_t battles) {
    // Outside training the height is fixed, since point rows follow the cells. Training adds none,
    // so there the cells alone decide: 5 battles give 600, 6 give two rows and 730, 11 give 860.
    // No battles must count as one row, because `rows - 1` is unsigned and would wrap around at 0.
    if (!training) return 800;
    const std::size_t rows = battles == 0 ? 1 : (battles + kPerRow - 1) / kPerRow;
    return 600 + 130 * double(rows - 1);
}
}  // namespace

Task<std::shared_ptr<PVPVerifiedPopup>> PVPVerifiedPopup::New(std::string layer, double priority,
                                                              eng::GameObject) {
    auto self = std::make_shared<PVPVerifiedPopup>();
    self->layer = layer;
    self->priority = priority;
    self->training = game::inTraining();
    const bool failed = game::didFailMission();
    // Read once, so that the panel's height and the number of cells come from the same list.
    const std::vector<game::BattleStateRecord> battles = game::getMissionBattleStates();
    const double p = priority;

    self->panel_ = std::make_unique<PVPResultsPanel>("PVPVerifiedPopup", layer, priority, 650,
                                                     panelHeight(self->training, battles.size()));
    PVPResultsPanel& panel = *self->panel_;
    self->gameobject = panel.root;
    g_KeepWithObject(panel.root, self);

    panel.addTextRow(LOC(failed ? "ARENA_FAILED" : "ARENA_CLEARED"));
    panel.rowY += 50;
    std::weak_ptr<PVPVerifiedPopup> weak = self;
    panel.addContinue([weak]() -> Task<> { co_await continued(weak); });

    // The cells, five to a row; an opponent the native layer does not know
    // keeps the placeholder and takes no tap.
    const double cellsTop = panel.rowY;
    for (std::size_t i = 0; i < battles.size(); ++i) {
        Cell c;
        c.battle = battles[i];
        c.player = game::getPVPPlayerByID(c.battle.player_id);
        // Column from the remainder, row from the whole division, which must happen before the
        // conversion to double. Battle 7 lands in column 2 of row 1: x = -185 + 184 = -1, y =
        // `cellsTop` + 45 + 140.
        const double x = -185 + kCellGap * double(i % kPerRow);
        const double y = cellsTop + 45 + kRowGap * double(i / kPerRow);
        c.portrait = panel.panel.addSpriteFrame(kSmallAvatars, game::getAvatarImageName(0));
        c.portrait.SetLayerByName(layer);
        c.portrait.SetPriority(p - 2);
        c.portrait.setScale(0.9);
        c.portrait.setPos(x, y);
        c.result = panel.panel.addAEAnim("xml_bin/anim_pvp_results.bin");
        c.result.SetLayerByName(layer);
        c.result.SetPriority(p - 4);
        c.result.setPos(x, y + 70);
        if (c.player) {
            // In front of the full-screen zone at the same priority.
            auto zone = Button::zone(layer, p - 19.5, panel.panel, x, y, c.portrait.width() * 0.9,
                                     c.portrait.height() * 0.9);
            zone->setTag("PVP_AVATAR_OVERLAY_" + std::to_string(c.player->avatar));
            // State and id are copied into the callback, because the cell itself is moved into
            // `cells` below. A battle still undecided when the popup is built opens no sheet.
            const bool decided = c.battle.state != game::PVP_INCOMPLETE;
            const std::string id = c.player->id;
            zone->onTouchUp = [decided, id](bool) -> Task<> {
                if (decided) game::sendMenuCommand("POPUP", "CHARACTER_PVP_SHEET|" + id);
                co_return;
            };
        }
        self->cells.push_back(std::move(c));
    }
    const std::size_t rows = battles.empty() ? 0 : (battles.size() + kPerRow - 1) / kPerRow;
    // Has to precede the points row: rows are placed from `rowY`, and without this step they would
    // lie over the cells. With no battles it adds nothing.
    panel.rowY = cellsTop + kRowGap * double(rows);

    if (!self->training)
        self->pointsText = panel.addTextRow(LOC("PVP_POINTS"), "0", game::getWhiteTextFont());
    panel.decorate("PVP_MISSION_VERIFIED_OVERLAY");
    self->bgSprite = panel.frame;

    co_await panel.slideIn(failed ? "audio/sfx/pvp_failed.wav" : "audio/sfx/pvp_won.wav");
    co_await self->animate();
    co_return self;
}

// `winPoints` counts the base value of each win, `streak` what a win brought beyond it, and
// `total` both. With a base of 10 and wins worth 10, 15 and 20, the points row climbs to 30, the
// streak is 15 and the total 45. Bonuses of 50 and 25 raise the total to 120, which is again the
// sum of the rows shown.
Task<> PVPVerifiedPopup::animate() {
    auto keep = shared_from_this();
    PVPResultsPanel& panel = *panel_;
    co_await panel.wait(0.5);
    const double perWin = game::getConstant("POINTS_PVP_WIN");
    double winPoints = 0, total = 0, streak = 0;
    bool completed = true, noLosses = true;
    for (Cell& c : cells) {
        const int state = c.battle.state;
        // The first undecided battle ends the reveal and costs the completion bonus; it and the
        // cells after it keep their placeholders.
        if (state == game::PVP_INCOMPLETE) {
            completed = false;
            break;
        }
        if (state == game::PVP_WIN) {
            winPoints += perWin;
            total += c.battle.points;
            streak += c.battle.points - perWin;
        } else {
            noLosses = false;
        }
        const std::string anim = state == game::PVP_LOSS ? "result_lose" : "result_win";
        if (c.player) c.portrait.setSpriteName(game::getAvatarImageName(c.player->avatar));
        c.result.play(anim);
        game::playSfx("audio/sfx/" + anim + ".wav", 1);
        // In training there is no points row, so `pointsText` is empty and must not be touched.
        if (!training) pointsText.changeText(plain(winPoints));
        co_await panel.wait(0.6);
    }
    if (!training) {
        const std::string white = game::getWhiteTextFont();
        // This coroutine reaches `panel` and `white` by reference through the closure, so `row`
        // has to stay a named local and each call be awaited before `animate` moves on.
        auto row = [&](const char* label, double value) -> Task<> {
            panel.addTextRow(LOC(label), plain(value), white);
            game::playSfx("audio/sfx/result_win.wav", 1);
            co_await panel.wait(0.6);
        };
        if (completed) {
            const double bonus = game::getConstant("POINTS_PVP_COMPLETED");
            total += bonus;
            co_await row("PVP_COMPLETE_BONUS", bonus);
        }
        if (noLosses) {
            const double bonus = game::getConstant("POINTS_PVP_NO_LOSSES");
            total += bonus;
            co_await row("PVP_NO_LOSS_BONUS", bonus);
        }
        co_await row("KILLSTREAK_BONUS", streak);
        co_await row("TOTAL_POINTS", total);
    }
    panel.continueButton->show();
}

Task<> PVPVerifiedPopup::continued(std::weak_ptr<PVPVerifiedPopup> weak) {
    auto self = weak.lock();
    if (!self || self->confirming_) co_return;
    self->confirming_ = true;
    // The fade is started but not awaited, so it runs while `onConfirm` does its work.
    self->panel_->panel.moveAlpha(0, 0.4 * gTransitionSpeed).start();
    co_await eng::call(self->onConfirm);
    // The button's task goes with the root: the close runs apart.
    eng::RunIndyCoroutine(
        [](std::shared_ptr<PVPVerifiedPopup> s) -> Task<> { co_await s->hide(); }(self));
}

Task<> PVPVerifiedPopup::hide() {
    auto keep = shared_from_this();
    co_await panel_->slideOut();
}
