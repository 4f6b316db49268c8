#pragma once

#include "core/raster/Color.h"
#include "store/format/PointReading.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace quorvel {

// The pixels of a one-pixel line from a to b, end pixel excluded, as a closed
// formula: along the major axis step i (0 <= i < n, n the longer side) lies at
// major0 + i * majorStep, and across it at minor0 + k(i) * minorStep with
// k(i) = floor((2 * i * minorLength + n) / (2 * n)), i.e. i * minorLength / n
// rounded half up. Because the formula defines the line, the part inside the
// raster can be found first and walked alone: a line to the far end of the
// 32-bit range costs only the pixels it changes, and draws exactly the pixels
// that walking all of it would.
class LineWalk {
    __extension__ using Int128 = __int128;

public:
    LineWalk(TPoint a, TPoint b)
    {
        const std::int64_t dx = std::int64_t{b.X} - a.X;
        const std::int64_t dy = std::int64_t{b.Y} - a.Y;
        const std::int64_t adx = dx < 0 ? -dx : dx;
        const std::int64_t ady = dy < 0 ? -dy : dy;
        xMajor_ = adx >= ady;
        n_ = std::max(adx, ady);
        minorLength_ = xMajor_ ? ady : adx;
        major0_ = xMajor_ ? a.X : a.Y;
        minor0_ = xMajor_ ? a.Y : a.X;
        majorStep_ = (xMajor_ ? dx : dy) < 0 ? -1 : 1;
        minorStep_ = (xMajor_ ? dy : dx) < 0 ? -1 : 1;
    }

    // Calls apply(pixel) for every pixel of the line inside a width x height
    // raster whose rows follow each other without padding; apply(pixel, step)
    // also gets the pixel's step along the line, 0 at the start pixel, for
    // patterns that run along it.
    template <typename Apply>
    void walk(Pixel* pixels, std::int64_t width, std::int64_t height, Apply apply) const
    {
        walkRows(pixels, width, 0, height, apply);
    }

    // The same for the pixels in rows top <= y < bottom only: exactly those
    // that walk would reach there.
    template <typename Apply>
    void walkRows(Pixel* pixels, std::int64_t width, std::int64_t top, std::int64_t bottom, Apply apply) const
    {
        if (n_ == 0)
            return;
        // The window [low, high) along each axis.
        const std::int64_t majorLow = xMajor_ ? 0 : top;
        const std::int64_t majorHigh = xMajor_ ? width : bottom;
        const std::int64_t minorLow = xMajor_ ? top : 0;
        const std::int64_t minorHigh = xMajor_ ? bottom : width;

        // Steps whose major coordinate lies inside the window.
        std::int64_t lo = 0;
        std::int64_t hi = n_ - 1;
        if (majorStep_ > 0) {
            lo = std::max(lo, majorLow - major0_);
            hi = std::min(hi, majorHigh - 1 - major0_);
        } else {
            lo = std::max(lo, major0_ - (majorHigh - 1));
            hi = std::min(hi, major0_ - majorLow);
        }
        if (lo > hi)
            return;

        // k(i) never decreases, so the steps whose minor coordinate lies inside
        // form one range as well. Most lines lie inside across their whole
        // minor range, and then every step is inside; otherwise checking the
        // two ends is enough for most, and the searches are skipped.
        const std::int64_t minorEnd = minor0_ + minorStep_ * minorLength_;
        const bool minorInside = std::min(minor0_, minorEnd) >= minorLow && std::max(minor0_, minorEnd) < minorHigh;
        if (!minorInside) {
            const std::int64_t kMin = minorStep_ > 0 ? minorLow - minor0_ : minor0_ - (minorHigh - 1);
            const std::int64_t kMax = minorStep_ > 0 ? minorHigh - 1 - minor0_ : minor0_ - minorLow;
            if (k(lo) < kMin)
                lo = firstStepWithK(lo, hi, kMin);
            if (lo <= hi && k(hi) > kMax)
                hi = lastStepWithK(lo, hi, kMax);
            if (lo > hi)
                return;
        }

        // Walk the range by offsets into the pixels, with the usual error term:
        // remainder is (2 * i * minorLength + n) mod 2n.
        std::int64_t k = 0;
        std::int64_t remainder = n_;
        if (lo > 0)
            divide(lo, k, remainder);
        const std::int64_t major = major0_ + majorStep_ * lo;
        const std::int64_t minor = minor0_ + minorStep_ * k;
        const Steps steps{xMajor_ ? minor * width + major : major * width + minor,
                          xMajor_ ? majorStep_ : majorStep_ * width,
                          xMajor_ ? minorStep_ * width : minorStep_,
                          2 * minorLength_,
                          2 * n_,
                          remainder};
        run(pixels, steps, lo, hi, apply);
    }

