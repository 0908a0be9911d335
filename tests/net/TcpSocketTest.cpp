#include <gtest/gtest.h>

#include <string>

#include "net/TcpSocket.h"
#include "platform/net/Winsock.h"

namespace {

winsock::SOCKADDR_IN loopback(std::uint16_t port) {
    winsock::SOCKADDR_IN a;
    a.sin_port = winsock::htons(port);
    a.sin_addr = winsock::htonl(0x7F000001u);
    return a;
}

}  // namespace

// A peer that never reads: once the socket buffers are full, sending waits
// for room only until the deadline.
TEST(TcpSocket, SendToAPeerThatNeverReadsEndsAtTheDeadline) {
    const SOCKET listener = winsock::socket(winsock::WS_AF_INET, winsock::WS_SOCK_STREAM, 0);
    ASSERT_NE(listener, INVALID_SOCKET);
    ASSERT_EQ(winsock::bind(listener, loopback(0)), 0);
    ASSERT_EQ(winsock::listen(listener, 1), 0);
    winsock::SOCKADDR_IN bound;
    ASSERT_EQ(winsock::getsockname(listener, bound), 0);

    net::TcpSocket socket;
    ASSERT_TRUE(socket.init());
    ASSERT_TRUE(socket.connect(loopback(winsock::ntohs(bound.sin_port))));
    ASSERT_EQ(socket.poll(false, 1000), 1);

    const std::string data(64u << 20, 'z');
    const std::int64_t start = winsock::monotonicMs();
    EXPECT_FALSE(socket.sendBuffer(data.data(), static_cast<std::uint32_t>(data.size()), start + 200));
    const std::int64_t took = winsock::monotonicMs() - start;
    EXPECT_GE(took, 150);
    EXPECT_LT(took, 2000);
    socket.close();
    EXPECT_FALSE(socket.isOpen());
    closesocket(listener);
}

TEST(TcpSocket, RefusedConnectShowsAsAnError) {
    // Bind a port and let it go: nothing listens there any more.
    const SOCKET probe = winsock::socket(winsock::WS_AF_INET, winsock::WS_SOCK_STREAM, 0);
    ASSERT_EQ(winsock::bind(probe, loopback(0)), 0);
    winsock::SOCKADDR_IN bound;
    ASSERT_EQ(winsock::getsockname(probe, bound), 0);
    closesocket(probe);

    net::TcpSocket socket;
    ASSERT_TRUE(socket.init());
    ASSERT_TRUE(socket.connect(loopback(winsock::ntohs(bound.sin_port))));
    EXPECT_EQ(socket.poll(false, 1000), 2);
    // Sending on it fails without a signal killing the process.
    EXPECT_FALSE(socket.sendBuffer("x", 1, winsock::monotonicMs() + 100));
}
