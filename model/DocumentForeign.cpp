// Building a new drawing from one read from another program's file.

#include "model/Document.h"
#include "model/EditProtocol.h"
#include "model/EntityBox.h"
#include "model/EntityKinds.h"
#include "model/ForeignDrawing.h"
#include "model/PaperSizes.h"
#include "model/Settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

// Extents a file may carry that mean nothing: not numbers, the "unset"
// marker (±1e20), inverted or empty.
bool UsableExtents(const std::array<double, 3>& min, const std::array<double, 3>& max)
{
    for (int i = 0; i < 2; ++i) {
        if (!std::isfinite(min[i]) || !std::isfinite(max[i])) return false;
        if (std::fabs(min[i]) >= 1e19 || std::fabs(max[i]) >= 1e19) return false;
        if (!(min[i] < max[i])) return false;
    }
    return true;
}

// The box of what the entities read draw: an arc counts with the part of
// its circle it draws, so a flat arc of a huge circle sizes the sheet no
// more than its chord does.
ModelBox BoxOf(const CEntityList& read)
{
    ModelBox box;
    for (const CEntity* e = read.first; e; e = e->next) box.Add(EntityDrawnBox(*e));
    return box;
}

// A sheet of the paper table at a scale: its index, orientation and size in
// model millimetres.
struct Sheet {
    int paper = 1;
    int orientation = 0;
    double width = 0.0;
    double height = 0.0;
};

Sheet SheetAt(int paper, int orientation, double scale)
{
    Sheet sheet{paper, orientation, 0.0, 0.0};
    PaperSheet(paper, orientation, sheet.width, sheet.height);
    sheet.width *= scale;
    sheet.height *= scale;
    return sheet;
}

// The sheet whose size at `scale` a w × h rectangle has, to within a
// millimetre: landscape before portrait, in table order.
std::optional<Sheet> SheetOfSize(double scale, double w, double h)
{
    for (int orientation = 0; orientation < 2; ++orientation)
        for (int i = 0; i < PaperSizeCount; ++i) {
            const Sheet sheet = SheetAt(i, orientation, scale);
            if (std::fabs(w - sheet.width) < 1.0 && std::fabs(h - sheet.height) < 1.0) return sheet;
        }
    return std::nullopt;
}

// A box lies on a sheet whose lower left corner is at (x, y), both in the
// file's coordinates.
bool OnSheet(const ModelBox& box, const Sheet& sheet, double x, double y)
{
    const double slack = 1e-6 * (1.0 + std::fabs(x) + std::fabs(y) + sheet.width + sheet.height);
    return box.minX >= x - slack && box.maxX <= x + sheet.width + slack && box.minY >= y - slack &&
           box.maxY <= y + sheet.height + slack;
}

bool Fits(double w, double h, const Sheet& sheet)
{
    return w <= sheet.width && h <= sheet.height;
}

// The scale at which a box of w × h sits on the A1 sheet: the smallest of
// 1, 2, 5 × a power of ten at which it fits, or `scale` itself when the box
// fits at it and it is not ten times that. A claimed scale is only ever
// raised, to the smallest such step at which the box fits.
double ScaleToHold(double scale, double w, double h, bool claimed)
{
    const double longSide = PaperSizeTable[1].longSide, shortSide = PaperSizeTable[1].shortSide;
    auto fits = [&](double s) { return std::max(w, h) <= s * longSide && std::min(w, h) <= s * shortSide; };
    if (claimed && fits(scale)) return scale;
    for (double decade = 1.0; decade < 1e12; decade *= 10.0) {
        for (double step : {1.0, 2.0, 5.0}) {
            const double s = step * decade;
            if (claimed && s < scale) continue;
            if (fits(s)) return fits(scale) && scale <= 10.0 * s ? scale : s;
        }
    }
    return scale;
}

// Where a drawing read from a file lies: its scale, its sheet, and the
// sheet's lower left corner in the file's coordinates.
struct ForeignPlace {
    double scale;
    Sheet sheet;
    double x, y;
};

