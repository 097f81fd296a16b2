/*
 * Keeps the fixed-layout settings record CParameterBlock and its file. VisitFields hands each
 * field with its byte offset to Encoder or Decoder, which move numbers in little-endian order and
 * text bytes as they are. Repair puts factory values back into non-finite numbers, out-of-range
 * values and unusable texts. ReadParameterFile decodes a file over a default-constructed block, so
 * a missing tail keeps factory values, and repairs the result; WriteParameterFile writes the whole
 * image atomically. ChangeParameterFile rereads the file under a write turn, applies a change and
 * writes when needed, and CopyChangedFields merges one block's edits into another.
 */
#include "model/ParameterBlock.h"

#include "base/AtomicWrite.h"
#include "base/WholeFileRead.h"
#include "model/ChosenFileRead.h"
#include "model/Cp932Text.h"
#include "model/LittleEndian.h"
#include "model/ParameterRanges.h"
#include "model/Settings.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace {

// Shown through TellUnreadableOnce when the file exists but cannot be read.
const char* const ParameterFileUnreadableMessage =
    "初期値設定ファイル ORVPRM.DAT を読み込めませんでした。\n初期値で続けます。このファイルには書き込みません。";

// The factory font name as raw code page 932 bytes, the encoding the text fields hold.
constexpr const char kDefaultFont[] = "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳゴシック

// Clears the whole field, then copies the text cut to N - 1 bytes on a character boundary, so the
// last byte always stays a terminator. With N = 8, a 10-byte text keeps at most 7 bytes, or fewer
// if the seventh byte would split a two-byte character.
template <std::size_t N> void SetText(std::array<char, N>& field, std::string_view text)
{
    field.fill(0);
    std::string_view fitted = Cp932Fit(text, N - 1);
    std::copy(fitted.begin(), fitted.end(), field.data());
}

// Lets the visitors below recurse into std::array fields element by element.
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};

// Writes one field (a number or an array of them) at offset.
struct Encoder {
    uint8_t* out;
    template <class T> void operator()(std::size_t offset, const T& field) const
    {
        if constexpr (IsStdArray<T>::value) {
            // Element i sits at offset + i·sizeof(element), so in an int16_t array at offset 100,
            // element 2 lies at 104.
            std::size_t step = sizeof(typename T::value_type);
            for (std::size_t i = 0; i < field.size(); ++i) (*this)(offset + i * step, field[i]);
        } else if constexpr (std::is_same_v<T, char>) {
            // A char is one byte and has no byte order.
            out[offset] = static_cast<uint8_t>(field);
        } else {
            PutLE(out + offset, field);
        }
    }
};

struct Decoder {
    const uint8_t* in;
    template <class T> void operator()(std::size_t offset, T& field) const
    {
        // Reads exactly what Encoder writes, at the same offsets.
        if constexpr (IsStdArray<T>::value) {
            std::size_t step = sizeof(typename T::value_type);
            for (std::size_t i = 0; i < field.size(); ++i) (*this)(offset + i * step, field[i]);
        } else if constexpr (std::is_same_v<T, char>) {
            field = static_cast<char>(in[offset]);
        } else {
            field = GetLE<T>(in + offset);
        }
    }
};

// Gives every non-finite number of b the value of the same field in factory.
struct FiniteRepair {
    const CParameterBlock& factory;
    bool changed = false;

    // Only floating-point values are checked, so integers and texts pass untouched. Arrays are
    // repaired element by element against the matching factory element.
    template <class T> void Fix(T& field, const T& good)
    {
        if constexpr (IsStdArray<T>::value) {
            for (std::size_t i = 0; i < field.size(); ++i) Fix(field[i], good[i]);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(field)) {
                field = good;
                changed = true;
            }
        }
    }
};

