// DXF writing: HEADER, TABLES and ENTITIES with CR LF line ends. Every real
// value goes out in the shortest fixed form that reads back to the same
// double, in the "C" form whatever the locale.

#include "exchange/DxfFile.h"

#include "model/Cp932Text.h"
#include "model/DimensionMarks.h"
#include "model/EntityKinds.h"
#include "model/HatchLines.h"
#include "model/SplineSamples.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <system_error>

namespace {

constexpr double DegToRadian = std::numbers::pi / 180.0;
// Longest text written; a longer one is cut on a character boundary.
constexpr std::size_t MaxTextBytes = 255;

// A group code right-aligned in three characters ("%3d").
void Code(std::string& out, int code)
{
    char buf[16];
    if (code >= 0 && code <= 999) {
        buf[0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
        buf[1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
        buf[2] = static_cast<char>('0' + code % 10);
        buf[3] = '\r';
        buf[4] = '\n';
        out.append(buf, 5);
        return;
    }
    int n = std::snprintf(buf, sizeof buf, "%3d\r\n", code);
    out.append(buf, static_cast<std::size_t>(n));
}

void Group(std::string& out, int code, std::string_view value)
{
    Code(out, code);
    out.append(value);
    out += "\r\n";
}

void Real(std::string& out, int code, double value)
{
    Code(out, code);
    if (value == 0.0) value = 0.0;  // no "-0"
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) {
        ptr = std::to_chars(buf, buf + sizeof buf, value).ptr;
    }
    out.append(buf, static_cast<std::size_t>(ptr - buf));
    out += "\r\n";
}

// A text's width as DXF holds it: a factor of its height (1 when either is
// not a positive number).
double WidthFactor(const CEntity& e)
{
    const double height = e.values.size() > 2 ? e.values[2] : 0.0;
    const double width = e.values.size() > 3 ? e.values[3] : 0.0;
    const double factor = width / height;
    return height > 0.0 && width > 0.0 && std::isfinite(factor) ? factor : 1.0;
}

const char* LayerName(int style)
{
    static const char* const names[] = {"PEN1", "PEN2", "PEN3", "PEN4", "PEN5", "PEN6", "PEN7", "PEN8"};
    const int pen = style % 100;
    return pen >= 0 && pen <= 7 ? names[pen] : names[0];
}

const char* LineTypeName(int style)
{
    static const char* const names[] = {"CONTINUOUS", "HIDDEN", "DASHED", "CENTER", "PHANTOM"};
    const int lineType = style / 100;
    return lineType >= 0 && lineType <= 4 ? names[lineType] : names[0];
}

double Value(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}

// A text as one value line: at most MaxTextBytes bytes, no line break inside
// (a line end is never part of a character, not even of a broken one).
std::string TextLine(std::string_view text)
{
    std::string s(Cp932Fit(text, MaxTextBytes));
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

double WrapRadians(double t)
{
    double r = std::fmod(t, 2.0 * std::numbers::pi);
    if (r < 0.0) r += 2.0 * std::numbers::pi;
    return r;
}

} // namespace

void CDxfFile::WriteHeader(std::string& out) const
{
    Group(out, 0, "SECTION");
    Group(out, 2, "HEADER");
    Group(out, 999, "OrvikCAD");
    Group(out, 9, "$ACADVER");
    Group(out, 1, "AC1009");
    Group(out, 9, "$DWGCODEPAGE");
    Group(out, 3, "ANSI_932");
    double min[2], max[2];
    HeaderExtents(min, max);
    Group(out, 9, "$EXTMIN");
    Real(out, 10, min[0]);
    Real(out, 20, min[1]);
    Group(out, 9, "$EXTMAX");
    Real(out, 10, max[0]);
    Real(out, 20, max[1]);
    Group(out, 9, "$LIMMIN");
    Group(out, 10, "0");
    Group(out, 20, "0");
    Group(out, 9, "$LIMMAX");
    Group(out, 10, "64000");
    Group(out, 20, "64000");
    Group(out, 9, "$LTSCALE");
    Real(out, 40, LtScale);
    Group(out, 0, "ENDSEC");
}

void CDxfFile::WriteTables(std::string& out) const
{
    struct LineType {
        const char* name;
        const char* description;  // cp932
        const char* patternLength;
        std::vector<const char*> elements;
    };
    static const LineType lineTypes[] = {
        {"CONTINUOUS", "\x8e\xc0\x90\xfc", "0", {}},
        {"HIDDEN", "\x93\x5f\x90\xfc", "250", {"125", "-125"}},
        {"CENTER", "\x88\xea\x93\x5f\x8d\xbd\x90\xfc", "1000", {"700", "-100", "100", "-100"}},
        {"PHANTOM", "\x93\xf1\x93\x5f\x8d\xbd\x90\xfc", "1000", {"500", "-100", "100", "-100", "100", "-100"}},
        {"DASHED", "\x94\x6a\x90\xfc", "400", {"300", "-100"}},
    };
    Group(out, 0, "SECTION");
    Group(out, 2, "TABLES");

    Group(out, 0, "TABLE");
    Group(out, 2, "LTYPE");
    Group(out, 70, "5");
    for (const LineType& t : lineTypes) {
        Group(out, 0, "LTYPE");
        Group(out, 2, t.name);
        Group(out, 70, "64");
        Group(out, 3, t.description);
        Group(out, 72, "65");
        Group(out, 73, std::to_string(t.elements.size()));
        Group(out, 40, t.patternLength);
        for (const char* element : t.elements) Group(out, 49, element);
    }
    Group(out, 0, "ENDTAB");

    static const char* const layerColours[] = {"3", "2", "4", "3", "3", "3", "3", "7"};
    Group(out, 0, "TABLE");
    Group(out, 2, "LAYER");
    Group(out, 70, "8");
    for (int i = 0; i < 8; ++i) {
        Group(out, 0, "LAYER");
        Group(out, 2, LayerName(i));
        Group(out, 70, "0");
        Group(out, 62, layerColours[i]);
        Group(out, 6, "CONTINUOUS");
    }
    Group(out, 0, "ENDTAB");

    Group(out, 0, "TABLE");
    Group(out, 2, "STYLE");
    Group(out, 70, "1");
    Group(out, 0, "STYLE");
    Group(out, 2, "BIGFONT");
    Group(out, 70, "64");
    Group(out, 40, "0.0");
    Group(out, 41, "1.0");
    Group(out, 50, "0.0");
    Group(out, 71, "0");
    Group(out, 42, "0.2");
    Group(out, 3, "");
    Group(out, 4, "bigfont");
    Group(out, 0, "ENDTAB");

    Group(out, 0, "ENDSEC");
}

namespace {

__extension__ typedef unsigned __int128 Wide;

// 5^i for the powers that fit in 64 bits.
constexpr int MaxPow5 = 27;
constexpr auto Pow5 = [] {
    std::array<std::uint64_t, MaxPow5 + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= MaxPow5; ++i) p[i] = p[i - 1] * 5;
    return p;
}();
// 10^i, exact both as integers (to 10^19) and as doubles (to 10^22).
constexpr auto Pow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (int i = 1; i < 20; ++i) p[i] = p[i - 1] * 10;
    return p;
}();
constexpr double Pow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

int BitLength(Wide x)
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    if (high) return 128 - __builtin_clzll(high);
    const auto low = static_cast<std::uint64_t>(x);
    return low ? 64 - __builtin_clzll(low) : 0;
}

