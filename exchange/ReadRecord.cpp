#include "exchange/ReadRecord.h"

#include "model/EntityTransform.h"

#include <cmath>

bool AddReadRecord(CEntityList& list, int& notFinite, const EntityHeader& header, COLORREF colour,
                   std::span<const double> values, std::string_view text, std::string_view font)
{
    for (double v : values) {
        if (!std::isfinite(v)) {
            ++notFinite;
            return false;
        }
    }
    // A kind of fixed layout takes the row's codes as they stand: no record
    // is built first.
    const EntityKind* kind = FindEntityKind(header.type);
    if (kind && kind->form == LayoutForm::Fixed && kind->layout.size() == values.size()) {
        const std::span<const int16_t> codes = FixedCodes(header.type);
        if (codes.size() != values.size()) return false;
        EntityHeader h = header;
        h.count = static_cast<int16_t>(values.size());
        return list.AddEntity(h, codes.data(), colour, values.data(), text, font) == 0;
    }
    std::optional<EntityRecord> record = MakeRecord(header.type, values, header.subtype);
    if (!record) return false;
    record->header.style = header.style;
    record->header.layer = header.layer;
    record->colour = colour;
    record->text.assign(text);
    record->font.assign(font);
    return AddEntityCopy(list, *record) != nullptr;
}
