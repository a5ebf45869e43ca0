/*
 * Plays the login bonus as one timed sequence: the days line and its prizes, the streak line and
 * its prizes, then the subtitle and the Continue button. New runs it from top to bottom, with y as
 * the running position of the next text, and checks after its waits that the contents still exist,
 * because the popup may be closed at any pause. The state, kept per game world, holds the frame on
 * show; hide takes the frame out of it before sliding it away, then hands on to the daily chain.
 */
#include "tavern/LoginBonus.h"

#include <array>
#include <cctype>
#include <limits>
#include <memory>

#include "native/Game.h"
#include "native/GameTavern.h"
#include "tavern/DailyFrame.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/Utils.h"

using eng::GameObject;
using eng::Task;

namespace LoginBonus {
namespace {
constexpr const char* kSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kWrap = 585;
constexpr double kPrizeSpacing = 100;

// While the popup slides out, frame.root is already cleared and closing is set; either one makes a
// further hide do nothing.
struct State {
    DailyFrame frame;
    bool closing = false;
};
State& state() {
    return eng::worldState<State>();
}

/// The first "<letter>:<digits>" entry of a kind; 0 when there is none.
/// Amounts too large for the counter stop at its maximum.
long long firstEntry(std::string_view text, char letter) {
    // The letter has to be passed in lower case, as only the text is lowered. In "g:x,G:250" the
    // first entry has no digit after its colon and is passed over, so 'g' gives 250.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != letter || text[i + 1] != ':')
            continue;
        std::size_t j = i + 2;
        if (j >= text.size() || !std::isdigit(static_cast<unsigned char>(text[j]))) continue;
        long long n = 0;
        constexpr long long kMax = std::numeric_limits<long long>::max();
        for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j) {
            const int d = text[j] - '0';
            // The test is made before multiplying, so the sum cannot overflow. Once n is at the
            // maximum, each further digit leaves it there.
            n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
        }
        return n;
    }
    return 0;
}

eng::TextRaster addLine(GameObject parent, const std::string& font, const std::string& text,
                        double scale, double top, const DailyFrame& f, double wrap = 0) {
    // The anchor is the middle of the text's top edge, so a caller finds the next line's top by
    // adding shownHeight. A wrap of 0 leaves the text unwrapped.
    eng::TextRaster t = parent.addTextRaster(font, text, scale, eng::TextFormat::Center);
    if (wrap > 0) t.setWrapWidth(wrap);
    t.setAnchor(0.5, 0);
    t.setPos(0, top);
    t.SetLayerByName(f.layer);
    t.SetPriority(f.base - 4);
    return t;
}

double shownHeight(const eng::TextRaster& t) {
    return t.height() * t.scale();
}

/// One prize of the row: its animation, its sound and its amount.
void showPrize(GameObject contents, const DailyFrame& f, bool gold, long long amount, int index,
               int count, double rowY) {
    GameObject prize = eng::GetGameWorld().createGameObject();
    prize.setTag(gold ? "LoginBonusGold" : "LoginBonusDiamonds");
    prize.setParent(contents);
    // Centres the row on 0: four prizes stand at -150, -50, 50 and 150, a single one at 0.
    prize.setPos(kPrizeSpacing * index - kPrizeSpacing / 2 * (count - 1), rowY);
    eng::AEAnim anim = prize.addAEAnim(gold ? "xml_bin/anim_gold.bin" : "xml_bin/anim_diamond.bin");
    anim.SetLayerByName(f.layer);
    anim.SetPriority(f.base - 4);
    anim.play(gold ? "gold_in" : "diamond_in");
    game::playSfx(gold ? "audio/sfx/gold_drop.wav" : "audio/sfx/diamond_reward.wav");
    addLine(prize, game::getWhiteTextFont(), std::to_string(amount), 0.85, 42, f);
}
}  // namespace

Award parseAward(std::string_view text) {
    return {firstEntry(text, 'g'), firstEntry(text, 'd')};
}

Task<> show() {
    return New("Popups", 30);
}

