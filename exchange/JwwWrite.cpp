// Writing JWW drawings at format version 230.

#include "exchange/JwwFile.h"
#include "model/PaperSizes.h"
#include "model/EntityKinds.h"
#include "model/SplineSamples.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <system_error>

namespace {

constexpr uint16_t Schema = 230;
constexpr double DegreeToRad = std::numbers::pi / 180.0;
constexpr double FullTurn = 6.2831853071796;

double Wrap2Pi(double t)
{
    double r = std::fmod(t, 2.0 * std::numbers::pi);
    if (r < 0.0) r += 2.0 * std::numbers::pi;
    return r;
}

bool Written(int16_t type)
{
    return KindOf(type).Allows(KindAllows::Jww);
}

std::size_t PointCount(const CEntity& e)
{
    return e.values.size() / 2;
}

} // namespace

namespace {

double ValueOr0(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}

// A leader has its text and its lines only with the nine values of its
// text and first line; a second line follows the shape.
bool HasLeader(const CEntity& e)
{
    return e.values.size() >= 9;
}

bool HasSecondLeaderLine(const CEntity& e)
{
    return e.subtype / 10 > 0 && e.values.size() >= 11;
}

uint32_t OneObject(const CEntity&)
{
    return 1;
}

uint32_t PolygonEdges(const CEntity& e)
{
    const std::size_t n = PointCount(e);
    return n >= 2 ? static_cast<uint32_t>(n - 1) : 0;
}

uint32_t CurvePieces(const CEntity& e)
{
    const std::size_t n = PointCount(e);
    return n >= 2 ? static_cast<uint32_t>((n - 1) * (n + 2)) : 0;
}

uint32_t LeaderLines(const CEntity& e)
{
    return HasLeader(e) ? (HasSecondLeaderLine(e) ? 2 : 1) : 0;
}

uint32_t LeaderText(const CEntity& e)
{
    return HasLeader(e) ? 1 : 0;
}

} // namespace

std::span<const CJwwWriter::Part> CJwwWriter::Parts()
{
    namespace T = EntityType;
    using W = CJwwWriter;
    static constexpr Part parts[] = {
        {T::Line, 0, OneObject, &W::WriteJwwLine},
        {T::Polygon, 0, PolygonEdges, &W::WriteJwwPolygon},
        {T::Curve, 0, CurvePieces, &W::WriteJwwSpline},
        {T::LeaderText, 1, LeaderLines, &W::WriteJwwLeaderLines},
        {T::Circle, 2, OneObject, &W::WriteJwwEnko},
        {T::Ellipse, 2, OneObject, &W::WriteJwwEllipse},
        {T::Arc, 3, OneObject, &W::WriteJwwEnko},
        {T::EllipticArc, 3, OneObject, &W::WriteJwwEllipse},
        {T::Point, 4, OneObject, &W::WriteJwwTen},
        {T::Text, 5, OneObject, &W::WriteJwwMoji},
        {T::LeaderText, 5, LeaderText, &W::WriteJwwLeaderMoji},
    };
    return parts;
}

bool CJwwWriter::Skipped(const CEntity& e) const
{
    return e.state == EntityState::Deleted || (SelectedOnly && e.state != EntityState::Marked) ||
           BeyondRange(e);
}

bool CJwwWriter::BeyondRange(const CEntity& e) const
{
    // What the reader would pass over is not written.
    return Written(e.type) && !PointsWithinRange(e, OriginX, OriginY);
}

int CJwwWriter::CountBeyondRange(const CEntity* first) const
{
    int count = 0;
    for (const CEntity* e = first; e; e = e->next)
        if (e->state != EntityState::Deleted && (!SelectedOnly || e->state == EntityState::Marked) && BeyondRange(*e))
            ++count;
    return count;
}

