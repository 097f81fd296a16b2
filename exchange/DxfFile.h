#pragma once
// ASCII DXF exchange. The reader takes the header variables of extents,
// limits, scale, version and code page, and the model-space entities POINT,
// LINE, CIRCLE, ARC, TEXT, ELLIPSE and POLYLINE (with its VERTEX and SEQEND
// records), each value by its group code; everything else is passed over and
// counted in the reader's report. Circles, arcs, texts, ellipses and 2-D
// polylines whose own plane is the drawing's seen from behind (extrusion
// -z) are turned over into it; those of a tilted plane are left out and
// counted. A polyline's bulged segments become arcs. Every entity it makes lies on layer 0 in
// black; texts are converted to code page 932 by the file's encoding. A file
// that ends before its EOF is read as far as it goes, less the entity it
// broke off in, and the report says on which line it ended (or only that
// the EOF is missing, when nothing else is). The writer saves an entity chain as HEADER, TABLES and
// ENTITIES, mapping pens to the layers PEN1..PEN8 and breaking every kind DXF
// lacks into LINE, CIRCLE and TEXT records. One object serves one read or one
// write; nothing here talks to the user but the writing of a file, which
// goes the way every export goes (model/ChosenFileWrite.h); the rest goes
// back to the caller.

#include "exchange/ImportReport.h"
#include "exchange/TextEncoding.h"
#include "model/ChosenFileWrite.h"
#include "model/EntityList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Read results.
inline constexpr int DxfReadOk = 0;
inline constexpr int DxfReadFailed = 1;  // cannot be read, or no ENTITIES line
inline constexpr int DxfReadBusy = 2;    // a save of it (or another program) held the file past the deadline

// The first line of what a write that failed says.
inline constexpr const char* DxfWriteOpenErrorMessage = "ＤＸＦファイルの書き込みオープンエラー！";

// What the reader counts in its report besides the kinds it does not read:
// an entity whose own plane is tilted against the drawing's (its
// extrusion direction is not along the z axis), by its name ...
std::string DxfTiltedLabel(std::string_view name);
// ... and the bulged polyline segments kept straight because no arc of the
// drawing can hold them: arcs of under a degree whose ends lie in one whole
// degree (such an arc is a full circle here), and arcs whose circle reaches
// beyond the coordinates a drawing holds. (A bulge too slight to bend its
// segment visibly leaves it straight unsaid; an arc of nearly a whole turn
// becomes two arcs.)
inline constexpr const char* DxfStraightBulgeLabel = "直線にした POLYLINE の小さな円弧";

// Entity code of a record name ("LINE" → 20 ...), 0 for a name not taken.
// The whole line is compared, exactly.
int DxfEntityCode(std::string_view name);
// Line-type index of a DXF line-type name (0 for an unknown one).
int DxfLineTypeIndex(std::string_view name);

// A group code line as the C library's atoi reads it (leading blanks, a sign,
// digits; anything else ends the number; none gives 0).
int DxfCodeValue(std::string_view line);
// A value line as atof reads it in the "C" locale (leading blanks, a sign,
// the longest number that follows; none gives 0). Infinities and NaN pass
// through so that the caller can drop what carries them.
double DxfRealValue(std::string_view line);

class DxfLineReader;

// How far a read has come: bytes done of the total.
using DxfProgress = std::function<void(std::size_t done, std::size_t total)>;

class CDxfFile {
public:
    struct Vertex {
        double x = 0.0;
        double y = 0.0;
        double bulge = 0.0;  // group 42: tan of a quarter of the arc to the next vertex, + counter-clockwise
        int16_t lineType = 0;
    };

