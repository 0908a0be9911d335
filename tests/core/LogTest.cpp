/*
 * Exercises the logger's indentation, its three outputs (listener, stderr, file) and the
 * scope-bound helpers around it. Depth and outputs are global state shared by the tests, so the
 * fixture resets the depth on both sides of a test, and a test that switches an output on switches
 * it off again. LogCapture listens for as long as it lives and hands over the indent and the text
 * separately.
 */
#include "core/Log.h"
#include "core/ScopedFile.h"
#include "core/ScopedLogIndent.h"
#include "core/String.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using dwektest::LogCapture;

namespace {

// Leaves the logger at depth 0 whatever a test did.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { resetDepth(); }
    void TearDown() override { resetDepth(); }
    // There is no direct reset, so this outdents more often than any test here indents (42 levels
    // at most). The surplus calls do no harm because an outdent at depth 0 is ignored.
    static void resetDepth() {
        for (int i = 0; i < 100; ++i) {
            core::logOutdent();
        }
    }
};

std::string tabs(int n) {
    return std::string(static_cast<std::size_t>(n), '\t');
}

}  // namespace

TEST_F(LogTest, NoSinkMeansNoOutput) {
    ::testing::internal::CaptureStderr();
    core::logMessage("%s(): %s", "a::b", "nobody listens");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, ListenerGetsIndentAndText) {
    LogCapture log;
    core::logMessage("%s(): %s", "ns::Class::run", "started");
    core::logIndent();
    core::logMessage("ERROR: %s(): %s", "ns::open", "missing");
    core::logOutdent();
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].indent, "");
    EXPECT_EQ(log.entries()[0].text, "ns::Class::run(): started");
    EXPECT_EQ(log.entries()[1].indent, "\t");
    EXPECT_EQ(log.entries()[1].text, "ERROR: ns::open(): missing");
}

TEST_F(LogTest, StderrLineAtDepthTwo) {
    core::logIndent();
    core::logIndent();
    // Keeps the previous setting so that it can be put back; otherwise later tests would write to
    // stderr, and NoSinkMeansNoOutput relies on silence.
    const bool was = core::setLogToStderr(true);
    ::testing::internal::CaptureStderr();
    core::logMessage("%s(): %s", "a::b", "c");
    const std::string out = ::testing::internal::GetCapturedStderr();
    core::setLogToStderr(was);
    EXPECT_EQ(out, "\t\ta::b(): c\n");
}

TEST_F(LogTest, DepthIsShownUpToThirty) {
    for (int i = 0; i < 31; ++i) {
        core::logIndent();
    }
    // Depth 31 is counted but reported as 30, which is why the first outdent below seems to change
    // nothing and only the second one shows 29.
    EXPECT_EQ(core::logDepth(), 30);
    EXPECT_EQ(core::logIndentText(), tabs(30));
    // The indent beyond thirty was counted: one outdent takes it back.
    core::logOutdent();
    EXPECT_EQ(core::logDepth(), 30);
    core::logOutdent();
    EXPECT_EQ(core::logDepth(), 29);
    EXPECT_EQ(core::logIndentText(), tabs(29));
}

TEST_F(LogTest, DeepNestingReturnsToItsStartingDepth) {
    core::logIndent();
    core::logIndent();
    for (int i = 0; i < 40; ++i) {
        core::logIndent();
    }
    for (int i = 0; i < 40; ++i) {
        core::logOutdent();
    }
    EXPECT_EQ(core::logDepth(), 2);
    EXPECT_EQ(core::logIndentText(), tabs(2));
}

TEST_F(LogTest, OutdentAtZeroIsIgnored) {
    core::logOutdent();
    EXPECT_EQ(core::logDepth(), 0);
    EXPECT_STREQ(core::logIndentText(), "");
    core::logIndent();
    EXPECT_EQ(core::logDepth(), 1);
}

TEST_F(LogTest, ScopedIndentIsBalancedOnEveryPath) {
    // The early return skips the end of the body, so only the indent object's destructor can
    // restore the depth.
    auto work = [](bool early) {
        core::ScopedLogIndent indent;
        core::logMessage("inner");
        if (early) {
            return;
        }
        core::logMessage("late");
    };
    LogCapture log;
    work(true);
    work(false);
    EXPECT_EQ(core::logDepth(), 0);
    EXPECT_EQ(log.indentedLines(), (std::vector<std::string>{"\tinner", "\tinner", "\tlate"}));
}

TEST_F(LogTest, OverlongLineIsCut) {
    LogCapture log;
    const std::string big(70000, 'x');
    // The full line would be 8 + 70000 characters. It is cut at the end to 65535, so the prefix
    // survives.
    core::logMessage("%s(): %s", "a::b", big.c_str());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text.size(), 65535u);
    EXPECT_EQ(log.entries()[0].text.substr(0, 8), "a::b(): ");
}

TEST_F(LogTest, ListenerIsRestoredByCapture) {
    LogCapture outer;
    {
        LogCapture inner;
        core::logMessage("one");
        // The newer capture takes over the listener: the outer one must not see "one", as its own
        // list shows after the inner scope ends.
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"one"}));
    }
    core::logMessage("two");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"two"}));
}

TEST_F(LogTest, LogFileGetsEveryLine) {
    const std::string path = ::testing::TempDir() + "dwek_log_test.txt";
    ASSERT_TRUE(core::openLogFile(path.c_str()));
    core::logMessage("%s(): %s", "f", "one");
    core::logIndent();
    core::logMessage("%d%%", 50);
    core::logOutdent();
    // Closing comes before reading, since buffered lines may not be on disk until then.
    core::closeLogFile();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "f(): one\n\t50%\n");
    std::remove(path.c_str());
    // A folder that does not exist makes opening fail with false.
    EXPECT_FALSE(core::openLogFile("/nonexistent-dir/x/log.txt"));
}

TEST(ScopedFile, ClosesAtEndOfScope) {
    const std::string path = ::testing::TempDir() + "dwek_scoped_file.txt";
    {
        // The inner scope matters: the holder's destructor must close the file before the stream
        // below reads it.
        core::ScopedFile file;
        EXPECT_FALSE(file.isOpen());
        ASSERT_TRUE(file.open(path.c_str(), "wb"));
        std::fputs("data", file.get());
    }
    // Closed (and flushed) by the holder.
    std::ifstream in(path, std::ios::binary);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "data");
    std::remove(path.c_str());
}
