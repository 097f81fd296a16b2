// Reading JWW drawings: the header, then the object list.

#include "exchange/JwwFile.h"

#include "exchange/ReadRecord.h"
#include "base/WholeFileRead.h"
#include "model/Cp932Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <system_error>
#include <unordered_map>

namespace {

constexpr double RadToDegree = 180.0 / std::numbers::pi;
// Longest text and font name kept, in CP932 bytes.
constexpr std::size_t MaxTextBytes = 127;
constexpr std::size_t MaxFontBytes = 44;

// Maps any angle in degrees into [0, 360): -30 gives 330 and 720 gives 0. The last test catches a
// tiny negative remainder that rounds to exactly 360 once 360 is added.
double Wrap360(double deg)
{
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r = 0.0;
    return r;
}

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Pen styles pair up into 100 to 400 (2 and 9 together, then 3 and 4, and so on). Styles 0, 1 and
// any other value are solid (0).
int16_t StyleOfPenStyle(int penStyle)
{
    switch (penStyle) {
    case 2: case 9: return 100;
    case 3: case 4: return 200;
    case 5: case 6: return 300;
    case 7: case 8: return 400;
    default: return 0;
    }
}

struct PaperArea {
    double width, height;
};

// Codes 3, 5 to 7, and any code above 14 fall to the default size.
PaperArea JwwPaper(uint32_t code)
{
    switch (code) {
    case 0: return {1189, 840};
    case 1: return {841, 594};
    case 2: return {594, 420};
    case 4: return {297, 210};
    case 8: return {2378, 1680};
    case 9: return {4756, 3360};
    case 10: return {9512, 6720};
    case 11: return {19024, 13440};
    case 12: return {10000, 10000};
    case 13: return {50000, 50000};
    case 14: return {100000, 100000};
    default: return {420, 297};  // code 3, and the codes without a size
    }
}

// Our state of a layer or layer group state the file gives: 0 hidden, 1
// display only (shown off-colour), 2 editable and 3 the write layer (both
// shown); what no program writes is taken as editable.
uint8_t LayerStateOf(uint32_t fileState)
{
    // For example, 3 and 7 both give 2.
    return fileState == 0 ? 0 : fileState == 1 ? 1 : 2;
}

} // namespace

