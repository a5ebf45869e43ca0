// A short monkey run per seed: whatever random input arrives, the
// controller ends free, with an empty queue and bounded objects and tasks.

#include <gtest/gtest.h>

#include <sstream>

#include "Monkey.h"
#include "native/standin/scene/Engine.h"

namespace {

TEST(Monkey, InvariantsHoldAfterRandomInput) {
    for (std::uint32_t seed : {11u, 12u}) {
        std::ostringstream out, err;
        EXPECT_EQ(runner::runMonkey({300, seed}, out, err), 0) << out.str() << err.str();
        EXPECT_NE(out.str().find("lock free"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(", menus "), std::string::npos) << out.str();
        // The wind-down answered every popup, as a player and the native layer would.
        EXPECT_NE(out.str().find(", popups 0, "), std::string::npos) << out.str();
    }
    standin::Engine::reset();
}

}  // namespace
