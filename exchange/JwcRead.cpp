// Reading JWC drawings.

#include "exchange/JwcFile.h"

#include "exchange/DxfFile.h"
#include "exchange/ReadRecord.h"
#include "base/WholeFileRead.h"
#include "model/Cp932Text.h"
#include "model/DefaultPalette.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <system_error>
#include <vector>

namespace {

// Longest text kept, in CP932 bytes; a longer string is cut to fit by Cp932Fit in ReadJwcTexts.
constexpr std::size_t MaxTextBytes = 255;

// Builds a little-endian 32-bit value from the four bytes at `at` and reinterprets it as an IEEE
// float. The caller must already have checked that at + 3 lies inside d. The top byte is widened
// to uint32_t before its shift so that bit 31 is set without shifting into the sign of an int.
float FloatAt(std::span<const uint8_t> d, std::size_t at)
{
    const uint32_t bits = d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
    return std::bit_cast<float>(bits);
}

// Same little-endian assembly as FloatAt, kept as an unsigned integer for the arc angle fields.
uint32_t DwordAt(std::span<const uint8_t> d, std::size_t at)
{
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Scaled in single precision, as the format was made.
double Scaled(float v, double factor)
{
    // The factor is narrowed to float and multiplied in float. Only the product is widened, so
    // coordinates carry single-precision rounding.
    return static_cast<double>(v * static_cast<float>(factor));
}

// Line codes 0 to 9 go through the table and the result is multiplied by 100. Code 3 gives 2 × 100
// = 200, codes 0 and 1 give 0, and any code outside 0 to 9 gives 0.
int16_t StyleOfCode(int code)
{
    static constexpr int16_t lineTypes[10] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 1};
    return static_cast<int16_t>((code >= 0 && code <= 9 ? lineTypes[code] : 0) * 100);
}

// Colour codes 0 to 12 pick a palette index, which is resolved with the 0x01000000 bit set. Code 3
// gives index 14, passed as 0x0100000E. A code outside the table takes index 0.
COLORREF ColourOfCode(int code)
{
    static constexpr int paletteIndex[13] = {0, 11, 0, 14, 11, 17, 16, 13, 15, 14, 18, 0, 0};
    const int index = code >= 0 && code <= 12 ? paletteIndex[code] : 0;
    return ResolvePaletteColour(0x01000000u | static_cast<COLORREF>(index));
}

// File layers above 9 fold onto layer 9, so a byte of 200 lands on 9.
int16_t LayerOf(uint8_t b)
{
    return static_cast<int16_t>(std::min<int>(b, 9));
}

// False at the first NaN or infinity; an empty list gives true.
bool Finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

// Only the text before the first NUL counts, and only pieces closed by a comma are stored. For
// "1,2,3" the result is 1 and 2, because the trailing 3 has no comma after it. Pieces past
// `maximum` are never looked at.
int CJwcReader::ParseCommaNumbers(std::span<const uint8_t> block, double* numbers, int maximum)
{
    std::size_t end = 0;
    while (end < block.size() && block[end] != 0) ++end;
    const std::string_view text(reinterpret_cast<const char*>(block.data()), end);
    int count = 0;
    std::size_t start = 0;
    for (std::size_t comma; count < maximum && (comma = text.find(',', start)) != std::string_view::npos;
         start = comma + 1) {
        const std::string_view piece = text.substr(start, comma - start);
        // A piece without a digit holds no number.
        const bool hasDigit = std::any_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
        // A piece such as "-." has no digit and stores NaN rather than whatever DxfRealValue would
        // make of it.
        numbers[count++] = hasDigit ? DxfRealValue(piece) : std::numeric_limits<double>::quiet_NaN();
    }
    return count;
}

// Line records are 22 bytes: the two ends as four floats at 0 to 15, then line code at 16, colour
// code at 17 and layer at 18. A record running past the data returns 1, and the lines added before
// it stay in the list.
int CJwcReader::ReadJwcLines(std::span<const uint8_t> d, std::size_t offset, long long count, CEntityList& list)
{
    for (long long i = 0; i < count; ++i, offset += 22) {
        if (offset + 22 > d.size()) return 1;
        const double v[] = {Scaled(FloatAt(d, offset), CoordFactor), Scaled(FloatAt(d, offset + 4), CoordFactor),
                            Scaled(FloatAt(d, offset + 8), CoordFactor), Scaled(FloatAt(d, offset + 12), CoordFactor)};
        // A line with any end beyond the range is left out and counted there.
        AddReadRecord(list, Refused, EntityHeader{EntityType::Line, 0, StyleOfCode(d[offset + 16]), LayerOf(d[offset + 18]), 4},
                      ColourOfCode(d[offset + 17]), v);
    }
    return 0;
}

// Arc records are 32 bytes: centre and radius floats at 0 to 11, start, end and shift dwords at
// 14, 18 and 22, line code at 26, colour code at 27 and layer at 30.
int CJwcReader::ReadJwcArcs(std::span<const uint8_t> d, std::size_t offset, long long count, CEntityList& list)
{
    for (long long i = 0; i < count; ++i, offset += 32) {
        if (offset + 32 > d.size()) return 1;
        const double cx = Scaled(FloatAt(d, offset), CoordFactor), cy = Scaled(FloatAt(d, offset + 4), CoordFactor);
        const double r = Scaled(FloatAt(d, offset + 8), CoordFactor);
        const uint32_t start = DwordAt(d, offset + 14), end = DwordAt(d, offset + 18), shift = DwordAt(d, offset + 22);
        const int16_t style = StyleOfCode(d[offset + 26]);
        const COLORREF colour = ColourOfCode(d[offset + 27]);
        const int16_t layer = LayerOf(d[offset + 30]);
        // A non-finite centre or radius is counted here and never reaches AddReadRecord.
        if (!Finite({cx, cy, r})) {
            ++Refused.notFinite;
            continue;
        }
        // Start and end both zero mark a full circle.
        if (start == 0 && end == 0) {
            const double v[] = {cx, cy, r};
            AddReadRecord(list, Refused, EntityHeader{EntityType::Circle, 0, style, layer, 3}, colour, v);
            continue;
        }
        auto angle = [&](uint32_t a) {
            // Values up to 360 are whole degrees; larger ones are fixed point with 16 fraction
            // bits. The shift is added in that fixed-point form: start 90 with shift 32768 gives
            // 90.5, and start 6553600 gives 100.0.
            return (a <= 360 ? static_cast<double>(a) : a / 65536.0) + shift / 65536.0;
        };
        const double v[] = {cx, cy, r, angle(start), angle(end)};
        AddReadRecord(list, Refused, EntityHeader{EntityType::Arc, 1, style, layer, 5}, colour, v);
    }
    return 0;
}

int CJwcReader::ReadJwcTexts(std::span<const uint8_t> d, std::size_t offset, long long count, CEntityList& list)
{
    // Text strings are not inside the 24-byte records. They follow all the records, NUL-terminated
    // one after another, from offset + count × 24. StringOffset walks through them and ends past
    // the last string, where ReadJwcPoints starts, so texts must be read before points.
    StringOffset = offset + static_cast<std::size_t>(count) * 24;
    for (long long i = 0; i < count; ++i, offset += 24) {
        if (offset + 24 > d.size()) return 1;
        std::string text;
        // When the string area starts at or past the end, the text stays empty. A last string
        // without a NUL runs to the end of the data, and StringOffset stops at d.size().
        if (StringOffset < d.size()) {
            std::size_t end = StringOffset;
            while (end < d.size() && d[end] != 0) ++end;
            text.assign(reinterpret_cast<const char*>(d.data()) + StringOffset, end - StringOffset);
            StringOffset = end < d.size() ? end + 1 : end;
        }
        const double x = Scaled(FloatAt(d, offset), CoordFactor), y = Scaled(FloatAt(d, offset + 4), CoordFactor);
        const double x2 = Scaled(FloatAt(d, offset + 8), CoordFactor), y2 = Scaled(FloatAt(d, offset + 12), CoordFactor);
        // Kinds above 10 take 0, which keeps the index inside the 11 TextHeights.
        const int kind = d[offset + 20] <= 10 ? d[offset + 20] : 0;
        // Heights come from the tenths read in ReadJwcData and are scaled in double, not in float
        // as coordinates are.
        const double height = TextHeights[kind] * CoordFactor;
        // The angle is the direction from the record's first point to its second. (0,0) to (1,1)
        // gives 45 degrees, and two equal points give 0.
        const double angle = std::atan2(y2 - y, x2 - x) * 180.0 / std::numbers::pi;
        if (!Finite({x, y, height, angle})) {
            ++Refused.notFinite;
            continue;
        }
        const double v[] = {x, y, height, 1.0, angle};
        AddReadRecord(list, Refused, EntityHeader{EntityType::Text, 0, 0, LayerOf(d[offset + 21]), 5}, 0, v,
                       Cp932Fit(text, MaxTextBytes), DefaultTextFont);
    }
    return 0;
}

// Point records are 12 bytes: x and y floats, layer at 8 and colour code at 9. They start where
// the text strings ended.
int CJwcReader::ReadJwcPoints(std::span<const uint8_t> d, long long count, CEntityList& list)
{
    std::size_t offset = StringOffset;
    for (long long i = 0; i < count; ++i, offset += 12) {
        if (offset + 12 > d.size()) return 1;
        const double v[] = {Scaled(FloatAt(d, offset), CoordFactor), Scaled(FloatAt(d, offset + 4), CoordFactor)};
        if (!Finite({v[0], v[1]})) {
            ++Refused.notFinite;
            continue;
        }
        AddReadRecord(list, Refused, EntityHeader{EntityType::Point, 0, 0, LayerOf(d[offset + 8]), 2},
                      ColourOfCode(d[offset + 9]), v);
    }
    return 0;
}

// Works in a fixed order: header text in bytes 0 to 199, a number block at 200, a second block at
// 400, settings at fixed offsets up to R, then lines, arcs, texts and points back to back. Each
// step that fails sets its own message.
int CJwcReader::ReadJwcData(std::span<const uint8_t> d, CEntityList& list)
{
    message.clear();
    auto fail = [&](const char* text) {
        message = text;
        return 1;
    };
    if (d.empty()) return fail(JwcHeaderMessage);
    const std::string_view header(reinterpret_cast<const char*>(d.data()), std::min<std::size_t>(200, d.size()));
    // A header containing "a.f.m" shifts the later settings regions by 32 bytes (1861 instead of
    // 1829).
    const bool later = header.find("a.f.m") != std::string_view::npos;

    if (d.size() <= 200) return fail(JwcBlockMessage);
    double numbers[32];
    const int found = ParseCommaNumbers(d.subspan(200, std::min<std::size_t>(200, d.size() - 200)), numbers, 32);
    // Index 30 is read below, so at least 31 numbers are needed.
    if (found < 31) return fail(JwcBlockMessage);
    // The !(x > 0.0) form also refuses NaN.
    JwcScale = numbers[9];
    if (!(JwcScale > 0.0) || !std::isfinite(JwcScale) || !(numbers[30] > 0.0) || !std::isfinite(numbers[30]))
        return fail(JwcBlockMessage);
    // The value is clamped before truncation so a huge value cannot overflow int. NaN, or anything
    // outside 0 to 9, becomes paper 3: 2.7 gives 2 and 12 gives 3.
    int paper = std::isfinite(numbers[11]) ? static_cast<int>(std::trunc(std::clamp(numbers[11], -1.0, 100.0))) : 3;
    if (paper < 0 || paper > 9) paper = 3;
    static constexpr float widths[5] = {1189, 841, 594, 420, 297};
    static constexpr float heights[5] = {840, 594, 420, 297, 210};
    // Papers 0 to 4 use their width, and 5 to 9 use 10000. The arithmetic is done in float: paper
    // 3 with numbers[30] = 420 and scale 1 gives 420 / 420 × 1 = 1.0.
    CoordFactor = static_cast<double>((paper <= 4 ? widths[paper] : 10000.0f) / static_cast<float>(numbers[30]) *
                                      static_cast<float>(JwcScale));
    // An infinite factor from the float division is refused with the block message.
    if (!std::isfinite(CoordFactor)) return fail(JwcBlockMessage);

    if (d.size() <= 400) return fail(JwcBlockMessage);
    double block2[28];
    ParseCommaNumbers(d.subspan(400, std::min<std::size_t>(200, d.size() - 400)), block2, 28);
    if (d.size() <= 600) return fail(JwcBlockMessage);

    // Settings at fixed offsets, each region with its own message.
    const std::size_t L = later ? 1861 : 1829;
    struct Region {
        std::size_t end;
        const char* message;
    };
    const Region regions[] = {
        {1204, "ERROR:READ (01) 仮点のＸ座標"},
        {1608, "ERROR:READ (02) 仮点のＹ座標"},
        {1709, "ERROR:READ (03) 仮点のレイヤ"},
        {1731, "ERROR:READ (04) 文字のペン番号"},
        {1753, "ERROR:READ (05) 文字の幅"},
        {1775, "ERROR:READ (06) 文字の高さ"},
        {1797, "ERROR:READ (07) 文字の間隔"},
        {L, "ERROR:READ (08) レイヤグループのスケール"},
        {L + 16, "ERROR:READ (09) サーチレイヤーグループ"},
        {L + 272, "ERROR:READ (09) サーチレイヤ"},
        {L + 288, "ERROR:READ  (11) 表示レイヤグループ"},
        {L + 544, "ERROR:READ  (12) 表示レイヤ"},
        {L + 560, "ERROR:READ  // (13) 表示レイヤ"},
    };
    // Regions are checked in rising order, so the message names the first setting that the file is
    // too short to hold.
    for (const Region& r : regions)
        if (d.size() < r.end) return fail(r.message);
    // Eleven signed 16-bit values from offset 1753, in tenths, so 35 gives 3.5. The region check
    // has already made sure that at least 1775 bytes exist.
    for (int k = 0; k < 11; ++k) {
        const int16_t h = static_cast<int16_t>(d[1753 + 2 * k] | (d[1754 + 2 * k] << 8));
        TextHeights[k] = h * 0.1;
    }

    // The area is the paper size times the scale. Papers 5 to 9 take paper 3's size here, whereas
    // CoordFactor uses 10000 for them. For example, paper 1 at scale 2 gives 1682 × 1188.
    AreaMin[0] = AreaMin[1] = AreaMin[2] = 0.0;
    const int q = paper <= 4 ? paper : 3;
    AreaMax[0] = JwcScale * widths[q];
    AreaMax[1] = JwcScale * heights[q];
    AreaMax[2] = 6400.0;

    long long counts[4];
    // The first four numbers are the line, arc, text and point counts. NaN or a negative number
    // gives -1, which is refused; the clamp to 1e12 keeps the cast to long long defined.
    for (int i = 0; i < 4; ++i) {
        const double n = numbers[i];
        counts[i] = std::isfinite(n) ? static_cast<long long>(std::trunc(std::clamp(n, -1.0, 1e12))) : -1;
    }
    const std::size_t R = L + 560;
    // A count below 0, or more records than the file holds, is refused
    // with that region's message (the records before it are kept).
    auto tooMany = [&](long long count, std::size_t offset, std::size_t size) {
        // The count is compared against the bytes left divided by the record size, so nothing is
        // multiplied and a huge count cannot overflow. With 100 bytes left and 22-byte lines, at
        // most 4 lines are allowed.
        return count < 0 || offset > d.size() || static_cast<unsigned long long>(count) > (d.size() - offset) / size;
    };
    std::size_t offset = R;
    if (tooMany(counts[0], offset, 22) || ReadJwcLines(d, offset, counts[0], list)) return fail(JwcLineMessage);
    // This advance stays inside the data because tooMany has already passed.
    offset += static_cast<std::size_t>(counts[0]) * 22;
    if (tooMany(counts[1], offset, 32) || ReadJwcArcs(d, offset, counts[1], list)) return fail(JwcArcMessage);
    offset += static_cast<std::size_t>(counts[1]) * 32;
    if (tooMany(counts[2], offset, 24) || ReadJwcTexts(d, offset, counts[2], list)) return fail(JwcTextMessage);
    // Points are not measured against the bytes after the strings; the count is only capped at
    // d.size() / 12 + 1. ReadJwcPoints itself returns 1 at the first record that runs past the
    // end.
    if (counts[3] < 0 || ReadJwcPoints(d, std::min<long long>(counts[3], static_cast<long long>(d.size() / 12) + 1), list))
        return fail(JwcPointMessage);
    return 0;
}

int CJwcReader::ReadJwcFile(const std::filesystem::path& path, CEntityList& list)
{
    message.clear();
    // Read whole under the file's lock, as a drawing is opened.
    std::vector<uint8_t> bytes;
    // No size limit is passed. Any outcome other than Ok or Busy returns 1 with message left
    // empty.
    switch (ReadWholeFile(path, std::numeric_limits<std::uint64_t>::max(), bytes)) {
    case WholeFileRead::Ok:
        break;
    case WholeFileRead::Busy:
        return Busy;
    default:
        return 1;
    }
    return ReadJwcData(bytes, list);
}
