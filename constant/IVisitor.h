#pragma once

namespace constant {

class Bool;
class Float;
class UnsignedInt;
class Vector2f;
class Vector3f;

// Called back by constant::Type::accept with the tunable's own kind.
class IVisitor {
public:
    virtual ~IVisitor() = default;
    virtual void visit(Vector3f& tunable) = 0;
    virtual void visit(Vector2f& tunable) = 0;
    virtual void visit(UnsignedInt& tunable) = 0;
    virtual void visit(Float& tunable) = 0;
    virtual void visit(Bool& tunable) = 0;
};

}  // namespace constant
