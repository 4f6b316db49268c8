// Text records: GDI's fonts stand in by installed faces with the same metrics,
// and each run is laid out by GDI's rules (reference point, alignment,
// advances) before the painter draws its glyphs. A run of glyph indexes
// (ETO_GLYPH_INDEX) names glyphs of the font the file was made with; it draws
// the stand-in's glyphs of those indexes, which are the same glyphs when the
// stand-in is that font.
#include "core/metafile/device/Gdi.h"

#include "core/metafile/device/FontSupport.h"
#include "core/metafile/device/GdiGeometry.h"
#include "core/metafile/device/TextDecoding.h"
#include "core/raster/Raster.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

bool sameFace(const QString& face, const char* name)
{
    return face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Symbol and the faces built on its encoding (Euclid Symbol, MT Symbol).
bool isSymbolFace(const QString& face) { return face.contains(QLatin1String("Symbol"), Qt::CaseInsensitive); }

bool isWingdingsFace(const QString& face) { return face.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive); }

// The installed face that stands in for the one a record names: the faces
// office files name map to their metric-compatible twins.
QString familyFor(const GdiFont& font)
{
    const QString& face = font.face;
    if (sameFace(face, "Arial") || sameFace(face, "Helvetica") || sameFace(face, "MS Sans Serif")
        || sameFace(face, "MS Shell Dlg") || sameFace(face, "MS Shell Dlg 2"))
        return QStringLiteral("Liberation Sans");
    if (sameFace(face, "Times New Roman") || sameFace(face, "Times") || sameFace(face, "MS Serif"))
        return QStringLiteral("Liberation Serif");
    if (sameFace(face, "Courier New") || sameFace(face, "Courier"))
        return QStringLiteral("Liberation Mono");
    if (isSymbolFace(face) || isWingdingsFace(face))
        return QStringLiteral("DejaVu Sans");
    if (!face.isEmpty())
        return face;
    // No face: by the pitch and family the font asks for.
    const int family = font.pitchAndFamily & 0xF0;
    if (family == 0x10)
        return QStringLiteral("Liberation Serif");
    if (family == 0x30 || (font.pitchAndFamily & 3) == 1)
        return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

QFont::StyleHint styleHintFor(const GdiFont& font)
{
    switch (font.pitchAndFamily & 0xF0) {
    case 0x10: return QFont::Serif;
    case 0x30: return QFont::TypeWriter;
    case 0x40: return QFont::Cursive;
    case 0x50: return QFont::Decorative;
    default: return QFont::SansSerif;
    }
}

// The Symbol font's letters and signs by their Unicode code points, from 0x20.
// Places that are plain ASCII in the font keep their code.
char16_t symbolCharacter(char16_t c)
{
    static constexpr char16_t kLow[96] = {
        0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
        0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
        0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
        0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
        0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
        0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
        0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0020,
    };
    static constexpr char16_t kHigh[96] = {
        0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
        0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
        0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283,
        0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
        0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211,
        0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x0020, 0x232A, 0x222B, 0x2320,
        0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0020,
    };
    if (c >= 0xF020 && c <= 0xF0FF)
        c = static_cast<char16_t>(c - 0xF000);
    if (c >= 0x20 && c < 0x80)
        return kLow[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF)
        return kHigh[c - 0xA0];
    return c;
}

// The Wingdings signs office files use for bullets and ticks; others draw as
// a bullet.
char16_t wingdingsCharacter(char16_t c)
{
    if (c >= 0xF020 && c <= 0xF0FF)
        c = static_cast<char16_t>(c - 0xF000);
    static constexpr std::pair<char16_t, char16_t> kSigns[] = {
        {0x4A, 0x263A}, {0x4C, 0x2639}, {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x71, 0x2751},
        {0x75, 0x25C6}, {0x76, 0x2756}, {0x77, 0x2B25}, {0x9F, 0x2022}, {0xA7, 0x25AA}, {0xA8, 0x25FB},
        {0xD8, 0x27A2}, {0xE8, 0x2794}, {0xF0, 0x21E8}, {0xFB, 0x2718}, {0xFC, 0x2714}, {0xFE, 0x2611},
    };
    if (c == 0x20)
        return c;
    for (const auto& [code, sign] : kSigns) {
        if (code == c)
            return sign;
    }
    return 0x2022;
}

// The face and size of the font that stands in for a record's font at this
// scale; nothing when the text would be too small to see, or beyond any
// sensible size.
std::optional<QFont> standInFont(const GdiFont& font, double scaleX, double scaleY)
{
    QFont qfont(familyFor(font));
    qfont.setStyleHint(styleHintFor(font));
    qfont.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    qfont.setKerning(false);
    qfont.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);

    // Negative heights are the em, positive ones the whole cell.
    double em = std::abs(double(font.height)) * scaleY;
    if (font.height == 0)
        em = 16 * scaleY;
    if (font.height > 0) {
        QFont probe = qfont;
        probe.setPixelSize(1000);
        const QFontMetricsF metrics(probe);
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            em *= 1000 / cell;
    }
    if (!(em >= 1) || em > 8192)
        return std::nullopt;
    qfont.setPixelSize(static_cast<int>(std::lround(em)));
    if (font.width != 0) {
        const double wanted = std::abs(double(font.width)) * scaleX;
        const double average = QFontMetricsF(qfont).averageCharWidth();
        if (average > 0)
            qfont.setStretch(std::clamp(static_cast<int>(std::lround(100 * wanted / average)), 1, 4000));
    }
    return qfont;
}

