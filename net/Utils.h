#pragma once
// Socket error reporting shared by the socket classes.

namespace net::utils {

// Takes the thread's last socket error and logs it under
// "net::utils::echoWSAError" (a call that would block is not logged).
// Returns the error.
int echoWSAError(const char* function, const char* call);

}  // namespace net::utils
