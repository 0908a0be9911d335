/*
 * A small TCP server for the tests, run on one background thread. The constructor binds a loopback
 * port chosen by the system and starts _run(), which takes connections one after another, records
 * each request, sends the fixed answer and closes. In silent mode it holds a single connection and
 * sends nothing until the destructor stops it. Tests reach it through url() and afterwards read
 * what was recorded.
 */
#include "LoopbackServer.h"

#include <cstdlib>
#include <cstring>

namespace nettest {

namespace {

winsock::SOCKADDR_IN loopback(std::uint16_t port) {
    winsock::SOCKADDR_IN a;
    a.sin_family = winsock::WS_AF_INET;
    a.sin_port = winsock::htons(port);
    a.sin_addr = winsock::htonl(0x7F000001u);
    return a;
}

// Reads one request: the head, then Content-Length bytes and a CR LF.
std::string readRequest(SOCKET s) {
    std::string text;
    char buffer[4096];
    // npos means the end of the head has not been seen yet, so the full size is unknown.
    std::size_t need = std::string::npos;
    for (int rounds = 0; rounds < 1000; ++rounds) {
        if (need != std::string::npos && text.size() >= need) {
            break;
        }
        // A client that goes quiet or closes ends the read, and whatever has arrived is returned.
        if (winsock::select(s, winsock::POLL_READ, 2000) != 1) {
            break;
        }
        const int n = winsock::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        const std::size_t head = text.find("\r\n\r\n");
        if (need == std::string::npos && head != std::string::npos) {
            std::size_t length = 0;
            const std::size_t cl = text.find("Content-Length: ");
            // The text must stand before the end of the head; the same words in a body do not
            // count.
            if (cl != std::string::npos && cl < head) {
                length = std::strtoul(text.c_str() + cl + 16, nullptr, 10);
            }
            // Head, 4 bytes of blank line, body, and the closing CR LF: a head ending at 100 with
            // a length of 3 needs 109 bytes.
            need = head + 4 + length + 2;
        }
    }
    return text;
}

}  // namespace

LoopbackServer::LoopbackServer(std::string answer, bool silent, int connections)
    : myAnswer(std::move(answer)), mySilent(silent), myConnections(connections) {
    myListen = winsock::socket(winsock::WS_AF_INET, winsock::WS_SOCK_STREAM, 0);
    // Port 0 lets the system pick a free one, so servers in parallel tests do not collide;
    // getsockname() then tells which it was.
    winsock::bind(myListen, loopback(0));
    winsock::listen(myListen, 4);
    winsock::SOCKADDR_IN bound;
    winsock::getsockname(myListen, bound);
    myPort = winsock::ntohs(bound.sin_port);
    // Started last, since the thread uses the listening socket. Clients may connect as soon as the
    // constructor returns, as the socket is already listening.
    myThread = std::thread([this] { _run(); });
}

LoopbackServer::~LoopbackServer() {
    myStop = true;
    // The join must come before the close, or the thread could still be waiting on a closed
    // socket.
    myThread.join();
    closesocket(myListen);
}

void LoopbackServer::_run() {
    for (int c = 0; c < myConnections && !myStop; ++c) {
        // Bounded: a client that never comes ends the server.
        int ready = 0;
        // Waiting in steps of 50 lets the thread notice myStop soon, so the destructor is not held
        // up for the full 5000.
        for (int waited = 0; waited < 5000 && !myStop && ready != 1; waited += 50) {
            ready = winsock::select(myListen, winsock::POLL_READ, 50);
        }
        if (ready != 1) {
            return;
        }
        const SOCKET s = winsock::accept(myListen);
        if (s == INVALID_SOCKET) {
            return;
        }
        if (mySilent) {
            // Without this, recv() would block when nothing has arrived and the loop could not see
            // myStop.
            u_long nonBlocking = 1;
            ioctlsocket(s, winsock::WS_FIONBIO, &nonBlocking);
            while (!myStop) {
                winsock::select(s, winsock::POLL_READ, 20);
                char drop[4096];
                winsock::recv(s, drop, sizeof drop, 0);
            }
            closesocket(s);
            return;
        }
        // Recorded before the answer goes out, so a client that has its answer finds the request
        // already counted.
        myRequests[c] = readRequest(s);
        myCount = c + 1;
        std::size_t done = 0;
        // send() may take only part of the data, so the rest is offered again from where it
        // stopped.
        while (done < myAnswer.size()) {
            const int n = winsock::send(s, myAnswer.data() + done, static_cast<int>(myAnswer.size() - done), 0);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // Ending the sending side tells the client that the answer is complete, which matters for
        // answers without a length header.
        winsock::shutdown(s, SD_SEND);
        closesocket(s);
    }
}

// Requests count from 0 in order of connection; wait until requestCount() exceeds i before
// reading.
std::string LoopbackServer::request(int i) const {
    return myRequests[i];
}

int LoopbackServer::requestCount() const {
    return myCount;
}

std::string LoopbackServer::url() const {
    return "http://127.0.0.1:" + std::to_string(myPort) + "/usage.php";
}

// Gives a port that nothing listens on, for tests of failed connections. It is bound only long
// enough to learn its number, so it is not reserved after the return.
std::uint16_t closedPort() {
    const SOCKET s = winsock::socket(winsock::WS_AF_INET, winsock::WS_SOCK_STREAM, 0);
    winsock::bind(s, loopback(0));
    winsock::SOCKADDR_IN bound;
    winsock::getsockname(s, bound);
    closesocket(s);
    return winsock::ntohs(bound.sin_port);
}

}  // namespace nettest