// The characters as the stand-in face has them.
QString standInText(const std::u16string& decoded, const GdiFont& font)
{
    QString text = QString::fromStdU16String(decoded);
    if (isSymbolFace(font.face) || font.charSet == 2) {
        for (QChar& c : text)
            c = QChar(symbolCharacter(c.unicode()));
    } else if (isWingdingsFace(font.face)) {
        for (QChar& c : text)
            c = QChar(wingdingsCharacter(c.unicode()));
    }
    return text;
}

} // namespace

// A run laid out: its characters or glyphs, their font, the advance of each
// in pixels (the record's own, or the font's), and the baseline's direction.
struct TextLine {
    explicit TextLine(const QFont& standIn) : font(standIn), metrics(standIn) {}

    QString text;
    // A run of glyph indexes has no characters: its glyphs come from the
    // stand-in's own font file, which has glyphCount of them.
    QList<quint32> glyphs;
    QRawFont glyphFont;
    quint32 glyphCount = 0;
    QFont font;
    QFontMetricsF metrics;
    std::vector<double> advances;
    bool givenAdvances = false;
    double total = 0;
    double angle = 0; // radians, as on the raster
    QPointF along;
    QPointF down;
};

namespace {

// How many glyphs a font file has, by its maximum-profile table; 0 when it
// has no such table.
quint32 glyphCountOf(const QRawFont& font)
{
    const QByteArray maxp = font.fontTable("maxp");
    if (maxp.size() < 6)
        return 0;
    return quint32(static_cast<unsigned char>(maxp[4])) << 8 | static_cast<unsigned char>(maxp[5]);
}

// A run of glyph indexes: the glyphs they name in the stand-in's font file.
void setGlyphs(TextLine& line, const std::u16string& indexes)
{
    line.glyphs.reserve(qsizetype(indexes.size()));
    for (const char16_t index : indexes)
        line.glyphs.append(index);
    line.glyphFont = QRawFont::fromFont(line.font);
    line.glyphCount = line.glyphFont.isValid() ? glyphCountOf(line.glyphFont) : 0;
}

// The font's advance of each glyph of a run of glyph indexes, in pixels; none
// for an index past the font's glyphs, which the font cannot be asked about.
std::vector<double> fontGlyphAdvances(const TextLine& line)
{
    QList<quint32> asked = line.glyphs;
    for (quint32& glyph : asked) {
        if (glyph >= line.glyphCount)
            glyph = 0;
    }
    const QList<QPointF> advances = line.glyphFont.advancesForGlyphIndexes(asked);
    std::vector<double> result;
    result.reserve(std::size_t(line.glyphs.size()));
    for (qsizetype i = 0; i < line.glyphs.size(); ++i)
        result.push_back(line.glyphs[i] < line.glyphCount && i < advances.size() ? advances[i].x() : 0.0);
    return result;
}

void layOutText(TextLine& line, const std::vector<double>& given, double scaleX, std::int32_t escapement,
                const QTransform& t)
{
    // The baseline's direction: the escapement, turned with the mapping when
    // the mapping turns.
    line.angle = -escapement / 10.0 * std::numbers::pi / 180;
    if (t.m12() != 0 || t.m21() != 0)
        line.angle += std::atan2(t.m12(), t.m11());
    line.along = QPointF(std::cos(line.angle), std::sin(line.angle));
    line.down = QPointF(-std::sin(line.angle), std::cos(line.angle));

    line.givenAdvances = !given.empty();
    const bool glyphRun = !line.glyphs.isEmpty();
    const qsizetype count = glyphRun ? line.glyphs.size() : line.text.size();
    const std::vector<double> glyphAdvances
        = glyphRun && std::size_t(count) > given.size() ? fontGlyphAdvances(line) : std::vector<double>{};
    line.advances.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (std::size_t(i) < given.size())
            line.advances.push_back(given[std::size_t(i)] * scaleX);
        else if (glyphRun)
            line.advances.push_back(glyphAdvances[std::size_t(i)]);
        else
            line.advances.push_back(line.metrics.horizontalAdvance(line.text[i]));
    }
    for (double a : line.advances)
        line.total += a;
}

