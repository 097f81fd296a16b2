// Writing the native drawing file, format version 5.

#include "model/DrawingFile.h"

#include "base/AtomicWrite.h"
#include "model/Cp932Text.h"
#include "model/DrawingFileLayout.h"
#include "model/Entity.h"
#include "model/EntityList.h"
#include "model/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <optional>
#include <functional>
#include <span>
#include <array>

using namespace DrawingFileLayout;

namespace {

bool IsStored(const CEntity& e, bool selectedOnly)
{
    // An entity put out by an edit is no longer part of the drawing.
    if (e.state == EntityState::Deleted) return false;
    if (selectedOnly && e.state != EntityState::Marked) return false;
    return !e.owner || e.owner->type != EntityType::Dimension;
}

bool AllFinite(const CEntity& e)
{
    return std::all_of(e.values.begin(), e.values.end(), [](double v) { return std::isfinite(v); });
}

// The reader takes a record only when its first point (both points of a
// line) lies within the coordinate range; a dimension's first value is a
// packed word, not a coordinate.
bool WithinReadRange(const CEntity& e)
{
    auto in = [](double v) { return v >= MinCoordinate && v <= MaxCoordinate; };
    if (e.type == EntityType::GroupHeader) return true;  // read without values
    const std::size_t n = e.values.size();
    const bool line = e.type >= EntityType::Line && e.type <= EntityType::InfiniteLine;
    for (std::size_t i = 0; i < n && i < (line ? 4u : 2u); ++i) {
        if (i == 0 && e.type == EntityType::Dimension) continue;
        if (!in(e.values[i])) return false;
    }
    return true;
}

bool AllFinite(const DrawingExtents& extents)
{
    for (const auto* corner : {&extents.ExtentsMin, &extents.ExtentsMax, &extents.LimitsMin, &extents.LimitsMax})
        for (double v : *corner)
            if (!std::isfinite(v)) return false;
    return true;
}

double ValueAt(const CEntity& e, std::size_t i)
{
    return i < e.values.size() ? e.values[i] : 0.0;
}

// The fields of one entity's part of the data area: counted only (to know
// where each record's fields will stand), or appended to `bytes`.
class DataArea {
public:
    DataArea(std::size_t start, std::vector<uint8_t>* bytes) : offset_(start), bytes_(bytes) {}

    std::size_t Offset() const { return offset_; }

