#pragma once

#include <array>
#include <cstdint>
#include <set>

#include "core/Vec2f.h"
#include "core/Vec2i.h"
#include "core/Vec3f.h"
#include "core/Vec4f.h"

namespace persist {

// A key-value store addressed by class name, object id and member name.
// Getters return the stored value, or the default when the class, object or
// member has none; setters create what is needed and replace a value.
class IContext {
public:
    // Empties ids, then fills it with every object id of the class.
    virtual void getAllKeys(const char* className, std::set<std::uint32_t>& ids) = 0;

    // The text is a process-wide copy, valid until the next getString call;
    // or the default pointer itself.
    virtual const char* getString(const char* className, std::uint32_t id, const char* member, const char* def) = 0;
    virtual void setString(const char* className, std::uint32_t id, const char* member, const char* value) = 0;
    virtual std::int32_t getInt(const char* className, std::uint32_t id, const char* member, std::int32_t def) = 0;
    virtual void setInt(const char* className, std::uint32_t id, const char* member, std::int32_t value) = 0;
    virtual float getFloat(const char* className, std::uint32_t id, const char* member, float def) = 0;
    virtual void setFloat(const char* className, std::uint32_t id, const char* member, float value) = 0;
    virtual double getDouble(const char* className, std::uint32_t id, const char* member, double def) = 0;
    virtual void setDouble(const char* className, std::uint32_t id, const char* member, double value) = 0;
    virtual core::Vec2i getInt2(const char* className, std::uint32_t id, const char* member,
                                const core::Vec2i& def) = 0;
    virtual void setInt2(const char* className, std::uint32_t id, const char* member, const core::Vec2i& value) = 0;
    virtual core::Vec2i getInt2Alt(const char* className, std::uint32_t id, const char* member,
                                   const core::Vec2i& def) = 0;
    virtual void setInt2Alt(const char* className, std::uint32_t id, const char* member, const core::Vec2i& value) = 0;
    virtual core::Vec2f getFloat2(const char* className, std::uint32_t id, const char* member,
                                  const core::Vec2f& def) = 0;
    virtual void setFloat2(const char* className, std::uint32_t id, const char* member, const core::Vec2f& value) = 0;
    virtual std::array<double, 2> getDouble2(const char* className, std::uint32_t id, const char* member,
                                             const std::array<double, 2>& def) = 0;
    virtual void setDouble2(const char* className, std::uint32_t id, const char* member,
                            const std::array<double, 2>& value) = 0;
    virtual std::array<std::int32_t, 3> getInt3(const char* className, std::uint32_t id, const char* member,
                                                const std::array<std::int32_t, 3>& def) = 0;
    virtual void setInt3(const char* className, std::uint32_t id, const char* member,
                         const std::array<std::int32_t, 3>& value) = 0;
    virtual core::Vec3f getFloat3(const char* className, std::uint32_t id, const char* member,
                                  const core::Vec3f& def) = 0;
    virtual void setFloat3(const char* className, std::uint32_t id, const char* member, const core::Vec3f& value) = 0;
    virtual std::array<std::int32_t, 4> getInt4(const char* className, std::uint32_t id, const char* member,
                                                const std::array<std::int32_t, 4>& def) = 0;
    virtual void setInt4(const char* className, std::uint32_t id, const char* member,
                         const std::array<std::int32_t, 4>& value) = 0;
    virtual core::Vec4f getFloat4(const char* className, std::uint32_t id, const char* member,
                                  const core::Vec4f& def) = 0;
    virtual void setFloat4(const char* className, std::uint32_t id, const char* member, const core::Vec4f& value) = 0;

    // Removes the object with all its values; true when it existed.
    virtual bool erase(const char* className, std::uint32_t id) = 0;

protected:
    // Contexts are never deleted through this interface.
    ~IContext() = default;
};

}  // namespace persist