// Cuts a text field that has no terminator so that it ends with one,
// keeping at most maxBytes bytes of text on a character boundary.
template <std::size_t N> bool TerminateField(std::array<char, N>& field, std::size_t maxBytes)
{
    // Views the whole field, past any terminator.
    std::string_view bytes(field.data(), N);
    std::size_t nul = bytes.find('\0');
    // A text of at most maxBytes bytes already ends in time and is left alone.
    if (nul != std::string_view::npos && nul <= maxBytes) return false;
    // Otherwise the text before a late terminator, or the whole field, is cut to maxBytes on a
    // character boundary and everything after it is zeroed. With maxBytes 4 and six ASCII bytes
    // before the terminator, the first four are kept.
    std::size_t keep = Cp932FitLength(bytes.substr(0, std::min(nul, N)), maxBytes);
    std::memset(field.data() + keep, 0, N - keep);
    return true;
}

} // namespace

CParameterBlock::CParameterBlock()
{
    // The member initialisers hold the factory numbers; the texts follow.
    SetText(TextFontName, kDefaultFont);
    SetText(DimFontName, kDefaultFont);
    SetText(DimPrefixes[4], "R");
    SetText(DimPrefixes[5], "\x83\xd3"); // φ
}

// Assigning a freshly constructed block replaces every field, texts included.
void CParameterBlock::SetFactoryDefaults()
{
    *this = CParameterBlock();
}

CParameterBlock::Image CParameterBlock::ToBytes() const
{
    // The image is zero-filled, so bytes that no visited field covers stay zero.
    Image image{};
    VisitFields(*this, Encoder{image.data()});
    return image;
}

void CParameterBlock::FromBytes(const uint8_t* data, std::size_t size)
{
    // Starts from this block's own image, so bytes past size keep their current values. Given 100
    // bytes, only fields within the first 100 change. Null data or a zero size decodes the block
    // unchanged.
    Image image = ToBytes();
    if (data && size) std::memcpy(image.data(), data, std::min(size, Size));
    VisitFields(*this, Decoder{image.data()});
}

namespace {

// Puts back the factory value of a field that lies outside its range (or
// is not a finite number). Counts what it changed.
struct RangeRepair {
    bool changed = false;

    // A value outside the range takes the factory value, and an in-range value is kept as it is.
    template <class T> void Keep(T& field, const ParameterRange& range, T good)
    {
        if (range.Holds(field)) return;
        field = good;
        changed = true;
    }
    template <class T, std::size_t N>
    void Keep(std::array<T, N>& fields, const ParameterRange& range, const std::array<T, N>& good)
    {
        for (std::size_t i = 0; i < N; ++i) Keep(fields[i], range, good[i]);
    }
    // Switch fields are all checked against the shared Switch range.
    void Flag(int16_t& field, int16_t good) { Keep(field, ParameterRanges::Switch, good); }
};

// True when bytes (up to the terminator) are sound code page 932 text
// without control characters.
template <std::size_t N> bool SoundText(const std::array<char, N>& field)
{
    // Stops at the terminator or at the field's end, so an empty text counts as sound.
    for (std::size_t i = 0; i < N && field[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (IsCp932LeadByte(c)) {
            // A lead byte in the last position has no trailing byte.
            if (i + 1 >= N) return false;
            const auto t = static_cast<unsigned char>(field[++i]);
            if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
        } else if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c > 0xDF) {
            return false;
        }
    }
    return true;
}

// Replaces the whole field with the factory one when it is not sound, and returns whether it did.
template <std::size_t N> bool RepairText(std::array<char, N>& field, const std::array<char, N>& good)
{
    if (SoundText(field)) return false;
    field = good;
    return true;
}

} // namespace