// Reads the fields in file order and keeps only the paper code, group 0's scale, the layer states,
// the write layer and ten pen colours. Everything else is read past by size, so every Skip must
// match the version's layout, or the pen colours and the object list that follow are read from the
// wrong place.
int CJwwReader::ReadJwwHeader(ArchiveReader& a)
{
    char magic[8] = {};
    for (char& c : magic) c = static_cast<char>(a.Byte());
    // The end of the data is checked only after the reads.
    if (a.ended || std::memcmp(magic, "JwwData.", 8) != 0) return JwwHeaderNotJww;
    FileVersion = a.Dword();
    // Versions 0 to 10 are refused as not JWW, so a returned version can never be mistaken for
    // JwwHeaderOk (0) or JwwHeaderNotJww (1).
    if (a.ended || FileVersion <= 10) return JwwHeaderNotJww;
    if (FileVersion < 230) return static_cast<int>(FileVersion);
    const uint32_t v = FileVersion;

    a.String();                        // 3
    PaperCode = a.Dword();             // 4
    a.Dword();                         // 5
    double scale = 1.0;
    int writeGroup = -1, writeLayer = -1;
    // Each group is its state, a dword, its scale, a dword, then sixteen layers of state and
    // dword. Only the first group in state 3 is the write group, and only its first layer in state
    // 3 is the write layer.
    for (int g = 0; g < 16; ++g) {     // 6
        const uint32_t groupState = a.Dword();
        const bool writing = groupState == 3 && writeGroup < 0;
        if (writing) writeGroup = g;
        groupStates_[static_cast<std::size_t>(g)] = LayerStateOf(groupState);
        a.Dword();
        const double s = a.Double();
        if (g == 0) scale = s;
        a.Dword();
        for (int l = 0; l < 16; ++l) {
            const uint32_t layerState = a.Dword();
            a.Dword();
            if (writing && layerState == 3 && writeLayer < 0) writeLayer = l;
            // A layer is hidden when it or its group is, shown only when
            // both are at least display only.
            layerStates_[static_cast<std::size_t>(g * 16 + l)] =
                std::min(LayerStateOf(groupState), LayerStateOf(layerState));
        }
    }
    // The layer the file's program wrote on last is the one the drawing
    // opens on: it shows whatever the others hide.
    if (writeGroup >= 0 && writeLayer >= 0)
        WriteLayer = static_cast<int16_t>(std::min(writeGroup * 16 + writeLayer, 127));
    a.Skip(21 * 4);                    // 7
    a.Skip(3 * 8 + 2 * 4 + 5 * 8);     // 8
    // Strings carry their own lengths, so they are read one at a time. The loop stops once the
    // data has ended.
    for (int i = 0; i < 256 + 16 && !a.ended; ++i) a.String();  // 9, 10
    a.Skip(8 + 8 + 4 + 8);             // 11
    if (v >= 300) a.Skip(2 * 8);       // 12
    a.Skip(4 + 6 * 8);                 // 13
    if (v >= 300) {
        a.Skip(8 * (3 * 8 + 4));       // 14
        a.Skip(3 * 8 + 4 + 3 * 8 + 4); // 15
    } else {
        a.Skip(4 * 3 * 8);             // 14'
    }
    a.Skip(11 * 8);                    // 16
    for (int i = 0; i < 10; ++i) {     // 17
        // Only the low 24 bits are kept; the top byte is cleared.
        JwwPenColors[i] = a.Dword() & 0x00FFFFFFu;
        a.Dword();
    }
    a.Skip(10 * (4 + 4 + 8));          // 18
    a.Skip(8 * 4 * 4);                 // 19
    a.Skip(5 * 5 * 4);                 // 20
    a.Skip(4 * 4 * 4);                 // 21
    a.Skip(16 * 4 + 9 * 8 + 2 * 4);    // 22
    // Versions from 420 carry further tables, each entry with a string.
    if (v >= 420) {                    // 23
        a.Skip(257 * 2 * 4);
        for (int i = 0; i < 257 && !a.ended; ++i) {
            a.String();
            a.Skip(4 + 4 + 8);
        }
        a.Skip(33 * 4 * 4);
        for (int i = 0; i < 33 && !a.ended; ++i) {
            a.String();
            a.Skip(4 + 10 * 8);
        }
    }
    a.Skip(10 * (3 * 8 + 4));          // 24
    a.Skip(3 * 8 + 2 * 4 + 2 * 8 + 4 + 6 * 8);  // 25
    // One check covers every read above: a header cut short anywhere is refused as not JWW.
    if (a.ended) return JwwHeaderNotJww;

    // A scale that is non-finite or not above 0 becomes 1. Paper code 2 at scale 50 then gives an
    // area of 29700 × 21000.
    CoordFactor = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    const PaperArea paper = JwwPaper(PaperCode);
    AreaMin[0] = AreaMin[1] = AreaMin[2] = 0.0;
    AreaMax[0] = paper.width * CoordFactor;
    AreaMax[1] = paper.height * CoordFactor;
    AreaMax[2] = 6400.0;
    return JwwHeaderOk;
}

int CJwwReader::ReadJwwClassName(std::string_view name)
{
    static constexpr std::string_view prefixes[] = {"CDataSen", "CDataEnk", "CDataTen", "CDataMoj",
                                                    "CDataSun", "CDataSol", "CDataBlo", "CDataLis"};
    // Only the first eight characters are compared, so any name beginning with "CDataSen" is 0,
    // and a name shorter than eight characters gives -1.
    for (int i = 0; i < 8; ++i)
        if (name.substr(0, 8) == prefixes[i]) return i;
    return -1;
}