    void Codes(const CEntity& e, std::size_t n)
    {
        uint8_t* at = Grow(CodesFieldLength(n));
        if (!at) return;
        for (std::size_t i = 0; i < n; ++i) {
            int16_t code = i < e.codes.size() ? e.codes[i] : int16_t(0);
            PutLE(at + 2 * i, code);
        }
    }
    void Values(const CEntity& e, std::size_t n)
    {
        uint8_t* at = Grow(8 * n);
        if (!at) return;
        for (std::size_t i = 0; i < n; ++i) PutLE(at + 8 * i, ValueAt(e, i));
    }
    // Returns the field length.
    std::size_t String(std::string_view s)
    {
        std::size_t length = StringFieldLength(s.size());
        if (uint8_t* at = Grow(length)) std::copy(s.begin(), s.end(), at);
        return length;
    }

private:
    // Where n more bytes (zeros) go; null when only counting.
    uint8_t* Grow(std::size_t n)
    {
        offset_ += n;
        if (!bytes_) return nullptr;
        std::size_t at = bytes_->size();
        bytes_->resize(at + n, 0);
        return bytes_->data() + at;
    }
    std::size_t offset_;
    std::vector<uint8_t>* bytes_;
};

std::string_view UpToNul(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

// The subtype of a stored text carries the length of its font field in its
// last two digits; keep it where that still fits a 16-bit field.
int16_t TextSubtypeWithFont(int16_t subtype, std::size_t fontField)
{
    int clamped = std::clamp<int>(subtype, 0, 326);
    return static_cast<int16_t>(clamped * 100 + static_cast<int>(fontField));
}

} // namespace

CDrawingFile::CDrawingFile() = default;

bool CDrawingFile::StorableValueCount(int16_t type, uint64_t n)
{
    // The native file's own limits: a leader's values are read back by
    // their count, an elliptic arc's seven by position.
    switch (type) {
    case EntityType::LeaderText:
        return n >= static_cast<uint64_t>(MinLeaderValues) && n <= static_cast<uint64_t>(MaxStoredValues);
    case EntityType::EllipticArc:
        return n == static_cast<uint64_t>(EllipticArcValues);
    default:
        return n <= static_cast<uint64_t>(MaxStoredValues);
    }
}

const CEntity* CDrawingFile::OverlongImagePath(const CEntity* first) const
{
    for (const CEntity* e = first; e; e = e->next)
        if (e->type == EntityType::Image && IsStored(*e, selectedOnly != 0) && UpToNul(e->text).size() > MaxPathBytes)
            return e;
    return nullptr;
}

ShortenedStrings CDrawingFile::StringsToShorten(const CEntity* first, std::size_t textLimit) const
{
    ShortenedStrings found;
    found.texts.limit = std::min(textLimit, MaxTextBytes);
    found.fonts.limit = MaxFontBytes;
    found.layerNames.limit = MaxLayerNameBytes;
    auto count = [](ShortenedStrings::Kind& kind, std::string_view s) {
        if (s.size() <= kind.limit) return;
        if (kind.count++ == 0) kind.first = std::string(s);
    };
    // As the writer stores them: a text with its font when the text is not
    // empty, the text of a leader likewise.
    for (const CEntity* e = first; e; e = e->next) {
        if (e->type != EntityType::Text && e->type != EntityType::LeaderText) continue;
        if (!IsStored(*e, selectedOnly != 0)) continue;
        const std::string_view text = UpToNul(e->text);
        if (text.empty()) continue;
        count(found.texts, text);
        count(found.fonts, UpToNul(e->font));
    }
    const int n = std::clamp<int32_t>(layers.count, 0, LayerTable::MaxLayers);
    for (int i = 0; i < n; ++i) count(found.layerNames, UpToNul(layers.names[static_cast<std::size_t>(i)]));
    return found;
}

namespace {

using HeaderOrdinals = std::unordered_map<const CEntity*, int32_t>;

// Fills the 80-byte record of one entity (when rec is not null) and puts its
// fields into the data area, which stands at its place in the file.
void EncodeEntity(const CEntity& e, uint8_t* rec, DataArea& data, const HeaderOrdinals& headerOrdinal)
{
    int16_t subtype = e.subtype;
    double slot[6] = {0, 0, 0, 0, 0, 0};
    int32_t count = 0;
    uint32_t offset = 0;
    const std::size_t nv = e.values.size();

    // The native record's own layout, kind by kind (the reader's block
    // mirrors it): which slots hold the values, what goes to the data area.
    switch (e.type) {
    case EntityType::Point:
        slot[0] = ValueAt(e, 0);
        slot[1] = ValueAt(e, 1);
        break;
    case EntityType::Grid:
    case EntityType::Circle:
        for (int k = 0; k < 3; ++k) slot[k] = ValueAt(e, k);
        break;
    case EntityType::Line:
    case EntityType::HorizontalInfiniteLine:
    case EntityType::VerticalInfiniteLine:
    case EntityType::InfiniteLine:
    case EntityType::Image:
        slot[0] = ValueAt(e, 0);
        slot[1] = ValueAt(e, 1);
        slot[3] = ValueAt(e, 2);
        slot[4] = ValueAt(e, 3);
        if (e.type == EntityType::Image) {
            std::string_view path = UpToNul(e.text);  // fits: checked before anything is written
            if (!path.empty()) {
                offset = static_cast<uint32_t>(data.Offset());
                count = static_cast<int32_t>(data.String(path));
            }
        }
        break;
    case EntityType::Arc:
    case EntityType::Ellipse:
        for (int k = 0; k < 5; ++k) slot[k] = ValueAt(e, k);
        break;
    case EntityType::Text: {
        for (int k = 0; k < 5; ++k) slot[k] = ValueAt(e, k);
        std::string_view text = Cp932Fit(UpToNul(e.text), CDrawingFile::MaxTextBytes);
        if (!text.empty()) {
            offset = static_cast<uint32_t>(data.Offset());
            count = static_cast<int32_t>(data.String(text));
            std::size_t fontField = data.String(Cp932Fit(UpToNul(e.font), CDrawingFile::MaxFontBytes));
            subtype = TextSubtypeWithFont(e.subtype, fontField);
        }
        break;
    }
    case EntityType::LeaderText: {
        offset = static_cast<uint32_t>(data.Offset());
        data.Codes(e, nv);
        data.Values(e, nv);
        slot[0] = static_cast<double>(nv);
        slot[1] = static_cast<double>(offset);
        count = static_cast<int32_t>(nv);
        std::string_view text = Cp932Fit(UpToNul(e.text), CDrawingFile::MaxTextBytes);
        if (!text.empty()) {
            std::size_t textAt = data.Offset();
            std::size_t textField = data.String(text);
            std::size_t fontField = data.String(Cp932Fit(UpToNul(e.font), CDrawingFile::MaxFontBytes));
            slot[3] = static_cast<double>(textField);
            slot[4] = static_cast<double>(textAt);
            count += static_cast<int32_t>(textField);
            subtype = TextSubtypeWithFont(e.subtype, fontField);
        }
        break;
    }
    case EntityType::Curve:
    case EntityType::Dimension:
    case EntityType::Fill:
    case EntityType::Hatch:
        offset = static_cast<uint32_t>(data.Offset());
        data.Codes(e, nv);
        data.Values(e, nv);
        count = static_cast<int32_t>(nv);
        break;
    case EntityType::FreehandCurve:
    case EntityType::EllipticArc:
    case EntityType::Polygon:
        offset = static_cast<uint32_t>(data.Offset());
        data.Values(e, nv);
        count = static_cast<int32_t>(nv);
        break;
    default:
        break;
    }

    if (!rec) return;
    int32_t group = 0;
    if (e.type != EntityType::GroupHeader && e.owner && e.owner->type == EntityType::GroupHeader) {
        auto it = headerOrdinal.find(e.owner);
        if (it != headerOrdinal.end()) group = it->second;
    }

    PutLE<int16_t>(rec + 0, e.type);
    PutLE<int16_t>(rec + 2, subtype);
    PutLE<int16_t>(rec + 6, e.style);
    PutLE<int16_t>(rec + 8, e.layer);
    PutLE<uint32_t>(rec + 12, e.colour);
    PutLE<int32_t>(rec + 20, group);
    for (int k = 0; k < 6; ++k) PutLE(rec + 24 + 8 * k, slot[k]);
    PutLE<int32_t>(rec + 72, count);
    PutLE<uint32_t>(rec + 76, offset);
}

} // namespace

int CDrawingFile::WriteDrawing(const std::function<bool(std::span<const uint8_t>)>& sink, const CEntity* first,
                               const std::function<void(std::size_t)>& fileSize, const CEntity** overlongImage) const
{
    if (overlongImage) *overlongImage = nullptr;
    if (!first) return DrawingFileRefused;

    // One walk over the list: which entities are stored, the ordinal of
    // every stored group header (the number the reader gives it), and the
    // length of their fields in the data area. What the file cannot hold is
    // found on the way and refused before anything is written: an image
    // whose path does not fit its field before anything else, wherever it
    // stands; then a drawing value that is not finite; then the first entity
    // the reader would drop, whose values are not all finite or whose
    // values the reader would not take back.
    std::vector<const CEntity*> stored;
    HeaderOrdinals headerOrdinal;
    DataArea counted(0, nullptr);
    int refused = DrawingFileOk;
    const bool selected = selectedOnly != 0;
    for (const CEntity* e = first; e; e = e->next) {
        if (!IsStored(*e, selected)) continue;
        if (e->type == EntityType::Image && UpToNul(e->text).size() > MaxPathBytes) {
            if (overlongImage) *overlongImage = e;
            return DrawingFileOverlongPath;
        }
        if (refused != DrawingFileOk) continue;  // only an image's path can still come first
        if (!StorableValueCount(e->type, e->values.size())) {
            refused = DrawingFileRefused;
            continue;
        }
        if (!AllFinite(*e)) {
            refused = DrawingFileNotFinite;
            continue;
        }
        if (!WithinReadRange(*e)) {
            refused = DrawingFileBeyondRange;
            continue;
        }
        stored.push_back(e);
        if (e->type == EntityType::GroupHeader) {
            int32_t ordinal = static_cast<int32_t>(headerOrdinal.size()) + 1;
            headerOrdinal.emplace(e, ordinal);
        }
        EncodeEntity(*e, nullptr, counted, headerOrdinal);
    }
    if (!AllFinite(extents) || !std::isfinite(header.scale)) return DrawingFileNotFinite;
    if (refused != DrawingFileOk) return refused;

    const std::size_t n = static_cast<std::size_t>(std::clamp<int32_t>(layers.count, 0, LayerTable::MaxLayers));
    const std::size_t m = stored.size();
    const std::size_t directoryAt = HeaderSize + BlockSize + LayerRecordSize * n;
    const std::size_t firstRecordAt = directoryAt + DirectorySize;
    const std::size_t dataStart = firstRecordAt + RecordSizeV5 * m;

    // Where the data area ends. Offsets are 32-bit: a drawing that does not
    // fit cannot be stored.
    const std::size_t fileEnd = dataStart + counted.Offset();
    if (fileEnd > 0xFFFFFFFFu) return DrawingFileWriteError;
    if (fileSize) fileSize(fileEnd);

    // The file goes out in pieces of about this size, built in one buffer
    // that is used again and again: a drawing of any size needs no memory
    // of its size to be saved.
    constexpr std::size_t Piece = std::size_t(1) << 20;
    std::vector<uint8_t> piece;
    piece.reserve(Piece + RecordSizeV5);
    piece.assign(firstRecordAt, 0);
    uint8_t* p = piece.data();

    DrawingHeader h = header;
    h.magic = {'O', 'R', 'V', '\0'};
    h.version = DrawingHeader::CurrentVersion;
    h.ToBytes(p);

    uint8_t* block = p + HeaderSize;
    const std::array<const std::array<double, 3>*, 4> corners{&extents.ExtentsMin, &extents.ExtentsMax,
                                                              &extents.LimitsMin, &extents.LimitsMax};
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t k = 0; k < 3; ++k) PutLE(block + 8 * (3 * c + k), (*corners[c])[k]);
    std::memcpy(block + 96, settings.bytes.data() + DrawingSettingsBlock::ColorOffset, 32);
    PutLE<int32_t>(block + 128, 1);
    PutLE<int32_t>(block + 132, static_cast<int32_t>(n));

