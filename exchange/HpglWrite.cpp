// HP-GL commands, entity by entity.

#include "exchange/HpglWrite.h"

#include "model/DimensionMarks.h"
#include "model/EntityKinds.h"
#include "model/Figure.h"
#include "model/HatchLines.h"
#include "model/SplineSamples.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Esc opens the start string of command set 1.
constexpr char Esc = '\x1b';
// Etx ends each label, and every command of set 3 that is not built with a semicolon; TextBody
// turns any Etx inside a label into a space so the label cannot end early.
constexpr char Etx = '\x03';
// Only ArcFromEnds uses ArcPi, for the start point of an arc; every other angle conversion goes
// through DegToRadian.
constexpr double ArcPi = 3.141592654;
constexpr double DegToRadian = std::numbers::pi / 180.0;

// printf into a small buffer; the commands are short.
template <class... Args>
std::string_view Format(char (&buf)[160], const char* format, Args... args)
{
    // snprintf returns the length it wanted to write, not what fit. A negative result becomes 0
    // and a longer one is clipped to the 159 characters actually in the buffer, so the view never
    // covers the terminator.
    int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n < 0) n = 0;
    return {buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1))};
}

// A move or draw command: head, x and y with two decimals, tail. The
// commands most of a plot consists of, so they skip printf.
std::string_view PointCommand(char (&buf)[160], std::string_view head, double x, double y, std::string_view tail)
{
    // The heads are at most two characters. x is written into the space up to buf+70 and y into
    // the space up to buf+140, which leaves room for the comma and the tail. MoveTo and DrawTo
    // pass values through Sane first, so each fixed number with two decimals stays far shorter
    // than its space.
    char* p = std::copy(head.begin(), head.end(), buf);
    p = std::to_chars(p, buf + 70, x, std::chars_format::fixed, 2).ptr;
    *p++ = ',';
    p = std::to_chars(p, buf + 140, y, std::chars_format::fixed, 2).ptr;
    p = std::copy(tail.begin(), tail.end(), p);
    return {buf, static_cast<std::size_t>(p - buf)};
}

// Numbers too large for a plotter, or not numbers at all, go out as 0 so a
// broken record never makes a command the plotter cannot read.
double Sane(double v)
{
    // For example, NaN, infinity or 2e12 become 0, while -5.5 stays -5.5.
    return std::isfinite(v) && std::fabs(v) < 1e12 ? v : 0.0;
}

} // namespace

// If paperBased is 0, the result is 1 whatever the index.
float HpglPaperFactor(int paperBased, int paperIndex)
{
    if (!paperBased) return 1.0f;
    const float s = std::sqrt(2.0f);
    // Indices 0..5 grow by a factor of √2 each step, from 1/√2 to 4. Index 2, for example, gives
    // about 1.414. Indices 6..8 are 1.64, about 2.319 and 3.28.
    const float factors[9] = {1.0f / s, 1.0f, s, 2.0f, 2.0f * s, 4.0f, 1.64f, 2.0f * s * 0.82f, 3.28f};
    return paperIndex >= 0 && paperIndex < 9 ? factors[paperIndex] : 1.0f;
}

// Take extents from (0,0) to (6000,8000). The diagonal is 10000, the ratio is about 14.6 and k is
// 14, so the automatic scale is 10. A scaleIndex of 3 then replaces it with 30. A documentScale
// below 1, with index 0, leaves the 10 in place.
float HpglPlotScale(float extMinX, float extMinY, float extMaxX, float extMaxY, int scaleIndex, float documentScale)
{
    const float w = extMaxX - extMinX, h = extMaxY - extMinY;
    const float diagonal = std::sqrt(w * w + h * h);
    // The factor is the single-precision 2.185 (2.184999942779541).
    const double ratio = static_cast<double>(diagonal) / 1494.02141885583 * static_cast<double>(2.185f);
    // A non-finite or enormous ratio falls to k = 0, and so to a scale of 1.
    const long long k = std::isfinite(ratio) && ratio < 1e15 ? static_cast<long long>(ratio) : 0;
    // Integer division floors k to whole tens, but only above 10. So k = 10 gives 1, k = 19 gives
    // 10 and k = 25 gives 20.
    float scale = k <= 10 ? 1.0f : static_cast<float>((k / 10) * 10);
    static constexpr float chosen[7] = {0.0f, 100.0f, 50.0f, 30.0f, 20.0f, 10.0f, 1.0f};
    const float s = scaleIndex >= 1 && scaleIndex <= 6 ? chosen[scaleIndex] : documentScale;
    if (s >= 1.0f && std::isfinite(s)) scale = s;
    return scale;
}

