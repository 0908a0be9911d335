#pragma once

namespace core {

// Receives every line. Both texts are the logger's own buffers, valid only
// during the call; the line has no newline.
class ILogListener {
public:
    virtual ~ILogListener() = default;
    virtual void onLog(const char* indent, const char* text) = 0;
};

}  // namespace core
