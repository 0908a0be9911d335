/*
 * Reports one program start: it hashes the program and the data file, packs the digests into a
 * form body, posts it and logs the answer. One deadline, fixed before the hashing, is shared by
 * the waits in exchange() and by the sending inside the request. exchange() polls the socket and
 * calls the request's steps until the request drops its socket. The socket library is started only
 * for the exchange and stopped after the request is gone.
 */
#include "net/Usage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/Log.h"
#include "core/Md5.h"
#include "fs/FileSystem.h"
#include "net/Http11Request.h"
#include "net/TcpSocket.h"
#include "net/WinsockNet.h"
#include "platform/net/Winsock.h"
#include "platform/os/ProgramPath.h"

namespace net::usage {

namespace {

const char* const SEND = "net::usage::send";
const char* const DATA_FILE = "dwek_demo.qaf";

void connectionError() {
    core::logMessage("ERROR: %s(): %s", SEND, "connection error");
}

// Runs the exchange until the server has answered and closed, or until the
// deadline. True when the answer is complete.
bool exchange(Http11Request& request, std::int64_t deadline) {
    // _receive() drops the socket when the answer ends, which is the normal way out of this loop.
    while (request.mySocket != nullptr) {
        const std::int64_t left = deadline - winsock::monotonicMs();
        if (left <= 0) {
            connectionError();
            return false;
        }
        // Wait for the socket rather than spin: writable until the request
        // is out, then readable.
        const int ready = request.mySocket->poll(request.mySent != 0, static_cast<int>(left));
        // A result of 0 needs no branch: the next pass works out the time left and gives up there.
        if (ready == 1) {
            if (request.mySent != 0) {
                request._receive();
            } else if (request._sendRequest() == 2) {
                connectionError();
                // _sendRequest() has already dropped the socket, so without this return the loop
                // would end and report a complete answer.
                return false;
            }
        } else if (ready == 2) {
            request.dropSocket();
            connectionError();
            return false;
        }
    }
    return true;
}

}  // namespace

void pathFromCommandLine(const char* commandLine, char* out) {
    out[0] = '\0';
    if (commandLine == nullptr || commandLine[0] != '"') {
        return;
    }
    const char* start = commandLine + 1;
    const char* exe = std::strstr(start, ".exe");
    if (exe == nullptr) {
        return;
    }
    // The 4 takes in ".exe" itself: for "C:\a.exe" the match is at offset 4 and the length is 8. A
    // length equal to PATH_LENGTH still leaves the last byte of out for the terminator.
    const auto length = static_cast<std::size_t>(exe + 4 - start);
    if (length > PATH_LENGTH) {
        return;
    }
    std::memcpy(out, start, length);
    out[length] = '\0';
}

// The parts are joined without separators, so "ab", 5, "cd" and "9" hash as "ab5cd9". Changing
// their order or the number format changes the digest.
void finalHash(char* out, const char* imageHash, long long time, const char* dataHash, const char* constant) {
    char input[2048];
    std::snprintf(input, sizeof input, "%s%lld%s%s", imageHash, time, dataHash, constant);
    core::Md5 md5;
    md5.update(input, std::strlen(input));
    md5.final();
    core::Md5::toHex(md5.digest(), out);
}

void appendFormValue(core::CharBuffer& out, const char* text) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char* p = text; *p != '\0'; ++p) {
        // Unsigned, because a byte above 7F could be negative as plain char and would then index
        // HEX out of range. As an example, "C:\a b" becomes "C%3A%5Ca+b".
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '*') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += HEX[c >> 4];
            encoded += HEX[c & 15];
        }
    }
    out.append(encoded.c_str());
}

void makeBody(core::CharBuffer& out, const char* path, const char* imageHash, const char* dataHash, long long time,
              const char* finalHashText) {
    char number[32];
    std::snprintf(number, sizeof number, "%lld", time);
    out.clear();
    out.append("image=");
    appendFormValue(out, path);
    out.append("&imagehash=");
    appendFormValue(out, imageHash);
    out.append("&data=");
    appendFormValue(out, DATA_FILE);
    out.append("&datahash=");
    appendFormValue(out, dataHash);
    out.append("&time=");
    // Digits and a minus sign need no encoding.
    out.append(number);
    out.append("&finalhash=");
    appendFormValue(out, finalHashText);
}

void send() {
    send(buildConfig());
}

void send(const Config& config) {
    if (config.host == nullptr || config.host[0] == '\0') {
        core::logMessage("%s(): %s", SEND, "usage report off (no endpoint configured)");
        return;
    }
    // A negative timeout counts as 0, which makes exchange() give up on its first pass.
    const std::int64_t deadline = winsock::monotonicMs() + std::max(config.timeoutMs, 0);

    char path[PATH_LENGTH + 1];
    platform::programPath(path, sizeof path);
    char imageHash[33];
    fs::md5File(imageHash, path);
    // Read once: the same value must go into the final digest and into the body, or the two would
    // not match.
    const long long t = static_cast<long long>(std::time(nullptr));
    char dataHash[33];
    fs::md5File(dataHash, DATA_FILE);
    char digest[33];
    finalHash(digest, imageHash, t, dataHash, config.constant);

    if (!winsocknet::create()) {
        return;
    }
    core::CharBuffer body;
    makeBody(body, path, imageHash, dataHash, t, digest);
    char url[320];
    // Port 80 is left out of the URL, and so out of the Host header; the request falls back to 80
    // by itself.
    if (config.port == 80) {
        std::snprintf(url, sizeof url, "http://%s/usage.php", config.host);
    } else {
        std::snprintf(url, sizeof url, "http://%s:%u/usage.php", config.host, static_cast<unsigned>(config.port));
    }
    {
        // The inner block makes the request's destructor close its socket before destroy() shuts
        // the library down.
        Http11Request request;
        // Both fields must be set before request(), which may already log a connect failure.
        request.myHideHost = true;
        request.myDeadlineMs = deadline;
        if (request.request(url, body.text()) && exchange(request, deadline)) {
            // Logged as an argument, never as a format; the logger cuts a
            // line longer than its buffer.
            core::logMessage("%s(): %s", SEND, request.myResponse.text());
        }
    }
    winsocknet::destroy();
}

}  // namespace net::usage
