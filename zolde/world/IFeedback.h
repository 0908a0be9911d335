#pragma once

namespace zolde::world {

// Message sink handed to a World; the World keeps it for its owner.
class IFeedback {
public:
    virtual ~IFeedback() = default;
    virtual void echo(const char* text) = 0;
};

}  // namespace zolde::world
