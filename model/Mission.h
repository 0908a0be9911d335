#pragma once

#include "core/Traversable.h"

namespace dwek::model {

class Grid;
class MissionRuntime;

// A mission type: generates the ship into a grid and creates the rules
// object that runs it. Every instance is on the class-wide list.
class Mission : public core::Traversable<Mission> {
public:
    const char* myName;

    explicit Mission(const char* name) : myName(name) {}
    ~Mission() override = default;

    // Generates the level into the grid; the caller owns the result.
    virtual MissionRuntime* createRuntime(Grid* grid) const = 0;
    // No mission type answers true, and nothing asks.
    virtual bool isSpecial() const { return false; }
};

}  // namespace dwek::model
