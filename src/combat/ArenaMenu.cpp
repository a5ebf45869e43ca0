/*
 * Builds the PVP list as a column of entries under one root object, parks them below the screen
 * and slides them in one after the other; hiding plays the same moves backwards and destroys the
 * root. Entries are stored from top to bottom, each with the distance it travels, and the way out
 * is that distance negated. A coroutine started on the root waits for tournament results and holds
 * the menu only weakly. Building waits several times, so the root is tested again before the
 * slides begin and between them.
 */
#include "combat/ArenaMenu.h"

#include <algorithm>

#include "combat/PVPTournamentPopup.h"
#include "native/GameMissions.h"
#include "native/Pvp.h"
#include "native/Sys.h"
#include "tavern/NewsPopup.h"
#include "tower/FloorSelect.h"
#include "tower/FloorSelectButton.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Globals.h"
#include "ui/MenuButton.h"
#include "ui/ProgressBar.h"
#include "ui/ResourceHelper.h"
#include "ui/Utils.h"

using eng::Task;

namespace {
constexpr const char* kLayer = "GameHud";
constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr const char* kClick = "audio/sfx/menu_click_01.wav";
constexpr const char* kSlide = "audio/sfx/buttons_slide_in.wav";

Task<> click() {
    game::playSfx(kClick);
    co_return;
}

// None when the event id is -1 or its mission cannot be found. The rest of the build takes this
// one optional as the test for open or closed, so an event without a mission shows as closed.
std::optional<game::Mission> tournamentMission(const game::PVPEventRecord& event) {
    if (event.id == -1) return std::nullopt;
    game::Mission m = game::getMissionById(game::Mission_PVP, event.missionId);
    if (m.isNull()) return std::nullopt;
    return m;
}

/// The meter's fill and text for the player's standing.
void showStanding(ProgressBar& bar, const eng::TextRaster& text) {
    const game::PVPTournamentRecord t = game::getPVPTournamentInfo();
    if (t.points == -1) {
        bar.setPercent(0);
        text.changeText(LOC("PVP_VP_TOOLTIP"));
    } else if (t.tierMax == 0) {
        // Caught before the division below, which would otherwise have a zero divisor.
        bar.setPercent(1);
        text.changeText(LOC("MAX"));
    } else {
        // Only the bar is clamped, the text keeps the raw numbers: 150 of 200 fills 0.75, while
        // 250 of 200 fills 1 and still reads as 250.
        bar.setPercent(std::clamp(t.tierProgress / t.tierMax, 0.0, 1.0));
        text.changeText(Utils::FormatNumber(t.tierProgress) + " / " +
                        Utils::FormatNumber(t.tierMax));
    }
}
}  // namespace

