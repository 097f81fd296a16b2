/*
 * Builds the option-bar panels for the line tools: plain, continuous, width-offset, infinite,
 * parallel and angle lines. Each constructor copies shared settings into its members, then adds
 * its controls left to right through COperationBox. Every edit, tick and list gets a writer that
 * copies its member back into the setting once the exchange has taken the value. ApplyRules is the
 * hook each panel supplies. The base calls it after opening, after a tick is clicked and after a
 * radio is clicked, so it can enable only the controls that the current tick or mode makes
 * meaningful.
 */
#include "dialogs/OpeLineBoxes.h"

#include "model/ParameterRanges.h"
#include "model/Settings.h"

namespace {

// Bounds for the angle edits of the plain and infinite line panels, read once from the model's
// parameter ranges.
const COperationBox::Range kAngleRange{ParameterRanges::Angle.low, ParameterRanges::Angle.high};

// Unit label set after each length or distance edit.
QString Mm()
{
    return QStringLiteral("㎜");
}

} // namespace

// ---------------------------------------------------------------------------

COpeLineBox::COpeLineBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　直線指定 "), parent),
      m_fLineLength(LineLength),
      m_bLineLengthGiven(LineLengthGiven),
      m_fLineAngle(LineAngle),
      m_bLineAngleGiven(LineAngleGiven)
{
    // Radio positions, not control ids, go into LineMode: the first button stores 0 and the second
    // 1, which is what ApplyRules tests.
    AddRadios({{IDC_FREE, QStringLiteral("任意線")}, {IDC_HV, QStringLiteral("水平垂直線")}}, LineMode);
    AddCheck(IDC_LENGTH_GIVEN, QStringLiteral("長さ指定"), m_bLineLengthGiven, LineLengthGiven);
    // LineLength is one setting shared with the continuous, width and angle panels, so a length
    // typed here is what they load when next built.
    AddRealEdit(IDC_LENGTH, m_fLineLength, [this] { LineLength = m_fLineLength; });
    AddLabel(Mm(), IDC_LENGTH_UNIT);
    AddCheck(IDC_ANGLE_GIVEN, QStringLiteral("角度指定"), m_bLineAngleGiven, LineAngleGiven);
    // The bounds go to the exchange, and the writer runs only when the exchange's save of all
    // controls succeeds.
    AddRealEdit(IDC_ANGLE, m_fLineAngle, [this] { LineAngle = m_fLineAngle; }, kAngleRange);
    AddStretch();
}

void COpeLineBox::ApplyRules()
{
    // IsChecked reads the box as the user left it, so the length edit and its unit follow the tick
    // right after the click.
    EnableControls({IDC_LENGTH, IDC_LENGTH_UNIT}, IsChecked(IDC_LENGTH_GIVEN));
    // A fixed angle only makes sense for free lines.
    bool free = LineMode == 0;
    // The radio handler writes LineMode before it calls ApplyRules, so mode 0 here is the
    // free-line button. The horizontal-vertical button disables the angle tick as well as its
    // edit.
    EnableControls({IDC_ANGLE_GIVEN}, free);
    // The edit needs both the free mode and the tick; for example, free mode with the tick cleared
    // leaves it disabled.
    EnableControls({IDC_ANGLE}, free && IsChecked(IDC_ANGLE_GIVEN));
}

// ---------------------------------------------------------------------------

COpeRenzokuLineBox::COpeRenzokuLineBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　連続線指定 "), parent),
      m_fLineLength(LineLength),
      m_bLineLengthGiven(LineLengthGiven)
{
    AddRadios({{IDC_POLYLINE, QStringLiteral("折れ線")}, {IDC_HV, QStringLiteral("水平垂直線")}}, ContinuousLineMode);
    // LineLengthGiven is shared with the plain and width panels, so the tick carries across them.
    AddCheck(IDC_LENGTH_GIVEN, QStringLiteral("長さ指定"), m_bLineLengthGiven, LineLengthGiven);
    AddRealEdit(IDC_LENGTH, m_fLineLength, [this] { LineLength = m_fLineLength; });
    AddLabel(Mm(), IDC_LENGTH_UNIT);
    AddStretch();
}

void COpeRenzokuLineBox::ApplyRules()
{
    EnableControls({IDC_LENGTH, IDC_LENGTH_UNIT}, IsChecked(IDC_LENGTH_GIVEN));
}

// ---------------------------------------------------------------------------

