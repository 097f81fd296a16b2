/*
 * Option panels for hatching, dimension lines, text and leader text. Each panel seeds members from
 * global settings and binds them to controls through COperationBox helpers, with a callback that
 * writes the member back to its setting. Unit labels get their text after the base OnInitDialog
 * runs. The two text panels share the font-list logic: the system's families are converted to
 * CP932, and the current font name is matched while ignoring blanks. m_nFont is set from Fill
 * before the base OnInitDialog runs.
 */
#include "dialogs/OpeAnnotationBoxes.h"

#include "model/Cp932Text.h"
#include "model/ParameterRanges.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"
#include "platform/Fonts.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Sizes of texts, hatching and dimensions are millimetres, or points linked
// to the drawing scale.
QString UnitsLabel()
{
    // UnitsMode 0 gives millimetres; any other value gives points.
    return UnitsMode == 0 ? QStringLiteral("㎜") : QStringLiteral("pt.");
}

void ShowLabel(QWidget* panel, int id, const QString& text)
{
    // A panel without that control is left alone.
    if (auto* label = platform::control<QLabel>(panel, id)) {
        label->setText(text);
    }
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

// Hatch spacings in millimetres (or points) a drawing can use.
constexpr COperationBox::Range HatchSpacingRange{ParameterRanges::HatchSpacing.low, ParameterRanges::HatchSpacing.high};

} // namespace

// The radios are bound to HatchPattern. Both spacings share the spacing range, while the angle has
// no range. The unit labels are made empty here and get their text in OnInitDialog.
COpeHatBox::COpeHatBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　ハッチング "), parent),
      m_fSpacingX(HatchSpacingX),
      m_fSpacingY(HatchSpacingY),
      m_fAngle(HatchAngle),
      m_strUnitX(UnitsLabel()),
      m_strUnitY(UnitsLabel())
{
    AddRadios({{IDC_VERTICAL, QStringLiteral("縦線")},
               {IDC_HORIZONTAL, QStringLiteral("横線")},
               {IDC_GRID, QStringLiteral("格子")},
               {IDC_BRICK, QStringLiteral("レンガ")}},
              HatchPattern);
    AddLabel(QStringLiteral("横間隔"));
    // A spacing of 0 or less would never end a hatch: refused.
    AddRealEdit(IDC_SPACING_X, m_fSpacingX, [this] { HatchSpacingX = m_fSpacingX; }, HatchSpacingRange);
    AddLabel(QString(), IDC_UNIT_X);
    AddLabel(QStringLiteral("縦間隔"));
    AddRealEdit(IDC_SPACING_Y, m_fSpacingY, [this] { HatchSpacingY = m_fSpacingY; }, HatchSpacingRange);
    AddLabel(QString(), IDC_UNIT_Y);
    AddLabel(QStringLiteral("角度"));
    AddRealEdit(IDC_ANGLE, m_fAngle, [this] { HatchAngle = m_fAngle; });
    AddStretch();
}

// Fills the unit labels only after the base OnInitDialog.
bool COpeHatBox::OnInitDialog()
{
    COperationBox::OnInitDialog();
    ShowLabel(this, IDC_UNIT_X, m_strUnitX);
    ShowLabel(this, IDC_UNIT_Y, m_strUnitY);
    return true;
}

// ---------------------------------------------------------------------------