Task<std::shared_ptr<ArenaMenu>> ArenaMenu::show() {
    auto self = std::make_shared<ArenaMenu>();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    self->root = eng::GetGameWorld().createGameObject();
    self->root.setTag("ArenaMenu");
    self->root.setPos(sw / 2, 0);
    g_KeepWithObject(self->root, self);
    // The results loop may wait without end, so it gets a weak pointer; a shared one in its frame
    // would keep the menu alive with it.
    std::weak_ptr<ArenaMenu> weak = self;
    self->root.addCoroutine(results(weak));

    const game::PVPEventRecord event = game::getPVPEvent();
    const std::optional<game::Mission> tournament = tournamentMission(event);
    const int trainingId = int(game::getConstant("PVP_TRAINING_MISSION_ID"));
    const game::Mission training = game::getMissionById(game::Mission_PVP, trainingId);

    // Runs down the column: each row stands at the current y and pushes it on by its height and a
    // gap of 60. After a row 200 high the next one stands at 375 + 200 + 60 = 635.
    double y = 375;
    // Captures y and self by reference, so each call must be awaited before the next one starts
    // and before this function ends.
    auto addRow = [&](std::optional<game::Mission> mission, FloorSelectButton::Params params,
                      const char* tag,
                      double priority) -> Task<std::shared_ptr<FloorSelectButton>> {
        auto row = co_await FloorSelectButton::New(mission, kLayer, priority, self->root, 0, y, 1,
                                                   std::move(params));
        row->button->onTouchDown = click;
        row->gameobject.setTag(std::string("FloorSelectButton_") + tag);
        Entry e;
        e.row = row;
        e.gameobject = row->gameobject;
        e.priority = priority;
        e.targetY = y;
        self->entries.push_back(e);
        y += row->getHeight() + 60;
        co_return row;
    };

    FloorSelectButton::Params first;
    first.name = tournament ? tournament->getName() : std::string();
    first.background = "floor_019";
    first.frame = "pvp";
    first.waitForResources = false;
    auto tournamentRow = co_await addRow(tournament, first, "tournament", 48);

    FloorSelectButton::Params second;
    second.name = training.isNull() ? std::string() : training.getName();
    second.caption = Utils::TextValue(game::getCostofPVPTraining()).str() + " " + LOC("AP") + " " +
                     LOC("TO_ENTER");
    second.background = "floor_013";
    second.frame = "pvp";
    second.waitForResources = false;
    // Gets no mission: the name and caption come from the params, and the touch handler set
    // further down uses trainingId.
    auto trainingRow = co_await addRow(std::nullopt, second, "training", 46);
    trainingRow->addCaption();

    MenuButton::Params barracksLook;
    barracksLook.textYOffset = -15;
    auto barracks =
        MenuButton::New("BARRACKS", "button_barracks", kLayer, 44, self->root, 0, y, barracksLook);
    barracks->gameobject.setPos(0, y - barracks->getHeight() / 2);
    barracks->onTouchDown = click;
    barracks->onTouchUp = []() -> Task<> {
        game::sendMenuCommand("GOTOMENU", "CharacterPVP");
        co_return;
    };
    // An entry holds either a row or a menu button, and the slide code tells them apart by whether
    // row is set.
    Entry third;
    third.menu = barracks;
    third.gameobject = barracks->gameobject;
    third.priority = 44;
    third.targetY = y - barracks->getHeight() / 2;
    self->entries.push_back(third);
    y += barracks->getHeight() + 50;

    // The tournament entry: closed, or the meter of the player's standing.
    const double p1 = self->entries[0].priority;
    if (!tournament) {
        auto& b = tournamentRow->button;
        // Read before the sprite is destroyed, so that the new background takes exactly its place.
        const double pr = b->upSprite.priority();
        b->upSprite.destroy();
        b->upSprite = b->gameobject.addSpriteFrame("xml_resources/sprite_tower_select.xml",
                                                   "folder_bg_slashing");
        b->upSprite.SetLayerByName(kLayer);
        b->upSprite.SetPriority(pr);
        b->disable();
        tournamentRow->createNameText(LOC("PVP_DEFAULT_TITLE"));
        tournamentRow->forceCaption(LOC("PVP_EVENT_CLOSED"));
        if (game::tournamentResultsAvailable()) {
            auto collect = Button::New({}, "gfx/menu/btn_confirmation_green",
                                       "gfx/menu/btn_confirmation_green_over", kLayer, p1 - 1,
                                       tournamentRow->gameobject, 0, 60, false,
                                       std::vector<double>{9, 9, 90, 90, 280, 90});
            collect->setText(LOC("COLLECT_REWARD"), game::getTextFont(), 1);
            collect->setTag("COLLECT_BUTTON");
            collect->onTouchDown = click;
            // Removes nothing itself: the button goes when the results loop receives its message.
            collect->onTouchUp = [](bool) -> Task<> {
                game::checkTournamentResults();
                co_return;
            };
            self->collectButton = collect;
        }
    } else {
        eng::GameObject row = tournamentRow->gameobject;
        eng::Sprite back = row.addSpriteFrame(kMainSheet, "pvp_meter_back");
        back.SetLayerByName(kLayer);
        back.SetPriority(p1 - 0.2);
        back.setPos(0, 52);
        self->meter =
            ProgressBar::New(kMainSheet, "", "pvp_meter_fill", kLayer, p1 - 0.21, row, 0, 52);
        self->meterText = row.addTextRaster(game::getWhiteTextFont(), "", 0.6);
        self->meterText.SetLayerByName(kLayer);
        self->meterText.SetPriority(p1 - 0.3);
        self->meterText.setPos(0, 52);
        showStanding(*self->meter, self->meterText);
        const double cx = back.width() / 2 + 10;
        eng::Sprite circle = row.addSpriteFrame(kMainSheet, "pvp_meter_circle");
        circle.SetLayerByName(kLayer);
        circle.SetPriority(p1 - 0.3);
        circle.setPos(cx, 52);
        eng::TextRaster numeral = row.addTextRaster(
            game::getWhiteTextFont(), Utils::getRankText(game::getPVPTournamentInfo().tier), 1);
        numeral.SetLayerByName(kLayer);
        numeral.SetPriority(p1 - 0.31);
        numeral.setShrinkToFit(26);
        numeral.setPos(cx, 52);
        // Copied out because the handler runs long after the local optional has gone.
        const int id = tournament->getId();
        tournamentRow->button->onTouchUp = [id](bool) -> Task<> {
            co_await FloorSelect::floorSelected(game::Mission_PVP, id);
        };
    }
    trainingRow->button->onTouchUp = [trainingId](bool) -> Task<> {
        co_await FloorSelect::floorSelected(game::Mission_PVP, trainingId, true);
    };

    // Below the screen, then in one after the other.
    std::vector<eng::Drawable> frames;
    // Each entry starts its own height below the screen's edge: on a screen 1136 high a row of 200
    // starts at 1336, and with a target of 375 its difY is -961.
    for (Entry& e : self->entries) {
        const double h = e.row ? e.row->getHeight() : e.menu->getHeight();
        e.startY = sh + h;
        e.difY = e.targetY - e.startY;
        e.gameobject.setPos(e.gameobject.x(), e.startY);
        if (e.row) frames.push_back(e.row->bgFrame);
    }
    co_await g_WaitForResources(frames);
    // The root can go during the wait. The caller still gets a handle, whose hide then returns at
    // once.
    if (!self->root.alive()) co_return self;

    const std::string text = game::getPVPNews();
    // The news takes what is left under the column, but at least 200: with a height of 1136, y at
    // 900 leaves 211, while y at 1000 would leave 111 and gets 200.
    const double h = std::max(sh - y - 25, 200.0);
    self->news =
        NewsPopup::New(text.empty() ? LOC("PVP_DEFAULT_NEWS") : text, self->root, 0, 0, 575, h);
    const double rest = y + h - 100;
    self->news->defaultData.y = rest;
    const double start = sh + h;
    self->news->gameobject.setPos(self->news->gameobject.x(), start);
    self->newsDistance_ = rest - start;

    for (Entry& e : self->entries) {
        // A slide lasts 0.5 and the next begins after 0.2, both scaled by gTransitionSpeed, so the
        // slides overlap.
        e.move =
            e.gameobject.movePosition(0, e.difY, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT);
        e.move.start();
        game::playSfx(kSlide);
        co_await ActionHelper::wait(self->root, 0.2 * gTransitionSpeed);
        if (!self->root.alive()) co_return self;
    }
    self->news->gameobject
        .movePosition(0, self->newsDistance_, 0.5 * gTransitionSpeed, sys::Quadratic_EASEOUT)
        .start();
    game::tutorialSignal("PVP_TOWER_START");
    co_return self;
}