    for (std::size_t i = 0; i < n; ++i) {
        uint8_t* rec = p + HeaderSize + BlockSize + LayerRecordSize * i;
        std::string_view name = Cp932Fit(UpToNul(layers.names[i]), MaxLayerNameBytes);
        std::memcpy(rec, name.data(), name.size());
        rec[39] = layers.states[i];
    }

    PutLE<uint32_t>(p + directoryAt, DirectoryMark);
    PutLE<uint32_t>(p + directoryAt + 4, static_cast<uint32_t>(firstRecordAt));
    PutLE<uint32_t>(p + directoryAt + 8, static_cast<uint32_t>(m));

    auto handOver = [&sink, &piece](std::size_t above) {
        if (piece.size() <= above) return true;
        const bool ok = sink(std::span<const uint8_t>(piece.data(), piece.size()));
        piece.clear();
        return ok;
    };

    // The records, each with the offset of its fields in the data area.
    DataArea placed(dataStart, nullptr);
    for (const CEntity* e : stored) {
        const std::size_t at = piece.size();
        piece.resize(at + RecordSizeV5, 0);
        EncodeEntity(*e, piece.data() + at, placed, headerOrdinal);
        if (!handOver(Piece)) return DrawingFileWriteError;
    }
    // Then the data area, the fields in the same order.
    DataArea data(dataStart, &piece);
    for (const CEntity* e : stored) {
        EncodeEntity(*e, nullptr, data, headerOrdinal);
        if (!handOver(Piece)) return DrawingFileWriteError;
    }
    if (!handOver(0)) return DrawingFileWriteError;
    return DrawingFileOk;
}

