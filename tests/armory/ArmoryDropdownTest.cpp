/*
 * Drives an ArmoryDropdown through real taps and the popup list, and checks what it shows, posts
 * and remembers. Loading options picks the current one from the shared g_ItemSelect_Sort map or
 * from a default; opening the list registers it in gPopups, and a tap on an option posts
 * CategorySelected, updates the button and closes the list. The helpers run those coroutines and
 * let the game settle before a test looks at the result.
 */
#include "TestSupport.h"
#include "armory/ArmoryDropdown.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

namespace {

class ArmoryDropdownTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        // The remembered choices live outside the dropdown, so one left by an earlier test would
        // replace the default expected here.
        g_ItemSelect_Sort().clear();
    }
    std::shared_ptr<ArmoryDropdown> make() {
        auto d = ArmoryDropdown::New("xml_resources/sprite_main_menu@2x.xml", "btn_dropdown",
                                     "btn_dropdown_over", "TopHud", 20, {}, 300, 100);
        advance(0.2);
        return d;
    }
    // Apart from "ALL", the ids differ from the labels, so a test can tell the posted id ("STR")
    // from the text on the button ("STR_LABEL").
    static std::vector<ArmoryDropdown::Option> sorts() {
        return {{"ALL", "ALL"}, {"STR", "STR_LABEL"}, {"DEX", "DEX_LABEL"}};
    }
    void run(eng::Task<> t) {
        eng::RunIndyCoroutine(std::move(t));
        settle();
    }
    /// Listens for the next choice posted.
    std::shared_ptr<std::pair<std::string, int>> listen() {
        // Starts with an empty id and -9, so a result that never came cannot be taken for a real
        // one.
        auto got = std::make_shared<std::pair<std::string, int>>("", -9);
        // The pointer is a parameter and not a capture: a coroutine keeps its parameters in its
        // own frame, while captures would go with this local lambda.
        auto task = [](std::shared_ptr<std::pair<std::string, int>> out) -> eng::Task<> {
            eng::Message m =
                co_await eng::waitFor(game::receiver(), eng::MsgType::CategorySelected);
            *out = {m.text("id"), m.integer("cid")};
        };
        eng::RunIndyCoroutine(task, got);
        return got;
    }
};

TEST_F(ArmoryDropdownTest, AChoiceIsPostedRememberedAndRestoredNextTime) {
    auto d = make();
    ArmoryDropdown::Load l;
    // With no sortId set, the cid is also the key under which the choice is remembered.
    l.cid = 2;
    l.value = "ALL";
    d->load(sorts(), l);
    EXPECT_EQ(g_ItemSelect_Sort()[2], "ALL") << "the default is stored on first use";
    EXPECT_EQ(d->btn->text.text(), "ALL");
    run(d->open());
    EXPECT_TRUE(d->expanded);
    EXPECT_EQ(gPopups.size(), 1u);
    // Listening has to begin before the tap, as the listener takes the next message and not an
    // earlier one.
    auto got = listen();
    advance(0.2);
    ASSERT_TRUE(d->options[1].zone);
    tapAt(d->options[1].zone->touch.centreX(), d->options[1].zone->touch.centreY());
    settle();
    EXPECT_EQ(*got, (std::pair<std::string, int>{"STR", 2}));
    EXPECT_EQ(d->btn->text.text(), "STR_LABEL");
    EXPECT_FALSE(d->expanded);
    EXPECT_TRUE(gPopups.empty());

    // Opened again later with the default word: the choice comes back.
    world().destroyGameObject(d->gameobject);
    auto again = make();
    // The load still asks for "ALL", but "STR" is stored under key 2 and takes precedence.
    again->load(sorts(), l);
    EXPECT_EQ(again->selectedItem, "STR");
    EXPECT_EQ(again->btn->text.text(), "STR_LABEL");

    // The game started afresh: nothing chosen in it yet.
    standin::Engine::reset();
    auto fresh = make();
    fresh->load(sorts(), l);
    EXPECT_EQ(fresh->btn->text.text(), "ALL");
    EXPECT_EQ(g_ItemSelect_Sort()[2], "ALL");
}