Task<> ArenaMenu::results(std::weak_ptr<ArenaMenu> weak) {
    while (true) {
        // The message is a value: the copy stays valid after the wait.
        eng::Message copy =
            co_await eng::waitFor(game::receiver(), eng::MsgType::TournamentResults);
        eng::debugLog("Got Tournament Results Message! " + copy.text("prizes"));
        auto self = weak.lock();
        if (!self) co_return;
        // Empties the member first, so the button is faded and destroyed once and later messages
        // go straight to the popup.
        if (auto collect = std::exchange(self->collectButton, nullptr)) {
            eng::Action fade = collect->gameobject.moveAlpha(0, 0.35, sys::Quadratic_EASEOUT);
            fade.start();
            co_await ActionHelper::waitForAction(fade);
            eng::GetGameWorld().destroyGameObject(collect->gameobject);
        }
        // The root is copied out so that the strong pointer can be dropped; held across the
        // popup's wait, it would keep a hidden menu alive.
        eng::GameObject root = self->root;
        self.reset();
        co_await PVPTournamentPopup::New(copy, "MidPopUps", 30, root);
    }
}

Task<> ArenaMenu::hide() {
    if (!root.alive() || hiding) co_return;
    hiding = true;
    // Keeps the menu alive through the waits below even when the caller lets go of its handle. It
    // needs a menu owned by a shared_ptr, as show makes it.
    auto keep = shared_from_this();
    if (news) {
        news->gameobject
            .movePosition(0, -newsDistance_, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN)
            .start();
    }
    co_await ActionHelper::wait(root, 0.15 * gTransitionSpeed);
    // From the bottom up. The test comes before the decrement, so three entries give 2, 1, 0 and
    // the unsigned index never wraps inside the loop.
    for (std::size_t i = entries.size(); i-- > 0;) {
        Entry& e = entries[i];
        eng::Action down =
            e.gameobject.movePosition(0, -e.difY, 0.5 * gTransitionSpeed, sys::Quadratic_EASEIN);
        down.start();
        game::playSfx(kSlide);
        // Only entry 0 is awaited to its end: it starts last and all slides last equally long, so
        // the others have finished by then.
        if (i > 0) {
            co_await ActionHelper::wait(root, 0.15 * gTransitionSpeed);
        } else {
            co_await ActionHelper::waitForAction(down);
        }
    }
    if (news) news->hide();
    eng::GetGameWorld().destroyGameObject(root);
    news.reset();
    hiding = false;
}
