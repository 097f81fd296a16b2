#include "exchange/ReadRecord.h"

#include "model/EntityBox.h"
#include "model/EntityTransform.h"

#include <cmath>

namespace {

// Takes the record just added back out of the list when what it draws
// reaches beyond the coordinates a drawing holds (a circle of a radius that
// carries it there, a text that high).
bool KeepWithinReach(CEntityList& list, ReadRefusals& refused, CEntity* added)
{
    if (!added) return false;
    if (ReachWithinRange(*added)) return true;
    UnlinkEntity(list, added);
    CEntityList::FreeEntity(added);
    ++refused.outOfRange;
    return false;
}

} // namespace

bool AddReadRecord(CEntityList& list, ReadRefusals& refused, const EntityHeader& header, COLORREF colour,
                   std::span<const double> values, std::string_view text, std::string_view font)
{
    for (double v : values) {
        if (!std::isfinite(v)) {
            ++refused.notFinite;
            return false;
        }
    }
    // A kind of fixed layout takes the row's codes as they stand: no record
    // is built first.
    const EntityKind* kind = FindEntityKind(header.type);
    if (kind && kind->form == LayoutForm::Fixed && kind->layout.size() == values.size()) {
        const std::span<const int16_t> codes = FixedCodes(header.type);
        if (codes.size() != values.size()) return false;
        if (!PointsWithinRange(header.type, header.subtype, codes, values)) {
            ++refused.outOfRange;
            return false;
        }
        EntityHeader h = header;
        h.count = static_cast<int16_t>(values.size());
        if (list.AddEntity(h, codes.data(), colour, values.data(), text, font) != 0) return false;
        return KeepWithinReach(list, refused, list.last);
    }
    std::optional<EntityRecord> record = MakeRecord(header.type, values, header.subtype);
    if (!record) return false;
    if (!PointsWithinRange(record->header.type, record->header.subtype, record->codes, record->values)) {
        ++refused.outOfRange;
        return false;
    }
    record->header.style = header.style;
    record->header.layer = header.layer;
    record->colour = colour;
    record->text.assign(text);
    record->font.assign(font);
    return KeepWithinReach(list, refused, AddEntityCopy(list, *record));
}