// v printed with the given number of significant digits and read back, the
// slow way.
double PrintedAndRead(double v, int digits)
{
    char buf[64];
    double d = 0.0;
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    if (written.ec != std::errc()) return v;
    if (std::from_chars(buf, written.ptr, d).ec == std::errc::result_out_of_range)
        return std::copysign(std::numeric_limits<double>::infinity(), v);
    return d;
}

// A double's first 17 significant decimal digits, worked out once in exact
// integer arithmetic, so that printing it with fewer digits (the last one
// rounded half to even, as std::to_chars does) and reading the text back
// takes a division and one rounding of the double arithmetic instead of
// the text's round trip. Values the arithmetic does not reach (denormals,
// magnitudes below 1e-11 or from 1e17) go the slow way.
class DecimalDigits {
public:
    explicit DecimalDigits(double v) : v_(v) { exact_ = Expand(); }

    // The value with that many significant digits (1 to 17) as read back:
    // an infinity of its sign when the rounding leaves the doubles.
    double WithDigits(int digits) const
    {
        // Seventeen digits always read back to the same double.
        if (v_ == 0.0 || digits >= 17) return v_;
        if (!exact_) return PrintedAndRead(v_, digits);
        std::uint64_t n = 0;
        int s = 0;
        Rounded(digits, n, s);
        double d = 0.0;
        if (n <= (std::uint64_t{1} << 53) && s >= -22 && s <= 22) {
            // Both exact doubles: one correctly rounded operation.
            d = s >= 0 ? static_cast<double>(n) / Pow10Double[s] : static_cast<double>(n) * Pow10Double[-s];
        } else {
            char buf[48];
            char* p = std::to_chars(buf, buf + 24, n).ptr;
            *p++ = 'e';
            p = std::to_chars(p, buf + sizeof buf, -s).ptr;
            std::from_chars(buf, p, d);
        }
        return v_ < 0.0 ? -d : d;
    }