    int32_t EntityCount = 0;   // entities stored by the reader (a polyline counts once)
    int32_t SelectedOnly = 0;  // writer: only entities in state 4
    double LtScale = 0.0;      // $LTSCALE: the drawing's scale denominator
    bool LtScaleGiven = false; // reader: the file gave a usable $LTSCALE (else LtScale is 100)
    ReadRefusals Refused;      // reader: entities left out for their values (not finite, beyond the range)
    double ExtMin[3] = {0.0, 0.0, 0.0};
    double ExtMax[3] = {0.0, 0.0, 0.0};
    double LimMin[3] = {0.0, 0.0, 0.0};
    double LimMax[3] = {0.0, 0.0, 0.0};
    double OriginX = 0.0;      // writer: subtracted from every entity coordinate
    double OriginY = 0.0;
    std::string AcadVer;       // $ACADVER ("AC1015" ...), empty when absent
    std::string CodePage;      // $DWGCODEPAGE ("ANSI_932" ...), empty when absent
    std::vector<Vertex> Vertices;  // the polyline being read
    bool PolylineClosed = false;   // its group 70 has bit 1
    bool PolylineMesh = false;     // its group 70 has bit 16 or 64: a mesh, not read
    bool PolylinePaper = false;    // its group 67 is 1: paper space, not read
    bool Polyline3d = false;       // its group 70 has bit 8: vertices in world coordinates
    double PolylineExtrusion[3] = {0.0, 0.0, 1.0};  // its groups 210, 220, 230
    // writer: entities left out because a point of theirs, counted from the
    // origin, would lie beyond the coordinates a drawing holds (the reader
    // would pass them over)
    mutable int LeftOutOfRange = 0;
    ImportReport Report;           // reader: what was passed over
    DxfProgress progress;          // reader and writer: told now and then how far it has come, and once at the end (the writer's only call with done == total)

    CDxfFile() = default;

    // Reads the file block by block into list (appending; the list is
    // never cleared). DxfReadOk, or DxfReadFailed when the file is not a
    // regular readable file, cannot be read to its end (nothing is added
    // then) or holds no line "ENTITIES".
    int Read(const std::filesystem::path& path, CEntityList& list);
    // The same from bytes in memory.
    int ReadText(std::string_view bytes, CEntityList& list);
    // Both read their lines here; a file that breaks off adds nothing.
    int ReadLines(DxfLineReader& lines, CEntityList& list);

    // Writes the chain from first to its end into the file the user chose,
    // as every export is written (WriteChosenFile, its failure told with
    // DxfWriteOpenErrorMessage first). False when it was not written: the
    // user has been told why, and a file at the name is as it was.
    bool Write(const ChosenFile& file, const CEntity* first);
    // The same into memory.
    void WriteText(std::string& out, const CEntity* first);

    // The encoding of the file's texts, from $ACADVER and $DWGCODEPAGE.
    TextEncoding TextEncodingOfFile() const;

    // Reading steps.
    void ReadHeaderPoint(DxfLineReader& lines, double point[3]);
    void ReadHeaderText(DxfLineReader& lines, int code, std::string& value);
    int ReadPolylineVertices(DxfLineReader& lines);

    // Writing steps (each appends to out).
    void WriteHeader(std::string& out) const;
    void WriteTables(std::string& out) const;
    // `count`: the records of the chain, for the progress.
    void WriteEntities(std::string& out, const CEntity* first, std::size_t count) const;
    // One entity of a kind the format holds (KindAllows::Dxf); the writer
    // of a kind, null for kinds it leaves out.
    using EntityWriter = void (CDxfFile::*)(std::string& out, const CEntity& e) const;
    static EntityWriter WriterOf(int16_t type);
    void WritePoint(std::string& out, const CEntity& e) const;
    void WriteLine(std::string& out, const CEntity& e) const;
    void WriteCircle(std::string& out, const CEntity& e) const;
    void WriteArc(std::string& out, const CEntity& e) const;
    void WriteTextEntity(std::string& out, const CEntity& e) const;
    void WriteTextHead(std::string& out, const CEntity& e) const;  // a TEXT record up to its line type
    void WritePointChain(std::string& out, const CEntity& e) const;
    void WriteHatch(std::string& out, const CEntity& e) const;
    void WriteEllipse(std::string& out, const CEntity& e) const;
    void WriteSpline(std::string& out, const CEntity& e) const;
    void WriteLeaderText(std::string& out, const CEntity& e) const;
    void WriteDimension(std::string& out, const CEntity& e) const;
    void WriteArrowhead(std::string& out, int kind, int dotSize, int arrowSize, int pen, double px, double py,
                        double dx, double dy) const;