// A DXF drawing keeps every coordinate of its file; what brings it into view
// is the sheet laid under it. The header's extents or limits, when their
// size is a sheet's at the scale and they hold the entities, are that sheet;
// else the sheet of that size (or A1) whose middle is the file's zero, as
// the files this program writes count from it; else a sheet centred on the
// entities, at the file's scale when they fit on it.
ForeignPlace PlaceOnSheet(const ForeignDrawing& read, const ModelBox& box, double scale)
{
    const double w = box.valid ? box.maxX - box.minX : 0.0, h = box.valid ? box.maxY - box.minY : 0.0;
    std::optional<Sheet> named;
    // The extents, then the limits, taken as a sheet at the scale.
    auto namedSheet = [&](double s) -> std::optional<ForeignPlace> {
        const std::array<const std::array<double, 3>*, 4> corners{&read.extentsMin, &read.extentsMax,
                                                                  &read.limitsMin, &read.limitsMax};
        for (int k = 0; k < 2; ++k) {
            const auto& min = *corners[2 * k];
            const auto& max = *corners[2 * k + 1];
            if (!UsableExtents(min, max)) continue;
            const std::optional<Sheet> sheet = SheetOfSize(s, max[0] - min[0], max[1] - min[1]);
            if (!sheet) continue;
            if (!named) named = sheet;
            if (!box.valid || OnSheet(box, *sheet, min[0], min[1])) return ForeignPlace{s, *sheet, min[0], min[1]};
        }
        return std::nullopt;
    };
    if (const std::optional<ForeignPlace> place = namedSheet(scale)) return *place;
    // A scale the file does not give follows the entities' size.
    if (!read.scaleClaimed && box.valid) {
        const double held = ScaleToHold(scale, w, h, false);
        if (held != scale) {
            scale = held;
            named.reset();
            if (const std::optional<ForeignPlace> place = namedSheet(scale)) return *place;
        }
    }
    const Sheet centred = named ? *named : SheetAt(1, 0, scale);
    if (!box.valid || OnSheet(box, centred, -centred.width / 2.0, -centred.height / 2.0))
        return {scale, centred, -centred.width / 2.0, -centred.height / 2.0};
    Sheet sheet = centred;
    if (!Fits(w, h, sheet)) {
        scale = ScaleToHold(scale, w, h, true);
        sheet = SheetAt(1, h > w ? 1 : 0, scale);
    }
    return {scale, sheet, (box.minX + box.maxX - sheet.width) / 2.0, (box.minY + box.maxY - sheet.height) / 2.0};
}

// Frees the records of a list read aside that lie or reach outside the
// range of coordinates a drawing holds once moved by (dx, dy); how many
// there were.
int DropOutOfRange(CEntityList& read, double dx, double dy)
{
    std::vector<CEntity*> out;
    for (CEntity* e = read.first; e; e = e->next)
        if (!e->owner && !(PointsWithinRange(*e, -dx, -dy) && ReachWithinRange(*e, -dx, -dy))) out.push_back(e);
    if (out.empty()) return 0;
    for (CEntity* e : out) read.MarkDeleted(e);
    read.MoveDeletedToUndo(out);
    read.DiscardUndo(nullptr);
    return static_cast<int>(out.size());
}

// Moves the records read aside into the drawing, after what it holds; the
// first of them, or null when nothing was read. Records the list treats as
// it adds them (group headers, dimensions, members) are copied instead.
// Either way each record is linked once, and whatever follows the list (the
// snap points, a view's index) registers it then.
CEntity* TakeOver(COrvikCadDoc& doc, CEntityList& read)
{
    bool plain = true;
    for (const CEntity* e = read.first; e && plain; e = e->next)
        plain = !e->owner && e->type != EntityType::GroupHeader && e->type != EntityType::Dimension;
    if (plain) return doc.list.TakeAllFrom(read);
    CEntity* before = doc.list.last;
    for (const CEntity* e = read.first; e; e = e->next) {
        const EntityHeader h{e->type, e->subtype, e->style, e->layer, e->count};
        doc.list.AddEntity(h, e->codes.data(), e->colour, e->values.data(), e->text, e->font);
    }
    return before ? before->next : doc.list.first;
}

// Tells the open's progress how many of `total` records have been linked
// into the list, while it lives.
class LinkProgress final : public EntityListObserver {
public:
    LinkProgress(CEntityList& list, OpenProgress& progress, std::size_t total)
        : list_(&list), progress_(progress), total_(total)
    {
        list.Subscribe(this);
    }
    ~LinkProgress() override
    {
        if (list_) list_->Unsubscribe(this);
    }
    LinkProgress(const LinkProgress&) = delete;
    LinkProgress& operator=(const LinkProgress&) = delete;

private:
    static constexpr std::size_t Step = 16384;
    void EntityLinked(CEntity*) override
    {
        if (++done_ % Step == 0) progress_.Report(done_, total_);
    }
    void EntityUnlinked(CEntity*) override {}
    void EntityChanged(CEntity*) override {}
    void ListReset() override {}
    void ListGone() override { list_ = nullptr; }

    CEntityList* list_;
    OpenProgress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
};

} // namespace

void COrvikCadDoc::AddGridRecord()
{
    for (const CEntity* e = list.first; e; e = e->next)
        if (e->type == EntityType::Grid) return;
    const CParameterBlock& p = parameters;
    EntityHeader h;
    h.type = EntityType::Grid;
    h.subtype = p.GridShown;
    h.style = static_cast<int16_t>(p.GridLineType * 100 + p.GridKind);
    h.layer = 0;
    h.count = 3;
    const double values[3] = {0.0, 0.0, static_cast<double>(p.DefaultGridPitch)};
    list.AddEntity(h, FixedCodes(EntityType::Grid).data(), 0, values);
    // The record every drawing starts with is no edit of the user's.
    FinishRead(list, &snaps);
}