    // True when the digits were worked out (else WithDigits prints and reads).
    bool Exact() const { return exact_; }
    // The digits kept of the exact expansion, rounded on what is dropped:
    // |v| printed with that many digits (1 to 16) is n·10^-s.
    void Rounded(int digits, std::uint64_t& n, int& s) const
    {
        const std::uint64_t unit = Pow10[static_cast<std::size_t>(17 - digits)];
        n = whole_ / unit;
        const std::uint64_t rest = whole_ % unit, half = unit / 2;
        if (rest > half || (rest == half && (more_ || (n & 1) != 0))) ++n;
        s = digits - 1 - e_;
    }

private:
    // |v| = (whole + fraction)·10^(e-16) with whole in [10^16, 10^17) and
    // more telling that fraction is not 0.
    bool Expand()
    {
        const auto bits = std::bit_cast<std::uint64_t>(v_);
        const int biased = static_cast<int>(bits >> 52 & 0x7ff);
        if (biased == 0 || biased == 0x7ff) return false;
        // |v| = m·2^q with a 53-bit m, in [2^(q+52), 2^(q+53)).
        const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
        const int q = biased - 1075;
        // The decimal exponent: that of 2^(q+52) (the floor of (q+52)·log10 2)
        // or one more, put right below.
        e_ = ((q + 52) * 78913) >> 18;
        for (int attempt = 0; attempt < 2; ++attempt, ++e_) {
            // |v|·10^s = num/den
            const int s = 16 - e_;
            if (s > MaxPow5 || s < 0) return false;
            const int b = q + s;
            Wide num = Wide{m} * Pow5[static_cast<std::size_t>(s)];
            Wide whole = num;
            bool more = false;
            if (b >= 0) {
                if (BitLength(num) + b > 127) return false;
                whole = num << b;
            } else if (b > -128) {
                whole = num >> -b;
                more = (num & ((Wide{1} << -b) - 1)) != 0;
            } else {
                return false;
            }
            if (whole >= Pow10[17]) continue;
            if (whole < Pow10[16]) return false;
            whole_ = static_cast<std::uint64_t>(whole);
            more_ = more;
            return true;
        }
        return false;
    }

    double v_;
    bool exact_ = false;
    std::uint64_t whole_ = 0;
    bool more_ = false;
    int e_ = 0;
};

// A coordinate as it goes out: its value, and when that is the double of a
// decimal of at most 15 significant digits, the decimal (±digits·10^-scale),
// which is then the shortest text that reads back to the value.
struct OutValue {
    double value = 0.0;
    std::uint64_t digits = 0;
    int scale = 0;
    bool decimal = false;
};

