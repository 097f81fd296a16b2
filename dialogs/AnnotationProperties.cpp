// The property appliers of texts, texts with a leader, dimensions, fills,
// hatches and images: each seeds its dialog from the entity and, on OK,
// replaces the entity by one rebuilt from the dialog.

#include "dialogs/EntityProperties.h"

#include "dialogs/ChangeDimDLg.h"
#include "dialogs/ChangeHatDlg.h"
#include "dialogs/ChangeImageDlg.h"
#include "dialogs/ChangeTextDlg.h"
#include "model/Cp932Text.h"
#include "model/DimensionRecord.h"
#include "model/DimensionText.h"
#include "model/Document.h"
#include "model/EntityKinds.h"
#include "model/EditDoor.h"
#include "model/Settings.h"
#include "model/Utilities.h"
#include "platform/Encoding.h"
#include "view/OrvikCadView.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Longest string a text and a text with a leader keep, in bytes, when it is
// changed in their dialogs (an unchanged one stays as it is).
constexpr std::size_t TextMaxBytes = 120;
constexpr std::size_t LeaderTextMaxBytes = 80;

// Returns 0.0 when i is negative or past the end, so a short values list seeds the dialogs with
// zeros and is never read out of range.
double Value(const CEntity& e, int i)
{
    return i >= 0 && i < static_cast<int>(e.values.size()) ? e.values[i] : 0.0;
}

} // namespace

// Returns 0 when no drawing is attached or after the text is replaced, and 1 on Cancel, with the
// entity untouched. The dialog shows the position relative to the drawing origin, and the origin
// is added back before the rebuild. Style holds line type * 100 + pen: style 305, for example,
// shows pen 5 and is rebuilt as 300 + the chosen pen.
int EditTextProperties(COrvikCadView* view, CEntity* entity)
{
    const COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return 0;
    const double ox = doc->DrawingOrigin[0];
    const double oy = doc->DrawingOrigin[1];
    CChangeTextDlg dlg(view);
    dlg.text = FromCp932(entity->text);
    dlg.stored.original = entity->text.str();
    dlg.stored.maxBytes = TextMaxBytes;
    dlg.stored.oneLine = true;
    dlg.pen = entity->style % 100;
    dlg.colour = entity->colour;
    dlg.height = Value(*entity, 2);
    dlg.width = Value(*entity, 3);
    dlg.angle = Value(*entity, 4);
    dlg.posX = Value(*entity, 0) - ox;
    dlg.posY = Value(*entity, 1) - oy;
    dlg.fontName = entity->font;
    if (dlg.DoModal() != IDOK)
        return 1;
    // The line type stays; only the pen is chosen here.
    const EntityHeader header{EntityType::Text, entity->subtype,
                              static_cast<int16_t>(entity->style / 100 * 100 + dlg.pen), entity->layer, 5};
    const int16_t* codes = FixedCodes(EntityType::Text).data();
    // The values go back in the order they were read: 0 and 1 position, 2 height, 3 width, 4
    // angle.
    const double values[] = {dlg.posX + ox, dlg.posY + oy, dlg.height, dlg.width, dlg.angle};
    ReplaceEntity(view, entity, header, codes, dlg.colour, values, dlg.stored.Stored(dlg.text),
                  dlg.fontName);
    return 0;
}

// Places the text and the shoulder from the knee, with half a height for each byte. Left is true
// when the start lies right of the knee, and then the text ends toward the knee. Example: height
// 10, 2 bytes, 2 chars, knee x 100, start x 150, so left. Shape 1 gives shoulder 90 and x = 90 -
// 10 - 5 = 75. Shape 2 gives shoulder 100 - 15 = 85 and x = 100 - 10 - 5 = 85, with y a quarter
// height above the knee. Any other shape keeps the shoulder at the knee and gives x = 100 - 2 * 10
// - 5 = 75.
LeaderTextPlace PlaceLeaderText(const std::string& text, double height, int shape, double startX, double kneeX,
                                double kneeY)
{
    const double half = height * 0.5;
    const int bytes = MbcsByteLength(text);
    const int chars = CountMbcsChars(text);
    const bool left = startX > kneeX;
    LeaderTextPlace place;
    place.shoulderX = kneeX;
    place.shoulderY = kneeY;
    switch (shape) {
    case 1:
        place.shoulderX = left ? kneeX - height : kneeX + height;
        place.x = left ? place.shoulderX - bytes * half - half : place.shoulderX + half;
        place.y = kneeY - half;
        break;
    case 2:
        place.shoulderX = left ? kneeX - (bytes + 1) * half : kneeX + (bytes + 1) * half;
        place.x = left ? kneeX - bytes * half - half : kneeX + half;
        place.y = kneeY + height * 0.25;
        break;
    default:
        place.x = left ? kneeX - chars * height - half : kneeX + half;
        place.y = kneeY - half;
        break;
    }
    return place;
}