Task<> New(std::string layer, double priority) {
    State& s = state();
    if (s.frame.root.alive()) co_return;  // one login bonus at a time
    s = State{};
    s.frame = DailyFrame::build("LoginBonus", "LoginBonusPopupObj", layer, priority);
    // Copied before setHeight, so only its panel, layer and base are used below; the top is asked
    // of s.frame.
    const DailyFrame f = s.frame;

    const game::LoginBonusRecord record = game::getLoginBonus();
    const Award total = parseAward(record.cumulativeAward);
    const Award streak = parseAward(record.consecutiveAward);
    const std::array<long long, 4> amounts = {total.gold, total.diamonds, streak.gold,
                                              streak.diamonds};
    int prizes = 0;
    // Counted over both awards before the first prize appears, so that the earlier prizes already
    // stand in their final places when the streak's join them.
    for (const long long a : amounts) prizes += a > 0;

    s.frame.setHeight(prizes > 0 ? 675 : 550);
    GameObject contents = eng::GetGameWorld().createGameObject();
    contents.setTag("LoginBonusContentsObj");
    contents.setParent(f.panel);
    contents.setPos(0, s.frame.top());

    double y = 100;
    const eng::TextRaster title =
        addLine(contents, game::getTextFont(), LOC("LOGIN_BONUS_TITLE"), 1, y, f);
    y += shownHeight(title) + 5;

    co_await s.frame.slideIn();
    if (!contents.alive()) co_return;

    // The sequence: each line, then its prizes, one by one.
    int shown = 0;
    const eng::TextRaster daysLine = addLine(
        contents, game::getWhiteTextFont(),
        Utils::FillText(LOC("LOGIN_BONUS_CUMULATIVE"), "#DAY#", record.cumulativeDays), 0.75, y, f);
    y += shownHeight(daysLine);
    // Both awards' prizes share this row, which leaves room above it for the streak line.
    const double rowY = y + 100;
    // It refers to New's own locals, so it must be awaited here and not be started as a task of
    // its own.
    auto prizeAfterPause = [&](bool gold, long long amount) -> Task<> {
        if (amount <= 0) co_return;
        co_await ActionHelper::wait(contents, 0.5);
        if (!contents.alive()) co_return;
        showPrize(contents, f, gold, amount, shown++, prizes, rowY);
    };
    co_await prizeAfterPause(true, total.gold);
    co_await prizeAfterPause(false, total.diamonds);
    y += 5;

    if (record.consecutiveDays > 0) {
        // At or past the maximum the text names the maximum, not the count: 9 days with a maximum
        // of 7 show as 7.
        const bool atMax = record.consecutiveDays >= record.maxConsecutive;
        const std::string text = atMax ? Utils::FillText(LOC("LOGIN_BONUS_MAX_CONSECUTIVE"),
                                                         "#DAYS#", record.maxConsecutive)
                                       : Utils::FillText(LOC("LOGIN_BONUS_CONSECUTIVE"), "#DAYS#",
                                                         record.consecutiveDays);
        co_await ActionHelper::wait(contents, 1);
        if (!contents.alive()) co_return;
        const eng::TextRaster streakLine =
            addLine(contents, game::getWhiteTextFont(), text, 0.75, y, f, kWrap);
        y += shownHeight(streakLine);
        co_await prizeAfterPause(true, streak.gold);
        co_await prizeAfterPause(false, streak.diamonds);
    }
    // With prizes, the subtitle goes under their row and the amounts below them; without, it
    // follows the last line directly.
    if (prizes > 0) y = rowY + 85;

    co_await ActionHelper::wait(contents, 1);
    if (!contents.alive()) co_return;
    const eng::TextRaster subtitle =
        addLine(contents, game::getTextFont(), LOC("LOGIN_BONUS_SUBTITLE"), 0.85, y, f, kWrap);
    y += shownHeight(subtitle) + 48;

    auto cont = Button::New(kSheet, "btn_confirmation_green", "btn_confirmation_green_over",
                            f.layer, f.base - 4, contents, 0, y);
    cont->setText(LOC("MENU_CONTINUE"), game::getTextFont(), 1);
    cont->setTag("LOGIN_BONUS_CONTINUE");
    cont->onTouchDown = []() -> Task<> {
        game::playSfx("audio/sfx/menu_click_01.wav");
        co_return;
    };
    cont->onTouchUp = [](bool) -> Task<> { co_await hide(); };
}

Task<> hide() {
    State& s = state();
    if (s.closing || !s.frame.root.alive()) co_return;
    s.closing = true;
    // The slide-out works on a copy, because the state's root is cleared for the length of the
    // wait.
    DailyFrame frame = s.frame;
    s.frame.root = {};
    co_await frame.slideOut();
    // The state is fetched afresh after the wait. The chain is told only now, so its next step
    // does not start while this popup is still moving.
    state().closing = false;
    game::doneShowingLoginBonus();
    game::sendMenuCommand("TRANSITION", "to_updates");
}

}  // namespace LoginBonus