bool CParameterBlock::Repair()
{
    // A freshly constructed block holds every factory value.
    const CParameterBlock factory;
    bool changed = false;

    // Numbers first: anything not finite takes its factory value.
    FiniteRepair finite{factory};
    // For each field, a nested visit over the factory block finds the member of the same type at
    // the same offset. good starts as the field itself, so when nothing matches, Fix changes
    // nothing. This costs one full visit per field.
    VisitFields(*this, [&](std::size_t offset, auto& field) {
        // The factory record has the same layout; find the same member there.
        auto good = field;
        VisitFields(factory, [&](std::size_t o, const auto& g) {
            if constexpr (std::is_same_v<std::decay_t<decltype(g)>, std::decay_t<decltype(field)>>) {
                if (o == offset) good = g;
            }
        });
        finite.Fix(field, good);
    });
    changed |= finite.changed;

    const CParameterBlock& f = factory;
    namespace R = ParameterRanges;
    RangeRepair r;
    // Plotter and port: positions in the lists of the plotter settings dialog.
    r.Keep(PlotOffsetX, R::PlotOffset, f.PlotOffsetX);
    r.Keep(PlotOffsetY, R::PlotOffset, f.PlotOffsetY);
    r.Keep(PlotterBaudIndex, R::PlotterBaudIndex, f.PlotterBaudIndex);
    r.Keep(PlotterDataBitsIndex, R::PlotterDataBitsIndex, f.PlotterDataBitsIndex);
    r.Keep(PlotterFlowControl, R::PlotterFlowControl, f.PlotterFlowControl);
    r.Keep(PlotterCommandSet, R::PlotterCommandSet, f.PlotterCommandSet);
    r.Keep(PlotterParity, R::PlotterParity, f.PlotterParity);
    r.Keep(PlotterPort, R::PlotterPort, f.PlotterPort);
    r.Keep(PlotterStopBitsIndex, R::PlotterStopBitsIndex, f.PlotterStopBitsIndex);
    // Window places: far off every screen, or a window too small to use.
    r.Keep(PaletteLeft, R::WindowPosition, f.PaletteLeft);
    r.Keep(PaletteTop, R::WindowPosition, f.PaletteTop);
    r.Keep(LayerListLeft, R::WindowPosition, f.LayerListLeft);
    r.Keep(LayerListTop, R::WindowPosition, f.LayerListTop);
    r.Keep(LayerListWidth, R::WindowSize, f.LayerListWidth);
    r.Keep(LayerListHeight, R::WindowSize, f.LayerListHeight);
    // New drawings.
    if (DrawingScale <= 0) {
        DrawingScale = 1;
        changed = true;
    }
    r.Keep(DrawingScale, R::DrawingScale, f.DrawingScale);
    r.Keep(PaperSize, R::PaperSize, f.PaperSize);
    r.Flag(UnitsMode, f.UnitsMode);
    // Sensitivity is clamped to a bound rather than reset: a value below low becomes low, and one
    // above high becomes high.
    if (!R::GridSensitivity.Holds(GridSensitivity)) {
        GridSensitivity = static_cast<int16_t>(GridSensitivity < R::GridSensitivity.low ? R::GridSensitivity.low
                                                                                          : R::GridSensitivity.high);
        changed = true;
    }
    r.Keep(DefaultGridPitch, R::GridPitch, f.DefaultGridPitch);
    r.Keep(GridKind, R::GridKind, f.GridKind);
    r.Keep(GridLineType, R::GridLineType, f.GridLineType);
    // Sizes of texts, hatching and dimensions.
    r.Keep(TextHeight, R::TextSize, f.TextHeight);
    r.Keep(TextWidth, R::TextSize, f.TextWidth);
    r.Keep(HatchSpacingY, R::HatchSpacing, f.HatchSpacingY);
    r.Keep(HatchSpacingX, R::HatchSpacing, f.HatchSpacingX);
    r.Keep(DimTextSize, R::TextSize, f.DimTextSize);
    r.Keep(DimDecimals, R::DimDecimals, f.DimDecimals);
    r.Keep(DimUpperExtension, R::DimExtension, f.DimUpperExtension);
    r.Keep(DimLowerExtension, R::DimExtension, f.DimLowerExtension);
    // Colours: whatever a colour chooser gives is kept, however pale or dark
    // on the sheet; only bits above the 24 colour bits are no colour.
    r.Keep(ScreenColors, R::Colour, f.ScreenColors);
    r.Keep(PenColors, R::Colour, f.PenColors);
    r.Keep(PenWidths, R::PrintWidth, f.PenWidths);
    r.Keep(ThickLineWidths, R::PrintWidth, f.ThickLineWidths);
    // Switches.
    r.Flag(PaperSource, f.PaperSource);
    r.Flag(ShowDrawingRange, f.ShowDrawingRange);
    r.Flag(ShowOriginMark, f.ShowOriginMark);
    r.Flag(MagnetEnabled, f.MagnetEnabled);
    r.Flag(LengthReadoutEnabled, f.LengthReadoutEnabled);
    r.Flag(GridShown, f.GridShown);
    r.Keep(DimDotSize, R::DimArrowSize, f.DimDotSize);
    r.Keep(DimArrowSize, R::DimArrowSize, f.DimArrowSize);
    r.Flag(DimArrowScaleMode, f.DimArrowScaleMode);
    // Reserved fields must hold 0.
    r.Keep(Reserved226, ParameterRange{0, 0}, f.Reserved226);
    r.Keep(Reserved228, ParameterRange{0, 0}, f.Reserved228);
    // Tool options: the ranges their panels allow.
    r.Keep(PointCoordX, R::Distance, f.PointCoordX);
    r.Keep(PointCoordY, R::Distance, f.PointCoordY);
    r.Keep(PointOptionDistance, R::Distance, f.PointOptionDistance);
    r.Flag(LineMode, f.LineMode);
    r.Flag(LineLengthGiven, f.LineLengthGiven);
    r.Flag(LineAngleGiven, f.LineAngleGiven);
    r.Flag(AngleBoxLengthGiven, f.AngleBoxLengthGiven);
    r.Flag(DoubleLineMode, f.DoubleLineMode);
    r.Flag(DoubleLineCentre, f.DoubleLineCentre);
    r.Flag(ParallelDistanceGiven, f.ParallelDistanceGiven);
    r.Keep(ParallelCount, R::ParallelCount, f.ParallelCount);
    r.Keep(InfiniteLineMode, R::InfiniteLineMode, f.InfiniteLineMode);
    r.Flag(ContinuousLineMode, f.ContinuousLineMode);
    r.Keep(AngleBoxAngle, R::Angle, f.AngleBoxAngle);
    r.Keep(LineAngle, R::Angle, f.LineAngle);
    r.Keep(LineLength, R::Length, f.LineLength);
    r.Keep(DoubleLineLeftGap, R::Distance, f.DoubleLineLeftGap);
    r.Keep(DoubleLineRightGap, R::Distance, f.DoubleLineRightGap);
    r.Keep(InfiniteLineAngle, R::Angle, f.InfiniteLineAngle);
    r.Keep(ParallelDistance, R::Distance, f.ParallelDistance);
    r.Flag(CircleRadiusGiven, f.CircleRadiusGiven);
    r.Flag(ArcDirection, f.ArcDirection);
    r.Keep(CircleRadius, R::Length, f.CircleRadius);
    r.Keep(ArcStartAngle, R::Angle, f.ArcStartAngle);
    r.Keep(ArcEndAngle, R::Angle, f.ArcEndAngle);
    r.Keep(PolygonVertexCount, R::PolygonVertexCount, f.PolygonVertexCount);
    r.Flag(ShapeSizeGiven, f.ShapeSizeGiven);
    r.Flag(RectBasePoint, f.RectBasePoint);
    r.Flag(CornerTrimLine1, f.CornerTrimLine1);
    r.Flag(CornerTrimLine2, f.CornerTrimLine2);
    r.Keep(CornerMode, R::CornerMode, f.CornerMode);
    r.Keep(CornerDistance, R::Length, f.CornerDistance);
    r.Keep(RectWidth, R::Length, f.RectWidth);
    r.Keep(RectHeight, R::Length, f.RectHeight);
    r.Keep(ShapeAngle, R::Angle, f.ShapeAngle);
    r.Keep(PolygonDistance, R::Length, f.PolygonDistance);
    r.Keep(HatchPattern, R::HatchPattern, f.HatchPattern);
    r.Keep(ScaleBase, R::ScaleBase, f.ScaleBase);
    r.Keep(StretchMode, R::StretchMode, f.StretchMode);
    r.Keep(DimToleranceType, R::DimToleranceType, f.DimToleranceType);
    r.Keep(ArrowheadKind, R::ArrowheadKind, f.ArrowheadKind);
    r.Keep(LeaderShape, R::LeaderShape, f.LeaderShape);
    r.Keep(TextSubtype, R::TextSubtype, f.TextSubtype);
    r.Keep(PointShape, R::PointShape, f.PointShape);
    r.Keep(TextAngle, R::Angle, f.TextAngle);
    r.Keep(MoveScale, R::MoveScale, f.MoveScale);
    r.Keep(MoveAngle, R::Angle, f.MoveAngle);
    r.Keep(HatchAngle, R::Angle, f.HatchAngle);
    r.Keep(OffsetDistance, R::Distance, f.OffsetDistance);
    r.Keep(ToleranceValue1, R::ToleranceValue, f.ToleranceValue1);
    r.Keep(ToleranceValue2, R::ToleranceValue, f.ToleranceValue2);
    changed |= r.changed;

    // Texts: cut where the terminator is missing, and given up when they
    // are not text at all.
    changed |= TerminateField(TextFontName, 47);
    changed |= TerminateField(DimFontName, 47);
    for (auto& p : DimPrefixes) changed |= TerminateField(p, 4);
    changed |= TerminateField(PartsFolder, 80);
    changed |= RepairText(TextFontName, f.TextFontName);
    changed |= RepairText(DimFontName, f.DimFontName);
    // A font name that is empty, even after repair, takes the factory text font name; the
    // dimension font gets the same one.
    for (auto* font : {&TextFontName, &DimFontName}) {
        if ((*font)[0] != '\0') continue;
        *font = f.TextFontName;
        changed = true;
    }
    for (std::size_t i = 0; i < DimPrefixes.size(); ++i) changed |= RepairText(DimPrefixes[i], f.DimPrefixes[i]);
    if (RepairText(PartsFolder, f.PartsFolder)) {
        // The folder set at start-up stands in for one that is not a name.
        SetText(PartsFolder, Cp932Fit(::PartsFolder, 80));
        changed = true;
    }
    // True when any field was changed.
    return changed;
}

