#pragma once
// Start and end of the socket library around the usage report.

namespace net {

// Set by a successful winsocknet::create(), cleared by winsocknet::destroy().
extern bool locWinsockStarted;

namespace winsocknet {

// Starts sockets at version 1.1; false (logged) when that is not available.
bool create();
// Shuts sockets down again when create() started them.
void destroy();

}  // namespace winsocknet
}  // namespace net
