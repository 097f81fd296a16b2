// The digits a DXF coordinate goes out with are worked out in integers; they
// must be those that printing and reading back each candidate gave, which
// is kept here as the reference.

#include "exchange/DxfFile.h"
#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// v printed with that many significant digits and read back.
double PrintedAndRead(double v, int digits)
{
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    if (written.ec != std::errc()) return v;
    double d = 0.0;
    if (std::from_chars(buf, written.ptr, d).ec != std::errc())
        return std::copysign(std::numeric_limits<double>::infinity(), v);
    return d;
}

// The search as it was first written: every candidate printed and read.
double ReferenceFromOrigin(double model, double origin)
{
    const double v = model - origin;
    if (origin == 0.0 || !std::isfinite(v)) return v;
    auto maps = [&](int digits, double& out) {
        char buf[64];
        const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
        if (written.ec != std::errc()) return false;
        double d = 0.0;
        if (std::from_chars(buf, written.ptr, d).ec != std::errc()) return false;
        out = d;
        return d + origin == model;
    };
    int low = 1, high = 17;
    while (low < high) {
        const int mid = (low + high) / 2;
        double d = 0.0;
        if (maps(mid, d)) high = mid;
        else low = mid + 1;
    }
    double d = 0.0;
    return maps(low, d) ? d : v;
}

// A value line as the writer first wrote every real: the shortest fixed
// text of the double ("0" for either zero).
std::string RealText(double value)
{
    if (value == 0.0) value = 0.0;
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) ptr = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, ptr);
}

std::uint64_t Bits(double d)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Values of every kind a drawing holds, and the awkward ones: short
// decimals, binary fractions that fall right between two decimals, powers
// of ten and their neighbours, very large and very small magnitudes.
std::vector<double> Values()
{
    std::vector<double> values;
    std::mt19937_64 rng(64);
    std::uniform_real_distribution<double> sheet(-100000, 100000), unit(0, 1);
    std::uniform_int_distribution<int> exponent(-30, 30), places(0, 9);
    std::uniform_int_distribution<std::uint64_t> any(0, ~std::uint64_t{0});
    for (int i = 0; i < 20000; ++i) {
        values.push_back(sheet(rng));
        values.push_back((unit(rng) - 0.5) * std::pow(10.0, exponent(rng)));
        const double scale = std::pow(10.0, places(rng));
        values.push_back(std::round(sheet(rng) * scale) / scale);
        values.push_back(std::round(sheet(rng) * 8) / 8);  // x.125, x.5, ...: ties at some digit counts
        double bits = 0.0;
        const std::uint64_t b = any(rng);
        std::memcpy(&bits, &b, sizeof bits);
        if (std::isfinite(bits) && std::fabs(bits) >= std::numeric_limits<double>::min()) values.push_back(bits);
    }
    for (int e = -40; e <= 40; ++e) {
        const double p = std::pow(10.0, e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 5 * p, 9.5 * p, 9.999999999999999 * p,
                         0.5 * p, 2.5 * p, 1.25 * p})
            values.insert(values.end(), {x, -x});
    }
    for (double x : {0.0, 0.1, 0.3, 80000.123, 80000.125, 1234.5678, 9007199254740992.0, 9007199254740993.0,
                     1e10 + 0.5, 1e15 + 0.3, 1e16, 1e17, 1e22, 1e23, 1e300, 1.7976931348623157e308,
                     std::numeric_limits<double>::min(), 2.2250738585072014e-300, 4.35, 0.15, 2.675})
        values.insert(values.end(), {x, -x});
    return values;
}

} // namespace

TEST(DxfWriteDigitsTest, EveryDigitCountGivesWhatPrintingAndReadingGives)
{
    int differences = 0;
    for (double v : Values()) {
        for (int digits = 1; digits <= 17; ++digits) {
            const double expected = PrintedAndRead(v, digits);
            const double got = CDxfFile::WithDigits(v, digits);
            if (Bits(got) != Bits(expected) && ++differences <= 10)
                ADD_FAILURE() << std::setprecision(17) << v << " with " << digits << " digits: " << got << ", printed and read "
                              << expected;
        }
    }
    EXPECT_EQ(differences, 0);
}

