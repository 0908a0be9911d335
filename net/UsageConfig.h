#pragma once
// Where the usage report goes. The built-in record comes from build
// settings (DWEK_USAGE_HOST, DWEK_USAGE_PORT, DWEK_USAGE_CONSTANT); with no
// host the report is off. Tests pass a record of their own.

#include <cstdint>

namespace net::usage {

struct Config {
    // Endpoint host name or dotted address; empty: the report is off.
    const char* host = "";
    std::uint16_t port = 80;
    // The 12-digit integrity constant shared with the endpoint. It goes into
    // the final digest only: never sent, never logged.
    const char* constant = "";
    // The whole exchange (connect, send, receive) ends after this long.
    int timeoutMs = 3000;
};

// The record of this build.
const Config& buildConfig();

}  // namespace net::usage