bool HpglHasDoubleByteChar(std::string_view text)
{
    // The loop tests each byte as a possible lead byte, including a byte that just failed as a
    // trail byte. A final lone byte is never tested as a lead.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Only lead bytes 0x81–0x9F and 0xE0–0xEA are considered. Leads 0x82, 0x83 and 0x84 allow
        // narrower trail ranges than the rest. For example, 0x82 0xA0 counts as a pair, but 0x82
        // 0x40 does not.
        if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA))) continue;
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        bool pair;
        if (lead == 0x82)
            pair = trail >= 0x4F && trail <= 0xF1;
        else if (lead == 0x83)
            pair = (trail >= 0x40 && trail <= 0x96) || (trail >= 0x9F && trail <= 0xD6);
        else if (lead == 0x84)
            pair = trail >= 0x40 && trail <= 0xBE;
        else
            pair = trail >= 0x40 && trail <= 0xFC;
        if (pair) return true;
    }
    return false;
}

HpglEmitterFn HpglEmitterOf(int type)
{
    // Every kind the table lets be plotted goes out as its figure.
    if (!KindOf(static_cast<int16_t>(type)).Allows(KindAllows::Hpgl) || !KindFigureOf(static_cast<int16_t>(type)))
        return nullptr;
    // Every kind that passes both tests shares this one emitter, so HpglPlotsKind and OutputEntity
    // depend only on the kind table and the figure lookup.
    return &CHpglEmitter::OutputFigure;
}

bool HpglPlotsKind(int type)
{
    return HpglEmitterOf(type) != nullptr;
}

void CHpglEmitter::Prepare(int commandSet, int offsetXmm, int offsetYmm)
{
    CommandSet = commandSet;
    // Sets 0 and 1 fold the correction into every coordinate: 10 mm becomes 400 units at 0.025 mm
    // per unit. Sets 2 and 3 keep units at 1 and send their correction through OriginCommand
    // instead.
    if (commandSet == 0 || commandSet == 1) {
        Unit = 0.025f;
        OffsetX = static_cast<float>(offsetXmm) / 0.025f;
        OffsetY = static_cast<float>(offsetYmm) / 0.025f;
        // For sets 0 and 1, line type 0 counts as already selected, so a solid first entity sends
        // no LT. For sets 2 and 3, -1 forces the first SelectLineType to send a command.
        CurrentLineType = 0;
    } else {
        Unit = 1.0f;
        OffsetX = 0.0f;
        OffsetY = 0.0f;
        CurrentLineType = -1;
    }
    // A pen of -1 matches no request, so the first SelectPen always sends a command.
    CurrentPen = -1;
}

std::string CHpglEmitter::StartString() const
{
    // Set 2, and any unknown set, falls to the default "IN;".
    switch (CommandSet) {
    case 1: return std::string(1, Esc) + "%-1BBPIN;";
    case 3: return "H";
    default: return "IN;";
    }
}

std::string CHpglEmitter::OriginCommand(int offsetXmm, int offsetYmm) const
{
    char buf[160];
    // The millimetre values are written as given. Sets 0 and 1 return empty because Prepare has
    // already added the offset to every coordinate.
    if (CommandSet == 2) return std::string(Format(buf, "OS%d,%d;", offsetXmm, offsetYmm));
    if (CommandSet == 3) return std::string(Format(buf, "^%d,%d", offsetXmm, offsetYmm));
    return {};
}

std::string CHpglEmitter::EndString() const
{
    // Sets 2 and 3, and any unknown set, share the default ending.
    switch (CommandSet) {
    case 0: return "PUSPPG;";
    case 1: return "PUSP0PG;";
    default: return "PC;HP;";
    }
}

float CHpglEmitter::PlotX(double x) const
{
    // The coordinate becomes single precision before subtracting the extent minimum. For example,
    // with ExtMinX 100, x 150, PaperFactor 1, PlotScale 10 and Unit 0.025, the result is
    // 50/10/0.025 = 200 plus OffsetX.
    return (static_cast<float>(x) - ExtMinX) / PaperFactor / PlotScale / Unit + OffsetX;
}