// The glyphs of a run of glyph indexes at their advances along the baseline;
// an index past the font's glyphs draws nothing.
void drawGlyphs(QPainter& painter, const TextLine& line)
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    double x = 0;
    for (qsizetype i = 0; i < line.glyphs.size(); ++i) {
        if (line.glyphs[i] < line.glyphCount) {
            indexes.append(line.glyphs[i]);
            positions.append(QPointF(x, 0));
        }
        x += line.advances[std::size_t(i)];
    }
    if (indexes.isEmpty())
        return;
    QGlyphRun glyphs;
    glyphs.setRawFont(line.glyphFont);
    glyphs.setGlyphIndexes(indexes);
    glyphs.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), glyphs);
}

// The underline and strike-out lines of a run of glyph indexes, across its
// advances. (The painter's own decorations of glyph runs land in the wrong
// place once the painter moves or turns.)
void drawGlyphDecorations(QPainter& painter, const TextLine& line, const QColor& color)
{
    const double thickness = std::max(1.0, line.metrics.lineWidth());
    if (line.font.underline())
        painter.fillRect(QRectF(0, line.metrics.underlinePos(), line.total, thickness), color);
    if (line.font.strikeOut())
        painter.fillRect(QRectF(0, -line.metrics.strikeOutPos(), line.total, thickness), color);
}

} // namespace