std::filesystem::path ParameterFilePath(const std::filesystem::path& folder)
{
    return folder / CParameterBlock::FileName;
}

ParameterFileStatus ReadParameterFile(const std::filesystem::path& folder, CParameterBlock& block,
                                      bool createWhenMissing)
{
    const std::filesystem::path path = ParameterFilePath(folder);
    // Far more than the record: only its bytes are taken.
    constexpr std::uint64_t MostBytes = std::uint64_t(1) << 20;
    std::vector<std::uint8_t> bytes;
    const WholeFileRead status = ReadWholeFile(path, MostBytes, bytes);
    // A busy file is reported and leaves block untouched.
    if (status == WholeFileRead::Busy) {
        TellFileInUse(path);
        return ParameterFileStatus::Busy;
    }
    if (status == WholeFileRead::Unreadable) {
        // Said once: every document stores the settings as it closes.
        TellUnreadableOnce(path, ParameterFileUnreadableMessage);
        block.SetFactoryDefaults();
        return ParameterFileStatus::Unreadable;
    }
    // Every other failure counts as a missing file: factory values are used and, when asked,
    // written out as a new file. A TooLarge read goes on like Ok.
    if (status != WholeFileRead::Ok && status != WholeFileRead::TooLarge) {
        block.SetFactoryDefaults();
        if (createWhenMissing && WriteParameterFile(folder, block)) return ParameterFileStatus::Created;
        return ParameterFileStatus::Missing;
    }
    CParameterBlock::Image image{};
    // Only the record's Size bytes are used and any extra bytes are ignored. A short file leaves
    // factory values in the tail because read starts from defaults, so a 200-byte file sets only
    // the fields within those bytes and reports Repaired.
    const std::size_t got = std::min(bytes.size(), image.size());
    std::copy_n(bytes.begin(), got, image.begin());
    CParameterBlock read; // factory values under whatever the file lacks
    read.FromBytes(image.data(), got);
    bool repaired = read.Repair();
    block = read;
    return (got < CParameterBlock::Size || repaired) ? ParameterFileStatus::Repaired : ParameterFileStatus::Read;
}

