// Runs the built dwek-md5 program as a user would.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/Command.h"

namespace {

// The quotes let the build path contain spaces; arguments go to the shell as they are, so callers
// quote each file name. Standard error is joined to the output, so r.out holds messages as well as
// digests.
testsupport::CommandRun run(const std::string& arguments) {
    return testsupport::runCommand(std::string("'") + DWEK_BINARY_DIR + "/tools/dwek-md5' " + arguments + " 2>&1");
}

std::string writeFile(const char* name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace

TEST(Md5Tool, DigestsEachFileNamed) {
    const std::string empty = writeFile("dwek_md5_empty", "");
    const std::string abc = writeFile("dwek_md5_abc", "abc");
    const testsupport::CommandRun r = run("'" + empty + "' '" + abc + "'");
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so argument order, the two spaces and the absence of extra
    // messages all count.
    EXPECT_EQ(r.out,
              "d41d8cd98f00b204e9800998ecf8427e  " + empty + "\n" + "900150983cd24fb0d6963f7d28e17f72  " + abc + "\n");
    std::remove(empty.c_str());
    std::remove(abc.c_str());
}

TEST(Md5Tool, MissingFileFailsButOthersArePrinted) {
    const std::string abc = writeFile("dwek_md5_abc2", "abc");
    const std::string missing = ::testing::TempDir() + "dwek_md5_missing";
    // The missing file comes first, so the digest of the second shows that the tool carries on
    // after a failure.
    const testsupport::CommandRun r = run("'" + missing + "' '" + abc + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("dwek-md5: " + missing + ": No such file or directory"), std::string::npos);
    EXPECT_NE(r.out.find("900150983cd24fb0d6963f7d28e17f72  " + abc), std::string::npos);
    std::remove(abc.c_str());
}

TEST(Md5Tool, NoArgumentPrintsUsage) {
    const testsupport::CommandRun r = run("");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("usage: dwek-md5 FILE...", 0), 0u);
}
