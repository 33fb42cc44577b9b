#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/JsonText.h"

namespace platform {
namespace {

std::string Steps(int n) {
    std::string pointer;
    for (int i = 0; i < n; ++i) pointer += "/s" + std::to_string(i);
    return pointer;
}

TEST(JsonTextTest, LongPointersKeepTheirFirstAndLastSteps) {
    struct Case {
        std::string pointer;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"", "/"},
        {"/objects/0/name", "/objects/0/name"},
        {Steps(kPointerSteps), Steps(kPointerSteps)},
        {Steps(kPointerSteps + 1), "/s0/s1/s2/s3/s4/s5/.../s7/s8/s9/s10/s11/s12 (13 steps)"},
        // An escaped key ("a/b" as "a~1b") is one step.
        {"/a~1b" + Steps(20), "/a~1b/s0/s1/s2/s3/s4/.../s14/s15/s16/s17/s18/s19 (21 steps)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortJsonPointer(c.pointer), c.shown) << c.pointer;
    // 30,000 levels of nesting once gave a pointer of thousands of characters.
    EXPECT_LT(ShortJsonPointer(Steps(60000)).size(), 100u);
}

}  // namespace
}  // namespace platform