// Subtype packs leader shape * 10 + arrowhead, so 23 shows shape 2 and arrowhead 3. Returns 1 on
// Cancel and also when LayoutCodes finds no layout; in both cases the entity is left as it was.
int EditLeaderTextProperties(COrvikCadView* view, CEntity* entity)
{
    const COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return 0;
    const double ox = doc->DrawingOrigin[0];
    const double oy = doc->DrawingOrigin[1];
    CChangeLineTextDlg dlg(view);
    dlg.text = FromCp932(entity->text);
    dlg.stored.original = entity->text.str();
    dlg.stored.maxBytes = LeaderTextMaxBytes;
    dlg.arrowhead = entity->subtype % 10;
    dlg.pen = entity->style % 100;
    dlg.leaderShape = entity->subtype / 10;
    dlg.colour = entity->colour;
    dlg.height = Value(*entity, 2);
    dlg.xScale = Value(*entity, 3);
    dlg.angle = Value(*entity, 4);
    dlg.fontName = entity->font;
    // The leader's start and knee stay where they are; the text and the
    // shoulder are placed anew from them.
    const double startX = Value(*entity, 5) - ox;
    const double startY = Value(*entity, 6) - oy;
    const double kneeX = Value(*entity, 7) - ox;
    const double kneeY = Value(*entity, 8) - oy;
    // As in EditTextProperties, the line type is read before the dialog and put back, so only the
    // pen changes.
    const int lineType = entity->style / 100;
    if (dlg.DoModal() != IDOK)
        return 1;
    // The text is measured after Stored has produced it, so the placement uses the bytes that are
    // actually saved and not those shown in the dialog.
    const std::string text = dlg.stored.Stored(dlg.text);
    const int shape = dlg.leaderShape;
    const LeaderTextPlace place = PlaceLeaderText(text, dlg.height, shape, startX, kneeX, kneeY);
    // Shape 0 gets 9 values and the other shapes 11; the values array below always holds all 11,
    // with the shoulder's x and y last.
    const int16_t count = shape == 0 ? 9 : 11;
    const EntityHeader header{EntityType::LeaderText, static_cast<int16_t>(shape * 10 + dlg.arrowhead),
                              static_cast<int16_t>(lineType * 100 + dlg.pen), entity->layer, count};
    const std::optional<std::vector<int16_t>> codes = LayoutCodes(EntityType::LeaderText, header.subtype, count);
    if (!codes)
        return 1;
    const double values[] = {place.x + ox,  place.y + oy,  dlg.height,        dlg.xScale,
                             dlg.angle,     startX + ox,   startY + oy,       kneeX + ox,
                             kneeY + oy,    place.shoulderX + ox, place.shoulderY + oy};
    ReplaceEntity(view, entity, header, codes->data(), dlg.colour, values, text, dlg.fontName);
    return 0;
}

namespace {

// The outline colour a fill keeps in the low four bytes of value 0.
COLORREF LowColourBits(double value)
{
    // The double's bit pattern is copied out with memcpy and its low 32 bits are kept; the number
    // itself is never converted.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<COLORREF>(bits & 0xFFFFFFFFu);
}

// Keeps the high 32 bits of value's pattern and puts colour in the low 32, so the rest of value 0
// stays as stored.
double WithLowColourBits(double value, COLORREF colour)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0xFFFFFFFF00000000u) | colour;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Needs no drawing origin, so it does not check for a drawing. Style splits as pattern * 100 +
// pen, and the outline colour starts at 0 when the fill has no values. Returns 1 on Cancel,
// otherwise 0.
int EditPaintProperties(COrvikCadView* view, CEntity* entity)
{
    CChangePaintDlg dlg(view);
    dlg.colour = entity->colour;
    dlg.outlineColour = entity->values.size() > 0 ? LowColourBits(entity->values[0]) : 0;
    dlg.pen = entity->style % 100;
    dlg.pattern = entity->style / 100;
    if (dlg.DoModal() != IDOK)
        return 1;
    // Every boundary item stays; only the outline colour among the values
    // changes.
    const std::vector<int16_t> codes = entity->codes.ToVector();
    std::vector<double> values = entity->values.ToVector();
    if (!values.empty())
        values[0] = WithLowColourBits(values[0], dlg.outlineColour);
    const EntityHeader header{EntityType::Fill, entity->subtype, static_cast<int16_t>(dlg.pattern * 100 + dlg.pen),
                              entity->layer, static_cast<int16_t>(values.size())};
    ReplaceEntity(view, entity, header, codes.data(), dlg.colour, values.data());
    return 0;
}