TEST_F(ArmoryDropdownTest, TheKeyMinusOneRemembersNothing) {
    auto d = make();
    ArmoryDropdown::Load l;
    l.cid = 0;
    // This key replaces the cid of 0 for storing. The choice is still posted and shown, but the
    // entry under -1 stays at the default "SLOT".
    l.sortId = -1;
    l.def = "SLOT";
    d->load({{"SLOT", "ALL"}, {"SLOT_BURNING", "BURNING"}}, l);
    run(d->open());
    auto got = listen();
    advance(0.2);
    tapAt(d->options[1].zone->touch.centreX(), d->options[1].zone->touch.centreY());
    settle();
    EXPECT_EQ(got->first, "SLOT_BURNING");
    EXPECT_EQ(g_ItemSelect_Sort()[-1], "SLOT");
    EXPECT_EQ(d->btn->text.text(), "BURNING");
}

TEST_F(ArmoryDropdownTest, ASecondColumnDoesNotMoveAClosedListAgain) {
    auto d = make();
    ArmoryDropdown::Load l;
    l.cid = 0;
    d->load({{"ALL", "ALL"}, {"HELMET", "HELMET"}}, l);
    settle();
    const double closedShort = d->listObject.y();
    EXPECT_DOUBLE_EQ(closedShort, -d->ypos);
    // Without a reset the second load adds to the first: 2 options and 3 more make the 5 checked
    // below.
    l.reset = false;
    l.listOffsetX = 180;
    d->load({{"SLASHING", "SLASHING"}, {"CRUSHING", "CRUSHING"}, {"BURNING", "BURNING"}}, l);
    settle();
    // ypos is read again after the second load, so the closed list must stand at the current
    // distance and not at the earlier one.
    EXPECT_DOUBLE_EQ(d->listObject.y(), -d->ypos) << "closed at the longer column's distance";
    EXPECT_EQ(d->options.size(), 5u);
    run(d->open());
    EXPECT_DOUBLE_EQ(d->listObject.y(), 0);
    for (auto& o : d->options) EXPECT_TRUE(o.zone->enabled);
}

TEST_F(ArmoryDropdownTest, TheBackKeyClosesAnOpenListWithItsHook) {
    auto d = make();
    d->load(sorts(), {});
    int closes = 0;
    d->onClose = [&closes]() -> eng::Task<> {
        ++closes;
        co_return;
    };
    run(d->open());
    bool closed = false;
    // Named and kept in the test's scope, because the coroutine reaches closed through this lambda
    // while it runs.
    auto press = [&closed]() -> eng::Task<> { closed = co_await g_CloseTopmostPopup(); };
    eng::RunIndyCoroutine(press);
    settle();
    EXPECT_TRUE(closed);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(d->expanded);

    run(d->open());
    // Disabled while open: the list must close and leave gPopups, and the button's text and arrow
    // are hidden until enable().
    run(d->disable());
    EXPECT_FALSE(d->expanded);
    EXPECT_TRUE(gPopups.empty());
    EXPECT_FALSE(d->btn->text.visible());
    EXPECT_FALSE(d->arrow.visible());
    d->enable();
    EXPECT_TRUE(d->arrow.visible());
    EXPECT_TRUE(d->btn->enabled);
}

TEST_F(ArmoryDropdownTest, AClosedListsOptionsTakeNoTapsHoweverTouchComesBack) {
    const struct {
        // Lambdas without captures convert to plain function pointers, so both ways of giving
        // touch back fit one table.
        const char* how;
        void (*back)(ArmoryDropdown&);
    } cases[] = {
        {"enableTouch", [](ArmoryDropdown& d) { d.enableTouch(); }},
        {"enable", [](ArmoryDropdown& d) { d.enable(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto d = make();
        d->load(sorts(), {});
        run(d->disableTouch());
        c.back(*d);
        EXPECT_TRUE(d->btn->enabled);
        // Touch returns to the button alone. The options stay off until the list is opened.
        for (auto& o : d->options) EXPECT_FALSE(o.zone->enabled) << "closed: at rest above";
        run(d->open());
        for (auto& o : d->options) EXPECT_TRUE(o.zone->enabled) << "open";
        run(d->close());
    }
}

}  // namespace
