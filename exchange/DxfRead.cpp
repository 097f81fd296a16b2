// DXF reading: a header scan for five variables, then the entity scan over
// code and value lines.

#include "exchange/DxfFile.h"

#include "exchange/ReadRecord.h"
#include "base/WholeFileRead.h"
#include "model/Cp932Text.h"
#include "model/Utilities.h"

#include <charconv>
#include <climits>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <span>
#include <system_error>
#include <utility>

namespace {

// Takes out and frees what a read added after `before` (all of the list
// when it was empty).
void DropAfter(CEntityList& list, CEntity* before)
{
    CEntity* e = before ? before->next : list.first;
    while (e) {
        CEntity* next = e->next;
        UnlinkEntity(list, e);
        CEntityList::FreeEntity(e);
        e = next;
    }
}

constexpr int MaxSlots = 10;
// Longest text kept; a longer one is cut on a character boundary.
constexpr std::size_t MaxTextBytes = 255;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipBlanks(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return i;
}

// The name that ends a DXF file (trailing blanks aside).
bool IsEndMark(std::string_view name)
{
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    return name == "EOF";
}

// Where the groups 10..59 of an entity go: the value slot of each, -1 for
// a group passed over.
struct GroupSlots {
    int8_t slot[50];
    int Of(int group) const { return group >= 10 && group <= 59 ? slot[group - 10] : -1; }
};

// The groups of a kind whose values stand in the kind's own layout: the
// k-th point's x and y come in groups 10 + k and 20 + k, its sizes in 40,
// 41, ... and its angles in 50, 51, ... (a TEXT's 41 is its width as a
// factor of the height, made a width when the record is stored).
GroupSlots GroupSlotsOf(int16_t type)
{
    GroupSlots g;
    for (int8_t& s : g.slot) s = -1;
    int point = 0, size = 0, angle = 0;
    const std::span<const ValueSlot> layout = KindOf(type).layout;
    for (std::size_t i = 0; i < layout.size() && i < MaxSlots; ++i) {
        int group = 0;
        switch (layout[i].role) {
        case ValueRole::X: group = 10 + point; break;
        case ValueRole::Y: group = 20 + point++; break;
        case ValueRole::Length:
        case ValueRole::TextSize: group = 40 + size++; break;
        case ValueRole::Angle:
        case ValueRole::Direction: group = 50 + angle++; break;
        default: continue;
        }
        if (group >= 10 && group <= 59) g.slot[group - 10] = static_cast<int8_t>(i);
    }
    return g;
}

// An ELLIPSE gives its centre (10, 20), the end of its major axis as a
// vector from the centre (11, 21), the ratio of the axes (40) and its start
// and end parameters (41, 42); the record is made from them when stored.
GroupSlots EllipseGroupSlots()
{
    GroupSlots g;
    for (int8_t& s : g.slot) s = -1;
    constexpr std::pair<int, int8_t> groups[] = {{10, 0}, {20, 1}, {11, 2}, {21, 3}, {40, 4}, {41, 5}, {42, 6}};
    for (const auto& [group, slot] : groups) g.slot[group - 10] = slot;
    return g;
}

// The slots of the kinds read, by the DXF entity code.
const GroupSlots* SlotsOfEntity(int entity)
{
    static const GroupSlots point = GroupSlotsOf(EntityType::Point), line = GroupSlotsOf(EntityType::Line),
                            circle = GroupSlotsOf(EntityType::Circle), arc = GroupSlotsOf(EntityType::Arc),
                            text = GroupSlotsOf(EntityType::Text), ellipse = EllipseGroupSlots();
    switch (entity) {
    case EntityType::Point: return &point;
    case EntityType::Line: return &line;
    case EntityType::Circle: return &circle;
    case EntityType::Arc: return &arc;
    case EntityType::Text: return &text;
    case EntityType::Ellipse: return &ellipse;
    default: return nullptr;
    }
}

// The entity being gathered between two code-0 groups.
struct PendingEntity {
    int code = 0;
    int lineType = 0;
    double slots[MaxSlots] = {};
    bool paperSpace = false;   // group 67 = 1
    std::string name;          // the record's name, for the report
    bool counted = false;      // a kind not read, met inside ENTITIES
    std::string text;
    double extrusion[3] = {0.0, 0.0, 1.0};  // groups 210, 220, 230