// The search of CDxfFile::FromOrigin, keeping the decimal it found.
OutValue ShortestFromOrigin(double model, double origin)
{
    const double v = model - origin;
    if (origin == 0.0 || !std::isfinite(v)) return {v};
    // The fewest significant digits that come back to the model value,
    // found by halving the range.
    const DecimalDigits digits(v);
    int low = 1, high = 17;
    double found = 0.0;
    bool any = false;  // some number of digits (high's) came back
    while (low < high) {
        const int mid = (low + high) / 2;
        const double d = digits.WithDigits(mid);
        if (d + origin == model) {
            high = mid;
            found = d;
            any = true;
        } else {
            low = mid + 1;
        }
    }
    // Seventeen digits give v itself, whether it comes back or not.
    if (!any) return {v};
    OutValue out{found};
    // The decimal is the double's own text only below 2^53. From there on
    // the doubles are whole numbers at least 2 apart, and the 15 digits
    // padded with zeros name a whole number that need not be one of them
    // (37717646879227900 for the double 37717646879227904): it reads back
    // to the double only through the reader's rounding. Such a value goes
    // out as std::to_chars gives it, as every other real does. (None
    // reaches a file: an entity with a coordinate that large is taken back
    // out for its range, but only after its text has been made.)
    constexpr double ExactWholeNumbers = 0x1p53;
    if (high <= 15 && digits.Exact() && found != 0.0 && std::fabs(found) < ExactWholeNumbers) {
        digits.Rounded(high, out.digits, out.scale);
        out.decimal = true;
    }
    return out;
}

// A value line of a decimal of at most 15 significant digits, as std::to_chars
// writes its double in fixed form: no exponent, no trailing zeros.
void Decimal(std::string& out, int code, bool negative, std::uint64_t digits, int scale)
{
    Code(out, code);
    while (digits % 10 == 0) {
        digits /= 10;
        --scale;
    }
    char text[24];
    const auto length = static_cast<int>(std::to_chars(text, text + sizeof text, digits).ptr - text);
    if (negative) out += '-';
    if (scale <= 0) {
        out.append(text, static_cast<std::size_t>(length));
        out.append(static_cast<std::size_t>(-scale), '0');
    } else if (scale < length) {
        out.append(text, static_cast<std::size_t>(length - scale));
        out += '.';
        out.append(text + length - scale, static_cast<std::size_t>(scale));
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(scale - length), '0');
        out.append(text, static_cast<std::size_t>(length));
    }
    out += "\r\n";
}

} // namespace

double CDxfFile::WithDigits(double v, int digits)
{
    return DecimalDigits(v).WithDigits(std::clamp(digits, 1, 17));
}

// A coordinate of the model less the origin it is counted from. The open
// added the origin to the file's value, which rounds: of the values that the
// same addition takes to this model coordinate the one with the fewest
// digits goes out, so that a file's "0.1" goes back out as "0.1" and not as
// the last digits of the arithmetic. With no origin nothing changes.
double CDxfFile::FromOrigin(double model, double origin)
{
    return ShortestFromOrigin(model, origin).value;
}

double CDxfFile::CoordinateGroup(std::string& out, int code, double model, double origin)
{
    const OutValue written = ShortestFromOrigin(model, origin);
    if (written.decimal) Decimal(out, code, written.value < 0.0, written.digits, written.scale);
    else Real(out, code, written.value);
    return written.value;
}

double CDxfFile::Coordinate(std::string& out, int code, double model, bool isX) const
{
    const double v = CoordinateGroup(out, code, model, isX ? OriginX : OriginY);
    if (!(v >= MinCoordinate && v <= MaxCoordinate)) entityBeyondRange_ = true;
    if (isX) {
        xs_.first = std::min(xs_.first, v);
        xs_.second = std::max(xs_.second, v);
    } else {
        ys_.first = std::min(ys_.first, v);
        ys_.second = std::max(ys_.second, v);
    }
    return v;
}

std::pair<double, double> CDxfFile::Point(std::string& out, int codeX, double x, int codeY, double y) const
{
    const double wx = Coordinate(out, codeX, x, true);
    return {wx, Coordinate(out, codeY, y, false)};
}

