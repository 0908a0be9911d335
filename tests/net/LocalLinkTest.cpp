/*
 * Checks the local UDP link of dwek::srv::Input: how the app port is computed, and how connect()
 * and reset() take and release the socket. The random source is replaced through myRand, which
 * makes each port predictable. Port 4950 must be free on the machine while the connect test runs.
 */
#include <gtest/gtest.h>

#include "net/UdpSocket.h"
#include "srv/Input.h"
#include "support/LogCapture.h"

namespace {

// fakeRand takes no arguments, so a test sets its result here before calling the link.
int locFakeRand = 0;
int fakeRand() {
    return locFakeRand;
}

}  // namespace

TEST(LocalLink, AppPortArithmetic) {
    struct Case {
        float seconds;
        int rand;
        std::uint16_t port;
    };
    // The port is the time in milliseconds plus the random number, modulo 65536: 60 s gives 60000
    // + 32767 = 92767, less 65536 is 27231.
    const Case cases[] = {
        {12.5f, 20000, 32500},
        {60.0f, 32767, 27231},
        {0.0f, 0, 0},
        {65.536f, 0, 0},
        // 30 days of GUI time: the milliseconds no longer fit an int.
        {2592000.0f, 7, static_cast<std::uint16_t>((2592000000LL + 7) % 65536)},
    };
    for (const Case& c : cases) {
        dwek::srv::Input link;
        link.myRand = fakeRand;
        locFakeRand = c.rand;
        dwektest::LogCapture log;
        EXPECT_EQ(link.generateAppPort(c.seconds), c.port) << c.seconds;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"dwek::srv::Input::generateAppPort(): generated " +
                                                         std::to_string(c.port)}))
            << c.seconds;
    }
}

TEST(LocalLink, ConnectBindsLoopback4950AndReconnects) {
    dwek::srv::Input link;
    link.myRand = fakeRand;
    locFakeRand = 20000;
    dwektest::LogCapture log;
    ASSERT_TRUE(link.connect(12.5f));
    EXPECT_EQ(link.myAppPort, 32500);
    EXPECT_TRUE(log.contains("net::UdpSocket::bind(): bound to 4950"));
    // The link sends to 4949 but is bound to 4950; both ends are on 127.0.0.1.
    EXPECT_EQ(winsock::ntohs(link.myPeer.sin_port), 4949);
    EXPECT_EQ(link.myPeer.sin_addr, winsock::htonl(0x7F000001u));
    winsock::SOCKADDR_IN bound;
    ASSERT_EQ(winsock::getsockname(link.mySocket->mySocket, bound), 0);
    EXPECT_EQ(winsock::ntohs(bound.sin_port), 4950);
    EXPECT_EQ(bound.sin_addr, winsock::htonl(0x7F000001u));

    // A second link cannot have the port while the first holds it.
    {
        dwek::srv::Input other;
        EXPECT_FALSE(other.connect(1.0f));
        EXPECT_EQ(other.mySocket, nullptr);
        EXPECT_EQ(log.countContaining("net::utils::echoWSAError(): net::UdpSocket::bind: "), 1u);
    }
    // Connecting again closes the first socket before binding the second.
    link.myCounters[2] = 7;
    // The port is fixed, so this succeeds only if the first socket was released; the counters
    // start again from zero.
    ASSERT_TRUE(link.connect(13.0f));
    EXPECT_EQ(link.myCounters[2], 0u);
    link.reset(14.0f);
    EXPECT_EQ(link.mySocket, nullptr);
    // reset() closes the socket yet still draws a new port: 14000 + 20000 = 34000.
    EXPECT_EQ(link.myAppPort, (20000 + 14000) % 65536);
}