int CDrawingFile::WriteDrawing(std::vector<uint8_t>& out, const CEntity* first) const
{
    std::vector<uint8_t> file;
    const int rc = WriteDrawing(
        [&file](std::span<const uint8_t> bytes) {
            file.insert(file.end(), bytes.begin(), bytes.end());
            return true;
        },
        first, [&file](std::size_t size) { file.reserve(size); });
    if (rc == DrawingFileOk) out = std::move(file);
    return rc;
}

int CDrawingFile::WriteDrawing(std::ostream& out, const CEntity* first) const
{
    const int rc = WriteDrawing(
        [&out](std::span<const uint8_t> bytes) {
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            return static_cast<bool>(out);
        },
        first);
    return rc == DrawingFileOk && !out ? DrawingFileWriteError : rc;
}

int CDrawingFile::SaveDrawing(const std::filesystem::path& path, const CEntity* first,
                              const CEntity** overlongImage, std::optional<FileStamp>* written,
                              const std::optional<FileStamp>* replaceOnly, int* error) const
{
    // Nothing is written, and the old file not touched, when the drawing is
    // refused: the walk over the list decides that before the first piece.
    std::optional<AtomicWrite> file;
    const int rc = WriteDrawing(
        [&file, &path, replaceOnly](std::span<const uint8_t> bytes) {
            if (!file) {
                file.emplace(path);
                if (replaceOnly) file->ReplaceOnly(*replaceOnly);
            }
            return file->Write(bytes);
        },
        first, {}, overlongImage);
    if (rc != DrawingFileOk && rc != DrawingFileWriteError) return rc;
    if (!file) return DrawingFileWriteError;
    const AtomicWriteResult committed = file->Commit();
    if (error) *error = file->Error();
    switch (committed) {
    case AtomicWriteResult::Ok:
        if (written) *written = file->Written();
        return rc;
    case AtomicWriteResult::WriteProtected:
        return DrawingFileWriteProtected;
    case AtomicWriteResult::Busy:
        return DrawingFileBusy;
    case AtomicWriteResult::Changed:
        return DrawingFileChanged;
    default:
        return DrawingFileWriteError;
    }
}
