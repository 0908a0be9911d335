#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/Vec3f.h"
#include "model/BeastLerp.h"

namespace dwek::model {

class Grid;
class IEventTarget;
class IShooter;
class State;
struct LazorHit;

// Base of every beast. The word holds the id (bits 0-26), the ceiling flag
// (bit 27, copied from bit 0 of the id) and the hit points (bits 28-31).
class BeastBase {
public:
    static constexpr uint32_t ID_MASK = 0x07FFFFFFu;
    static constexpr uint32_t CEILING_BIT = 0x08000000u;

    uint32_t myWord = 0;
    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    BeastLerp myPose;
    core::Vec3f myHeading{0.0f, 0.0f, 0.0f};

    static constant::UnsignedInt HIT_POINTS;
    static constant::Float MIN_SCARE;
    static constant::Float HIT_IMPULSE_FACTOR;

    // Every hero that points at this beast (auto-target, held by) forgets it.
    virtual ~BeastBase();
    virtual void onHit(const Grid& grid, const LazorHit& hit, IEventTarget& target) = 0;
    // One tick of the beast's own behaviour; the catch check follows it.
    virtual void update(State& state, IEventTarget& target);

    uint32_t id() const { return myWord & ID_MASK; }
    bool onCeiling() const { return (myWord & CEILING_BIT) != 0; }
    uint32_t hitPoints() const { return myWord >> 28; }
    void setHitPoints(uint32_t points) { myWord = (myWord & 0x0FFFFFFFu) | ((points & 15u) << 28); }

    // The general cast with doors and cores from 8 above the beast to 8 above
    // the shooter hits nothing.
    bool canSee(const State& state, const IShooter* shooter) const;
    // Eases the drawn pose towards the heading and the walls beside it.
    void updatePose(const State& state);

    // In id order: dead beasts are removed, the others updated and checked
    // against the heroes.
    static void updateAll(State& state, IEventTarget& target);
    static void deleteAll();
    // Smallest distance from the point to a beast; the largest float when none.
    static float nearestDistance(const core::Vec3f& point);
    // The beast at that distance, the first in id order on ties; null if none.
    static BeastBase* nearest(const core::Vec3f& point);
    // Numbers beasts from 1 again; done at every mission start, so a seed
    // replays the same within one process.
    static void resetIds();
    // A random heading on the floor plane: two draws, x from the second.
    static core::Vec3f randomHeading();

    // While updateAll runs: the beasts in id order with their positions, so
    // the spacing pass over the others stays cheap. A beast removed meanwhile
    // has a null entry and a position far outside the ship. Each index also
    // has its bit in the bucket column (along x) and the bucket row (along z)
    // of its position, a cell wide each; a point beyond the grid counts in the
    // nearest edge column or row, a removed beast and a NaN position in none.
    // Empty outside updateAll.
    struct Flock {
        static constexpr int BUCKET_SIDE = 33;
        static constexpr float BUCKET_SIZE = 16.0f;

        struct Member {
            BeastBase* myBeast;
            core::Vec3f myPosition;
            // -1 for none.
            int16_t myColumn;
            int16_t myRow;
            // The beast's key in the map.
            uint32_t myId;
        };

        std::vector<Member> myMembers;
        // The index of the beast updateAll runs now; past the end for a beast
        // made meanwhile.
        size_t myCurrent = 0;
        bool myActive = false;

        // Takes the beasts of the map in id order.
        void fill();
        void clear();
        // Moves index i to the buckets of the new position.
        void setPosition(size_t i, const core::Vec3f& p);
        // Nulls index i and takes it out of its buckets.
        void remove(size_t i);

        // Words in a set of indices, one bit an index from bit 0 of word 0 on.
        size_t words() const { return myWords; }
        // Sets `out` (words() words) to every index above `after` (all with -1)
        // but `except` whose column and row both meet the square x +- reach,
        // z +- reach: every other index whose x and z both lie within reach of
        // the point is there.
        void gather(float x, float z, float reach, ptrdiff_t after, size_t except, uint64_t* out) const {
            const size_t words = myWords;
            const int x0 = bucketColumn(x - reach);
            const int x1 = bucketColumn(x + reach);
            const int z0 = bucketColumn(z - reach);
            const int z1 = bucketColumn(z + reach);
            const bool none = x0 < 0 || x1 < 0 || z0 < 0 || z1 < 0;
            const uint64_t* bits = myBits.data();
            const size_t from = static_cast<size_t>(after + 1);
            for (size_t w = 0; w < words; ++w) {
                uint64_t columns = 0;
                uint64_t rows = 0;
                if (!none) {
                    for (int c = x0; c <= x1; ++c) {
                        columns |= bits[static_cast<size_t>(c) * words + w];
                    }
                    for (int r = z0; r <= z1; ++r) {
                        rows |= bits[static_cast<size_t>(BUCKET_SIDE + r) * words + w];
                    }
                }
                uint64_t found = columns & rows;
                if (w * 64 < from) {
                    found &= from - w * 64 >= 64 ? 0 : ~uint64_t{0} << (from - w * 64);
                }
                if (except / 64 == w) {
                    found &= ~(uint64_t{1} << (except % 64));
                }
                out[w] = found;
            }
        }
        // The bucket column (or row) of a coordinate, the edge one beyond the
        // grid; -1 for NaN. Never decreases as the coordinate grows.
        static int bucketColumn(float v) {
            if (std::isnan(v)) {
                return -1;
            }
            if (v < BUCKET_SIZE) {
                return 0;
            }
            if (v >= BUCKET_SIZE * static_cast<float>(BUCKET_SIDE - 1)) {
                return BUCKET_SIDE - 1;
            }
            return static_cast<int>(v / BUCKET_SIZE);
        }

    private:
        // Per column, then per row, words() words of index bits; all clear
        // between passes.
        std::vector<uint64_t> myBits;
        size_t myWords = 0;

        void _move(size_t i, int column, int row);
    };
    static constexpr float GONE = 1.0e30f;
    static const Flock& flock();

protected:
    // Takes the next id, sets the ceiling bit and full hit points.
    explicit BeastBase(const core::Vec3f& position);
};

extern std::map<uint32_t, std::unique_ptr<BeastBase>> BEASTS;

// Eight points on a horizontal circle of the radius, k * 45 degrees apart
// starting on +z.
void makeProbeRing(float radius, core::Vec3f ring[8]);

// A ring of probes for Grid::sweep with its radius.
struct ProbeRing {
    core::Vec3f myPoints[8];
    float myRadius;

    explicit ProbeRing(float radius) : myRadius(radius) { makeProbeRing(radius, myPoints); }
};

}  // namespace dwek::model