// Here style is the whole pen and subtype the pattern. Values 0, 1 and 2 are spacing y, spacing x
// and angle. Only those three are overwritten, and only where they exist; the boundary values
// after them are copied unchanged.
int EditHatchProperties(COrvikCadView* view, CEntity* entity)
{
    CChangeHatDlg dlg(view);
    dlg.pen = entity->style;
    dlg.pattern = entity->subtype;
    dlg.colour = entity->colour;
    dlg.spacingX = Value(*entity, 1);
    dlg.spacingY = Value(*entity, 0);
    dlg.angle = Value(*entity, 2);
    if (dlg.DoModal() != IDOK)
        return 1;
    const std::vector<int16_t> codes = entity->codes.ToVector();
    std::vector<double> values = entity->values.ToVector();
    const double chosen[] = {dlg.spacingY, dlg.spacingX, dlg.angle};
    for (std::size_t i = 0; i < 3 && i < values.size(); ++i)
        values[i] = chosen[i];
    const EntityHeader header{EntityType::Hatch, static_cast<int16_t>(dlg.pattern), static_cast<int16_t>(dlg.pen),
                              entity->layer, static_cast<int16_t>(values.size())};
    ReplaceEntity(view, entity, header, codes.data(), dlg.colour, values.data());
    return 0;
}

// Subtype, style and colour carry over unchanged. The path is converted from code page 932 for the
// dialog and back to it for the record, and the corners go back as x1, y1, x2, y2 in values 0 to
// 3.
int EditImageProperties(COrvikCadView* view, CEntity* entity)
{
    const COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return 0;
    const double ox = doc->DrawingOrigin[0];
    const double oy = doc->DrawingOrigin[1];
    CChangeImageDlg dlg(view);
    dlg.x1 = Value(*entity, 0) - ox;
    dlg.x2 = Value(*entity, 2) - ox;
    dlg.y1 = Value(*entity, 1) - oy;
    dlg.y2 = Value(*entity, 3) - oy;
    dlg.sizeMode = 0;
    dlg.path = FromCp932(entity->text);
    if (dlg.DoModal() != IDOK)
        return 1;
    // Only the corners and the file change.
    const EntityHeader header{EntityType::Image, entity->subtype, entity->style, entity->layer, 4};
    const int16_t* codes = FixedCodes(EntityType::Image).data();
    const double values[] = {dlg.x1 + ox, dlg.y1 + oy, dlg.x2 + ox, dlg.y2 + oy};
    ReplaceEntity(view, entity, header, codes, entity->colour, values, ToCp932(dlg.path));
    return 0;
}

namespace {

// The digit of a whole number stored as a double: place 1 units, 10 tens, ...
int Digit(double value, int place)
{
    // Truncates toward zero, then picks the digit: Digit(1234, 100) = 12 % 10 = 2.
    return static_cast<int>(static_cast<long long>(value) / place % 10);
}

// Indices past the end are skipped, so the list never grows and a dimension with fewer values
// keeps its length.
void SetValue(std::vector<double>& values, std::size_t i, double v)
{
    if (i < values.size())
        values[i] = v;
}

// Puts a dimension rebuilt from header, codes, colour and values, its texts
// in font, in the place of old with its members, as one undo step. A
// protected drawing or a record the list refuses leaves old, its members and
// the pending undo step as they were.
void ReplaceDimension(COrvikCadView* view, CEntity* old, const EntityHeader& header, const int16_t* codes,
                      COLORREF colour, const double* values, const std::string& font)
{
    // doc is not checked here; the one caller returns before this point when there is no drawing.
    // The members put out are invalidated before FinishReplacing, and the new dimension and its
    // chain are then drawn straight onto a client dc.
    COrvikCadDoc* doc = view->GetDrawing();
    EditDoor door(*doc, /*keepUndo=*/true);
    CEntity* dim = door.ReplaceDimension(old, header, codes, colour, values, font);
    if (!dim)
        return;
    for (CEntity* e : door.PutOut())
        view->InvalidateEntity(e);
    door.FinishReplacing(dim);
    auto dc = view->GetClientDc();
    view->DrawEntityChain(*dc, dim);
}

// The font of the dimension's texts: that of its first member text.
std::string MemberFont(const CEntityList& list, const CEntity* dim)
{
    // Scans the whole list and returns the first Text or LeaderText owned by dim, or "System" when
    // there is none.
    for (const CEntity* e = list.first; e; e = e->next)
        if (e->owner == dim && (e->type == EntityType::Text || e->type == EntityType::LeaderText))
            return e->font;
    return "System";
}

} // namespace

