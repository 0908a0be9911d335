/*
 * Checks the usage report from its small parts up to the whole exchange over a socket. The first
 * tests call the digest, path, encoding and body functions directly on fixed input. The later ones
 * run net::usage::send() against a LoopbackServer on its own thread, or against a closed port, and
 * compare the bytes received, the captured log lines and the time taken. The log is part of the
 * contract here: it must show how the report ended without showing the constant.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "LoopbackServer.h"
#include "core/Md5.h"
#include "core/String.h"
#include "fs/FileSystem.h"
#include "net/Usage.h"
#include "platform/os/ProgramPath.h"
#include "support/LogCapture.h"

namespace {

const char* const CONSTANT = "123456789012";
const char* const ANSWER = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// The default of 3000 ms is far longer than a loopback exchange needs, so a test that passes its
// own timeout does so to reach the deadline.
net::usage::Config loopbackConfig(std::uint16_t port, int timeoutMs = 3000) {
    net::usage::Config c;
    c.host = "127.0.0.1";
    c.port = port;
    c.constant = CONSTANT;
    c.timeoutMs = timeoutMs;
    return c;
}

// Encodes '/' and nothing else, so it agrees with the real form encoding only for paths whose
// other characters need none. The test that uses it asserts this about the path first.
std::string encodedPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '/') {
            out += "%2F";
        } else {
            out += c;
        }
    }
    return out;
}

// An MD5 digest is 16 bytes, so its hex text takes 32 characters and the buffer one more for the
// terminator.
std::string md5Hex(const std::string& text) {
    core::Md5 md5;
    md5.update(text.data(), text.size());
    md5.final();
    char hex[33];
    core::Md5::toHex(md5.digest(), hex);
    return hex;
}

// Uses the steady clock, so a change of the system time during f() cannot distort the result.
double secondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(UsageReport, FinalDigestOfTheKnownInput) {
    char out[33];
    // The digest input is joined without separators as image hash, time, data hash, constant; the
    // full request test below rebuilds the same order by hand.
    net::usage::finalHash(out, "baadf00d", 1420000000LL, "baadf00d", "000000000000");
    EXPECT_STREQ(out, "98a4b01953ae8644a58f9fc7698ba6e3");
}

TEST(UsageReport, PathFromCommandLine) {
    struct Case {
        const char* name;
        const char* commandLine;
        const char* path;
    };
    // The two names sit on either side of the limit: 260 + 4 = 264 characters are refused with an
    // empty path, while 259 + 4 = 263 are returned whole.
    const std::string tooLong = "\"" + std::string(260, 'a') + ".exe\"";
    const std::string fits = "\"" + std::string(259, 'a') + ".exe\" -x";
    // A path is taken from a quoted command line only, and ends after the first ".exe":
    // "a.exe.exe" gives "a.exe". Input without quotes or without ".exe" gives an empty path.
    const Case cases[] = {
        {"quoted", "\"C:\\game dir\\prog.exe\" -arg", "C:\\game dir\\prog.exe"},
        {"unquoted", "C:\\game\\prog.exe", ""},
        {"no exe", "\"C:\\game\\prog\"", ""},
        {"first exe", "\"a.exe.exe\"", "a.exe"},
        {"fits exactly", fits.c_str(), nullptr},
        {"too long is empty", tooLong.c_str(), ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        char out[net::usage::PATH_LENGTH + 1];
        // Filling the buffer first shows that the empty results are really written and not just
        // left over.
        std::memset(out, 'x', sizeof out);
        net::usage::pathFromCommandLine(c.commandLine, out);
        // A null path in the table stands for the 263-character result, which is built here.
        const std::string expected = c.path != nullptr ? c.path : std::string(259, 'a') + ".exe";
        EXPECT_EQ(std::string(out), expected) << c.name;
    }
}

TEST(UsageReport, FormValuesArePercentEncoded) {
    core::CharBuffer out;
    // In form encoding a blank becomes '+', so a literal '+' has to become %2B; '~' is encoded
    // too, while '.' stays.
    net::usage::appendFormValue(out, "C:\\game dir\\a&b=c+d%~.exe");
    EXPECT_STREQ(out.text(), "C%3A%5Cgame+dir%5Ca%26b%3Dc%2Bd%25%7E.exe");
}

TEST(UsageReport, BodyCarriesTheTimeBetweenTheDigests) {
    core::CharBuffer body;
    net::usage::makeBody(body, "C:\\g d\\p.exe", "baadf00d", "baadf00d", 1420000000LL,
                         "98a4b01953ae8644a58f9fc7698ba6e3");
    EXPECT_STREQ(body.text(),
                 "image=C%3A%5Cg+d%5Cp.exe&imagehash=baadf00d&data=dwek_demo.qaf&datahash=baadf00d"
                 "&time=1420000000&finalhash=98a4b01953ae8644a58f9fc7698ba6e3");
}

TEST(UsageReport, OffWithoutHostSendsNothing) {
    dwektest::LogCapture log;
    net::usage::Config off;
    // The constant is set and the host is not, so the missing host alone turns the report off.
    off.constant = CONSTANT;
    net::usage::send(off);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"net::usage::send(): usage report off (no endpoint configured)"}));
}

TEST(UsageReport, BuildDefaultIsOff) {
    EXPECT_STREQ(net::usage::buildConfig().host, "");
    dwektest::LogCapture log;
    net::usage::send();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.countContaining(net::usage::buildConfig().constant), 0u);
}

TEST(UsageReport, SendsTheExactRequestAndLogsTheAnswer) {
    nettest::LoopbackServer server(ANSWER);
    dwektest::LogCapture log;
    net::usage::send(loopbackConfig(server.port()));
    ASSERT_EQ(server.requestCount(), 1);
    const std::string request = server.request();

    char path[net::usage::PATH_LENGTH + 1];
    ASSERT_TRUE(platform::programPath(path, sizeof path));
    ASSERT_EQ(std::string(path).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./"),
              std::string::npos)
        << "the expected body below encodes only '/'";
    char imageHash[33];
    // The image is the running test program itself, while dwek_demo.qaf is a relative name and so
    // depends on the working directory.
    fs::md5File(imageHash, path);
    char dataHash[33];
    fs::md5File(dataHash, "dwek_demo.qaf");

    const std::size_t at = request.find("&time=");
    ASSERT_NE(at, std::string::npos);
    // The time cannot be known beforehand, so it is cut out of the request and the rest is
    // computed around it. "&time=" has 6 characters: found at 100 with the next '&' at 116, it
    // gives the 10 characters from 106.
    const std::string time = request.substr(at + 6, request.find('&', at + 1) - at - 6);
    const std::string finalHash = md5Hex(imageHash + time + dataHash + CONSTANT);
    const std::string body = "image=" + encodedPath(path) + "&imagehash=" + imageHash +
                             "&data=dwek_demo.qaf&datahash=" + dataHash + "&time=" + time + "&finalhash=" + finalHash;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // Content-Length counts the body alone; the CR LF sent after the body is not included.
    const std::string expected = "POST http://" + host +
                                 "/usage.php HTTP/1.1\r\n"
                                 "Host: " +
                                 host +
                                 "\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) +
                                 "\r\n"
                                 "Connection: close\r\n"
                                 "Accept: text/*\r\n"
                                 "\r\n" +
                                 body + "\r\n";
    EXPECT_EQ(request, expected);
    EXPECT_EQ(request.find(CONSTANT), std::string::npos);
    EXPECT_TRUE(log.contains(std::string("net::usage::send(): ") + ANSWER));
    EXPECT_EQ(log.countContaining("ERROR"), 0u);
    EXPECT_EQ(log.countContaining(CONSTANT), 0u);
    EXPECT_EQ(log.countContaining("127.0.0.1"), 0u);
}

TEST(UsageReport, LongAnswerGrowsTheBufferOnceAndIsLoggedCut) {
    // The header takes 19 characters, which makes the answer exactly 100000. It carries no
    // Content-Length, so its end is marked by the server closing the connection.
    const std::string answer = "HTTP/1.1 200 OK\r\n\r\n" + std::string(100000 - 19, 'x');
    ASSERT_EQ(answer.size(), 100000u);
    nettest::LoopbackServer server(answer);
    dwektest::LogCapture log;
    net::usage::send(loopbackConfig(server.port()));
    // 65536 characters are too few for the answer and 131072 are enough, so exactly one growth is
    // expected.
    EXPECT_EQ(log.countContaining("net::GrowingCharBuffer::_assertBuffer(): initial allocate (65536 chars)"), 1u);
    EXPECT_EQ(log.countContaining("net::GrowingCharBuffer::_assertBuffer(): grow ("), 1u);
    EXPECT_TRUE(log.contains("net::GrowingCharBuffer::_assertBuffer(): grow (131072 chars)"));
    const std::string prefix = "net::usage::send(): HTTP/1.1 200 OK";
    bool logged = false;
    for (const std::string& line : log.lines()) {
        if (line.rfind(prefix, 0) == 0) {
            // Without this flag the length check would pass even if no line with the answer had
            // been logged.
            logged = true;
            EXPECT_LT(line.size(), 65536u);
        }
    }
    EXPECT_TRUE(logged);
}

TEST(UsageReport, SilentServerEndsAtTheDeadline) {
    nettest::LoopbackServer server("", true);
    dwektest::LogCapture log;
    const double seconds = secondsOf([&] { net::usage::send(loopbackConfig(server.port(), 300)); });
    // The deadline is 300 ms; the lower bound leaves some slack for timing, and the upper one
    // shows that the silent connection does not hold the caller.
    EXPECT_GE(seconds, 0.25);
    EXPECT_LT(seconds, 2.0);
    EXPECT_TRUE(log.contains("ERROR: net::usage::send(): connection error"));
}

TEST(UsageReport, RefusedPortIsAConnectionError) {
    const std::uint16_t port = nettest::closedPort();
    dwektest::LogCapture log;
    const double seconds = secondsOf([&] { net::usage::send(loopbackConfig(port)); });
    // The timeout here is 3000 ms, so finishing within a second proves that the refusal itself
    // ended the attempt, not the deadline.
    EXPECT_LT(seconds, 1.0);
    EXPECT_TRUE(log.contains("ERROR: net::usage::send(): connection error"));
    EXPECT_EQ(log.countContaining("failed to send"), 0u);
}
