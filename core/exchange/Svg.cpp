#include "core/exchange/Svg.h"

#include "core/decoders/PngWriter.h"
#include "core/exchange/Base64.h"
#include "core/exchange/LabelText.h"
#include "core/exchange/OutputPieces.h"
#include "core/exchange/TracedPicture.h"
#include "core/exchange/TracedPolygons.h"
#include "core/raster/Raster.h"
#include "store/Failure.h"
#include "store/format/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

namespace quorvel {

namespace {

// A label as XML character data. XML 1.0 has no way to write the C0 controls
// but TAB, LF and CR, so those show as the Unicode pictures of controls
// (U+2400 on); CR is written as a reference, which a reader keeps.
std::string xmlText(std::string_view label)
{
    const std::string utf8 = labelAsUtf8(label);
    std::string text;
    text.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '\r': text += "&#13;"; break;
        case '\t':
        case '\n': text += c; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                appendUtf8(text, 0x2400 + static_cast<unsigned char>(c));
            else
                text += c;
        }
    }
    return text;
}

struct ViewSize {
    std::int64_t width = 1;
    std::int64_t height = 1;
};

// Up to just past the largest coordinates, so that the pixel there shows.
ViewSize extentOf(const TracedPolygons& polygons)
{
    ViewSize size;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        for (const TPoint corner : polygons.points(i)) {
            size.width = std::max(size.width, std::int64_t{corner.X} + 1);
            size.height = std::max(size.height, std::int64_t{corner.Y} + 1);
        }
    return size;
}

// The picture as PNG in a data URL, written as libpng makes it.
void writeEmbeddedPicture(const Raster& pixels, OutputPieces& out)
{
    out.write("  <image x=\"0\" y=\"0\" width=\"" + std::to_string(pixels.width()) + "\" height=\""
              + std::to_string(pixels.height()) + "\" xlink:href=\"data:image/png;base64,");
    Base64Writer base64(out);
    // The writing may fail (a full disk); libpng must be left by returning.
    std::exception_ptr failure;
    const bool written = writePng(pixels, [&](std::string_view bytes) {
        try {
            base64.write(bytes);
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    if (!written)
        throw Failure("The picture cannot be written as PNG: a side is longer than PNG allows");
    base64.finish();
    out.write("\"/>\n");
}

void writePolygon(std::string_view label, std::span<const TPoint> corners, OutputPieces& out)
{
    out.write("    <polygon points=\"");
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0)
            out.Put(' ');
        out.write(std::to_string(corners[i].X));
        out.Put(',');
        out.write(std::to_string(corners[i].Y));
    }
    out.write("\"><title>");
    out.write(xmlText(label));
    out.write("</title></polygon>\n");
}

} // namespace

void writeSvg(const TracedPolygons& polygons, const TracedPicture* picture, OutputPieces& out)
{
    const ViewSize size = picture != nullptr ? ViewSize{picture->width, picture->height} : extentOf(polygons);
    const std::string width = std::to_string(size.width);
    const std::string height = std::to_string(size.height);
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
              + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n");
    if (picture != nullptr && picture->pixels != nullptr)
        writeEmbeddedPicture(*picture->pixels, out);
    // The editor's corners are pixels and its lines run through their
    // centres: half a pixel on, the outlines lie over the pixels it marks.
    out.write("  <g fill=\"none\" stroke=\"#ff0000\" stroke-width=\"1\" transform=\"translate(0.5 0.5)\">\n");
    for (std::size_t i = 0; i < polygons.size(); ++i)
        writePolygon(polygons.label(i), polygons.points(i), out);
    out.write("  </g>\n</svg>\n");
}

} // namespace quorvel
