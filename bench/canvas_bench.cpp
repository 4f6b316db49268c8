// A line or a marker costs what it changes inside the raster, not its length
// outside: each figure against a plain loop that inverts the same number of
// pixels.
#include "core/raster/Canvas.h"
#include "core/raster/Raster.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace quorvel;

constexpr std::int32_t kSide = 2000;
constexpr std::int32_t kRun = 1000; // pixels each line changes

// A horizontal line of kRun pixels wholly inside.
void Line_inside(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    raster.canvas().Pen.Mode = TPenMode::pmNot;
    for (auto _ : state) {
        raster.canvas().MoveTo(500, 1000);
        raster.canvas().LineTo(500 + kRun, 1000);
    }
    benchmark::DoNotOptimize(raster.pixels());
}

// From inside to the far end of the 32-bit range: the same kRun pixels change.
void Line_far(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    raster.canvas().Pen.Mode = TPenMode::pmNot;
    for (auto _ : state) {
        raster.canvas().MoveTo(kSide - kRun, 1000);
        raster.canvas().LineTo(INT32_MAX, 1000);
    }
    benchmark::DoNotOptimize(raster.pixels());
}

// A steep line from far above to far below, crossing the raster: kSide pixels.
void Steep_far(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    raster.canvas().Pen.Mode = TPenMode::pmNot;
    for (auto _ : state) {
        raster.canvas().MoveTo(100, INT32_MIN);
        raster.canvas().LineTo(1900, INT32_MAX);
    }
    benchmark::DoNotOptimize(raster.pixels());
}

void Line_baseline(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    for (auto _ : state) {
        Pixel* row = raster.writeAll().row(1000);
        for (std::int32_t x = 500; x < 500 + kRun; ++x)
            row[x] ^= kInvertMask;
        benchmark::ClobberMemory();
    }
}

void Steep_baseline(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    const PixelWrite rows = raster.writeAll();
    for (auto _ : state) {
        for (std::int32_t y = 0; y < kSide; ++y)
            rows.row(y)[100 + y * 9 / 10] ^= kInvertMask;
        benchmark::ClobberMemory();
    }
}

void Marker_baseline(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    for (auto _ : state)
        drawPointMarker(raster.canvas(), {1000, 1000});
    benchmark::DoNotOptimize(raster.pixels());
}

void Marker_far(benchmark::State& state)
{
    Raster raster(kSide, kSide);
    for (auto _ : state)
        drawPointMarker(raster.canvas(), {INT32_MAX, INT32_MIN});
    benchmark::DoNotOptimize(raster.pixels());
}

BENCHMARK(Line_inside);
BENCHMARK(Line_far);
BENCHMARK(Steep_far);
BENCHMARK(Line_baseline);
BENCHMARK(Steep_baseline);
BENCHMARK(Marker_baseline);
BENCHMARK(Marker_far);

} // namespace

BENCHMARK_MAIN();
