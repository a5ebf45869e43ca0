// Reading message fields that come from outside: whole numbers and ids are
// bounded, so a wild value falls back to the default instead of a bad cast.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "native/Message.h"

namespace {

using eng::Message;
using eng::MsgType;

TEST(MessageTest, WholeNumbersAndIdsReadOnlyInRange) {
    // One stored number with the expected results of integer() with default -1 and of id() with
    // default 7.
    struct Case {
        double value;
        int integer;
        std::uint64_t id;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // -2 is an integer but no id, and 2.5 is neither. 2147483648 is one past the largest 32-bit
    // int, so integer() falls back to -1 while id() still returns it.
    const Case cases[] = {
        {3, 3, 3},
        {-2, -2, 7},
        {2.5, -1, 7},
        {1e300, -1, 7},
        {-1e300, -1, 7},
        {inf, -1, 7},
        {std::nan(""), -1, 7},
        {2147483647.0, 2147483647, 2147483647},
        {2147483648.0, -1, 2147483648u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Message m = Message(MsgType::RequestError).set("type", c.value);
        EXPECT_EQ(m.integer("type", -1), c.integer);
        EXPECT_EQ(m.id("type", 7), c.id);
    }
    const Message text = Message(MsgType::RequestError).set("type", "2");
    EXPECT_EQ(text.integer("type", -1), -1) << "a text is not a number";
    EXPECT_EQ(Message(MsgType::RequestError).integer("missing", 9), 9);
}

}  // namespace

namespace {

TEST(MessageTest, CopiesShareTheirFieldsUntilOneIsChanged) {
    eng::Message a(eng::MsgType::Menu);
    a.set("command_", "GOTOMENU").set("param_", "Armory");
    const eng::Message b = a;
    eng::Message c = b;
    // Equal addresses of the first field show one shared store; taking begin() from the non-const
    // a must not split it.
    EXPECT_EQ(&*b.fields.begin(), &*a.fields.begin()) << "shared, not copied";
    // The write gives c its own store: a and b keep Armory, and c keeps the command_ it shared
    // before.
    c.set("param_", "Market");
    EXPECT_EQ(a.text("param_"), "Armory");
    EXPECT_EQ(b.text("param_"), "Armory");
    EXPECT_EQ(c.text("param_"), "Market");
    EXPECT_EQ(c.text("command_"), "GOTOMENU");
    // Shares again; then the write to a splits the two the other way round, so c gets no extra.
    a = c;
    a.set("extra", 1);
    EXPECT_FALSE(c.has("extra"));
    EXPECT_EQ(a.textView("param_"), "Market");
    EXPECT_EQ(a.textView("extra", "none"), "none") << "a number is no text";
    eng::Message moved = std::move(a);
    EXPECT_EQ(moved.number("extra"), 1);
    EXPECT_TRUE(eng::Message().fields.empty());
}

TEST(MessageTest, PredicatesHoldAnyCallableAndCopyIt) {
    const eng::Message m = eng::Message(eng::MsgType::GameObjectEvent).set("event_", "Snap");
    EXPECT_FALSE(eng::Predicate());
    EXPECT_FALSE(eng::Predicate(nullptr));
    EXPECT_FALSE(eng::Predicate(std::function<bool(const eng::Message&)>()))
        << "an empty function is no test";
    bool (*none)(const eng::Message&) = nullptr;
    EXPECT_FALSE(eng::Predicate(none));

    // Small callables are kept in place, large ones on the heap: both copy.
    int calls = 0;
    // calls is shared by reference, while n lives in the callable and is copied with it. Each copy
    // returns true on its every second call.
    eng::Predicate counting = [&calls, n = 0](const eng::Message&) mutable {
        ++calls;
        return ++n % 2 == 0;
    };
    std::string big(200, 'x');
    // The padding makes it larger than 200 bytes, for the heap case.
    struct Large {
        char pad[200];
        std::string want;
        bool operator()(const eng::Message& msg) const { return msg.text("event_") == want; }
    };
    eng::Predicate large = Large{{}, "Snap"};
    eng::Predicate text = eng::whereText("event_", "Snap");
    eng::Predicate longText = eng::whereText("event_", big);
    for (const eng::Predicate& p : {text, large}) {
        eng::Predicate copy = p;
        eng::Predicate moved = std::move(copy);
        EXPECT_FALSE(copy);  // NOLINT: a moved-from predicate is empty
        EXPECT_TRUE(moved(m));
        // A moved-from predicate can be assigned to and works again.
        copy = moved;
        EXPECT_TRUE(copy(m));
    }
    EXPECT_FALSE(longText(m));
    EXPECT_FALSE(counting(m));
    // Copied with n at 1, so the next call of either one makes it 2 and returns true; a shared
    // count would let one of them fail. The shared calls reaches 3.
    eng::Predicate second = counting;  // its own count from here
    EXPECT_TRUE(counting(m));
    EXPECT_TRUE(second(m));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(eng::whereText("missing", "")(m)) << "a missing field reads as empty";
    EXPECT_TRUE(eng::whereNumber("n", 2)(eng::Message().set("n", 2)));
    EXPECT_FALSE(eng::whereNumber("n", 2)(eng::Message().set("n", "2")));
}

}  // namespace