    // A model coordinate less the origin (OriginX or OriginY), kept to the
    // digits the arithmetic of the origin can vouch for.
    static double FromOrigin(double model, double origin);
    // Appends the group of a model coordinate counted from the origin: the
    // code, then the text of FromOrigin(model, origin), which it returns.
    static double CoordinateGroup(std::string& out, int code, double model, double origin);
    // v printed with the given number of significant digits (1 to 17, the
    // last one rounded half to even) and read back; an infinity of v's sign
    // when the rounding leaves the range of doubles.
    static double WithDigits(double v, int digits);
    // The extents the header gives: the sheet (ExtMin..ExtMax, when set) and
    // every point written, counted from the origin.
    void HeaderExtents(double min[2], double max[2]) const;

private:
    int ReadGroups(DxfLineReader& lines, CEntityList& list);
    // The file's text in two parts: HEADER and TABLES, and ENTITIES to EOF.
    void WriteParts(std::string& head, std::string& entities, const CEntity* first);

    bool polylineReady_ = false;  // the vertex reader ended on SEQEND
    bool endMark_ = false;        // the file's EOF was met

    // Writing: coordinates go out through these, which count them into the
    // extents and notice one beyond the range.
    double Coordinate(std::string& out, int code, double model, bool isX) const;  // the value written
    std::pair<double, double> Point(std::string& out, int codeX, double x, int codeY, double y) const;  // as written
    void Reach(std::pair<double, double> centre, double r) const;  // a circle's extent about its written centre
    void LineRecord(std::string& out, const CEntity& e, double x1, double y1, double x2, double y2) const;
    std::pair<double, double> RecordHead(std::string& out, const char* name, const CEntity& e) const;  // the point as written
    mutable std::pair<double, double> xs_{std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity()};
    mutable std::pair<double, double> ys_{std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity()};
    mutable bool written_ = false;            // some record was written
    mutable bool entityBeyondRange_ = false;  // the entity being written has a point beyond the range
};

// Lines of a text held in memory or of a file read block by block, without
// their line end (LF, with one CR before it stripped). A line stays valid
// until the next is read.
class DxfLineReader {
public:
    // progress, when given and set, hears of the start and then of every
    // ProgressLines lines read: bytes done of total.
    static constexpr std::size_t ProgressLines = 1 << 16;
    static constexpr std::size_t BlockBytes = 1 << 20;
    explicit DxfLineReader(std::string_view text, const DxfProgress* progress = nullptr);
    // total is the size of the file, for the progress; blockBytes the bytes
    // read at a time.
    DxfLineReader(std::istream& in, std::size_t total, const DxfProgress* progress = nullptr,
                  std::size_t blockBytes = BlockBytes);

    bool Next(std::string_view& line);
    // Reads a code line; false at the end of the text, and for a last line
    // without its line end (the file broke off in it).
    bool NextCode(int& code);
    // The file could not be read to its end.
    bool Failed() const { return failed_; }
    // The number of the last line read (1 for the first), 0 before any.
    std::size_t LineNumber() const { return lines_; }
    std::size_t Total() const { return total_; }

private:
    bool Refill();

    std::string_view text_;    // the text, or what the block holds
    std::size_t pos_ = 0;      // the next line's start in text_
    std::istream* in_ = nullptr;
    std::string block_;
    std::size_t base_ = 0;     // bytes of the file before the block
    std::size_t blockBytes_ = BlockBytes;
    std::size_t total_;
    const DxfProgress* progress_;
    std::size_t lines_ = 0;
    bool failed_ = false;
    bool brokenOff_ = false;
};