void Gdi::textOut(const TextRun& run)
{
    if (!painter_.canPaint())
        return;
    const QTransform& t = toRaster();
    const double scaleX = std::hypot(t.m11(), t.m12());
    const double scaleY = std::hypot(t.m21(), t.m22());
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY))
        return;

    // The opaque rectangle is filled whatever the text.
    if (run.hasRectangle && (run.options & TextOption::Opaque) != 0) {
        GdiBrush background;
        background.color = state_.bkColor;
        DcState copyState = state_;
        copyState.rop2 = Rop2::CopyPen;
        painter_.fillRegion(rasterRegion(run.rectangle), background, copyState);
    }
    // Glyph indexes come as 16-bit units; a record of bytes gives none.
    const bool glyphRun = (run.options & TextOption::GlyphIndex) != 0;
    const bool empty = glyphRun ? run.ansi || run.text.empty() : run.text.empty() && run.ansiBytes.empty();
    if (empty || !fontSupportAvailable())
        return;

    const GdiFont& font = state_.font;
    const std::optional<QFont> qfont = standInFont(font, scaleX, scaleY);
    if (!qfont)
        return;
    TextLine line(*qfont);
    DecodedText decoded{run.text, run.advances};
    if (glyphRun) {
        setGlyphs(line, run.text);
    } else {
        if (run.ansi)
            decoded = decodeCharSetText(run.ansiBytes, font.charSet, run.advances);
        line.text = standInText(decoded.text, font);
    }
    layOutText(line, decoded.advances, scaleX, font.escapement, t);
    if (const std::optional<QPointF> baseline = textBaseline(run, line))
        drawTextLine(run, line, *baseline);
}

std::optional<QPointF> Gdi::textBaseline(const TextRun& run, const TextLine& line)
{
    const bool updateCp = (state_.textAlign & TextAlign::UpdateCp) != 0;
    const QPointF reference = map(updateCp ? state_.currentPosition : run.reference);
    if (!finite(reference) || !std::isfinite(line.total))
        return std::nullopt;
    const std::uint32_t horizontal = state_.textAlign & TextAlign::HorizontalMask;
    QPointF start = reference;
    switch (horizontal) {
    case TextAlign::Right: start -= line.total * line.along; break;
    case TextAlign::Center: start -= line.total / 2 * line.along; break;
    default: break;
    }
    QPointF baseline = start;
    switch (state_.textAlign & TextAlign::VerticalMask) {
    case TextAlign::Baseline: break;
    case TextAlign::Bottom: baseline -= line.metrics.descent() * line.down; break;
    default: baseline += line.metrics.ascent() * line.down; break;
    }
    if (updateCp) {
        const QPointF end = horizontal == TextAlign::Right ? start
            : horizontal == TextAlign::Center              ? reference
                                                           : start + line.total * line.along;
        bool invertible = false;
        const QTransform back = toRaster().inverted(&invertible);
        if (invertible)
            state_.currentPosition = back.map(end);
    }
    return baseline;
}

void Gdi::drawTextLine(const TextRun& run, const TextLine& line, QPointF baseline)
{
    DcState textState = state_;
    if (run.hasRectangle && (run.options & TextOption::Clipped) != 0) {
        const QRegion box = rasterRegion(run.rectangle);
        textState.clip = textState.clipped ? textState.clip.intersected(box) : box;
        textState.clipped = true;
    }
    const QFontMetricsF& metrics = line.metrics;
    QPainter& painter = painter_.painterFor(textState);
    painter.save();
    painter.translate(baseline);
    painter.rotate(line.angle * 180 / std::numbers::pi);
    if (state_.bkMode == BkMode::Opaque)
        painter.fillRect(QRectF(0, -metrics.ascent(), line.total, metrics.ascent() + metrics.descent()),
                         qtColor(state_.bkColor));
    painter.setFont(line.font);
    painter.setPen(qtColor(state_.textColor));
    const QString& text = line.text;
    if (!line.glyphs.isEmpty()) {
        drawGlyphs(painter, line);
        drawGlyphDecorations(painter, line, qtColor(state_.textColor));
    } else if (!line.givenAdvances) {
        painter.drawText(QPointF(0, 0), text);
    } else {
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isLowSurrogate()) {
                x += line.advances[std::size_t(i)];
                continue;
            }
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            painter.drawText(QPointF(x, 0), text.mid(i, length));
            x += line.advances[std::size_t(i)];
        }
    }
    painter.restore();
}

} // namespace quorvel