// Settings are read by code through FindValueIndex but written back by fixed index. Terminator
// 30215 reads arrowhead 3, dot 1 and size 5, and is written back as 3 * 11100 + 10 + 5 = 33315.
// Style 2153 reads decimals 5, which are capped at 4, and is written back as 2000 + 100 + 40 + 3 =
// 2143, losing any digit above the thousands. Returns 0 when there is no drawing or after
// replacing, and 1 on Cancel.
int EditDimensionProperties(COrvikCadView* view, CEntity* entity)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return 0;
    CChangeDimDLg dlg(view);
    const auto at = [&](int code) {
        const int i = FindValueIndex(*entity, static_cast<int16_t>(code));
        return i >= 0 ? entity->values[i] : 0.0;
    };
    const double styleDigits = at(13);
    const double terminatorDigits = at(14);
    dlg.textSize = at(11);
    dlg.decimals = std::min(Digit(styleDigits, 10), 4);
    dlg.arrowhead = Digit(terminatorDigits, 10000);
    dlg.dotSizeIndex = Digit(terminatorDigits, 10);
    dlg.arrowSizeIndex = Digit(terminatorDigits, 1);
    dlg.upperExtension = at(15);
    dlg.lowerExtension = at(18);
    const DimensionLabelHead head = UnpackDimensionLabelHead(Value(*entity, 0));
    // The tolerance type passes through ExchangeToleranceType going in and again coming out; the
    // prefix is seeded only from a valid head.
    dlg.toleranceType = ExchangeToleranceType(head.toleranceType);
    if (head.Valid())
        dlg.prefix = head.Prefix();
    dlg.tolerance1 = Value(*entity, 1);
    dlg.tolerance2 = Value(*entity, 2);
    dlg.pen = entity->style;
    dlg.colour = entity->colour;
    dlg.fontName = MemberFont(doc->list, entity);
    dlg.arrowSizeShown = -1;
    if (dlg.DoModal() != IDOK)
        return 1;

    std::vector<double> values = entity->values.ToVector();
    const int type = ExchangeToleranceType(static_cast<int16_t>(dlg.toleranceType));
    SetValue(values, 0, PackDimensionLabelHead(type, dlg.prefix));
    // Type 0 clears both tolerances, whatever the dialog holds.
    SetValue(values, 1, type == 0 ? 0.0 : dlg.tolerance1);
    SetValue(values, 2, type == 0 ? 0.0 : dlg.tolerance2);
    const int kind = entity->subtype;
    SetValue(values, 4, dlg.textSize);
    SetValue(values, 6,
             Digit(styleDigits, 1000) * 1000 + Digit(styleDigits, 100) * 100 + dlg.decimals * 10 +
                 Digit(styleDigits, 1));
    // Area dimensions keep value 7 as it is.
    if (kind != DimensionKind::Area)
        SetValue(values, 7, dlg.arrowhead * 11100 + dlg.dotSizeIndex * 10 + dlg.arrowSizeIndex);
    const auto extensions = [&](std::initializer_list<std::size_t> upper, std::initializer_list<std::size_t> lower) {
        for (std::size_t i : upper)
            SetValue(values, i, dlg.upperExtension);
        for (std::size_t i : lower)
            SetValue(values, i, dlg.lowerExtension);
    };
    // Each kind has its own extension slots; angle kinds take only the lower extension, and any
    // other kind keeps its values.
    switch (kind) {
    case DimensionKind::Distance:
    case DimensionKind::Diameter:
        extensions({8, 9}, {10, 11});
        break;
    case DimensionKind::HorizontalChain:
    case DimensionKind::VerticalChain:
        extensions({8, 9, 10}, {11, 12, 13});
        break;
    case DimensionKind::LineAngle:
    case DimensionKind::ArcAngle:
        extensions({}, {10, 11});
        break;
    default:
        break;
    }
    const std::vector<int16_t> codes = entity->codes.ToVector();
    const EntityHeader header{EntityType::Dimension, entity->subtype, static_cast<int16_t>(dlg.pen), entity->layer,
                              static_cast<int16_t>(values.size())};
    ReplaceDimension(view, entity, header, codes.data(), dlg.colour, values.data(), dlg.fontName);
    return 0;
}
