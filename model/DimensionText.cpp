/*
 * Makes the texts a dimension shows: the value with its prefix, degree sign and inline ±
 * tolerance, and the raised and lowered tolerance texts with the room they take. Also packs and
 * unpacks the label head, which holds a tolerance type and a prefix in the bytes of one double.
 */
#include "model/DimensionText.h"

#include "model/Cp932Text.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr const char* PlusMinus = "\x81\x7d";  // "±"
const char* const Degree = "\x81\x8b";     // "°"

} // namespace

std::string DimensionLabelHead::Prefix() const
{
    // The stored length is clamped to the field and cut at the first zero byte, so a shorter
    // prefix padded with zeros reads back without them.
    const std::size_t n = std::min<std::size_t>(prefixLength, DimensionPrefixMaxBytes);
    std::size_t len = 0;
    while (len < n && prefix[len] != '\0')
        ++len;
    return std::string(prefix, len);
}

// Reads the double's eight bytes in memory order: bytes 0 and 1 are the tolerance type (low byte
// first), 2 and 3 the prefix length, and 4 to 7 the prefix.
DimensionLabelHead UnpackDimensionLabelHead(double packed)
{
    unsigned char b[8];
    std::memcpy(b, &packed, 8);
    DimensionLabelHead h;
    h.toleranceType = static_cast<int16_t>(b[0] | (b[1] << 8));
    h.prefixLength = static_cast<uint16_t>(b[2] | (b[3] << 8));
    std::memcpy(h.prefix, b + 4, 4);
    return h;
}

double PackDimensionLabelHead(int toleranceType, std::string_view prefix)
{
    // The prefix is cut on a character boundary first, so its length is kept in byte 2 alone while
    // byte 3 stays zero, and unused prefix bytes stay zero.
    const std::string_view p = Cp932Fit(prefix, DimensionPrefixMaxBytes);
    unsigned char b[8] = {};
    const auto t = static_cast<uint16_t>(toleranceType);
    b[0] = static_cast<unsigned char>(t & 0xFF);
    b[1] = static_cast<unsigned char>(t >> 8);
    b[2] = static_cast<unsigned char>(p.size());
    b[3] = 0;
    // An empty prefix may have no bytes at all to point at (null data).
    std::copy(p.begin(), p.end(), b + 4);
    double packed;
    std::memcpy(&packed, b, 8);
    return packed;
}

std::string TrimmedToleranceNumber(std::string_view sign, double value)
{
    // The first call measures the text and the second writes it, with the extra byte taking the
    // terminator.
    const int n = std::snprintf(nullptr, 0, "%f", value);
    std::string number(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        std::snprintf(number.data(), number.size() + 1, "%f", value);
    std::string text = std::string(sign) + number;
    // Trailing zeros are dropped, then a bare point. Sign "+" with 0.05 gives "+0.050000", then
    // "+0.05"; sign "" with 0 gives "0.", then "0". The size test keeps at least one character.
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.size() > 1 && text.back() == '.')
        text.pop_back();
    return text;
}

std::string DimensionValueText(double value, int decimals, bool angle, const DimensionLabelHead& head,
                               double tolerance1)
{
    std::string text = FormatDecimal(decimals, value);
    if (angle)
        text += Degree;
    // The prefix goes in front only when its stored length is at least one, and a type 1 tolerance
    // follows the value only when it is above 1e-8.
    if (head.prefixLength >= 1)
        text = head.Prefix() + text;
    if (head.toleranceType == 1 && tolerance1 > 1e-8)
        text += TrimmedToleranceNumber(PlusMinus, tolerance1);
    return text;
}

namespace {

// Where a raised or lowered part of a tolerance comes from.
enum class TolerancePart : uint8_t { None, Zero, First, Second };

struct ToleranceForm {
    const char* upperSign;
    TolerancePart upper;
    const char* lowerSign;
    TolerancePart lower;
};

// Tolerance kinds 2 to 7.
constexpr ToleranceForm ToleranceForms[] = {
    {PlusMinus, TolerancePart::First, "", TolerancePart::None},  // 2: ± the first
    {"+", TolerancePart::First, "-", TolerancePart::Second},    // 3: + the first over - the second
    {"+", TolerancePart::First, "", TolerancePart::Zero},       // 4: + the first over 0
    {"", TolerancePart::Zero, "-", TolerancePart::Second},      // 5: 0 over - the second
    {"-", TolerancePart::First, "-", TolerancePart::Second},    // 6: both below
    {"+", TolerancePart::First, "+", TolerancePart::Second},    // 7: both above
};

const ToleranceForm* ToleranceFormOf(int toleranceType)
{
    // Types 2 to 7 index the table from 0; any other type has no form, so it gets no texts and
    // zero width.
    const int i = toleranceType - 2;
    return i >= 0 && i < static_cast<int>(std::size(ToleranceForms)) ? &ToleranceForms[i] : nullptr;
}

std::string PartText(const char* sign, TolerancePart part, double tolerance1, double tolerance2)
{
    if (part == TolerancePart::Zero)
        return " 0";
    return TrimmedToleranceNumber(sign, part == TolerancePart::First ? tolerance1 : tolerance2);
}

} // namespace

ToleranceTexts DimensionToleranceTexts(int toleranceType, double tolerance1, double tolerance2)
{
    ToleranceTexts t;
    const ToleranceForm* form = ToleranceFormOf(toleranceType);
    if (!form)
        return t;
    if (form->upper != TolerancePart::None) {
        t.hasUpper = true;
        t.upper = PartText(form->upperSign, form->upper, tolerance1, tolerance2);
    }
    if (form->lower != TolerancePart::None) {
        t.hasLower = true;
        t.lower = PartText(form->lowerSign, form->lower, tolerance1, tolerance2);
    }
    return t;
}

double ToleranceWidth(int toleranceType, double tolerance1, double tolerance2, double height)
{
    // The widest of the numbers (a bare 0 takes no room of its own).
    std::size_t bytes = 0;
    // Only parts taken from a tolerance count. For example, type 3 with 0.05 and 0.1 gives "+0.05"
    // (5 bytes) and "-0.1" (4 bytes), so the width is height times 0.625.
    if (const ToleranceForm* form = ToleranceFormOf(toleranceType)) {
        const std::pair<const char*, TolerancePart> parts[] = {{form->upperSign, form->upper},
                                                               {form->lowerSign, form->lower}};
        for (const auto& [sign, part] : parts)
            if (part == TolerancePart::First || part == TolerancePart::Second)
                bytes = std::max(bytes, PartText(sign, part, tolerance1, tolerance2).size());
    }
    return height * 0.125 * static_cast<double>(bytes);
}