bool ChangeParameterFile(const std::filesystem::path& folder, const CParameterBlock& block,
                         const std::function<void(CParameterBlock&)>& change)
{
    const AtomicWriteWaitScope action;
    const AtomicWriteTurn turn(ParameterFilePath(folder));
    // Without the turn, the change is not attempted: the file is reported as in use and false
    // returned.
    if (!turn.Held()) {
        TellFileInUse(ParameterFilePath(folder));
        return false;
    }
    CParameterBlock current = block;
    // Rereads the file so the change applies to what is on disk now, not to the caller's copy.
    // Busy or Unreadable gives up without writing.
    const ParameterFileStatus status = ReadParameterFile(folder, current, false);
    if (status == ParameterFileStatus::Busy || status == ParameterFileStatus::Unreadable) return false;
    // For a missing file, the caller's block with the change applied is what gets written.
    if (status == ParameterFileStatus::Missing) current = block;
    const CParameterBlock read = current;
    change(current);
    // Writing is skipped only when the file read cleanly and the change left it equal. A repaired
    // or short file is written back in repaired form.
    if (status == ParameterFileStatus::Read && current == read) return true;
    return WriteParameterFile(folder, current);
}

namespace {

// Calls unit(offset, bytes, text) for each part of the record a change is
// made of: a number, each number of a table, each text.
template <class Unit> struct ChangeUnits {
    Unit& unit;
    template <class T> void operator()(std::size_t offset, const T& field) const
    {
        if constexpr (IsStdArray<T>::value) {
            using Element = typename T::value_type;
            // A char array is one text unit compared as a whole, while number arrays split into
            // one unit per element.
            if constexpr (std::is_same_v<Element, char>) {
                unit(offset, field.size(), true);
            } else {
                for (std::size_t i = 0; i < field.size(); ++i) (*this)(offset + i * sizeof(Element), field[i]);
            }
        } else {
            unit(offset, sizeof(T), false);
        }
    }
};

// Returns the text up to the first zero byte, or all size bytes when there is none.
std::string_view TextAt(const CParameterBlock::Image& image, std::size_t offset, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(image.data() + offset), size);
    return bytes.substr(0, bytes.find('\0'));
}

} // namespace