float CHpglEmitter::PlotY(double y) const
{
    return (static_cast<float>(y) - ExtMinY) / PaperFactor / PlotScale / Unit + OffsetY;
}

float CHpglEmitter::PlotLength(double r) const
{
    // No extent or offset is applied, because this converts radii and sizes, not positions.
    return static_cast<float>(r) / PaperFactor / PlotScale / Unit;
}

void CHpglEmitter::MoveTo(float x, float y, HpglCommandSink& out) const
{
    char buf[160];
    const double px = Sane(x), py = Sane(y);
    switch (CommandSet) {
    case 2: out.Command(PointCommand(buf, "MA", px, py, ";")); break;
    // Set 3 ends with Etx instead of a semicolon.
    case 3: out.Command(PointCommand(buf, "M", px, py, "\x03")); break;
    default: out.Command(PointCommand(buf, "PU", px, py, ";")); break;
    }
}

void CHpglEmitter::DrawTo(float x, float y, HpglCommandSink& out) const
{
    char buf[160];
    const double px = Sane(x), py = Sane(y);
    switch (CommandSet) {
    case 2: out.Command(PointCommand(buf, "DA", px, py, ";")); break;
    case 3: out.Command(PointCommand(buf, "D", px, py, "\x03")); break;
    default: out.Command(PointCommand(buf, "PD", px, py, ";")); break;
    }
}

void CHpglEmitter::Stroke(float x1, float y1, float x2, float y2, HpglCommandSink& out) const
{
    // Each stroke lifts the pen and moves first, so consecutive strokes never join.
    MoveTo(x1, y1, out);
    DrawTo(x2, y2, out);
}

void CHpglEmitter::SelectPen(int pen, HpglCommandSink& out)
{
    // CurrentPen holds the pen as asked for, before mapping. So switching between two out-of-range
    // pens that both map to 2 still sends a command.
    if (pen == CurrentPen) return;
    CurrentPen = pen;
    const int n = pen >= 1 && pen <= 7 ? pen : 2;
    char buf[160];
    switch (CommandSet) {
    case 2: out.Command(Format(buf, "PC%d;", n)); break;
    case 3: out.Command(Format(buf, "J%d%c", n, Etx)); break;
    default: out.Command(Format(buf, "SP%d;", n)); break;
    }
}

void CHpglEmitter::SelectLineType(int lineType, int entityType, HpglCommandSink& out)
{
    // Types 5..7 and any other value outside 1..4 map to 0, which is solid.
    const int t = lineType >= 1 && lineType <= 4 ? lineType : 0;
    if (t == CurrentLineType) return;
    OutputLineType(t, entityType, out);
    CurrentLineType = t;
}

void CHpglEmitter::OutputLineType(int t, int entityType, HpglCommandSink& out) const
{
    char buf[160];
    // This clamp covers direct callers; SelectLineType has already limited t to 0..4.
    if (t < 0 || t > 4) t = 0;
    switch (CommandSet) {
    case 0:
    case 1: {
        if (t == 0) {
            out.Command("LT;");
            return;
        }
        // Lines get the pattern number and a length, so type 2 on a line gives "LT3,0.5;". Other
        // kinds get the negative number, so type 2 on a circle gives "LT-3;".
        static constexpr int patterns[5] = {0, 2, 3, 5, 6};
        const int k = patterns[t];
        if (entityType == EntityType::Line)
            out.Command(Format(buf, "LT%d,%0.1f;", k, t == 1 ? 0.1 : 0.5));
        else
            out.Command(Format(buf, "LT%d;", -k));
        return;
    }
    case 2: {
        // Types 2 and 3 both map to 3 in this set, so they plot alike.
        static constexpr int patterns[5] = {1, 2, 3, 3, 4};
        out.Command(Format(buf, "LT%d;", patterns[t]));
        return;
    }
    case 3: {
        static constexpr int patterns[5] = {0, 3, 4, 6, 7};
        // Two commands are sent: B30 for type 1, B80 for every other type, including solid, and
        // then the L pattern closed by Etx.
        out.Command(t == 1 ? "B30," : "B80,");
        out.Command(Format(buf, "L%d,%c", patterns[t], Etx));
        return;
    }
    default:
        // Unknown sets send nothing, but SelectLineType still records t as current.
        return;
    }
}

