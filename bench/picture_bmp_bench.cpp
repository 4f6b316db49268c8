// Opening a 24-bit bitmap of 24 megapixels: reading the file, the reader and
// the first painting onto a raster of its size, against reading the same
// file's bytes into memory.
#include "core/raster/Raster.h"
#include "core/decoders/PictureReaders.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvel;

constexpr std::int32_t kWidth = 6000;
constexpr std::int32_t kHeight = 4000;

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A bottom-up 24-bit bitmap with a colour gradient, written once into /tmp
// and removed when the benchmark ends.
class BitmapFile {
public:
    BitmapFile() : path_("/tmp/quorvel-bench-" + std::to_string(getpid()) + ".bmp")
    {
        const std::size_t rowBytes = (std::size_t(kWidth) * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> bytes(54 + rowBytes * kHeight);
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(bytes, 2, std::uint32_t(bytes.size()));
        put32(bytes, 10, 54);
        put32(bytes, 14, 40);
        put32(bytes, 18, kWidth);
        put32(bytes, 22, kHeight);
        bytes[26] = 1;  // planes
        bytes[28] = 24; // bits per pixel
        for (std::int32_t y = 0; y < kHeight; ++y) {
            std::uint8_t* row = bytes.data() + 54 + rowBytes * std::size_t(y);
            for (std::int32_t x = 0; x < kWidth; ++x) {
                row[3 * x] = std::uint8_t(x);
                row[3 * x + 1] = std::uint8_t(y);
                row[3 * x + 2] = std::uint8_t(x + y);
            }
        }
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            throw std::runtime_error("cannot write " + path_);
        std::fclose(file);
    }
    ~BitmapFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& bitmapPath()
{
    static const BitmapFile file;
    return file.path();
}

std::vector<std::uint8_t> readWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path);
    std::fseek(file, 0, SEEK_END);
    std::vector<std::uint8_t> bytes(std::size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (read != bytes.size())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void BmpOpen_baseline(benchmark::State& state)
{
    const std::string& path = bitmapPath();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = readWholeFile(path);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// What a load does with a bitmap: read the file, read the picture, make the
// raster of its size and paint the picture on it.
void BmpOpen_loadAndPaint(benchmark::State& state)
{
    const std::string& path = bitmapPath();
    for (auto _ : state) {
        const std::unique_ptr<Graphic> picture = readBitmap(readWholeFile(path));
        Raster raster(picture->width(), picture->height());
        picture->paint(raster);
        benchmark::DoNotOptimize(raster.pixels());
    }
}

BENCHMARK(BmpOpen_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmpOpen_loadAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