    // The same line from a to b when both ends lie inside the rows
    // top <= y < bottom of the raster, the only ones walkRows would be given:
    // every pixel between them is inside too, and nothing needs clipping.
    // Most of a redraw's lines are such, and this way costs them least.
    template <typename Apply>
    static void walkInside(Pixel* pixels, std::int64_t width, TPoint a, TPoint b, Apply apply)
    {
        const std::int64_t dx = std::int64_t{b.X} - a.X;
        const std::int64_t dy = std::int64_t{b.Y} - a.Y;
        const std::int64_t adx = dx < 0 ? -dx : dx;
        const std::int64_t ady = dy < 0 ? -dy : dy;
        const bool xMajor = adx >= ady;
        const std::int64_t n = xMajor ? adx : ady;
        const std::int64_t xStride = dx < 0 ? -1 : 1;
        const std::int64_t yStride = dy < 0 ? -width : width;
        const Steps steps{std::int64_t{a.Y} * width + a.X,
                          xMajor ? xStride : yStride,
                          xMajor ? yStride : xStride,
                          2 * (xMajor ? ady : adx),
                          2 * n,
                          n};
        run(pixels, steps, 0, n - 1, apply);
    }

private:
    // Where a walk stands and how it moves on: the offset into the pixels, the
    // strides along and across the major axis, and the error term with its
    // increment and modulus, remainder being (2 * i * minorLength + n) mod 2n.
    struct Steps {
        std::int64_t offset;
        std::int64_t majorStride;
        std::int64_t minorStride;
        std::int64_t increment;
        std::int64_t modulus;
        std::int64_t remainder;
    };

    // Applies to the pixels of steps first to last, starting where steps
    // stands at step first.
    template <typename Apply>
    static void run(Pixel* pixels, Steps steps, std::int64_t first, std::int64_t last, Apply apply)
    {
        for (std::int64_t step = first; step <= last; ++step) {
            if constexpr (std::is_invocable_v<Apply, Pixel&, std::int64_t>)
                apply(pixels[steps.offset], step);
            else
                apply(pixels[steps.offset]);
            steps.offset += steps.majorStride;
            steps.remainder += steps.increment;
            if (steps.remainder >= steps.modulus) {
                steps.remainder -= steps.modulus;
                steps.offset += steps.minorStride;
            }
        }
    }

    // Lines shorter than this (all but those to far coordinates) keep
    // 2 * i * minorLength + n within 64 bits, where division is much cheaper.
    static constexpr std::int64_t kShortLine = std::int64_t{1} << 30;

    std::int64_t k(std::int64_t i) const
    {
        if (i == 0)
            return 0; // n / 2n
        if (n_ < kShortLine)
            return (2 * i * minorLength_ + n_) / (2 * n_);
        return static_cast<std::int64_t>((Int128{2} * i * minorLength_ + n_) / (Int128{2} * n_));
    }

    // k(i), and the remainder (2 * i * minorLength + n) mod 2n.
    void divide(std::int64_t i, std::int64_t& quotient, std::int64_t& remainder) const
    {
        if (n_ < kShortLine) {
            const std::int64_t numerator = 2 * i * minorLength_ + n_;
            quotient = numerator / (2 * n_);
            remainder = numerator % (2 * n_);
            return;
        }
        const Int128 numerator = Int128{2} * i * minorLength_ + n_;
        quotient = static_cast<std::int64_t>(numerator / (Int128{2} * n_));
        remainder = static_cast<std::int64_t>(numerator % (Int128{2} * n_));
    }

    // The first step in [lo, hi] with k >= target, or hi + 1.
    std::int64_t firstStepWithK(std::int64_t lo, std::int64_t hi, std::int64_t target) const
    {
        std::int64_t first = hi + 1;
        while (lo <= hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (k(mid) >= target) {
                first = mid;
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return first;
    }

    // The last step in [lo, hi] with k <= target, or lo - 1.
    std::int64_t lastStepWithK(std::int64_t lo, std::int64_t hi, std::int64_t target) const
    {
        std::int64_t last = lo - 1;
        while (lo <= hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (k(mid) <= target) {
                last = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return last;
    }

    bool xMajor_ = true;
    std::int64_t n_ = 0;
    std::int64_t minorLength_ = 0;
    std::int64_t major0_ = 0;
    std::int64_t minor0_ = 0;
    std::int64_t majorStep_ = 1;
    std::int64_t minorStep_ = 1;
};

} // namespace quorvel