COpeDimBox::COpeDimBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　寸法線 "), parent),
      m_fTextSize(DimTextSize),
      m_nDecimals(DimDecimals),
      m_fUpper(DimUpperExtension),
      m_fLower(DimLowerExtension),
      m_nArrowhead(ArrowheadKind),
      m_nArrowSize(ArrowheadKind >= 2 ? DimArrowSize : DimDotSize),
      m_nTolerance(ExchangeToleranceType(DimToleranceType)),
      m_strUnitSize(UnitsLabel()),
      m_strUnitUpper(UnitsLabel()),
      m_strUnitLower(UnitsLabel())
{
    AddLabel(QStringLiteral("寸法サイズ"));
    AddRealEdit(IDC_TEXT_SIZE, m_fTextSize, [this] { DimTextSize = m_fTextSize; });
    AddLabel(QString(), IDC_UNIT_SIZE);
    AddLabel(QStringLiteral("少数桁数"));
    // The record keeps the decimals in one digit, and values are printed
    // with at most four.
    AddIntegerEdit(IDC_DECIMALS, m_nDecimals, [this] { DimDecimals = int16_t(m_nDecimals); }, Range{ParameterRanges::DimDecimals.low, ParameterRanges::DimDecimals.high});
    AddLabel(QStringLiteral("引出線 上"));
    AddRealEdit(IDC_UPPER, m_fUpper, [this] { DimUpperExtension = m_fUpper; });
    AddLabel(QString(), IDC_UNIT_UPPER);
    AddLabel(QStringLiteral("下"));
    AddRealEdit(IDC_LOWER, m_fLower, [this] { DimLowerExtension = m_fLower; });
    AddLabel(QString(), IDC_UNIT_LOWER);

    // Arrowheads 0-1 (none, dot) share DimDotSize, and 2-3 (half arrow, arrow) share DimArrowSize.
    AddLabel(QStringLiteral("矢頭"));
    AddList(IDC_ARROWHEAD,
            {QStringLiteral(" な　 し"), QStringLiteral(" 黒　 丸"), QStringLiteral(" 片矢印"), QStringLiteral(" 矢　 印")},
            m_nArrowhead, [this] {
                // -1 means no entry is chosen, and it is ignored. Moving from arrowhead 1 to 3
                // shows DimArrowSize in place of DimDotSize; UpdateData(false) then puts the new
                // size into its list.
                if (m_nArrowhead < 0) {
                    return;
                }
                ArrowheadKind = int16_t(m_nArrowhead);
                // Show the size remembered for the new arrowhead's group.
                m_nArrowSize = ArrowheadKind >= 2 ? DimArrowSize : DimDotSize;
                UpdateData(false);
            });
    AddLabel(QStringLiteral("サイズ"));
    AddList(IDC_ARROW_SIZE,
            {QStringLiteral(" １"), QStringLiteral(" ２"), QStringLiteral(" ３"), QStringLiteral(" ４"),
             QStringLiteral(" ５")},
            m_nArrowSize, [this] {
                // The size goes to the setting of the current arrowhead's group, so the dot and
                // arrow sizes are kept apart.
                if (m_nArrowSize < 0) {
                    return;
                }
                (ArrowheadKind >= 2 ? DimArrowSize : DimDotSize) = int16_t(m_nArrowSize);
            });
    AddLabel(QStringLiteral("公差"));
    AddList(IDC_TOLERANCE,
            {QStringLiteral("公差なし"), QStringLiteral("±横付け"), QStringLiteral("±上付け"),
             QStringLiteral("上下（+）（+）"), QStringLiteral("上下（+）（0）"), QStringLiteral("上下（0）（-）"),
             QStringLiteral("上下（-）（-）"), QStringLiteral("上下（+）（-）")},
            m_nTolerance, [this] {
                // The list position passes back through ExchangeToleranceType, the same function
                // that turned the setting into a position in the constructor.
                if (m_nTolerance >= 0) {
                    DimToleranceType = ExchangeToleranceType(int16_t(m_nTolerance));
                }
            });
    AddStretch();
}

bool COpeDimBox::OnInitDialog()
{
    COperationBox::OnInitDialog();
    ShowLabel(this, IDC_UNIT_SIZE, m_strUnitSize);
    ShowLabel(this, IDC_UNIT_UPPER, m_strUnitUpper);
    ShowLabel(this, IDC_UNIT_LOWER, m_strUnitLower);
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The name without ASCII blanks and ideographic blanks (0x81 0x40).
std::string WithoutBlanks(const std::string& name)
{
    // A CP932 lead byte and the byte after it are handled as one pair, so the second byte is never
    // taken for a space. The pair is dropped only when it is 0x81 0x40. A lead byte at the very
    // end is kept as a single byte. For example, "A B" becomes "AB".
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsCp932LeadByte(c) && i + 1 < name.size()) {
            if (!(c == 0x81 && static_cast<unsigned char>(name[i + 1]) == 0x40)) {
                out += name[i];
                out += name[i + 1];
            }
            ++i;
        } else if (c != 0x20) {
            out += name[i];
        }
    }
    return out;
}

} // namespace

// A table entry matches when the blank-free current name is a prefix of its blank-free form, and
// the last match wins. With no match the result is 0. An empty current name matches every entry
// and so gives the last position.
int CFontNameList::Match(const std::vector<std::string>& table, const std::string& current)
{
    const std::string wanted = WithoutBlanks(current);
    int found = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (WithoutBlanks(table[i]).compare(0, wanted.size(), wanted) == 0) {
            found = int(i);
        }
    }
    return found < 0 ? 0 : found;
}

int CFontNameList::Fill(QComboBox* list)
{
    return Fill(list, TextFontName);
}

