// Playing a metafile of 10,000 records into a 2,000 x 2,000 raster, against
// 10,000 canvas FillRects of 64 x 64 pixels on the same raster: the time per
// record is the ns_per_record counter.
#include "core/raster/ByteView.h"
#include "core/raster/Canvas.h"
#include "core/raster/Raster.h"
#include "core/metafile/records/MetafileHeader.h"
#include "core/metafile/records/Playback.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using namespace quorvel;

constexpr std::int32_t kSide = 2000;
constexpr int kRecords = 10000;

// An enhanced metafile whose frame is kSide pixels on a device of one pixel
// per millimetre, so that logical units are raster pixels.
class Emf {
public:
    Emf()
    {
        words({1, 88, 0, 0, kSide, kSide, 0, 0, kSide * 100, kSide * 100, 0x464D4520, 0x10000, 0, 0, 8, 0, 0, 0,
               100, 100, 100, 100});
        records_ = 0;
    }
    void record(std::uint32_t type, std::initializer_list<std::int32_t> params)
    {
        words({std::int32_t(type), std::int32_t(8 + 4 * params.size())});
        words(params);
        ++records_;
    }
    // POLYGON16 or POLYLINE16 through n points on a circle-ish path.
    void poly(std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t size, int n)
    {
        std::vector<std::int32_t> p{x, y, x + size, y + size, n};
        for (int i = 0; i < n; i += 2) {
            const std::int32_t px = x + (i * 37 % size), py = y + ((i + 1) * 53 % size);
            const std::int32_t qx = x + ((i + 1) * 29 % size), qy = y + ((i + 2) * 41 % size);
            p.push_back((px & 0xFFFF) | (py << 16));
            p.push_back((qx & 0xFFFF) | (qy << 16));
        }
        words({std::int32_t(type), std::int32_t(8 + 4 * p.size())});
        for (std::int32_t v : p)
            word(v);
        ++records_;
    }
    int records() const { return records_; }
    std::vector<std::uint8_t> finish()
    {
        record(14, {0, 16, 20});
        const auto size = std::uint32_t(bytes_.size());
        for (int i = 0; i < 4; ++i)
            bytes_[48 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
        return bytes_;
    }

private:
    void word(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    }
    void words(std::initializer_list<std::int32_t> values)
    {
        for (std::int32_t v : values)
            word(v);
    }
    std::vector<std::uint8_t> bytes_;
    int records_ = 0;
};

// A mix like an office drawing's: objects made, selected and deleted, filled
// polygons, rectangles, ellipses and one-pixel lines, 40 to 200 pixels each.
std::vector<std::uint8_t> shapesMetafile()
{
    Emf emf;
    for (int i = 0; emf.records() < kRecords - 1; ++i) {
        const std::int32_t x = (i * 397) % (kSide - 200), y = (i * 631) % (kSide - 200);
        const std::int32_t size = 40 + (i * 13) % 160;
        switch (i % 6) {
        case 0:
            emf.record(39, {1, 0, (i * 0x10101) & 0xFFFFFF, 0}); // CREATEBRUSHINDIRECT
            emf.record(37, {1});                                  // SELECTOBJECT
            break;
        case 1: emf.poly(86, x, y, size, 8); break;               // POLYGON16
        case 2: emf.record(43, {x, y, x + size, y + size}); break; // RECTANGLE
        case 3: emf.record(42, {x, y, x + size, y + size}); break; // ELLIPSE
        case 4:
            emf.record(27, {x, y});                               // MOVETOEX
            emf.record(54, {x + size, y + size / 2});             // LINETO
            break;
        default: emf.poly(87, x, y, size, 6); break;             // POLYLINE16
        }
    }
    return emf.finish();
}

// One-pixel lines only.
std::vector<std::uint8_t> linesMetafile()
{
    Emf emf;
    for (int i = 0; emf.records() < kRecords - 1; ++i) {
        const std::int32_t x = (i * 397) % (kSide - 200), y = (i * 631) % (kSide - 200);
        emf.record(27, {x, y});
        emf.record(54, {x + 150, y + (i % 150)});
    }
    return emf.finish();
}

void play(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
    const MetafileHeader header = readMetafileHeader(ByteView(bytes));
    Raster raster(kSide + 1, kSide + 1);
    for (auto _ : state) {
        playMetafile(ByteView(bytes), header, raster);
        benchmark::DoNotOptimize(raster.pixels());
    }
    state.counters["ns_per_record"] =
        benchmark::Counter(kRecords * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Playback_shapes(benchmark::State& state) { play(state, shapesMetafile()); }

void Playback_lines(benchmark::State& state) { play(state, linesMetafile()); }

// The same number of plain 64 x 64 rectangle fills on the canvas.
void Playback_baseline(benchmark::State& state)
{
    Raster raster(kSide + 1, kSide + 1);
    TCanvas& canvas = raster.canvas();
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            canvas.Brush.Color = TColor(i * 0x10101) & 0xFFFFFF;
            const std::int64_t x = (i * 397) % (kSide - 200), y = (i * 631) % (kSide - 200);
            canvas.FillRect({x, y, x + 64, y + 64});
        }
        benchmark::DoNotOptimize(raster.pixels());
    }
    state.counters["ns_per_record"] =
        benchmark::Counter(kRecords * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(Playback_shapes)->Unit(benchmark::kMillisecond);
BENCHMARK(Playback_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(Playback_baseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