void CJwwWriter::RankColours(const CEntity* first)
{
    for (int i = 0; i < 10; ++i) ColorTable[i] = 0xC0C000;
    struct Use {
        COLORREF colour;
        int count;
    };
    std::vector<Use> uses;
    for (const CEntity* e = first; e && uses.size() < 32; e = e->next) {
        if (!Written(e->type)) continue;
        auto it = std::find_if(uses.begin(), uses.end(), [&](const Use& u) { return u.colour == e->colour; });
        if (it != uses.end()) ++it->count;
        else uses.push_back({e->colour, 1});
    }
    std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.count > b.count; });
    // Pens 1 to 9 take the most used colours; pen 0 is the background there.
    for (std::size_t i = 0; i < uses.size() && i + 1 < 32; ++i) ColorTable[i + 1] = uses[i].colour;
}

uint32_t CJwwWriter::CountObjects(const CEntity* first) const
{
    uint32_t count = 0;
    for (const CEntity* p = first; p; p = p->next) {
        if (Skipped(*p)) continue;
        for (const Part& part : Parts())
            if (part.type == p->type) count += part.objects(*p);
    }
    return count;
}

void CJwwWriter::WriteJwwHeader(ArchiveWriter& a)
{
    if (!(Scale >= 1.0) || !std::isfinite(Scale)) Scale = 100.0;
    for (char c : std::string_view("JwwData.")) a.Byte(static_cast<uint8_t>(c));
    a.Dword(230);
    a.String("");
    a.Dword(static_cast<uint32_t>(PaperCode));
    // The group and layer state words: 0 hidden, 2 editable, 3 the layer a
    // group is written on (its own write layer) and the write group, whose
    // write layer a reader opens the drawing on: our current layer. Our
    // layer n is layer n % 16 of group n / 16 (as Prefix writes it), so
    // groups 8 to 15 hold none of ours. Another group is written on its
    // layer 0, or, when that is hidden here, on its first layer that is not.
    // A layer hidden here is hidden in the file and its group left editable,
    // even when all sixteen are hidden: a reader hides a layer when it or
    // its group is, and under a group written hidden a layer shown again
    // there would stay out of sight.
    // The write-group word and each group's write-layer word name the group
    // and layers marked 3, so a reader that takes the words opens the
    // drawing where one that takes the states does; a group with all its
    // layers hidden names its layer 0.
    const int layers = static_cast<int>(LayerStates.size());
    const int current = CurrentLayer >= 0 && CurrentLayer < layers ? CurrentLayer : 0;
    auto hidden = [&](int ours) { return ours < layers && LayerStates[static_cast<std::size_t>(ours)] == 0; };
    a.Dword(static_cast<uint32_t>(current / 16));
    for (int g = 0; g < 16; ++g) {
        int writtenOn = g == current / 16 ? current : -1;
        for (int l = 0; l < 16 && writtenOn < 0; ++l)
            if (!hidden(g * 16 + l)) writtenOn = g * 16 + l;
        a.Dword(g == current / 16 ? 3 : 2);
        a.Dword(writtenOn >= 0 ? static_cast<uint32_t>(writtenOn % 16) : 0);
        a.Double(Scale);
        a.Dword(0);
        for (int l = 0; l < 16; ++l) {
            const int ours = g * 16 + l;
            a.Dword(ours == writtenOn ? 3 : hidden(ours) ? 0 : 2);
            a.Dword(0);
        }
    }
    a.Dword(24800);
    for (int i = 0; i < 18; ++i) a.Dword(0);
    a.Dword(9494);
    a.Dword(0);
    for (double d : {0.0, 0.0, 1.0}) a.Double(d);
    a.Dword(0);
    a.Dword(1);
    for (double d : {15.0, 9.0, 9.0, -148.5, -105.0}) a.Double(d);
    for (int i = 0; i < 272; ++i) a.String("");
    a.Double(0.0);
    a.Double(36.0);
    a.Dword(0);
    a.Double(0.0);
    a.Dword(0);
    for (double d : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) a.Double(d);
    for (int i = 0; i < 4; ++i)
        for (double d : {1.0, 0.0, 0.0}) a.Double(d);
    for (double d : {4900.0, 600.0, 2000.0, 200.0, 10308.0, 31085.0, 300.0, 1100.0, 75.0, 2850.0}) a.Double(d);
    a.Double(0.0);
    for (int i = 0; i < 10; ++i) {
        a.Dword(ColorTable[i]);
        a.Dword(1);
    }
    struct Pen18 {
        uint32_t colour, width;
        double value;
    };
    static constexpr Pen18 pens18[] = {{0xFFFFFF, 1, 1.0}, {0xFFFF00, 1, 0.2}, {0x000000, 2, 0.3}, {0x00FF00, 3, 0.4},
                                       {0x00FFFF, 4, 0.5}, {0xFF00FF, 5, 0.5}, {0xFF0000, 6, 0.5}, {0x808000, 7, 0.5},
                                       {0x0000E1, 8, 0.5}, {0xC0C0C0, 1, 1.0}};
    for (const Pen18& p : pens18) {
        a.Dword(p.colour);
        a.Dword(p.width);
        a.Double(p.value);
    }
    static constexpr uint32_t items19[8][4] = {{0x99999999, 4, 1, 10}, {0xC3C3C3C3, 8, 1, 10}, {0xE7E7E7E7, 8, 1, 10},
                                               {0xF99FF99F, 16, 1, 10}, {0xFFF99FFF, 32, 1, 10}, {0xF24FF24F, 16, 1, 10},
                                               {0xFFF24FFF, 32, 1, 10}, {0x22222222, 4, 1, 10}};
    for (const auto& r : items19)
        for (uint32_t d : r) a.Dword(d);
    static constexpr uint32_t items20[5][5] = {{0xCCB2B32A, 1, 3, 1, 5}, {0xCCB2B32A, 1, 4, 1, 10},
                                               {0xCCB2B32A, 2, 5, 2, 15}, {0xCCB2B32A, 2, 6, 2, 20},
                                               {0xCCB2B32A, 2, 7, 2, 25}};
    for (const auto& r : items20)
        for (uint32_t d : r) a.Dword(d);
    static constexpr uint32_t items21[4][4] = {
        {0xFFF99FFF, 32, 2, 20}, {0xFFF24FFF, 32, 2, 20}, {0xFFFE7FFF, 32, 2, 20}, {0xFFFE7FFF, 32, 4, 40}};
    for (const auto& r : items21)
        for (uint32_t d : r) a.Dword(d);
    const int32_t dwords22[] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 22, 0, -4500, -4500, -4500};
    for (int32_t d : dwords22) a.Dword(static_cast<uint32_t>(d));
    for (double d : {2000.0, 1000000.0, 1000000.0, 1000000.0, 35.264389682755, 0.0, 0.0, 0.0, 0.0}) a.Double(d);
    a.Dword(10);
    a.Dword(0xFF8000);
    struct Item24 {
        double a, b, c;
        uint32_t d;
    };
    static constexpr Item24 items24[] = {{2.0, 2.0, 0.0, 1}, {2.5, 2.5, 0.0, 1}, {3.0, 3.0, 0.5, 2}, {4.0, 4.0, 0.5, 2},
                                         {5.0, 5.0, 0.5, 3}, {6.0, 6.0, 1.0, 3}, {7.0, 7.0, 1.0, 4}, {8.0, 8.0, 1.0, 4},
                                         {9.0, 9.0, 1.0, 5}, {10.0, 10.0, 1.0, 5}};
    for (const Item24& r : items24) {
        a.Double(r.a);
        a.Double(r.b);
        a.Double(r.c);
        a.Dword(r.d);
    }
    for (double d : {2.5, 2.5, 0.0}) a.Double(d);
    a.Dword(1);
    a.Dword(2);
    a.Double(5.0);
    a.Double(0.0);
    a.Dword(0);
    for (double d : {-1.0, 0.0, 1.0, -1.0, 0.0, 1.0}) a.Double(d);
}