void CHpglEmitter::OutputEntity(const CEntity& e, HpglCommandSink& out)
{
    // Returning before the pen and line type are selected means kinds that are not plotted send no
    // command at all.
    if (!HpglPlotsKind(e.type)) return;
    // The style's last two decimal digits give the pen, and the hundreds and up give the line
    // type. For example, style 305 gives pen 5 and line type 3.
    SelectPen(e.style % 100, out);
    // Dimensions and hatches keep the pen alone and always plot solid.
    const bool penOnly = e.type == EntityType::Dimension || e.type == EntityType::Hatch;
    SelectLineType(penOnly ? 0 : e.style / 100, e.type, out);
    (this->*HpglEmitterOf(e.type))(e, out);
}

// Plotter commands of each primitive of a figure.
class CHpglEmitter::Plotter : public FigureSink {
public:
    Plotter(const CHpglEmitter& hpgl, HpglCommandSink& out) : hpgl(hpgl), out(out) {}

    // A point is a 40-unit square with both diagonals, drawn as six separate strokes. Its size is
    // in plotter units, so it stays the same at any scale.
    void Point(GeoPoint p, int) override
    {
        const float x = hpgl.PlotX(p.x), y = hpgl.PlotY(p.y);
        static constexpr float strokes[6][4] = {
            {-20, -20, 20, -20}, {20, -20, 20, 20}, {20, 20, -20, 20},
            {-20, 20, -20, -20}, {-20, 20, 20, -20}, {20, 20, -20, -20},
        };
        for (const auto& s : strokes) hpgl.Stroke(x + s[0], y + s[1], x + s[2], y + s[3], out);
    }

    void Line(GeoPoint a, GeoPoint b) override
    {
        hpgl.Stroke(hpgl.PlotX(a.x), hpgl.PlotY(a.y), hpgl.PlotX(b.x), hpgl.PlotY(b.y), out);
    }

    void Spline(std::span<const double> xy) override
    {
        // xy holds interleaved x,y values. An odd trailing value is ignored, and fewer than two
        // points draw nothing.
        const std::size_t n = xy.size() / 2;
        if (n < 2) return;
        // Sample points are joined by separate Line strokes, each with its own move.
        const std::vector<GeoPoint> samples = SplineSamplePoints(xy.data(), n);
        for (std::size_t i = 0; i + 1 < samples.size(); ++i)
            Line(samples[i], samples[i + 1]);
    }

    void Polyline(std::span<const double> xy, bool) override
    {
        const std::size_t n = xy.size() / 2;
        if (n < 2) return;
        // A single move followed by draws keeps the pen down along the whole polyline. The unnamed
        // flag is not used.
        hpgl.MoveTo(hpgl.PlotX(xy[0]), hpgl.PlotY(xy[1]), out);
        for (std::size_t i = 1; i < n; ++i) hpgl.DrawTo(hpgl.PlotX(xy[2 * i]), hpgl.PlotY(xy[2 * i + 1]), out);
    }

    void Arc(const FigureArc& arc) override
    {
        if (arc.circle)
            Circle(arc);
        else
            ArcFromEnds(arc);
    }

    void Ellipse(const FigureEllipse& f) override
    {
        const double phi = f.tiltDeg * DegToRadian;
        // Zero or non-finite axes, centres or tilts would give degenerate or unreadable points, so
        // nothing is drawn.
        if (!std::isfinite(f.centre.x + f.centre.y + f.a + f.b + phi) || f.a == 0.0 || f.b == 0.0) return;
        double from = 0.0, to = 2.0 * std::numbers::pi;
        if (!f.whole) {
            from = f.Parameter(f.startDeg);
            to = f.Parameter(f.endDeg);
            // If the end parameter falls at or before the start, it moves on by a full turn. So a
            // start of 300° and an end of 30° sweep through 0.
            if (to <= from) to += 2.0 * std::numbers::pi;
        }
        const FigureEllipse::Tilt tilt = f.TiltOf();
        auto at = [&](double t, float& x, float& y) {
            const GeoPoint p = f.At(t, tilt);
            x = hpgl.PlotX(p.x);
            y = hpgl.PlotY(p.y);
        };
        // Chords of at most 2 degrees of the parameter: smooth on any sheet.
        const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / (2.0 * DegToRadian))));
        float x, y;
        at(from, x, y);
        hpgl.MoveTo(x, y, out);
        for (int i = 1; i <= steps; ++i) {
            at(from + (to - from) * i / steps, x, y);
            hpgl.DrawTo(x, y, out);
        }
    }

    void Text(const FigureText& t) override { hpgl.TextBody(t, out); }

    void Leader(const FigureLeader& l) override
    {
        Line(l.tip, l.elbow);
        if (l.shoulderStored) Line(l.elbow, l.shoulder);
        // The leader's terminator takes sizes 1 and 1 and points along the line from the elbow to
        // the tip.
        hpgl.OutputArrowhead(l.terminator, 1, 1, l.tip.x, l.tip.y, l.elbow.x, l.elbow.y, out);
    }

    void Mark(const FigureMark& m) override
    {
        hpgl.OutputArrowhead(m.kind, m.dotSize, m.arrowSize, m.tip.x, m.tip.y, m.from.x, m.from.y, out);
    }

    void Hatch(const CEntity& e) override
    {
        // Every hatch segment is a separate stroke.
        GenerateHatchLines(e, [&](const HatchSegment& s) { Line({s.x1, s.y1}, {s.x2, s.y2}); });
    }