OpeHabatukiBox::OpeHabatukiBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　幅付き線 "), parent),
      m_fLineLength(LineLength),
      m_bLineLengthGiven(LineLengthGiven),
      m_fLeftGap(DoubleLineLeftGap),
      m_fRightGap(DoubleLineRightGap),
      m_bCentre(DoubleLineCentre)
{
    AddRadios({{IDC_POLYLINE, QStringLiteral("折れ線")}, {IDC_HV, QStringLiteral("水平垂直線")}}, DoubleLineMode);
    AddLabel(QStringLiteral("左側間隔"));
    AddRealEdit(IDC_LEFT_GAP, m_fLeftGap, [this] { DoubleLineLeftGap = m_fLeftGap; });
    AddLabel(QStringLiteral("右側間隔"));
    AddRealEdit(IDC_RIGHT_GAP, m_fRightGap, [this] { DoubleLineRightGap = m_fRightGap; });
    AddCheck(IDC_CENTRE, QStringLiteral("中心線"), m_bCentre, DoubleLineCentre);
    AddCheck(IDC_LENGTH_GIVEN, QStringLiteral("長さ指定"), m_bLineLengthGiven, LineLengthGiven);
    AddRealEdit(IDC_LENGTH, m_fLineLength, [this] { LineLength = m_fLineLength; });
    AddLabel(Mm(), IDC_LENGTH_UNIT);
    AddStretch();
}

void OpeHabatukiBox::ApplyRules()
{
    EnableControls({IDC_LENGTH, IDC_LENGTH_UNIT}, IsChecked(IDC_LENGTH_GIVEN));
}

// ---------------------------------------------------------------------------

COpeMugenBox::COpeMugenBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　無限線指定 "), parent), m_fAngle(InfiniteLineAngle)
{
    AddRadios({{IDC_HORIZONTAL, QStringLiteral("水平線")},
               {IDC_VERTICAL, QStringLiteral("垂直線")},
               {IDC_AT_ANGLE, QStringLiteral("角度指定")}},
              InfiniteLineMode);
    AddLabel(QStringLiteral("角度"), IDC_ANGLE_LABEL);
    AddRealEdit(IDC_ANGLE, m_fAngle, [this] { InfiniteLineAngle = m_fAngle; }, kAngleRange);
    AddStretch();
}

void COpeMugenBox::ApplyRules()
{
    // Only the third button, position 2, enables the angle edit and its label.
    EnableControls({IDC_ANGLE, IDC_ANGLE_LABEL}, InfiniteLineMode == 2);
}

// ---------------------------------------------------------------------------

COpeParallelBox::COpeParallelBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　平行線指定 "), parent),
      m_fDistance(ParallelDistance),
      m_bDistanceGiven(ParallelDistanceGiven),
      m_nCount(ParallelCount)
{
    AddCheck(IDC_DISTANCE_GIVEN, QStringLiteral("距離指定"), m_bDistanceGiven, ParallelDistanceGiven);
    AddRealEdit(IDC_DISTANCE, m_fDistance, [this] { ParallelDistance = m_fDistance; });
    AddLabel(Mm(), IDC_DISTANCE_UNIT);
    AddLabel(QStringLiteral("連続数"), IDC_COUNT_LABEL);
    // The member is an int and is narrowed to int16_t for the setting. The exchange checks it
    // against the model's parallel-count range first.
    AddIntegerEdit(IDC_COUNT, m_nCount, [this] { ParallelCount = int16_t(m_nCount); }, Range{ParameterRanges::ParallelCount.low, ParameterRanges::ParallelCount.high});
    AddStretch();
}

void COpeParallelBox::ApplyRules()
{
    // Without a given distance the count is disabled too, so both follow one tick.
    EnableControls({IDC_DISTANCE, IDC_DISTANCE_UNIT, IDC_COUNT_LABEL, IDC_COUNT}, IsChecked(IDC_DISTANCE_GIVEN));
}

// ---------------------------------------------------------------------------

COpeAngleBox::COpeAngleBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　角度指定 "), parent),
      m_fAngle(AngleBoxAngle),
      m_bLengthGiven(AngleBoxLengthGiven),
      m_fLineLength(LineLength)
{
    AddLabel(QStringLiteral("角度"));
    AddRealEdit(IDC_ANGLE, m_fAngle, [this] { AngleBoxAngle = m_fAngle; });
    AddCheck(IDC_LENGTH_GIVEN, QStringLiteral("長さ指定"), m_bLengthGiven, AngleBoxLengthGiven);
    AddRealEdit(IDC_LENGTH, m_fLineLength, [this] { LineLength = m_fLineLength; });
    AddLabel(Mm(), IDC_LENGTH_UNIT);
    AddStretch();
}

void COpeAngleBox::ApplyRules()
{
    EnableControls({IDC_LENGTH, IDC_LENGTH_UNIT}, IsChecked(IDC_LENGTH_GIVEN));
}
