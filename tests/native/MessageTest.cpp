// Reading message fields that come from outside: whole numbers and ids are
// bounded, so a wild value falls back to the default instead of a bad cast.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "native/Message.h"

namespace {

using eng::Message;
using eng::MsgType;

TEST(MessageTest, WholeNumbersAndIdsReadOnlyInRange) {
    struct Case {
        double value;
        int integer;
        std::uint64_t id;
    };
    const double inf = std::numeric_limits<double>::infinity();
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