int16_t CJwwReader::LayerOf(uint16_t group, uint16_t layer)
{
    // Layer groups 0 to 7 fill the 128 layers; the later groups share the last.
    if (group >= 8) Report.Count(JwwMergedGroupsLabel);
    // Group 7 layer 15 gives 127, and group 9 layer 3 gives 147, clamped to 127.
    const int16_t ours = static_cast<int16_t>(std::min<uint32_t>(static_cast<uint32_t>(group) * 16u + layer, 127u));
    // A layer of ours that takes several of the file's shows as the most
    // visible of those that put something on it. A group beyond the header's
    // sixteen, or a layer beyond a group's sixteen, has no state of its own.
    uint8_t state = 2;
    // A group past sixteen stays at 2. A layer past sixteen in a known group takes its group's
    // state.
    if (group < 16)
        state = layer < 16 ? layerStates_[static_cast<std::size_t>(group) * 16u + layer] : groupStates_[group];
    int8_t& kept = LayerStates[static_cast<std::size_t>(ours)];
    // The -1 of a layer not yet used is below every state, so the first object sets the state and
    // later ones can only raise it.
    kept = std::max<int8_t>(kept, static_cast<int8_t>(state));
    return ours;
}

// The common prefix in file order: group dword, pen style byte, colour number, pen width (only
// from version 351), layer, group and flags.
CJwwReader::Prefix CJwwReader::ReadPrefix(ArchiveReader& a)
{
    Prefix p;
    a.Dword();  // group
    const uint8_t penStyle = a.Byte();
    p.style = StyleOfPenStyle(penStyle);
    p.colourNumber = a.Word();
    if (FileVersion >= 351) a.Word();  // pen width
    const uint16_t layer = a.Word();
    const uint16_t group = a.Word();
    a.Word();  // flags
    p.layer = LayerOf(group, layer);
    // Pen 0 is the other program's background: it and unknown pens draw in pen 1's colour.
    p.colour = p.colourNumber >= 1 && p.colourNumber <= 9 ? JwwPenColors[p.colourNumber] : JwwPenColors[1];
    return p;
}

bool CJwwReader::ReadJwwSen(ArchiveReader& a, CEntityList& list)
{
    const Prefix p = ReadPrefix(a);
    // Every group's coordinates are scaled by group 0's factor.
    const double x1 = a.Double() * CoordFactor, y1 = a.Double() * CoordFactor;
    const double x2 = a.Double() * CoordFactor, y2 = a.Double() * CoordFactor;
    if (a.ended) return false;
    // A line with any end beyond the range is left out and counted there.
    const double v[] = {x1, y1, x2, y2};
    AddReadRecord(list, Refused, EntityHeader{EntityType::Line, 0, p.style, p.layer, 4}, p.colour, v);
    return true;
}

bool CJwwReader::ReadJwwEnko(ArchiveReader& a, CEntityList& list)
{
    const Prefix p = ReadPrefix(a);
    const double cx = a.Double() * CoordFactor, cy = a.Double() * CoordFactor;
    const double radius = a.Double() * CoordFactor;
    const double start = a.Double(), sweep = a.Double(), tilt = a.Double();
    const double flatness = a.Double();
    const uint32_t full = a.Dword();
    if (a.ended) return false;
    // A non-finite value is counted but still returns true, so the object list goes on.
    if (!AllFinite({cx, cy, radius, start, sweep, tilt, flatness})) {
        ++Refused.notFinite;
        return true;
    }
    // The sign of the sweep gives the direction: -1 for a negative sweep, otherwise 1.
    const int16_t direction = sweep < 0.0 ? -1 : 1;
    // A flatness within 0.01 of 1 is read as a circle or circular arc, and the radius is kept as
    // it is.
    if (std::fabs(flatness - 1.0) <= 0.01) {
        if (full == 1) {
            const double v[] = {cx, cy, radius};
            AddReadRecord(list, Refused, EntityHeader{EntityType::Circle, 0, p.style, p.layer, 3}, p.colour, v);
        } else {
            // Angles are in radians from the x axis, turned by the tilt. Start 0, tilt π/2 and
            // sweep π/2 give 90 to 180 degrees.
            const double v[] = {cx, cy, radius, Wrap360((start + tilt) * RadToDegree),
                                Wrap360((start + tilt + sweep) * RadToDegree)};
            AddReadRecord(list, Refused, EntityHeader{EntityType::Arc, direction, p.style, p.layer, 5}, p.colour, v);
        }
        return true;
    }
    // Radius 10 with flatness 0.5 gives a minor radius of 5.
    const double minor = radius * flatness;
    const double rotation = Wrap360(tilt * RadToDegree);
    if (full == 1) {
        const double v[] = {cx, cy, radius, minor, rotation};
        AddReadRecord(list, Refused, EntityHeader{EntityType::Ellipse, 0, p.style, p.layer, 5}, p.colour, v);
        return true;
    }
    // Start and sweep are parameters of the unflattened circle, from the tilt.
    auto directionOf = [&](double t) {
        // Parameter t on the unflattened circle becomes the direction atan2(f·sin t, cos t) plus
        // the tilt. t = π/4 with f = 0.5 gives about 26.57 degrees before the tilt is added.
        return Wrap360((tilt + std::atan2(flatness * std::sin(t), std::cos(t))) * RadToDegree);
    };
    const double v[] = {cx, cy, radius, minor, rotation, directionOf(start), directionOf(start + sweep)};
    AddReadRecord(list, Refused, EntityHeader{EntityType::EllipticArc, direction, p.style, p.layer, 7}, p.colour, v);
    return true;
}

