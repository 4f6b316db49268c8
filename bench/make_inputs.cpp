// make-bench-inputs: writes the input files of bench/run's whole-process figures.
//
//   make-bench-inputs jpeg WIDTH HEIGHT OUT.jpg
//       a photo-like JPEG: smooth colour waves under fine noise, quality 90,
//       the same picture bench_picture opens at 6000 x 4000. Written row by
//       row, so a picture of any size needs only a row of memory.
//   make-bench-inputs plg POLYGONS WIDTH HEIGHT OUT.plg
//       a polygon file as the editor saves it: the root "Polygons" and
//       POLYGONS polygons of ten points each (31 nodes a polygon), every
//       polygon a small circle (radius 4 to 12) somewhere on a WIDTH x HEIGHT
//       picture, as in bench_plg.
//
// Each file is written beside OUT and renamed into place once complete, so an
// interrupted run never leaves a file that looks finished.
#include "PhotoJpeg.h"
#include "core/file/PolygonFile.h"
#include "store/tree/PolygonTree.h"
#include "store/format/TreeShape.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvel;

void writePhotoJpeg(int width, int height, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot create " + path);
    testdata::writeJpeg(bench::photoPicture(width, height), file);
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Deterministic coordinates.
struct Spread {
    std::uint32_t state = 12345;
    std::uint32_t next(std::uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
};

void writePolygons(int count, int width, int height, const std::string& path)
{
    static const double kUnitX[10] = {1, 0.809, 0.309, -0.309, -0.809, -1, -0.809, -0.309, 0.309, 0.809};
    static const double kUnitY[10] = {0, 0.588, 0.951, 0.951, 0.588, 0, -0.588, -0.951, -0.951, -0.588};
    if (width <= 24 || height <= 24)
        throw std::runtime_error("the picture must be larger than 24 x 24");
    Spread spread;
    PolygonTree tree;
    createRoot(tree);
    TreeNode* root = tree.rootNode();
    for (int p = 0; p < count; ++p) {
        const int cx = 12 + int(spread.next(std::uint32_t(width - 24)));
        const int cy = 12 + int(spread.next(std::uint32_t(height - 24)));
        const double radius = 4 + spread.next(9);
        TreeNode* polygon = tree.appendChild(root, polygonLabel(p));
        for (int i = 0; i < 10; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            tree.appendChild(point, xLabel(cx + int(radius * kUnitX[i])));
            tree.appendChild(point, yLabel(cy + int(radius * kUnitY[i])));
        }
    }
    SavePolygonFile(path, tree);
}

int positive(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value <= 0 || value > 1'000'000'000)
        throw std::runtime_error(std::string("not a positive number: ") + text);
    return int(value);
}

int usage()
{
    std::fputs("usage: make-bench-inputs jpeg WIDTH HEIGHT OUT.jpg\n"
               "       make-bench-inputs plg POLYGONS WIDTH HEIGHT OUT.plg\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string kind = argv[1];
    try {
        std::string out;
        std::string partial;
        if (kind == "jpeg" && argc == 5) {
            out = argv[4];
            partial = out + ".partial";
            writePhotoJpeg(positive(argv[2]), positive(argv[3]), partial);
        } else if (kind == "plg" && argc == 6) {
            out = argv[5];
            partial = out + ".partial";
            writePolygons(positive(argv[2]), positive(argv[3]), positive(argv[4]), partial);
        } else {
            return usage();
        }
        if (std::rename(partial.c_str(), out.c_str()) != 0)
            throw std::runtime_error("cannot rename " + partial + " to " + out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-bench-inputs: %s\n", error.what());
        return 1;
    }
    return 0;
}