void CDxfFile::Reach(std::pair<double, double> centre, double r) const
{
    if (!(r > 0.0) || !std::isfinite(r)) return;
    const auto [cx, cy] = centre;
    xs_.first = std::min(xs_.first, cx - r);
    xs_.second = std::max(xs_.second, cx + r);
    ys_.first = std::min(ys_.first, cy - r);
    ys_.second = std::max(ys_.second, cy + r);
}

void CDxfFile::HeaderExtents(double min[2], double max[2]) const
{
    // The sheet, counted from the origin as the entities are, and whatever
    // was written beyond it.
    const bool sheet = ExtMax[0] > ExtMin[0] || ExtMax[1] > ExtMin[1];
    min[0] = sheet ? FromOrigin(ExtMin[0], OriginX) : xs_.first;
    min[1] = sheet ? FromOrigin(ExtMin[1], OriginY) : ys_.first;
    max[0] = sheet ? FromOrigin(ExtMax[0], OriginX) : xs_.second;
    max[1] = sheet ? FromOrigin(ExtMax[1], OriginY) : ys_.second;
    if (written_) {
        min[0] = std::min(min[0], xs_.first);
        min[1] = std::min(min[1], ys_.first);
        max[0] = std::max(max[0], xs_.second);
        max[1] = std::max(max[1], ys_.second);
    } else if (!sheet) {
        min[0] = min[1] = max[0] = max[1] = 0.0;
    }
}

// A LINE record with the entity's layer and line type, from model points.
void CDxfFile::LineRecord(std::string& out, const CEntity& e, double x1, double y1, double x2, double y2) const
{
    Group(out, 0, "LINE");
    Group(out, 8, LayerName(e.style));
    Point(out, 10, x1, 20, y1);
    Point(out, 11, x2, 21, y2);
    Group(out, 6, LineTypeName(e.style));
}

// The head of a record: its name, the entity's layer and its first point.
std::pair<double, double> CDxfFile::RecordHead(std::string& out, const char* name, const CEntity& e) const
{
    Group(out, 0, name);
    Group(out, 8, LayerName(e.style));
    return Point(out, 10, Value(e, 0), 20, Value(e, 1));
}

CDxfFile::EntityWriter CDxfFile::WriterOf(int16_t type)
{
    namespace T = EntityType;
    using D = CDxfFile;
    static constexpr ByKind<EntityWriter> writers[] = {
        {T::Point, &D::WritePoint},          {T::Line, &D::WriteLine},
        {T::Curve, &D::WriteSpline},         {T::FreehandCurve, &D::WritePointChain},
        {T::Circle, &D::WriteCircle},        {T::Arc, &D::WriteArc},
        {T::Ellipse, &D::WriteEllipse},      {T::EllipticArc, &D::WriteEllipse},
        {T::Text, &D::WriteTextEntity},      {T::LeaderText, &D::WriteLeaderText},
        {T::Dimension, &D::WriteDimension},  {T::Hatch, &D::WriteHatch},
        {T::Polygon, &D::WritePointChain},
    };
    return FindByKind(writers, type);
}

void CDxfFile::WriteEntities(std::string& out, const CEntity* first, std::size_t count) const
{
    Group(out, 0, "SECTION");
    Group(out, 2, "ENTITIES");
    constexpr std::size_t ProgressRecords = 4096;
    std::size_t done = 0;
    if (progress) progress(0, count);
    // An entity with a point beyond the coordinates a reader holds would be
    // passed over on reading: its records are taken back out here and it is
    // counted instead.
    for (const CEntity* p = first; p; p = p->next, ++done) {
        if (done != 0 && done % ProgressRecords == 0 && progress) progress(done, count);
        const CEntity& e = *p;
        if (e.state == EntityState::Deleted) continue;
        if (SelectedOnly && e.state != EntityState::Marked) continue;
        const EntityWriter write = WriterOf(e.type);
        if (!write) continue;
        const std::size_t start = out.size();
        entityBeyondRange_ = false;
        const auto xs = xs_, ys = ys_;
        (this->*write)(out, e);
        if (entityBeyondRange_) {
            out.resize(start);
            xs_ = xs;
            ys_ = ys;
            ++LeftOutOfRange;
            continue;
        }
        if (out.size() > start) written_ = true;
    }
    Group(out, 0, "ENDSEC");
    Group(out, 0, "EOF");
    if (progress) progress(count, count);
}