bool CJwwReader::ReadJwwTen(ArchiveReader& a, CEntityList& list)
{
    a.Dword();  // group
    const uint8_t penStyle = a.Byte();
    // The prefix again by hand: the pen style decides what follows the flag.
    uint16_t colourNumber = a.Word();
    if (FileVersion >= 351) a.Word();
    const uint16_t layer = a.Word();
    const uint16_t group = a.Word();
    a.Word();
    Prefix p;
    p.style = StyleOfPenStyle(penStyle);
    p.layer = LayerOf(group, layer);
    p.colour = colourNumber >= 1 && colourNumber <= 9 ? JwwPenColors[colourNumber] : JwwPenColors[1];

    const double x = a.Double() * CoordFactor, y = a.Double() * CoordFactor;
    const uint32_t flag = a.Dword();
    // Pen style 100 carries three more fields that are read and dropped. Flags 0 and 1 also mean a
    // point.
    if (penStyle == 100) {
        a.Dword();   // code
        a.Double();  // angle
        a.Double();  // scale
    } else if (flag != 0 && flag != 1) {
        // A line stored under the point's tag: the flag begins its second x.
        const uint32_t high = a.Dword();
        // The flag is the low 32 bits and the next dword the high 32 bits of the second x, read as
        // a double.
        const uint64_t bits = (static_cast<uint64_t>(high) << 32) | flag;
        double x2 = 0.0;
        std::memcpy(&x2, &bits, sizeof x2);
        x2 *= CoordFactor;
        const double y2 = a.Double() * CoordFactor;
        if (a.ended) return false;
        {
            const double v[] = {x, y, x2, y2};
            AddReadRecord(list, Refused, EntityHeader{EntityType::Line, 0, p.style, p.layer, 4}, p.colour, v);
        }
        return true;
    }
    if (a.ended) return false;
    {
        const double v[] = {x, y};
        AddReadRecord(list, Refused, EntityHeader{EntityType::Point, 0, p.style, p.layer, 2}, p.colour, v);
    }
    return true;
}

bool CJwwReader::ReadJwwMoji(ArchiveReader& a, CEntityList& list)
{
    const Prefix p = ReadPrefix(a);
    const double x = a.Double() * CoordFactor, y = a.Double() * CoordFactor;
    a.Double();
    a.Double();  // end point
    a.Dword();
    // The two sizes are stored in the record in the opposite order, second before first. The angle
    // is used without conversion.
    const double first = a.Double() * CoordFactor, second = a.Double() * CoordFactor;
    a.Double();  // spacing
    const double angle = a.Double();
    const std::string font = a.String();
    const std::string text = a.String();
    if (a.ended) return false;
    {
        const double v[] = {x, y, second, first, angle};
        AddReadRecord(list, Refused, EntityHeader{EntityType::Text, 0, p.style, p.layer, 5}, p.colour, v,
                       Cp932Fit(text, MaxTextBytes), Cp932Fit(font, MaxFontBytes));
    }
    return true;
}