private:
    void Circle(const FigureArc& arc)
    {
        // The pen moves to the centre before the circle command. Sets 0 and 1 pass a chord angle
        // of 5 and set 2 passes 0.
        const float cx = hpgl.PlotX(arc.centre.x), cy = hpgl.PlotY(arc.centre.y);
        const double r = Sane(hpgl.PlotLength(arc.radius));
        hpgl.MoveTo(cx, cy, out);
        char buf[160];
        switch (hpgl.CommandSet) {
        case 2: out.Command(Format(buf, "CI%0.2f,0;", r)); break;
        // Set 3 takes the angles in tenths of a degree, the same units as ArcFromEnds, so 0 to
        // 3600 is a full turn.
        case 3: out.Command(Format(buf, "W%0.2f,%0.2f,%0.2f,%0.2f,0,3600%c", Sane(cx), Sane(cy), r, r, Etx)); break;
        default: out.Command(Format(buf, "CI%0.2f,5;", r)); break;
        }
    }

    void ArcFromEnds(const FigureArc& arc)
    {
        const double mx = arc.centre.x, my = arc.centre.y, radius = arc.radius;
        const double a0 = arc.startDeg;
        double a1 = arc.endDeg;
        const float cx = hpgl.PlotX(mx), cy = hpgl.PlotY(my);
        char buf[160];
        if (hpgl.CommandSet == 3) {
            const double r = Sane(hpgl.PlotLength(radius));
            // An end angle below the start moves on by 360, so a start of 300 and an end of 60 go
            // out as 3000 to 4200.
            if (a1 < a0) a1 += 360.0;
            out.Command(Format(buf, "M%0.2f,%0.2f%c", Sane(cx), Sane(cy), Etx));
            out.Command(Format(buf, "W%0.2f,%0.2f,%0.2f,%0.2f,%.0f,%.0f%c", Sane(cx), Sane(cy), r, r,
                               Sane(a0 * 10.0), Sane(a1 * 10.0), Etx));
            return;
        }
        // For the other sets, AA starts from the current pen position. That is why the start point
        // on the circle is computed and moved to first.
        const double sx = mx + radius * std::cos(a0 * ArcPi / 180.0);
        const double sy = my + radius * std::sin(a0 * ArcPi / 180.0);
        double sweep;
        // The sweep is measured from the start to the end. An end of 0 means 360, so start 30 and
        // end 0 give 330. Start 300 and end 60 give 120, and equal angles give a full circle.
        if (a1 == 0.0)
            sweep = 360.0 - a0;
        else if (a1 > a0)
            sweep = a1 - a0;
        else if (a1 < a0)
            sweep = a1 + 360.0 - a0;
        else
            sweep = 360.0;
        hpgl.MoveTo(hpgl.PlotX(sx), hpgl.PlotY(sy), out);
        // MoveTo lifts the pen, so sets 0 and 1 need PD for AA to draw.
        if (hpgl.CommandSet == 0 || hpgl.CommandSet == 1) out.Command("PD;");
        out.Command(Format(buf, "AA%0.3f,%0.3f,%0.3f,5;", Sane(cx), Sane(cy), Sane(sweep)));
    }

    const CHpglEmitter& hpgl;
    HpglCommandSink& out;
};

void CHpglEmitter::OutputFigure(const CEntity& e, HpglCommandSink& out) const
{
    Plotter plotter(*this, out);
    // DrawFigure calls back into the plotter once for each primitive of the entity's figure.
    DrawFigure(e, plotter);
}

