// Reading a model mesh file of 50,000 bump vertices from disk: the reader
// alone, and the whole load (bounds and upload with a tangent frame) on the
// recording device.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "fs/FileSystem.h"
#include "fs/IFileSystemImpl.h"
#include "fs/MeshData.h"
#include "fs/ScopedRead.h"
#include "platform/record/RecordingDevice.h"
#include "vc/render/XHardMesh.h"

namespace {

constexpr std::uint32_t COLUMNS = 250;
constexpr std::uint32_t ROWS = 200;  // 50,000 vertices

// A wavy grid, written once per process to the temporary folder.
const std::string& meshPath() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "dwek_bench_grid.bumpmesh").string();
        std::vector<float> vertices;
        vertices.reserve(std::size_t(COLUMNS) * ROWS * 14);
        for (std::uint32_t r = 0; r < ROWS; ++r) {
            for (std::uint32_t c = 0; c < COLUMNS; ++c) {
                const float x = float(c);
                const float z = float(r);
                const float v[14] = {
                    x, std::sin(x * 0.1f) + std::cos(z * 0.1f), z, 0, 1, 0, 1, 0, 0, 0, 0, 1, x / COLUMNS, z / ROWS};
                vertices.insert(vertices.end(), v, v + 14);
            }
        }
        std::vector<std::uint32_t> indices;
        for (std::uint32_t r = 0; r + 1 < ROWS; ++r) {
            for (std::uint32_t c = 0; c + 1 < COLUMNS; ++c) {
                const std::uint32_t a = r * COLUMNS + c;
                const std::uint32_t quad[6] = {a, a + COLUMNS, a + 1, a + 1, a + COLUMNS, a + COLUMNS + 1};
                indices.insert(indices.end(), quad, quad + 6);
            }
        }
        const std::uint32_t header[3] = {COLUMNS * ROWS, 56, std::uint32_t(indices.size() / 3)};
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            std::fwrite(header, sizeof header, 1, f);
            std::fwrite(vertices.data(), sizeof(float), vertices.size(), f);
            std::fwrite(indices.data(), sizeof(std::uint32_t), indices.size(), f);
            std::fclose(f);
        }
        return p;
    }();
    return path;
}

void BM_ReadMeshFile(benchmark::State& state) {
    const std::string& path = meshPath();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        fs::ScopedRead read(fs::impl()->openBinary(path.c_str(), false));
        if (!read) {
            state.SkipWithError("cannot open the mesh file");
            return;
        }
        bytes += read->size();
        fs::MeshData data;
        if (data.read(*read.get()) != nullptr) {
            state.SkipWithError("the mesh file was refused");
            return;
        }
        benchmark::DoNotOptimize(data.myIndices);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadMeshFile)->Unit(benchmark::kMillisecond);

void BM_LoadBumpMesh(benchmark::State& state) {
    const std::string& path = meshPath();
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    // The load line is not what is measured.
    const bool toStderr = core::setLogToStderr(false);
    for (auto _ : state) {
        dwek::vc::XHardMesh mesh("bench/myMesh");
        if (!mesh.init(path.c_str(), device)) {
            state.SkipWithError("the mesh did not load");
            break;
        }
        benchmark::DoNotOptimize(mesh.myMesh);
    }
    core::setLogToStderr(toStderr);
    device->Release();
}
BENCHMARK(BM_LoadBumpMesh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