bool CJwwReader::ReadJwwSunpou(ArchiveReader& a, CEntityList& list)
{
    // A dimension has its own prefix, then a full line object and a full text object, each with
    // its own prefix. From version 420 it also has a word, two more lines and four points. Each
    // member is added as its own entity.
    ReadPrefix(a);
    if (!ReadJwwSen(a, list) || !ReadJwwMoji(a, list)) return false;
    if (FileVersion >= 420) {
        a.Word();
        for (int i = 0; i < 2; ++i)
            if (!ReadJwwSen(a, list)) return false;
        for (int i = 0; i < 4; ++i)
            if (!ReadJwwTen(a, list)) return false;
    }
    return !a.ended;
}

bool CJwwReader::ReadJwwSolid(ArchiveReader& a)
{
    const Prefix p = ReadPrefix(a);
    Report.Count(JwwSolidLabel);
    a.Skip(8 * 8);
    // Only colour number 10 carries one more dword.
    if (p.colourNumber == 10) a.Dword();
    return !a.ended;
}

bool CJwwReader::ReadJwwBlock(ArchiveReader& a)
{
    ReadPrefix(a);
    Report.Count(JwwBlockLabel);
    a.Skip(5 * 8 + 4);
    return !a.ended;
}

bool CJwwReader::ReadJwwList(ArchiveReader& a)
{
    // Lists are read past without being counted in Report.
    ReadPrefix(a);
    a.Dword();
    a.Dword();
    a.Skip(8);  // time stamp
    a.String();
    return !a.ended;
}

// Each object begins with a tag. A new-class tag names its class and is given a map number, and
// later objects refer to that number. An unknown name is stored as -1, so every later object of
// that class also stops the read.
void CJwwReader::ReadJwwEntities(ArchiveReader& a, CEntityList& list)
{
    message.clear();
    const uint32_t count = a.Count();
    if (a.ended) {
        message = JwwReadError1Message;
        return;
    }
    std::unordered_map<uint32_t, int> classOf;  // class number in the archive → class index
    constexpr uint32_t ProgressStep = 16384;
    // Progress is told once before the first object, then every 16384 objects (i = 16383, 32767
    // and so on).
    if (progress) progress(a.position(), a.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (progress && i % ProgressStep == ProgressStep - 1) progress(a.position(), a.size());
        const ArchiveReader::Tag tag = a.ReadTag();
        int index = -1;
        switch (tag.kind) {
        case ArchiveReader::TagKind::NewClass:
            index = ReadJwwClassName(tag.name);
            classOf[tag.mapIndex] = index;
            break;
        case ArchiveReader::TagKind::Class: {
            auto it = classOf.find(tag.mapIndex);
            index = it == classOf.end() ? -1 : it->second;
            break;
        }
        case ArchiveReader::TagKind::Null:
            message = JwwReadError2Message;
            return;
        default:
            break;
        }
        // Tag kinds other than the three above keep index -1 and stop the read here.
        if (a.ended || index < 0) {
            message = JwwReadError1Message;
            return;
        }
        bool ok = true;
        switch (index) {
        case 0: ok = ReadJwwSen(a, list); break;
        case 1: ok = ReadJwwEnko(a, list); break;
        case 2: ok = ReadJwwTen(a, list); break;
        case 3: ok = ReadJwwMoji(a, list); break;
        case 4: ok = ReadJwwSunpou(a, list); break;
        case 5: ok = ReadJwwSolid(a); break;
        case 6: ok = ReadJwwBlock(a); break;
        default: ok = ReadJwwList(a); break;
        }
        if (!ok) {
            message = JwwReadError1Message;  // the data ended inside the stream
            return;
        }
    }
}

int ReadJwwFile(const std::filesystem::path& path, CJwwReader& reader, CEntityList& list)
{
    // Read whole under the file's lock, as a drawing is opened.
    std::vector<uint8_t> bytes;
    switch (ReadWholeFile(path, std::numeric_limits<std::uint64_t>::max(), bytes)) {
    case WholeFileRead::Ok:
        break;
    case WholeFileRead::Busy:
        return JwwFileBusy;
    default:
        return -1;
    }
    ArchiveReader archive(bytes);
    const int header = reader.ReadJwwHeader(archive);
    // The header's refusal is passed on: JwwHeaderNotJww, or a version from 11 to 229. A caller
    // must check reader.message even after JwwHeaderOk.
    if (header != JwwHeaderOk) return header;
    reader.ReadJwwEntities(archive, list);
    return JwwHeaderOk;
}