void CJwwWriter::Prefix(ArchiveWriter& a, const CEntity& e) const
{
    a.Dword(0);
    const int lineType = e.style / 100;
    static constexpr uint8_t penStyles[] = {1, 2, 4, 6, 8, 1, 1, 1};
    a.Byte(lineType >= 0 && lineType <= 7 ? penStyles[lineType] : 0);
    uint16_t pen = 1;
    for (uint16_t i = 1; i <= 9; ++i) {
        if (ColorTable[i] == e.colour) {
            pen = i;
            break;
        }
    }
    a.Word(pen);
    const int layer = std::clamp<int>(e.layer, 0, 255);
    a.Word(static_cast<uint16_t>(layer % 16));
    a.Word(static_cast<uint16_t>(layer / 16));
    a.Word(0);
}

void CJwwWriter::WriteJwwSen(ArchiveWriter& a, const CEntity& e, double x1, double y1, double x2, double y2) const
{
    a.ObjectOf("CDataSen", Schema);
    Prefix(a, e);
    a.Double((x1 - OriginX) / Scale);
    a.Double((y1 - OriginY) / Scale);
    a.Double((x2 - OriginX) / Scale);
    a.Double((y2 - OriginY) / Scale);
}

void CJwwWriter::WriteJwwEnko(ArchiveWriter& a, const CEntity& e) const
{
    auto v = [&](std::size_t i) { return i < e.values.size() ? e.values[i] : 0.0; };
    a.ObjectOf("CDataEnko", Schema);
    Prefix(a, e);
    a.Double((v(0) - OriginX) / Scale);
    a.Double((v(1) - OriginY) / Scale);
    a.Double(v(2) / Scale);
    if (e.type == EntityType::Circle) {
        a.Double(-0.70125992286628);
        a.Double(FullTurn);
        a.Double(0.0);
        a.Double(1.0);
        a.Dword(1);
        return;
    }
    // The file's arcs run counter-clockwise: a clockwise arc is written from
    // its end to its start, which covers the same points.
    const bool clockwise = e.subtype != 1;
    const double start = clockwise ? v(4) : v(3);
    double end = clockwise ? v(3) : v(4);
    if (end < start) end += 360.0;
    const double sweep = end - start;
    a.Double(start * DegreeToRad);
    a.Double(sweep * DegreeToRad);
    a.Double(0.0);
    a.Double(1.0);
    a.Dword(0);
}

