// One busy frame of transient-effect quads built on the CPU: billboards,
// beams, streaks and door control panels into the lit effects mesh, and
// icons into a screen-quad batch, then emptied as the renderers do. The
// "grown" counter reports how often the storage had to grow after the first
// frame: it must stay 0.

#include <benchmark/benchmark.h>

#include <cmath>

#include "vc/render/QuadBatch.h"
#include "vc/render/XSoftMesh.h"

namespace {

constexpr int BILLBOARDS = 2000;
constexpr int BEAMS = 200;
constexpr int STREAKS = 200;
constexpr int PANELS = 100;
constexpr int ICONS = 500;

const float UV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

void buildFrame(dwek::vc::XSoftMesh& mesh, dwek::vc::QuadBatch& batch, const core::PitchYaw& view, float t) {
    const core::Vec3f eye = {264.0f, 8.0f, 264.0f};
    for (int i = 0; i < BILLBOARDS; ++i) {
        const float f = static_cast<float>(i);
        mesh.addBillboard(0.5f + 0.001f * f, {f * 0.1f, 8.0f, f * 0.2f}, view, t + f, UV);
    }
    for (int i = 0; i < BEAMS; ++i) {
        const float f = static_cast<float>(i);
        mesh.addBeam(0.25f, {f, 6.0f, 0.0f}, {f, 6.0f, 40.0f + t}, UV, eye);
    }
    for (int i = 0; i < STREAKS; ++i) {
        const float f = static_cast<float>(i);
        mesh.addStreak(0.1f, {0.0f, f * 0.05f, f}, {30.0f, f * 0.05f, f + t}, UV, eye);
    }
    for (int i = 0; i < PANELS; ++i) {
        mesh.addPanel({16.0f * static_cast<float>(i), 6.0f, 8.0f}, static_cast<unsigned>(i), {0.0f, 0.0f});
    }
    const float turn[2] = {std::sin(t), std::cos(t)};
    for (int i = 0; i < ICONS; ++i) {
        const float f = static_cast<float>(i);
        batch.addQuad({f, 2.0f * f}, {16.0f, 16.0f}, turn, 0xFFFFFFFFu, UV);
    }
}

void BM_EffectQuadsFrame(benchmark::State& state) {
    dwek::vc::XSoftMesh mesh;
    dwek::vc::QuadBatch batch("bench", "");
    const core::PitchYaw view = {0.3f, 1.1f};
    buildFrame(mesh, batch, view, 0.0f);
    mesh.clear();
    batch.myMesh.clear();
    const auto capacity = [&] {
        return mesh.myVertices.myCapacity + mesh.myIndices.myCapacity + batch.myMesh.myVertices.myCapacity +
               batch.myMesh.myIndices.myCapacity;
    };
    const unsigned warm = capacity();
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        buildFrame(mesh, batch, view, t);
        benchmark::DoNotOptimize(mesh.vertices());
        benchmark::DoNotOptimize(batch.myMesh.vertices());
        mesh.clear();
        batch.myMesh.clear();
    }
    state.counters["grown"] = static_cast<double>(capacity() != warm);
    state.counters["quads"] = BILLBOARDS + BEAMS + 2 * STREAKS + 4 * PANELS + ICONS;
}
BENCHMARK(BM_EffectQuadsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