void CDxfFile::WritePoint(std::string& out, const CEntity& e) const
{
    RecordHead(out, "POINT", e);
    Group(out, 6, LineTypeName(e.style));
}

void CDxfFile::WriteLine(std::string& out, const CEntity& e) const
{
    LineRecord(out, e, Value(e, 0), Value(e, 1), Value(e, 2), Value(e, 3));
}

void CDxfFile::WriteCircle(std::string& out, const CEntity& e) const
{
    const auto centre = RecordHead(out, "CIRCLE", e);
    Real(out, 40, Value(e, 2));
    Reach(centre, Value(e, 2));
    Group(out, 6, LineTypeName(e.style));
}

void CDxfFile::WriteArc(std::string& out, const CEntity& e) const
{
    // A clockwise arc goes out as its counter-clockwise twin.
    const bool ccw = e.subtype == 1;
    const auto centre = RecordHead(out, "ARC", e);
    Real(out, 40, Value(e, 2));
    Reach(centre, Value(e, 2));
    Real(out, 50, ccw ? Value(e, 3) : Value(e, 4));
    Real(out, 51, ccw ? Value(e, 4) : Value(e, 3));
    Group(out, 6, LineTypeName(e.style));
}

void CDxfFile::WriteTextEntity(std::string& out, const CEntity& e) const
{
    WriteTextHead(out, e);
    Group(out, 6, LineTypeName(e.style));
}

void CDxfFile::WriteTextHead(std::string& out, const CEntity& e) const
{
    RecordHead(out, "TEXT", e);
    Real(out, 40, Value(e, 2));
    Real(out, 41, WidthFactor(e));
    Group(out, 1, TextLine(e.text));
    Real(out, 50, Value(e, 4));
    Group(out, 7, "BIGFONT");
}

void CDxfFile::WritePointChain(std::string& out, const CEntity& e) const
{
    const std::size_t n = e.values.size() / 2;
    for (std::size_t i = 0; i + 1 < n; ++i)
        LineRecord(out, e, e.values[2 * i], e.values[2 * i + 1], e.values[2 * i + 2], e.values[2 * i + 3]);
}

void CDxfFile::WriteHatch(std::string& out, const CEntity& e) const
{
    GenerateHatchLines(e, [&](const HatchSegment& s) {
        LineRecord(out, e, s.x1, s.y1, s.x2, s.y2);
    });
}

void CDxfFile::WriteEllipse(std::string& out, const CEntity& e) const
{
    const double cx = Value(e, 0), cy = Value(e, 1);
    const double a = std::fabs(Value(e, 2)), b = std::fabs(Value(e, 3));
    double phi = Value(e, 4) * DegToRadian;
    // DXF wants the longer axis as the major one: a taller ellipse turns by
    // a quarter with its radii exchanged.
    double major = a, minor = b;
    if (b > a) {
        major = b;
        minor = a;
        phi += std::numbers::pi / 2;
    }
    Group(out, 0, "ELLIPSE");
    Group(out, 8, LayerName(e.style));
    Reach(Point(out, 10, cx, 20, cy), major);
    Real(out, 11, major * std::cos(phi));
    Real(out, 21, major * std::sin(phi));
    Real(out, 40, major > 0.0 ? minor / major : 0.0);
    if (e.type == EntityType::Ellipse) {
        Real(out, 41, 0.0);
        Real(out, 42, 2.0 * std::numbers::pi);
    } else {
        // Directions of the model back to parameters of the unflattened circle.
        auto parameter = [&](double direction) {
            const double local = direction * DegToRadian - phi;
            return WrapRadians(std::atan2(major * std::sin(local), minor * std::cos(local)));
        };
        const bool ccw = e.subtype != -1;
        const double start = parameter(ccw ? Value(e, 5) : Value(e, 6));
        const double end = parameter(ccw ? Value(e, 6) : Value(e, 5));
        Real(out, 41, start);
        Real(out, 42, end);
    }
    Group(out, 6, LineTypeName(e.style));
}