void CJwwWriter::WriteJwwEllipse(ArchiveWriter& a, const CEntity& e) const
{
    auto v = [&](std::size_t i) { return i < e.values.size() ? e.values[i] : 0.0; };
    const double major = v(2), minor = v(3), tilt = v(4) * DegreeToRad;
    a.ObjectOf("CDataEnko", Schema);
    Prefix(a, e);
    a.Double((v(0) - OriginX) / Scale);
    a.Double((v(1) - OriginY) / Scale);
    a.Double(major / Scale);
    double start = 0.0, sweep = FullTurn;
    if (e.type == EntityType::EllipticArc) {
        // Directions of the model back to parameters of the unflattened circle.
        auto parameter = [&](double direction) {
            const double local = direction * DegreeToRad - tilt;
            return Wrap2Pi(std::atan2(major * std::sin(local), minor * std::cos(local)));
        };
        // The record's arc runs counter-clockwise from its start to its end
        // whichever way it was drawn (the subtype), as the file's arcs run:
        // the sweep is always positive.
        start = parameter(v(5));
        sweep = parameter(v(6)) - start;
        if (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
    }
    a.Double(start);
    a.Double(sweep);
    a.Double(tilt);
    a.Double(major != 0.0 ? minor / major : 1.0);
    a.Dword(e.type == EntityType::Ellipse ? 1 : 0);
}

void CJwwWriter::WriteJwwTen(ArchiveWriter& a, const CEntity& e) const
{
    a.ObjectOf("CDataTen", Schema);
    Prefix(a, e);
    a.Double(((e.values.size() > 0 ? e.values[0] : 0.0) - OriginX) / Scale);
    a.Double(((e.values.size() > 1 ? e.values[1] : 0.0) - OriginY) / Scale);
    a.Dword(0);
}

void CJwwWriter::WriteJwwMoji(ArchiveWriter& a, const CEntity& e) const
{
    auto v = [&](std::size_t i) { return i < e.values.size() ? e.values[i] : 0.0; };
    const double x = (v(0) - OriginX) / Scale, y = (v(1) - OriginY) / Scale;
    const double height = v(2) / Scale, width = v(3) / Scale;
    a.ObjectOf("CDataMoji", Schema);
    Prefix(a, e);
    a.Double(x);
    a.Double(y);
    a.Double(x + 0.5 * height * static_cast<double>(e.text.size()));
    a.Double(y + height);
    a.Dword(2);
    a.Double(width);
    a.Double(height);
    a.Double(0.0);
    a.Double(v(4));
    a.String(e.font);
    a.String(e.text);
}

void CJwwWriter::WriteJwwSpline(ArchiveWriter& a, const CEntity& e) const
{
    ForEachSplinePiece(e.values.data(), PointCount(e), 0,
                       [&](double x1, double y1, double x2, double y2) { WriteJwwSen(a, e, x1, y1, x2, y2); });
}

void CJwwWriter::WriteJwwLine(ArchiveWriter& a, const CEntity& e) const
{
    WriteJwwSen(a, e, ValueOr0(e, 0), ValueOr0(e, 1), ValueOr0(e, 2), ValueOr0(e, 3));
}

void CJwwWriter::WriteJwwPolygon(ArchiveWriter& a, const CEntity& e) const
{
    for (std::size_t i = 0; i + 1 < PointCount(e); ++i)
        WriteJwwSen(a, e, ValueOr0(e, 2 * i), ValueOr0(e, 2 * i + 1), ValueOr0(e, 2 * i + 2), ValueOr0(e, 2 * i + 3));
}

void CJwwWriter::WriteJwwLeaderLines(ArchiveWriter& a, const CEntity& e) const
{
    if (!HasLeader(e)) return;
    WriteJwwSen(a, e, e.values[5], e.values[6], e.values[7], e.values[8]);
    if (HasSecondLeaderLine(e)) WriteJwwSen(a, e, e.values[7], e.values[8], e.values[9], e.values[10]);
}

void CJwwWriter::WriteJwwLeaderMoji(ArchiveWriter& a, const CEntity& e) const
{
    if (HasLeader(e)) WriteJwwMoji(a, e);
}

void CJwwWriter::WriteJwwEntities(ArchiveWriter& a, uint32_t count, const CEntity* first)
{
    a.Count(count);
    if (count == 0) {
        a.Word(0);
        return;
    }
    // Each pass writes its parts in the order of the chain.
    for (int pass = 0; pass < Passes; ++pass) {
        const Part* parts[100] = {};
        for (const Part& part : Parts())
            if (part.pass == pass) parts[part.type] = &part;
        for (const CEntity* p = first; p; p = p->next) {
            const CEntity& e = *p;
            if (Skipped(e) || e.type < 0 || e.type >= 100) continue;
            if (const Part* part = parts[e.type]) (this->*part->write)(a, e);
        }
    }
    a.Word(0);  // the block list, empty
}

void CJwwWriter::WriteJwwFile(ArchiveWriter& a, const CEntity* first)
{
    RankColours(first);
    const uint32_t count = CountObjects(first);
    a.out.reserve(a.out.size() + 4200 + static_cast<std::size_t>(count) * 64);
    WriteJwwHeader(a);
    WriteJwwEntities(a, count, first);
}

int JwwPaperCode(int paperIndex)
{
    static constexpr int codes[PaperSizeCount] = {0, 1, 2, 3, 4, 4, 4, 3, 4, 4};
    return paperIndex >= 0 && paperIndex < PaperSizeCount ? codes[paperIndex] : 3;
}

bool WriteJwwFile(const ChosenFile& file, CJwwWriter& writer, const CEntity* first)
{
    ArchiveWriter archive;
    writer.WriteJwwFile(archive, first);
    const std::string_view bytes(reinterpret_cast<const char*>(archive.out.data()), archive.out.size());
    return WriteChosenFile(file, JwwWriteOpenErrorMessage, {bytes});
}
