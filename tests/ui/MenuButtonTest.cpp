// Badges and menu buttons: the pill's width rule, hiding keeps the text,
// the press greys only the inner button, the tutorial blocks by title, and
// the record's callbacks are forwarded even when set late.

#include <memory>

#include "TestSupport.h"
#include "ui/Badge.h"
#include "ui/MenuButton.h"

using eng::Task;

namespace {

// The two tints the tests compare with: grey for a pressed or blocked button, white for the rest.
// Grey keeps an alpha of 1, so the button darkens without turning transparent.
const eng::Colour kWhite{1, 1, 1, 1};
const eng::Colour kGrey{0.5, 0.5, 0.5, 1};

class MenuButtonTest : public StandinTest {};

TEST_F(MenuButtonTest, TheBadgeIsAtLeastFiftyWideAndNeverWiderThanTheCappedLabel) {
    auto b = Badge::New();
    EXPECT_EQ(b->obj.tag(), "BADGE");
    EXPECT_FALSE(b->obj.parent());
    EXPECT_EQ(b->txt.font(), game::getWhiteTextFont());
    EXPECT_EQ(b->txt.text(), "");
    EXPECT_EQ(b->gfx.height(), 48) << "the size counts the borders: never a 1 px sliver";
    // The drawn width of one character, with 0.9 as the label's scale.
    const double advance = standin::textAdvance(game::getWhiteTextFont()) * 0.9;
    struct Case {
        Utils::TextValue text;
        double width;
    };
    // The pill is the label plus 35, and at least 50. Labels are shrunk to fit 80, so the widest
    // pill is 80 + 35 = 115, whether the text has 15 digits or 40 letters.
    const Case cases[] = {
        {"!", 50},
        {3, 50},
        {"1234", std::max(50.0, 4 * advance + 35)},
        {123456789012345, 115},
        {std::string(40, 'W'), 115},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.str());
        b->setText(c.text);
        EXPECT_EQ(b->txt.text(), c.text.str());
        EXPECT_NEAR(b->gfx.width(), c.width, 1e-9);
        // The drawn scale, not the set one, includes the shrinking, so this measures what the
        // player sees.
        EXPECT_LE(b->txt.width() * b->txt.drawnScale(), 80 + 1e-9);
    }
    // Hiding and showing must bring back the same text without another setText.
    b->setText(7);
    b->setVisible(false);
    EXPECT_FALSE(b->gfx.visible());
    EXPECT_FALSE(b->txt.visible());
    b->setVisible(true);
    EXPECT_TRUE(b->txt.visible());
    EXPECT_EQ(b->txt.text(), "7");
    b->setLayer("HUD");
    b->setPriority(4);
    EXPECT_EQ(b->txt.layer(), "HUD");
    EXPECT_EQ(b->gfx.layer(), "HUD");
    EXPECT_DOUBLE_EQ(b->gfx.priority(), 4);
    // The text is one step in front of the pill; lower numbers are drawn nearer.
    EXPECT_DOUBLE_EQ(b->txt.priority(), 3);
}