    void Clear()
    {
        code = 0;
        lineType = 0;
        for (double& s : slots) s = 0.0;
        paperSpace = false;
        name.clear();
        counted = false;
        text.clear();
        extrusion[0] = extrusion[1] = 0.0;
        extrusion[2] = 1.0;
    }
    void SetSlot(int i, double v)
    {
        if (!std::isfinite(v)) {
            code = -1;  // a value that is no number drops the whole entity
            return;
        }
        slots[i] = v;
    }
    void SetExtrusion(int axis, double v)
    {
        if (!std::isfinite(v)) {
            code = -1;
            return;
        }
        extrusion[axis] = v;
    }
};

double WrapDegrees360(double deg)
{
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r = 0.0;
    return r;
}

constexpr double DegPerRad = 180.0 / std::numbers::pi;

// How an entity's own plane lies in the drawing. Its extrusion direction is
// the plane's z axis, and the arbitrary-axis rule gives its x and y axes:
// along +z they are the drawing's own; along -z the plane is seen from
// behind, its x axis is the drawing's -x and its y axis the drawing's y, so
// x and every sense of turning change over. Any other direction tilts the
// plane out of the drawing.
enum class OwnPlane { World, Mirrored, Tilted };

OwnPlane PlaneOf(const double n[3])
{
    const double length = std::hypot(n[0], n[1], n[2]);
    if (!(length > 0.0)) return OwnPlane::World;  // no direction: the default one
    // A direction off the z axis by rounding alone still lies along it.
    if (std::hypot(n[0], n[1]) > 1e-6 * length) return OwnPlane::Tilted;
    return n[2] > 0.0 ? OwnPlane::World : OwnPlane::Mirrored;
}

// A bulge of at most this much leaves its segment straight: the arc's
// sagitta (bulge × chord / 2) is at most a millionth of its chord. Seen
// whole, such a bend stays under a twentieth of a step of the finest output
// there is (a plotter's 0.025 mm step, with the chord across an A0 sheet:
// under 50,000 steps); a closer view shows a shorter piece of it, bent less
// still. Files carry such bulges as the rounding of straight edges, and the
// circles they make have radii of 125,000 chords or more, far beyond the
// drawing.
constexpr double FlatBulge = 2e-6;

// What a polyline segment from a to b becomes by its bulge (tan of a quarter
// of its arc's angle, positive counter-clockwise): its chord, one arc, or
// two arcs that meet halfway along it, each with centre, radius, the
// directions of its ends from the centre and its sense (+1 or -1).
struct BulgeArcs {
    enum Kind { Chord, Arcs, Refused } kind = Chord;
    int count = 0;
    double v[2][5] = {};
    int16_t sense = 1;
};

// A drawing's arc whose ends lie in one whole degree is a full circle. An
// arc of nearly a whole turn is therefore held by its two halves; a short
// one that no other arc can hold stays straight and is refused, as is an
// arc whose centre or radius lies beyond the coordinates a drawing holds.
BulgeArcs ArcsOfBulge(const CDxfFile::Vertex& a, const CDxfFile::Vertex& b)
{
    BulgeArcs out;
    const double bulge = a.bulge;
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (bulge == 0.0 || (dx == 0.0 && dy == 0.0) || std::fabs(bulge) <= FlatBulge) return out;
    const double k = (1.0 - bulge * bulge) / (4.0 * bulge);
    const double cx = (a.x + b.x) / 2.0 - k * dy, cy = (a.y + b.y) / 2.0 + k * dx;
    const double r = std::hypot(dx, dy) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    const double start = WrapDegrees360(std::atan2(a.y - cy, a.x - cx) * DegPerRad);
    const double end = WrapDegrees360(std::atan2(b.y - cy, b.x - cx) * DegPerRad);
    out.kind = BulgeArcs::Refused;
    if (!(std::fabs(cx) <= MaxCoordinate && std::fabs(cy) <= MaxCoordinate && r <= MaxCoordinate)) return out;
    out.sense = static_cast<int16_t>(bulge > 0.0 ? 1 : -1);
    if (std::trunc(start) != std::trunc(end)) {
        out.kind = BulgeArcs::Arcs;
        out.count = 1;
        const double v[5] = {cx, cy, r, start, end};
        std::copy(std::begin(v), std::end(v), out.v[0]);
        return out;
    }
    // Ends in one whole degree: an arc of under a degree, or of over 359.
    const double sweep = 4.0 * std::atan(std::fabs(bulge)) * DegPerRad;
    if (sweep < 180.0) return out;
    const double middle = WrapDegrees360(start + out.sense * sweep / 2.0);
    if (std::trunc(middle) == std::trunc(start) || std::trunc(middle) == std::trunc(end)) return out;
    out.kind = BulgeArcs::Arcs;
    out.count = 2;
    const double halves[2][5] = {{cx, cy, r, start, middle}, {cx, cy, r, middle, end}};
    for (int i = 0; i < 2; ++i) std::copy(std::begin(halves[i]), std::end(halves[i]), out.v[i]);
    return out;
}

// A value line that is nothing but a plain decimal ("-20984.876544",
// "0.0") of at most 15 digits: its digits are an exact integer and the
// power of ten it is divided by is exact, so the one rounding of the
// division gives what from_chars gives. False for anything else.
bool PlainDecimal(const char* p, const char* end, double& v)
{
    static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    const double r = static_cast<double>(digits) / Tens[fraction];
    v = negative ? -r : r;
    return true;
}

} // namespace