// Copies into `into` each unit that differs between before and after, and leaves every other unit
// as into has it. If before and after differ only in GridShown, into takes after's GridShown and
// keeps all its other values. Texts compare only up to their terminators, so bytes after one do
// not count as a change, but a changed text is copied whole.
void CopyChangedFields(const CParameterBlock& before, const CParameterBlock& after, CParameterBlock& into)
{
    const CParameterBlock::Image was = before.ToBytes(), now = after.ToBytes();
    CParameterBlock::Image out = into.ToBytes();
    auto unit = [&](std::size_t offset, std::size_t size, bool text) {
        const bool changed = text ? TextAt(was, offset, size) != TextAt(now, offset, size)
                                  : std::memcmp(was.data() + offset, now.data() + offset, size) != 0;
        if (changed) std::memcpy(out.data() + offset, now.data() + offset, size);
    };
    // The three blocks share one layout, so the offsets visited on into serve for all three
    // images.
    CParameterBlock::VisitFields(into, ChangeUnits<decltype(unit)>{unit});
    into.FromBytes(out.data(), out.size());
}

bool WriteParameterFile(const std::filesystem::path& folder, const CParameterBlock& block)
{
    const CParameterBlock::Image image = block.ToBytes();
    return WriteFileAtomically(ParameterFilePath(folder), std::span<const uint8_t>(image)) == AtomicWriteResult::Ok;
}