TEST_F(MenuButtonTest, PressingGreysTheInnerButtonOnlyAndForwardsEveryCallback) {
    state().texts["MENU_NEWS"] = "News";
    eng::GameObject parent = world().createGameObject();
    auto m = MenuButton::New("MENU_NEWS", "btn_menu", "HUD", 20, parent, 300, 300);
    EXPECT_EQ(m->gameobject.tag(), "MenuButtonMENU_NEWS");
    EXPECT_EQ(m->button->gameobject.tag(), "MENU_NEWS");
    EXPECT_EQ(m->button->text.text(), "News");
    EXPECT_EQ(m->button->text.format(), eng::TextFormat::Right);
    EXPECT_DOUBLE_EQ(m->button->text.x(), -35);
    // With no picture for the pressed state, the press has to show through the colour alone.
    EXPECT_FALSE(m->button->downSprite);
    EXPECT_DOUBLE_EQ(m->frame.width(), 438);
    EXPECT_DOUBLE_EQ(m->frame.height(), 164);
    // Hundredths keep the three parts in order around the given priority of 20, frame in front and
    // backing behind, without reaching a neighbour at 19 or 21.
    EXPECT_DOUBLE_EQ(m->frame.priority(), 19.99);
    EXPECT_DOUBLE_EQ(m->backing.priority(), 20.01);
    EXPECT_DOUBLE_EQ(m->getWidth(), 400);

    std::vector<std::string> log;
    {
        // The caller keeps no pointer, and sets the callbacks after the fact.
        MenuButton* raw = m.get();
        // Gives up the sole outside pointer, yet `raw` is used after it: the record has to live on
        // with the button on screen. The callbacks set from here on must be looked up when a touch
        // comes, since none existed when the button was made.
        m.reset();
        raw->onTouchDown = [&log]() -> Task<> {
            log.push_back("down");
            co_return;
        };
        raw->onTouchUp = [&log]() -> Task<> {
            log.push_back("up");
            co_return;
        };
        raw->onTouchCancel = [&log]() -> Task<> {
            log.push_back("cancel");
            co_return;
        };
    }
    eng::GameObject inner = world().getObjectByTag("MENU_NEWS");
    eng::GameObject outer = world().getObjectByTag("MenuButtonMENU_NEWS");
    advance(0.2);
    // A touch that goes down and stays down, so the pressed colour can be read; tapAt would let go
    // at once. drain() runs the handlers the touch started.
    engine().applyTouch(eng::TouchEvent::Down, 300, 300);
    engine().drain();
    EXPECT_EQ(inner.colour(), kGrey);
    EXPECT_EQ(outer.colour(), kWhite) << "the frame and the backing keep their colour";
    // A cancelled touch must restore the colour just as a release does, or the button would stay
    // grey.
    engine().applyTouch(eng::TouchEvent::Cancel, 300, 300);
    engine().drain();
    EXPECT_EQ(inner.colour(), kWhite);
    advance(0.2);
    tapAt(300, 300);
    // The first pair is the cancelled touch, the second the tap. A cancelled touch doesn't report
    // "up" as well.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "cancel", "down", "up"}));
    // The parent takes the button down with it, including the tasks that serve its touches.
    world().destroyGameObject(parent);
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(MenuButtonTest, ATitleTheTutorialBlocksIsGreyAndTakesNoTouch) {
    state().tutorialBlocksAll = true;
    // The tutorial goes by the title, so two buttons made alike differ here in nothing but title
    // and position.
    state().tutorialAllowedTags = {"MENU_OPTIONS"};
    auto blocked = MenuButton::New("MENU_NEWS", "btn_menu", "HUD", 20, {}, 300, 200);
    auto allowed = MenuButton::New("MENU_OPTIONS", "btn_menu", "HUD", 20, {}, 300, 500);
    int ups = 0;
    for (auto* m : {blocked.get(), allowed.get()}) {
        m->onTouchUp = [&ups]() -> Task<> {
            ++ups;
            co_return;
        };
    }
    EXPECT_EQ(blocked->button->gameobject.colour(), kGrey);
    EXPECT_EQ(allowed->button->gameobject.colour(), kWhite);
    advance(0.2);
    tapAt(300, 200);
    EXPECT_EQ(ups, 0);
    tapAt(300, 500);
    EXPECT_EQ(ups, 1);
    // A new tag is checked against the tutorial at once, so the grey goes without the button being
    // made again.
    blocked->setTag("MENU_OPTIONS");
    EXPECT_EQ(blocked->button->gameobject.colour(), kWhite);
}

TEST_F(MenuButtonTest, TheBadgeHangsOverTheTopRightCorner) {
    auto m = MenuButton::New("MENU_MAIL", "btn_menu", "HUD", 20, {}, 300, 300);
    auto b = m->addBadge(3, false);
    EXPECT_EQ(m->badge, b);
    EXPECT_EQ(b->obj.parent(), m->gameobject);
    // Measured from the button's centre with y growing downwards: 8 in from the right edge and 5
    // above the top. A picture 400 wide and 100 high would put the badge at (192, -55).
    EXPECT_DOUBLE_EQ(b->obj.x(), m->button->upSprite.width() / 2 - 8);
    EXPECT_DOUBLE_EQ(b->obj.y(), -m->button->upSprite.height() / 2 - 5);
    EXPECT_EQ(b->gfx.layer(), "HUD");
    // Just in front of the frame at 19.99, so the frame doesn't cover the badge where they
    // overlap.
    EXPECT_DOUBLE_EQ(b->gfx.priority(), 19.98);
    // The second argument starts the badge hidden, but its text is already set, so showing it
    // later is enough.
    EXPECT_FALSE(b->gfx.visible());
    EXPECT_EQ(b->txt.text(), "3");
}

}  // namespace