std::string DxfTiltedLabel(std::string_view name)
{
    return "押し出し方向が傾いた " + std::string(name);
}

int DxfEntityCode(std::string_view name)
{
    struct Entry {
        std::string_view name;
        int code;
    };
    static constexpr Entry table[] = {
        {"POINT", 10},     {"LINE", 20},      {"CIRCLE", 30}, {"ARC", 31},     {"TEXT", 40},
        {"DIMENSION", 50}, {"POLYLINE", 110}, {"VERTEX", 120}, {"SEQEND", 130}, {"ELLIPSE", 32},
    };
    for (const Entry& e : table)
        if (e.name == name) return e.code;
    return 0;
}

int DxfLineTypeIndex(std::string_view name)
{
    static constexpr std::string_view names[] = {"CONTINUOUS", "HIDDEN", "DASHED", "CENTER", "PHANTOM"};
    for (int i = 0; i < 5; ++i)
        if (names[i] == name) return i;
    return 0;
}

int DxfCodeValue(std::string_view line)
{
    std::size_t i = SkipBlanks(line);
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    long long v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        v = v * 10 + (line[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

double DxfRealValue(std::string_view line)
{
    std::size_t i = SkipBlanks(line);
    if (i < line.size() && line[i] == '+') {
        ++i;
        if (i < line.size() && line[i] == '-') return 0.0;
    }
    const char* begin = line.data() + i;
    const char* end = line.data() + line.size();
    double v = 0.0;
    if (PlainDecimal(begin, end, v)) return v;
    auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero, too large overflows to infinity.
        bool negative = begin < end && *begin == '-';
        for (const char* p = begin; p + 1 < ptr; ++p) {
            if ((*p == 'e' || *p == 'E') && p[1] == '-') return negative ? -0.0 : 0.0;
        }
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc()) return 0.0;
    return v;
}

DxfLineReader::DxfLineReader(std::string_view text, const DxfProgress* progress)
    : text_(text), total_(text.size()), progress_(progress && *progress ? progress : nullptr)
{
    if (progress_) (*progress_)(0, total_);
}

DxfLineReader::DxfLineReader(std::istream& in, std::size_t total, const DxfProgress* progress,
                             std::size_t blockBytes)
    : in_(&in), blockBytes_(blockBytes > 0 ? blockBytes : 1), total_(total),
      progress_(progress && *progress ? progress : nullptr)
{
    if (progress_) (*progress_)(0, total_);
}

bool DxfLineReader::Refill()
{
    // The line begun at the end of the block moves to its front and the
    // file goes on after it; a line longer than the block widens it.
    const std::size_t keep = text_.size() - pos_;
    if (keep > 0 && pos_ > 0) std::memmove(block_.data(), block_.data() + pos_, keep);
    base_ += pos_;
    pos_ = 0;
    if (block_.size() < keep + (blockBytes_ + 1) / 2) block_.resize(std::max(2 * block_.size(), keep + blockBytes_));
    in_->read(block_.data() + keep, static_cast<std::streamsize>(block_.size() - keep));
    const std::size_t got = static_cast<std::size_t>(in_->gcount());
    text_ = std::string_view(block_.data(), keep + got);
    if (in_->bad()) failed_ = true;
    if (got == 0) in_ = nullptr;  // the end of the file
    return got > 0;
}

bool DxfLineReader::Next(std::string_view& line)
{
    // Most lines end inside what is held.
    const std::size_t left = text_.size() - pos_;
    if (left > 0) {
        const char* start = text_.data() + pos_;
        if (const char* nl = static_cast<const char*>(std::memchr(start, '\n', left))) {
            std::size_t length = static_cast<std::size_t>(nl - start);
            pos_ += length + 1;
            if (length > 0 && start[length - 1] == '\r') --length;
            line = std::string_view(start, length);
            if (++lines_ % ProgressLines == 0 && progress_) (*progress_)(std::min(base_ + pos_, total_), total_);
            return true;
        }
    }
    for (;;) {
        const std::size_t left = text_.size() - pos_;
        const char* nl = left > 0 ? static_cast<const char*>(std::memchr(text_.data() + pos_, '\n', left)) : nullptr;
        if (nl || (left > 0 && !in_)) {
            const std::size_t end = nl ? static_cast<std::size_t>(nl - text_.data()) : text_.size();
            line = text_.substr(pos_, end - pos_);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            pos_ = nl ? end + 1 : text_.size();
            brokenOff_ = !nl;
            if (++lines_ % ProgressLines == 0 && progress_) (*progress_)(std::min(base_ + pos_, total_), total_);
            return true;
        }
        if (!in_) return false;
        Refill();
    }
}

bool DxfLineReader::NextCode(int& code)
{
    // A code line the file broke off in may be any code that begins so (a
    // blank one reads as 0): it is no group at all.
    std::string_view line;
    if (!Next(line) || brokenOff_) return false;
    code = DxfCodeValue(line);
    return true;
}

void CDxfFile::ReadHeaderPoint(DxfLineReader& lines, double point[3])
{
    int code = 0;
    std::string_view value;
    while (lines.NextCode(code) && code >= 10 && code <= 30) {
        if (!lines.Next(value)) return;
        double v = DxfRealValue(value);
        point[code / 10 - 1] = std::isfinite(v) ? v : 0.0;
    }
}

void CDxfFile::ReadHeaderText(DxfLineReader& lines, int code, std::string& value)
{
    int c = 0;
    std::string_view line;
    if (!lines.NextCode(c) || c != code || !lines.Next(line)) return;
    std::size_t b = SkipBlanks(line);
    std::size_t e = line.size();
    while (e > b && IsBlank(line[e - 1])) --e;
    value.assign(line.substr(b, e - b));
}

TextEncoding CDxfFile::TextEncodingOfFile() const
{
    TextEncoding enc;
    // From AC1021 on every text of the file is UTF-8.
    if (AcadVer.size() == 6 && AcadVer.compare(0, 2, "AC") == 0 && AcadVer >= "AC1021") {
        enc.kind = TextEncoding::Utf8;
        return enc;
    }
    std::string page;
    for (char c : CodePage) page += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t digits = page.find_first_of("0123456789");
    if (digits == std::string::npos) return enc;  // absent or unknown: code page 932
    const int number = DxfCodeValue(std::string_view(page).substr(digits));
    if (page.compare(0, 4, "ANSI") != 0 && page.compare(0, 3, "DOS") != 0) return enc;
    if (number == 932 || number <= 0) return enc;
    enc.kind = TextEncoding::CodePage;
    enc.codePage = number;
    return enc;
}

int CDxfFile::ReadPolylineVertices(DxfLineReader& lines)
{
    Vertices.clear();
    PolylineClosed = false;
    PolylineMesh = false;
    PolylinePaper = false;
    Polyline3d = false;
    PolylineExtrusion[0] = PolylineExtrusion[1] = 0.0;
    PolylineExtrusion[2] = 1.0;
    polylineReady_ = false;
    bool inVertex = false;
    bool faceRecord = false;  // a mesh's face record: no position of its own
    bool broken = false;
    Vertex next;
    int code = 0;
    std::string_view value;
    while (lines.NextCode(code)) {
        if (!lines.Next(value)) break;
        if (code == 0) {
            // The polyline's own group 6 stays for its first vertex.
            if (inVertex && !faceRecord) Vertices.push_back(next);
            if (inVertex) next = Vertex{};
            faceRecord = false;
            int entity = DxfEntityCode(value);
            if (entity != 120) {
                if (IsEndMark(value)) endMark_ = true;
                polylineReady_ = entity == 130 && !broken;
                // A polyline with a value that is no number is dropped as a whole.
                return entity == 130 && broken ? -1 : entity;
            }
            inVertex = true;
        } else if (code == 6) {
            next.lineType = static_cast<int16_t>(DxfLineTypeIndex(value));
        } else if (code == 70 && !inVertex) {
            const int flags = DxfCodeValue(value);
            PolylineClosed = (flags & 1) != 0;
            Polyline3d = (flags & 8) != 0;
            PolylineMesh = (flags & (16 | 64)) != 0;
        } else if (code == 70) {
            const int flags = DxfCodeValue(value);
            faceRecord = (flags & 128) != 0 && (flags & 64) == 0;
        } else if (code == 67 && !inVertex) {
            PolylinePaper = DxfCodeValue(value) == 1;
        } else if (inVertex && (code == 10 || code == 20)) {
            double v = DxfRealValue(value);
            if (!std::isfinite(v)) broken = true;
            (code == 10 ? next.x : next.y) = v;
        } else if (inVertex && code == 42) {
            next.bulge = DxfRealValue(value);
            if (!std::isfinite(next.bulge)) broken = true;
        } else if (!inVertex && (code == 210 || code == 220 || code == 230)) {
            const double v = DxfRealValue(value);
            if (!std::isfinite(v)) broken = true;
            PolylineExtrusion[code / 10 - 21] = v;
        }
    }
    Vertices.clear();
    return 0;
}

int CDxfFile::Read(const std::filesystem::path& path, CEntityList& list)
{
    // Read under the file's lock, as a drawing is opened: a save of it is
    // waited for and never read half-way, and a file changed meanwhile is
    // read again. The file is read block by block as the lines are taken.
    CEntity* const before = list.last;
    const int32_t counted = EntityCount;
    auto dropRead = [&] {
        DropAfter(list, before);
        EntityCount = counted;
        Report = ImportReport{};
    };
    int result = DxfReadFailed;
    const WholeFileRead read = ReadUnderLock(path, [&] {
        dropRead();
        result = DxfReadFailed;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        std::ifstream in(path, std::ios::binary);
        if (ec || !in) return;
        DxfLineReader lines(in, static_cast<std::size_t>(size), &progress);
        result = ReadLines(lines, list);
    });
    if (read == WholeFileRead::Ok) return result;
    dropRead();
    return read == WholeFileRead::Busy ? DxfReadBusy : DxfReadFailed;
}

int CDxfFile::ReadText(std::string_view bytes, CEntityList& list)
{
    DxfLineReader lines(bytes, &progress);
    return ReadLines(lines, list);
}

int CDxfFile::ReadLines(DxfLineReader& lines, CEntityList& list)
{
    CEntity* before = list.last;
    const int result = ReadGroups(lines, list);
    if (!lines.Failed()) return result;
    // A file that could not be read to its end adds nothing; where its
    // reading stopped says nothing of the file.
    DropAfter(list, before);
    Report = ImportReport{};
    return DxfReadFailed;
}

int CDxfFile::ReadGroups(DxfLineReader& lines, CEntityList& list)
{
    std::string_view line;
    Report = ImportReport{};
    endMark_ = false;

    // Header scan: every line before "ENTITIES" is tested.
    bool entities = false;
    bool sections = false;  // a section began: the text is a DXF file
    bool ended = false;     // the last line was the EOF
    bool between = false;   // a section has ended and nothing but (a start of) its "0", "EOF" followed
    while (lines.Next(line)) {
        if (line == "ENTITIES") {
            entities = true;
            break;
        }
        sections = sections || line == "SECTION";
        ended = IsEndMark(line);
        const std::string_view bare = line.substr(SkipBlanks(line));
        between = line == "ENDSEC" || (between && (bare == "0" || std::string_view("EOF").starts_with(bare)));
        if (line == "$EXTMIN") {
            ReadHeaderPoint(lines, ExtMin);
        } else if (line == "$EXTMAX") {
            ReadHeaderPoint(lines, ExtMax);
        } else if (line == "$LIMMIN") {
            ReadHeaderPoint(lines, LimMin);
        } else if (line == "$LIMMAX") {
            ReadHeaderPoint(lines, LimMax);
        } else if (line == "$ACADVER") {
            ReadHeaderText(lines, 1, AcadVer);
        } else if (line == "$DWGCODEPAGE") {
            ReadHeaderText(lines, 3, CodePage);
        } else if (line == "$LTSCALE") {
            int code = 0;
            LtScale = 0.0;
            while (lines.NextCode(code) && code == 40) {
                if (!lines.Next(line)) break;
                LtScale = DxfRealValue(line);
            }
        }
    }
    if (!entities) {
        // A file that broke off in a section before its entities says
        // where it ended.
        if (sections && !ended && !between) Report.endsEarlyAtLine = lines.LineNumber();
        return DxfReadFailed;
    }
    const TextEncoding encoding = TextEncodingOfFile();
    int unconvertible = 0;

    PendingEntity pending;
    auto store = [&] {
        const EntityHeader base{0, 0, static_cast<int16_t>(pending.lineType * 100), 0, 0};
        double* s = pending.slots;
        // Points and lines lie in the drawing's coordinates whatever their
        // extrusion; circles, arcs, texts and ellipses in their own plane.
        const bool planar = pending.code == EntityType::Circle || pending.code == EntityType::Arc ||
                            pending.code == EntityType::Text || pending.code == EntityType::Ellipse;
        const OwnPlane plane = planar ? PlaneOf(pending.extrusion) : OwnPlane::World;
        if (plane == OwnPlane::Tilted) {
            Report.Count(DxfTiltedLabel(pending.name));
            return;
        }
        const bool mirrored = plane == OwnPlane::Mirrored;
        switch (pending.code) {
        case EntityType::Point:
        case EntityType::Line:
        case EntityType::Circle:
        case EntityType::Arc: {
            // The slots hold the values in the kind's layout; an arc runs
            // counter-clockwise about its plane's z axis, clockwise in the
            // drawing when that points away.
            if (mirrored) {
                s[0] = 0.0 - s[0];  // never -0
                if (pending.code == EntityType::Arc) {
                    const double start = s[3];
                    s[3] = WrapDegrees360(180.0 - s[4]);
                    s[4] = WrapDegrees360(180.0 - start);
                }
            }
            EntityHeader h = base;
            h.type = static_cast<int16_t>(pending.code);
            h.subtype = pending.code == EntityType::Arc ? 1 : 0;
            AddReadRecord(list, Refused, h, 0, std::span<const double>(s, KindOf(h.type).layout.size()));
            break;
        }
        case EntityType::Text: {
            EntityHeader h = base;
            h.type = EntityType::Text;
            h.count = 5;
            // Group 41 is the width as a factor of the height; without it
            // the text is as wide as it is high.
            const double width = s[3] > 0.0 ? s[2] * s[3] : s[2];
            const std::string converted = ForeignTextToCp932(pending.text, encoding, unconvertible);
            const std::string_view text = Cp932Fit(converted, MaxTextBytes);
            double x = s[0], y = s[1], angle = s[4];
            if (mirrored) {
                // Seen from behind, the text reads backwards along its
                // baseline turned over. A drawing's text reads forwards
                // only, so it reads forwards over the same baseline: from
                // its far end, turned the other way, standing on the same
                // side of it.
                const double length = MbcsByteLength(text) * width / 2.0;
                const double a = angle / DegPerRad;
                x = 0.0 - x - length * std::cos(a);
                y = y + length * std::sin(a);
                angle = WrapDegrees360(360.0 - angle);
            }
            const double v[] = {x, y, s[2], width, angle};
            AddReadRecord(list, Refused, h, 0, v, text, DefaultTextFont);
            break;
        }
        case EntityType::Ellipse: {
            // The axis vector gives the major radius and the rotation; the
            // parameters of the unflattened circle become directions.
            const double major = (s[2] == 0.0 && s[3] == 0.0) ? 0.0 : std::hypot(s[2], s[3]);
            double rotation = std::atan2(s[3], s[2]) * DegPerRad;
            if (rotation < 0.0) rotation += 360.0;
            const double minor = s[4] * major;
            const bool full = std::trunc(s[5]) == 0.0 && std::trunc(s[6] * 180.0 / std::numbers::pi) == 360.0;
            if (mirrored && !full) {
                // The centre and axis are the drawing's; the parameters run
                // the other way about it.
                const double start = s[5];
                s[5] = -s[6];
                s[6] = -start;
            }
            EntityHeader h{EntityType::Ellipse, 1, 0, 0, 5};
            if (full) {
                const double v[] = {s[0], s[1], major, minor, rotation};
                AddReadRecord(list, Refused, h, 0, v);
            } else {
                auto direction = [&](double t) {
                    return WrapDegrees360(rotation + std::atan2(s[4] * std::sin(t), std::cos(t)) * DegPerRad);
                };
                const double v[] = {s[0], s[1], major, minor, rotation, direction(s[5]), direction(s[6])};
                h.type = EntityType::EllipticArc;
                h.count = 7;
                AddReadRecord(list, Refused, h, 0, v);
            }
            break;
        }
        case 130: {
            // A polyline becomes separate lines; the closing one only when
            // the polyline says it is closed. Meshes and paper-space
            // polylines are passed over.
            if (!polylineReady_ || Vertices.size() < 2) break;
            if (PolylinePaper) {
                Report.Count(PaperSpaceLabel);
                break;
            }
            if (PolylineMesh) {
                Report.Count(MeshLabel);
                break;
            }
            // A 2-D polyline's vertices and bulges lie in its own plane.
            const OwnPlane own = Polyline3d ? OwnPlane::World : PlaneOf(PolylineExtrusion);
            if (own == OwnPlane::Tilted) {
                Report.Count(DxfTiltedLabel("POLYLINE"));
                break;
            }
            for (Vertex& v : Vertices) {
                if (Polyline3d) v.bulge = 0.0;
                if (own == OwnPlane::Mirrored) {
                    v.x = 0.0 - v.x;
                    v.bulge = -v.bulge;
                }
            }
            // Each segment is a line, or the arc it bulges into, running on
            // from where the one before ended.
            auto segment = [&](const Vertex& a, const Vertex& b, int16_t style) {
                const BulgeArcs arcs = ArcsOfBulge(a, b);
                if (arcs.kind == BulgeArcs::Arcs) {
                    for (int i = 0; i < arcs.count; ++i)
                        AddReadRecord(list, Refused, {EntityType::Arc, arcs.sense, style, 0, 5}, 0, arcs.v[i]);
                    return;
                }
                if (arcs.kind == BulgeArcs::Refused) Report.Count(DxfStraightBulgeLabel);
                const double v[] = {a.x, a.y, b.x, b.y};
                AddReadRecord(list, Refused, {EntityType::Line, 0, style, 0, 4}, 0, v);
            };
            // The closing segment takes the line type of the one before it.
            auto style = [&](std::size_t i) { return static_cast<int16_t>(Vertices[i].lineType * 100); };
            const std::size_t n = Vertices.size();
            for (std::size_t i = 0; i + 1 < n; ++i) segment(Vertices[i], Vertices[i + 1], style(i));
            if (PolylineClosed && n > 2) segment(Vertices[n - 1], Vertices[0], style(n - 2));
            break;
        }
        case -1:  // a value that was no number
            ++Refused.notFinite;
            break;
        default:
            break;
        }
        Vertices.clear();
        polylineReady_ = false;
    };

    // Names of a section's frame, not entities.
    auto isFrame = [](std::string_view name) {
        return name == "ENDSEC" || name == "SECTION" || name == "EOF" || name.empty();
    };
    bool inEntities = true;       // kinds not read are counted only here
    bool sectionStarts = false;   // the last name was SECTION: its group 2 follows
    bool closed = false;          // the last section has ended and nothing but (a start of) the EOF followed
    int code = 0;
    while (lines.NextCode(code)) {
        closed = closed && code == 0;
        if (code == 0) {
            if (pending.paperSpace && (pending.code > 0 || pending.counted)) {
                Report.Count(PaperSpaceLabel);
                if (pending.code > 0) ++EntityCount;
            } else if (pending.code > 0 || pending.code == -1) {
                store();  // one with a value that is no number is counted there
                ++EntityCount;
            } else if (pending.counted) {
                Report.Count(pending.name);
            }
            pending.Clear();
            Vertices.clear();
            polylineReady_ = false;
        }
        if (!lines.Next(line)) break;
        if (code == 0) {
            pending.code = DxfEntityCode(line);
            pending.name.assign(line.substr(0, 40));
            sectionStarts = line == "SECTION";
            if (line == "ENDSEC") inEntities = false;
            closed = line == "ENDSEC" || (closed && std::string_view("EOF").starts_with(line));
            if (IsEndMark(line)) endMark_ = true;
            const bool read = pending.code > 0 && pending.code != 50 && pending.code != 120 && pending.code != 130;
            const bool stray = pending.code == 120 || pending.code == 130;  // outside a polyline
            pending.counted = inEntities && !read && !stray && !isFrame(line);
            if (!read) pending.code = 0;
            if (pending.code == 110) {
                pending.code = ReadPolylineVertices(lines);
                if (pending.code == 130) pending.paperSpace = PolylinePaper;
            }
        } else if (code == 2 && sectionStarts) {
            inEntities = line == "ENTITIES";
            sectionStarts = false;
        } else if (code == 1) {
            // The text is cut to its limit after conversion.
            pending.text.assign(line.substr(0, 4 * MaxTextBytes));
        } else if (code == 6) {
            pending.lineType = DxfLineTypeIndex(line);
        } else if (code == 67) {
            pending.paperSpace = DxfCodeValue(line) == 1;
        } else if (code == 210 || code == 220 || code == 230) {
            if (SlotsOfEntity(pending.code)) pending.SetExtrusion(code / 10 - 21, DxfRealValue(line));
        } else if (code >= 10 && code <= 59) {
            if (const GroupSlots* slots = SlotsOfEntity(pending.code)) {
                const int slot = slots->Of(code);
                if (slot >= 0) pending.SetSlot(slot, DxfRealValue(line));
            }
        }
    }
    // A pending entity at the end of the file is not stored. A file that
    // ends before its EOF was cut short (a copy broken off, a disk that
    // filled up): what it held is kept, and the report says where it ended,
    // or only that the EOF is missing when every section was read whole.
    if (closed && !endMark_)
        Report.endMarkMissing = true;
    else if (!endMark_)
        Report.endsEarlyAtLine = lines.LineNumber();
    Vertices.clear();
    polylineReady_ = false;
    if (unconvertible > 0) Report.Count(UnconvertibleLabel, unconvertible);
    LtScaleGiven = LtScale >= 0.001;
    if (!LtScaleGiven) LtScale = 100.0;
    if (progress) progress(lines.Total(), lines.Total());
    return DxfReadOk;
}