void COrvikCadDoc::BuildFromForeign(ForeignDrawing& read)
{
    // The grid record first, as every drawing the view makes starts.
    AddGridRecord();
    header.scale = std::isfinite(read.scale) && read.scale > 0.0f ? read.scale : 1.0f;
    ExtentsMin = read.extentsMin;
    ExtentsMax = read.extentsMax;
    LimitsMin = read.limitsMin;
    LimitsMax = read.limitsMax;
    if (read.extentsClaimed) {
        const ModelBox box = BoxOf(read.list);
        const ForeignPlace place = PlaceOnSheet(read, box, header.scale);
        header.scale = static_cast<float>(place.scale);
        header.paperIndex = static_cast<uint16_t>(place.sheet.paper);
        header.orientation = static_cast<uint16_t>(place.sheet.orientation);
        // Coordinates count from the origin in the middle of the sheet.
        DrawingOrigin[0] = place.sheet.width / 2.0;
        DrawingOrigin[1] = place.sheet.height / 2.0;
        ExtentsMin = {place.x + DrawingOrigin[0], place.y + DrawingOrigin[1], 0.0};
        ExtentsMax = {ExtentsMin[0] + place.sheet.width, ExtentsMin[1] + place.sheet.height, 0.0};
    } else {
        header.paperIndex = static_cast<uint16_t>(MatchPaperSize());
    }
    // What would lie beyond the coordinates a drawing holds once moved by
    // the origin is left out and told.
    const int dropped = DropOutOfRange(read.list, DrawingOrigin[0], DrawingOrigin[1]);
    if (dropped > 0) {
        if (!read.report.empty()) read.report += "\n";
        read.report += "座標が扱える範囲を超える図形 " + std::to_string(dropped) + " 個は読み込みませんでした。";
    }
    // Layers that hold what was read show it as the file's program showed
    // it: in their own colours and plotted with it, unless the file hides
    // them or shows them for display only.
    static_assert(std::tuple_size_v<decltype(read.layerStates)> == MaxLayers);
    for (const CEntity* e = read.list.first; e; e = e->next) {
        if (e->layer < 0 || e->layer >= MaxLayers) continue;
        if (e->layer >= layerCount) layerCount = static_cast<int16_t>(e->layer + 1);
        const int8_t given = read.layerStates[static_cast<std::size_t>(e->layer)];
        layerStates[static_cast<std::size_t>(e->layer)] = given >= 0 && given <= 2 ? static_cast<uint8_t>(given) : 2;
    }
    // The layer the file was last written on is current, and so shown
    // whatever the others hide.
    if (read.currentLayer >= 0 && read.currentLayer < MaxLayers) {
        currentLayer = read.currentLayer;
        if (currentLayer >= layerCount) layerCount = static_cast<int16_t>(currentLayer + 1);
        layerStates[static_cast<std::size_t>(currentLayer)] = 2;
    }
    FinishImport(read.list, 1, &read.progress);
    read.progress.Finish();
}

void COrvikCadDoc::FinishImport(CEntityList& imported, int viewUpdate, OpenProgress* progress)
{
    // A foreign file's extents that are no numbers would make the drawing unsavable.
    for (auto* corner : {&ExtentsMin, &ExtentsMax, &LimitsMin, &LimitsMax})
        for (double& v : *corner)
            if (!std::isfinite(v)) v = 0.0;
    for (double& v : DrawingOrigin)
        if (!std::isfinite(v)) v = 0.0;
    // Moved by the origin while still aside: linked where they stay, they
    // register their snap points and index entries once.
    TranslateEntities(DrawingOrigin[0], DrawingOrigin[1], imported.first);
    ScaleDenominator = ScaleDenominatorFor(header.scale);
    if (TheDocumentHost) TheDocumentHost->RepaintScaleReadout();
    // The linking carries the registering; the indexes a large drawing
    // builds in bulk take about as long (on threads of their own).
    const std::size_t coming = imported.Size();
    if (coming + list.Size() >= PrepareIndexesFrom) {
        list.Reserve(coming + RoomForEdits(coming + list.Size()));
        snaps.Reserve(list.SlotCount() + coming + RoomForEdits(coming + list.Size()));
    }
    if (progress) {
        progress->Stage(ForeignReadShare, ForeignLinkShare);
        LinkProgress linking(list, *progress, coming);
        TakeOver(*this, imported);
        progress->Report(1, 1);
        progress->Stage(ForeignLinkShare, 100);
    } else {
        TakeOver(*this, imported);
    }
    // What was read is the drawing as it opens: nothing for an undo to take.
    FinishRead(list, &snaps);
    PrepareIndexes();
    if (progress) progress->Report(1, 1);
    ViewUpdateRequest = static_cast<int16_t>(viewUpdate);
    SetModifiedFlag(true);
    if (TheDocumentHost) TheDocumentHost->UpdateAllViews(*this);
    SetModifiedFlag(false);
    ViewUpdateRequest = 0;
}