// Model values as a drawing has them (drawn anywhere, or opened from a file
// and moved by its origin), against the origins drawings have.
TEST(DxfWriteDigitsTest, CoordinatesFromTheOriginGoOutAsBefore)
{
    const double origins[] = {42050, 29700, 14850, 21000, 420.5, 148.25, 0.1, -12345.678, 1e6 + 0.3, 1e10,
                              5e-324, 0.0};
    int differences = 0, checked = 0;
    auto check = [&](double model, double origin) {
        ++checked;
        const double expected = ReferenceFromOrigin(model, origin);
        const double got = CDxfFile::FromOrigin(model, origin);
        if (Bits(got) != Bits(expected) && ++differences <= 10)
            ADD_FAILURE() << std::setprecision(17) << "model " << model << " origin " << origin << ": " << got << ", before "
                          << expected;
    };
    const std::vector<double> values = Values();
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> sheet(0, 84100);
    for (double origin : origins) {
        for (double v : values) {
            check(v, origin);         // a model value
            check(v + origin, origin);  // a file's value, moved by the origin on opening
        }
        for (int i = 0; i < 20000; ++i) {
            const double model = sheet(rng);
            check(model, origin);
            check(std::nextafter(origin, model), origin);
            check(std::nextafter(model, 0.0), origin);
        }
    }
    EXPECT_EQ(differences, 0) << "of " << checked;
}

// Whole files: each point's coordinate lines are the text the value found
// before would have had.
TEST(DxfWriteDigitsTest, CoordinateLinesAreWrittenAsBefore)
{
    const std::vector<double> values = Values();
    for (double origin : {42050.0, 148.25, 0.1, -12345.678, 0.0}) {
        SCOPED_TRACE(origin);
        CEntityList list;
        std::vector<std::string> expected;
        const int16_t codes[] = {10, 20};
        for (double v : values) {
            for (double model : {v, v + origin}) {
                const double x = ReferenceFromOrigin(model, origin);
                if (!(x >= MinCoordinate && x <= MaxCoordinate)) continue;  // left out of the file
                const double point[] = {model, model};
                // (a model value the drawing cannot hold is refused)
                if (list.AddEntity(EntityHeader{EntityType::Point, 0, 0, 0, 2}, codes, 0, point) == 0)
                    expected.push_back(RealText(x));
            }
        }
        CDxfFile dxf;
        dxf.OriginX = dxf.OriginY = origin;
        std::string out;
        dxf.WriteText(out, list.first);
        EXPECT_EQ(dxf.LeftOutOfRange, 0);
        // The value lines of groups 10 and 20 in the ENTITIES section.
        DxfLineReader lines(out);
        std::string_view code, value;
        bool entities = false;
        std::size_t next = 0;
        int differences = 0;
        while (lines.Next(code) && lines.Next(value)) {
            const int group = DxfCodeValue(code);
            if (group == 2 && value == "ENTITIES") entities = true;
            if (!entities || (group != 10 && group != 20)) continue;
            ASSERT_LT(next / 2, expected.size());
            if (value != expected[next / 2] && ++differences <= 10)
                ADD_FAILURE() << "group " << group << " of point " << next / 2 << ": " << value << ", before "
                              << expected[next / 2];
            ++next;
        }
        EXPECT_EQ(next, 2 * expected.size());
        EXPECT_EQ(differences, 0);
    }
}

// From 2^53 on the doubles are whole numbers at least 2 apart: a coordinate
// there goes out with the double's own digits (37717646879227904, not the
// 37717646879227900 that reads back to it only by rounding), and below it
// as before. Each line reads back as the value written.
TEST(DxfWriteDigitsTest, CoordinatesFromTwoToThe53OnGoOutWithTheirOwnDigits)
{
    const double twoTo53 = 9007199254740992.0;
    const double values[] = {37717646879227904.0, -37717646879227904.0, twoTo53, -twoTo53,
                             std::nextafter(twoTo53, 0.0), twoTo53 - 2.0, twoTo53 + 8.0, 1e17};
    for (double value : values) {
        for (double origin : {1.0, 0.5, 42050.0, -148.25, 0.0}) {
            const double model = value + origin;
            SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "model " << model << " origin " << origin);
            std::string out;
            const double written = CDxfFile::CoordinateGroup(out, 10, model, origin);
            const double expected = ReferenceFromOrigin(model, origin);
            EXPECT_EQ(Bits(written), Bits(expected));
            EXPECT_EQ(out, " 10\r\n" + RealText(written) + "\r\n");
            ASSERT_GT(out.size(), 7u);
            const std::string_view text = std::string_view(out).substr(5, out.size() - 7);
            EXPECT_EQ(Bits(DxfRealValue(text)), Bits(written)) << text;
            double read = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), read);
            EXPECT_EQ(Bits(read), Bits(written)) << text;
        }
    }
    // Fifteen digits would come back to this model value; they do not go out.
    std::string out;
    EXPECT_EQ(CDxfFile::CoordinateGroup(out, 10, 37717646879227904.0 + 1.0, 1.0), 37717646879227904.0);
    EXPECT_EQ(out, " 10\r\n37717646879227904\r\n");
}
