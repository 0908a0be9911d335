#pragma once
// The usage report sent at start-up: one POST naming the program file, the
// digests of the program and of the data archive, the time and a final
// digest over them and the integrity constant. The answer is only logged.

#include <cstdint>

#include "core/CharBuffer.h"
#include "net/UsageConfig.h"

namespace net::usage {

// Characters of the program path, terminator excluded.
constexpr std::size_t PATH_LENGTH = 263;

// The report of this build (buildConfig()). Blocks for at most the
// configured time; with no host configured it only logs that it is off.
void send();
// The report to the given endpoint.
void send(const Config& config);

// The path of a command line that begins with a quoted program path: the
// text after the quote up to and including the first ".exe"; "" otherwise
// or when it does not fit PATH_LENGTH. out holds PATH_LENGTH + 1 bytes.
void pathFromCommandLine(const char* commandLine, char* out);

// MD5 (32 lower-case hex digits into out) of imagehash, time, datahash and
// constant written one after the other.
void finalHash(char* out, const char* imageHash, long long time, const char* dataHash, const char* constant);

// Appends text percent-encoded as application/x-www-form-urlencoded.
void appendFormValue(core::CharBuffer& out, const char* text);

// The form body of the report, every value encoded.
void makeBody(core::CharBuffer& out, const char* path, const char* imageHash, const char* dataHash, long long time,
              const char* finalHash);

}  // namespace net::usage