// The table is capped at kMaxNames families. The combo box's signals are blocked until the
// function returns, so refilling it does not run the panel's list callback.
int CFontNameList::Fill(QComboBox* list, const std::string& current)
{
    m_FontNameTable.clear();
    for (const QString& family : platform::fontFamilies()) {
        if (m_FontNameTable.size() >= kMaxNames) {
            break;
        }
        m_FontNameTable.push_back(ToCp932(family));
    }
    QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& name : m_FontNameTable) {
        list->addItem(FromCp932(name));
    }
    return Match(m_FontNameTable, current);
}

std::string CFontNameList::Name(int position) const
{
    // A position outside the table gives an empty name. Otherwise the name is cut by Cp932Fit to
    // MaxFontNameBytes.
    if (position < 0 || std::size_t(position) >= m_FontNameTable.size())
        return {};
    return std::string(Cp932Fit(m_FontNameTable[std::size_t(position)], MaxFontNameBytes));
}

void CFontNameList::Choose(int position) const
{
    // A position outside the table, such as -1 for no choice, leaves TextFontName unchanged.
    if (position >= 0 && std::size_t(position) < m_FontNameTable.size()) {
        TextFontName = Name(position);
    }
}

// ---------------------------------------------------------------------------

COpeTextBox::COpeTextBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　文字列 "), parent),
      m_fSize(TextHeight),
      m_fAngle(TextAngle),
      m_nFont(0),
      m_strUnit(UnitsLabel())
{
    AddLabel(QStringLiteral("文字サイズ"));
    // One size sets both the text height and the text width.
    AddRealEdit(IDC_SIZE, m_fSize, [this] { TextHeight = TextWidth = m_fSize; });
    AddLabel(QString(), IDC_UNIT);
    AddLabel(QStringLiteral("角度"));
    AddRealEdit(IDC_ANGLE, m_fAngle, [this] { TextAngle = m_fAngle; });
    AddLabel(QStringLiteral("フォント"));
    // The list starts empty and is filled in OnInitDialog.
    AddList(IDC_FONT, {}, m_nFont, [this] { m_FontNames.Choose(m_nFont); });
    AddStretch();
}

bool COpeTextBox::OnInitDialog()
{
    // Fills the font list and stores the matched position in m_nFont before the base OnInitDialog
    // runs.
    m_nFont = m_FontNames.Fill(platform::control<QComboBox>(this, IDC_FONT));
    COperationBox::OnInitDialog();
    ShowLabel(this, IDC_UNIT, m_strUnit);
    return true;
}

COpeTextPlusBox::COpeTextPlusBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　指示線文字 "), parent),
      m_fSize(TextHeight),
      m_nArrowhead(ArrowheadKind),
      m_nShape(LeaderShape),
      m_nFont(0),
      m_strUnit(UnitsLabel())
{
    AddLabel(QStringLiteral("文字サイズ"));
    AddRealEdit(IDC_SIZE, m_fSize, [this] { TextHeight = TextWidth = m_fSize; });
    AddLabel(QString(), IDC_UNIT);
    AddLabel(QStringLiteral("矢頭"));
    AddList(IDC_ARROWHEAD,
            {QStringLiteral(" な   し"), QStringLiteral(" 黒   丸"), QStringLiteral(" 片矢印"), QStringLiteral(" 矢   印")},
            m_nArrowhead, [this] {
                // -1 means no entry is chosen, and the setting is kept.
                if (m_nArrowhead >= 0) {
                    ArrowheadKind = int16_t(m_nArrowhead);
                }
            });
    AddLabel(QStringLiteral("形状"));
    AddList(IDC_SHAPE, {QStringLiteral(" 任意直線"), QStringLiteral(" 補助線付き"), QStringLiteral(" 下線付き")}, m_nShape,
            [this] {
                if (m_nShape >= 0) {
                    LeaderShape = int16_t(m_nShape);
                }
            });
    AddLabel(QStringLiteral("フォント"));
    AddList(IDC_FONT, {}, m_nFont, [this] { m_FontNames.Choose(m_nFont); });
    AddStretch();
}

bool COpeTextPlusBox::OnInitDialog()
{
    // As in the text panel, the list is filled and m_nFont set before the base OnInitDialog.
    m_nFont = m_FontNames.Fill(platform::control<QComboBox>(this, IDC_FONT));
    COperationBox::OnInitDialog();
    ShowLabel(this, IDC_UNIT, m_strUnit);
    return true;
}