void CDxfFile::WriteSpline(std::string& out, const CEntity& e) const
{
    ForEachSplinePiece(e.values.data(), e.values.size() / 2, 0, [&](double x1, double y1, double x2, double y2) {
        LineRecord(out, e, x1, y1, x2, y2);
    });
}

void CDxfFile::WriteLeaderText(std::string& out, const CEntity& e) const
{
    if (e.values.size() < 9) return;
    const char* layer = LayerName(e.style);
    WriteTextHead(out, e);
    auto line = [&](std::size_t from, std::size_t to) {
        Group(out, 0, "LINE");
        Group(out, 8, layer);
        Point(out, 10, Value(e, from), 20, Value(e, from + 1));
        Point(out, 11, Value(e, to), 21, Value(e, to + 1));
    };
    line(5, 7);
    if (e.values.size() >= 11) line(7, 9);
    WriteArrowhead(out, e.subtype % 10, 1, 1, e.style % 100, Value(e, 5), Value(e, 6), Value(e, 7), Value(e, 8));
}

void CDxfFile::WriteDimension(std::string& out, const CEntity& e) const
{
    const int pen = e.style % 100;
    ForEachDimensionMark(e, [&](const TerminatorSpec& spec, int kind, double x, double y, double fx, double fy) {
        WriteArrowhead(out, kind, spec.dotSize, spec.arrowSize, pen, x, y, fx, fy);
    });
}

void CDxfFile::WriteArrowhead(std::string& out, int kind, int dotSize, int arrowSize, int pen, double px, double py,
                              double dx, double dy) const
{
    static constexpr double dotRadius[5] = {1, 2, 3, 4, 5};
    static constexpr double arrowLength[5] = {4, 6, 8, 10, 12};
    const double s = LtScale < 0.0001 ? 1.0 : LtScale;
    dotSize = std::clamp(dotSize, 0, 4);
    arrowSize = std::clamp(arrowSize, 0, 4);
    if (kind == 1) {
        const double r = dotRadius[dotSize] * s;
        if (!(r > 0.1)) return;
        for (double radius : {r, r * 0.5}) {
            Group(out, 0, "CIRCLE");
            const auto centre = Point(out, 10, px, 20, py);
            Real(out, 40, radius);
            Reach(centre, radius);
        }
        return;
    }
    if (kind < 2 || kind > 4) return;
    const double length = arrowLength[arrowSize] * s;
    if (!(length > 0.1)) return;
    const double theta = std::atan2(py - dy, px - dx);
    const double spread = (kind == 4 ? 30.0 : 150.0) * DegToRadian;
    const double angles[2] = {theta - spread, theta + spread};
    for (int i = 0; i < (kind == 2 ? 1 : 2); ++i) {
        Group(out, 0, "LINE");
        Group(out, 8, LayerName(pen));
        Point(out, 10, px, 20, py);
        Point(out, 11, px + length * std::cos(angles[i]), 21, py + length * std::sin(angles[i]));
    }
}

// The ENTITIES section comes first, for the header's extents hold what it
// wrote; then the header and the tables. Room for a line record's bytes for
// every entity is taken at once.
void CDxfFile::WriteParts(std::string& head, std::string& entities, const CEntity* first)
{
    std::size_t count = 0;
    for (const CEntity* p = first; p; p = p->next) ++count;
    entities.reserve(entities.size() + 128 * count + 64);
    WriteEntities(entities, first, count);
    WriteHeader(head);
    WriteTables(head);
}

void CDxfFile::WriteText(std::string& out, const CEntity* first)
{
    std::string entities;
    WriteParts(out, entities, first);
    out += entities;
}

bool CDxfFile::Write(const ChosenFile& file, const CEntity* first)
{
    // The two parts go to the file one after the other, not joined first.
    std::string head, entities;
    WriteParts(head, entities, first);
    return WriteChosenFile(file, DxfWriteOpenErrorMessage, {head, entities});
}