void CHpglEmitter::OutputArc(const CEntity& e, HpglCommandSink& out) const
{
    OutputFigure(e, out);
}

void CHpglEmitter::TextBody(const FigureText& t, HpglCommandSink& out) const
{
    char buf[160];
    // Sizes shrink to the paper as the coordinates do: millimetres on the
    // paper, whatever the plotter unit.
    const auto onPaper = [this](double size) { return Sane(static_cast<float>(size) / PaperFactor / PlotScale); };
    // Height and width are divided by the paper factor and plot scale but not by Unit, so they
    // stay in paper millimetres.
    const double height = onPaper(Sane(t.height)), width = onPaper(Sane(t.width));
    std::string text(t.text);
    // A line end inside would split the label command in a file.
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == Etx) c = ' ';
    if (CommandSet == 0 || CommandSet == 1) {
        // The angle is truncated to whole degrees before DI. For example, 45.9 becomes 45, which
        // gives DI0.707,0.707.
        const double degrees = std::trunc(Sane(t.angleDeg));
        out.Command(Format(buf, "DI%.3f,%.3f;", std::cos(degrees * DegToRadian), std::sin(degrees * DegToRadian)));
    }
    MoveTo(PlotX(t.anchor.x), PlotY(t.anchor.y), out);
    if (CommandSet == 0 || CommandSet == 1) {
        // A width of 5 and a height of 5 give SI0.250,0.500. If the text holds a double-byte
        // character, the width is halved less, giving SI0.500,0.500.
        const double w = HpglHasDoubleByteChar(text) ? width / 10.0 : width / 20.0;
        out.Command(Format(buf, "SI%.3f,%.3f;", w, height / 10.0));
        out.Command("LB" + text + Etx);
    } else if (CommandSet == 3) {
        // Clamping keeps the int conversion in range. Set 2 gets only the move to the anchor and
        // no text command.
        out.Command(Format(buf, "S%d,%d;", static_cast<int>(std::clamp(height, -2e9, 2e9)),
                           static_cast<int>(std::clamp(width, -2e9, 2e9))));
        out.Command("B" + text + Etx);
    }
}

void CHpglEmitter::OutputArrowhead(int kind, int dotSize, int arrowSize, double px, double py, double dx, double dy,
                                   HpglCommandSink& out) const
{
    // Both tables are in plotter units, indexed by the clamped sizes 0..4.
    static constexpr float dotRadius[5] = {20, 30, 40, 50, 60};
    static constexpr float arrowLength[5] = {60, 80, 100, 120, 150};
    dotSize = std::clamp(dotSize, 0, 4);
    arrowSize = std::clamp(arrowSize, 0, 4);
    const float x = PlotX(px), y = PlotY(py);
    char buf[160];
    if (kind == 1) {
        const double r = dotRadius[dotSize];
        if (CommandSet == 3) {
            out.Command(Format(buf, "W%0.2f,%0.2f,%0.2f,%0.2f,0,3600%c", Sane(x), Sane(y), r, r, Etx));
            return;
        }
        MoveTo(x, y, out);
        out.Command(Format(buf, "CI%0.2f,5;", r));
        return;
    }
    // Kinds outside 1..4 draw nothing.
    if (kind < 2 || kind > 4) return;
    const double length = arrowLength[arrowSize];
    // The direction runs from (dx, dy) to the tip, measured after both are converted to plotter
    // coordinates.
    const double theta = std::atan2(static_cast<double>(y) - PlotY(dy), static_cast<double>(x) - PlotX(dx));
    double angles[2];
    int strokes = 2;
    // Kind 2 draws one barb at +150°. Kind 3 draws barbs at ±150° and kind 4 at ±30°. For example,
    // with theta 0, kind 3 and arrowSize 2, the barbs run from the tip to about (x-86.6, y±50).
    if (kind == 2) {
        angles[0] = theta + 150.0 * DegToRadian;
        strokes = 1;
    } else {
        const double spread = (kind == 4 ? 30.0 : 150.0) * DegToRadian;
        angles[0] = theta - spread;
        angles[1] = theta + spread;
    }
    for (int i = 0; i < strokes; ++i)
        Stroke(x, y, static_cast<float>(x + length * std::cos(angles[i])),
               static_cast<float>(y + length * std::sin(angles[i])), out);
}
