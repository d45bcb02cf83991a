// The terminal progress bar of read and write.
#include "progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ProgressLine, BarAndPercentage) {
    struct Case {
        int pos, max;
        const char* line;
    };
    const Case cases[] = {
        {0, 67, "Reading [..........]   0%"},  {1, 67, "Reading [..........]   1%"},
        {34, 67, "Reading [#####.....]  50%"}, {66, 67, "Reading [#########.]  98%"},
        {67, 67, "Reading [##########] 100%"}, {90, 67, "Reading [##########] 100%"},
        {-3, 67, "Reading [..........]   0%"}, {5, 0, "Reading [..........]   0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvcli::ProgressLine("Reading", c.pos, c.max, 10), c.line) << c.pos << "/" << c.max;
}

// On a terminal the bar is redrawn in place, only when it changes, and its line is ended when the
// exchange lets go of it; elsewhere nothing is written at all.
TEST(TerminalProgressBar, DrawsOnlyOnATerminal) {
    std::ostringstream terminal, pipe;
    {
        auto bar = kvcli::TerminalProgressBar("Writing", terminal, true);
        auto copy = bar;
        bar(0, 200);
        bar(1, 200); // still 0 %: not redrawn
        copy(200, 200);
        auto quiet = kvcli::TerminalProgressBar("Writing", pipe, false);
        quiet(0, 200);
        quiet(200, 200);
    }
    EXPECT_EQ(terminal.str(), "\r" + kvcli::ProgressLine("Writing", 0, 200) + "\r" +
                                  kvcli::ProgressLine("Writing", 200, 200) + "\n");
    EXPECT_EQ(pipe.str(), "");
}

} // namespace
