/*
 * Makes entity records and links them into a list. AddEntity, AddDimension and AddChildEntity all
 * go through AddRecord. AddRecord range-checks values 0 and 1, gets a filled record from
 * MakeRecord, sets its owner and group number, links it, and builds the members of a dimension.
 * MakeRecord takes memory from the shared pool and copies codes, values, text and font according
 * to the kind table. AddMemberEntity skips the range check and group numbering.
 */
#include "model/EntityList.h"

#include "model/DimensionMembers.h"
#include "model/EntityKinds.h"
#include "base/LargeBlocks.h"

#include <new>
#include <string>

// Records made from the kind table's rows and linked into a list: what a
// record of each kind keeps is the table's to say; the list only holds them.

namespace {

bool InCoordinateRange(double v)
{
    // Written so that NaN fails too.
    return v >= MinCoordinate && v <= MaxCoordinate;
}

// A type missing from the kind table is false here and in KeepsValuesOnly, so its record keeps
// neither array.
bool KeepsCodesAndValues(int16_t type)
{
    const EntityKind* k = FindEntityKind(type);
    return k && k->keepsCodes;
}

bool KeepsValuesOnly(int16_t type)
{
    const EntityKind* k = FindEntityKind(type);
    return k && !k->keepsCodes;
}

bool HasText(int16_t type)
{
    return KindOf(type).hasText;
}

bool HasFont(int16_t type)
{
    return KindOf(type).hasFont;
}

// Text handed in as a byte string ends at its first NUL, as a C string would.
std::string_view UpToNul(std::string_view s)
{
    // A view holding "ab", a NUL, then "c" yields "ab".
    const size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

} // namespace

int CEntityList::AddEntity(const EntityHeader& header, const int16_t* codes, COLORREF colour, const double* values,
                           std::string_view text, std::string_view font)
{
    // 1 covers every failure of AddRecord: a range check, a bad count or missing array, an empty
    // pool, or a failed allocation.
    return AddRecord(header, codes, colour, values, text, font, nullptr) ? 0 : 1;
}

int CEntityList::AddDimension(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                              const double* values, std::string_view memberFace)
{
    // Set only for this one call, because AddRecord passes it to BuildDimensionMembers; clearing
    // it afterwards means a later AddEntity builds members with an empty face.
    memberFace_ = memberFace;
    CEntity* e = AddRecord(header, codes, colour, values, {}, {}, nullptr);
    memberFace_ = {};
    return e ? 0 : 1;
}

int CEntityList::AddChildEntity(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                                const double* values, std::string_view text, std::string_view font, CEntity* owner)
{
    if (!owner)
        return 1;
    return AddRecord(header, codes, colour, values, text, font, owner) ? 0 : 1;
}

CEntity* CEntityList::MakeRecord(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                                const double* values, std::string_view text, std::string_view font)
{
    const int16_t type = header.type;
    const bool keepsCodes = KeepsCodesAndValues(type);
    const bool keepsValues = keepsCodes || KeepsValuesOnly(type);
    const int n = header.count;
    // These cases fail before a pool slot is taken. A count of 0 accepts null arrays.
    if (n < 0 || (n > 0 && !values) || (n > 0 && keepsCodes && !codes))
        return nullptr;

    void* place = Records().Take();
    if (!place)
        return nullptr;
    CEntity* e = new (place) CEntity;
    e->serial = NextSerial();
    try {
        e->type = type;
        e->subtype = header.subtype;
        e->style = header.style;
        e->layer = header.layer;
        e->colour = colour;
        if (HasText(type))
            e->text = std::string(UpToNul(text));
        if (HasFont(type)) {
            const std::string_view f = UpToNul(font);
            e->font = f.empty() ? std::string(DefaultTextFont) : std::string(f);
        }
        // A type that keeps no arrays keeps a count of 0, so that nothing
        // reading the record walks values that are not there.
        if (keepsValues) {
            e->values.assign(values, values + n);
            if (keepsCodes)
                e->codes.assign(codes, codes + n);
            e->count = static_cast<int16_t>(n);
        }
    } catch (const std::bad_alloc&) {
        FreeEntity(e);
        return nullptr;
    }
    return e;
}

CEntity* CEntityList::AddRecord(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                                const double* values, std::string_view text, std::string_view font, CEntity* owner)
{
    const int n = header.count;
    // With one value, only value 0 is checked. A top-level dimension skips value 0 but still has
    // value 1 checked.
    if (n > 0 && values) {
        // Value 0 of a dimension is a packed word; only members check it.
        if ((header.type != EntityType::Dimension || owner) && !InCoordinateRange(values[0]))
            return nullptr;
        if (n > 1 && !InCoordinateRange(values[1]))
            return nullptr;
    }
    CEntity* e = MakeRecord(header, codes, colour, values, text, font);
    if (!e)
        return nullptr;
    e->owner = owner;
    // A member keeps the group it was made with when its owner's group is 0. A top-level group
    // header with the counter at 1 gets group 1, and the counter becomes 2.
    if (owner) {
        if (owner->group != 0)
            e->group = owner->group;
    } else if (e->type == EntityType::GroupHeader) {
        e->group = static_cast<int16_t>(groupCounter);
        ++groupCounter;
    }
    // Linking comes first so the dimension's members are linked after it, which leaves the
    // dimension as last->owner.
    Link(e);
    if (e->type == EntityType::Dimension && e->subtype >= 0 && e->subtype <= 8)
        BuildDimensionMembers(*this, e, memberFace_);
    return e;
}

CEntity* CEntityList::AddMemberEntity(const EntityHeader& header, const int16_t* codes, COLORREF colour,
                                      const double* values, std::string_view text, std::string_view font,
                                      CEntity* owner)
{
    CEntity* e = MakeRecord(header, codes, colour, values, text, font);
    if (!e)
        return nullptr;
    e->owner = owner;
    Link(e);
    return e;
}
