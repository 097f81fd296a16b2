/*
 * Option panels for move or copy, stretch, scaling, offset and fill pattern. Each one seeds
 * members from global settings and binds radios or edits to them through COperationBox helpers
 * that write the settings back. Both rotation angles are limited to the ParameterRanges::Angle
 * range. The fill panel draws one sample picture per pattern as its radio icons.
 */
#include "dialogs/OpeEditBoxes.h"

#include "model/ParameterRanges.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/Dc.h"

#include <QButtonGroup>
#include <QPixmap>
#include <QRadioButton>

namespace {

const COperationBox::Range kAngleRange{ParameterRanges::Angle.low, ParameterRanges::Angle.high};

} // namespace

COpeMoveBox::COpeMoveBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　移動・複写 "), parent), m_fScale(MoveScale), m_fAngle(MoveAngle)
{
    AddLabel(QStringLiteral("倍率・縮尺率"));
    AddRealEdit(IDC_SCALE, m_fScale, [this] { MoveScale = m_fScale; });
    AddLabel(QStringLiteral("回転角度"));
    AddRealEdit(IDC_ANGLE, m_fAngle, [this] { MoveAngle = m_fAngle; }, kAngleRange);
    AddStretch();
}

// The same fields as COpeMoveBox, plus radios bound to MoveByCoordinates.
COpeMoveZahyoDlg::COpeMoveZahyoDlg(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　移動・複写 "), parent), m_fScale(MoveScale), m_fAngle(MoveAngle)
{
    AddRadios({{IDC_BY_MOUSE, QStringLiteral("マウス指定")}, {IDC_BY_COORDINATES, QStringLiteral("座標指定")}},
              MoveByCoordinates);
    AddLabel(QStringLiteral("倍率・縮尺率"));
    AddRealEdit(IDC_SCALE, m_fScale, [this] { MoveScale = m_fScale; });
    AddLabel(QStringLiteral("回転角度"));
    AddRealEdit(IDC_ANGLE, m_fAngle, [this] { MoveAngle = m_fAngle; }, kAngleRange);
    AddStretch();
}

COpeStretchBox::COpeStretchBox(QWidget* parent) : COperationBox(IDD, QStringLiteral("　ストレッチ "), parent)
{
    AddRadios({{IDC_WHOLE, QStringLiteral("全体ストレッチ")},
               {IDC_PART, QStringLiteral("部分ストレッチ")},
               {IDC_PART_LINKED, QStringLiteral("部分連動ストレッチ")}},
              StretchMode);
    AddStretch();
}

COpeKakudaiBox::COpeKakudaiBox(QWidget* parent) : COperationBox(IDD, QStringLiteral("　拡大・縮小 "), parent)
{
    AddRadios({{IDC_CENTRE, QStringLiteral("中心基準")},
               {IDC_LOWER_LEFT, QStringLiteral("左下基準")},
               {IDC_UPPER_LEFT, QStringLiteral("左上基準")}},
              ScaleBase);
    AddStretch();
}

COpeOffsetBox::COpeOffsetBox(QWidget* parent)
    : COperationBox(IDD, QStringLiteral("　オフセット "), parent), m_fDistance(OffsetDistance)
{
    AddLabel(QStringLiteral("オフセット値"));
    AddRealEdit(IDC_DISTANCE, m_fDistance, [this] { OffsetDistance = m_fDistance; });
    AddLabel(QStringLiteral("㎜"));
    AddStretch();
}

// ---------------------------------------------------------------------------

QImage COpePaintBox::PatternPicture(int pattern)
{
    using platform::HatchStyle;
    // Maps patterns 1-6 to hatch styles. Pattern 3, for example, uses hatches[2], Cross.
    static const HatchStyle hatches[] = {HatchStyle::Horizontal,       HatchStyle::Vertical,
                                         HatchStyle::Cross,            HatchStyle::BackwardDiagonal,
                                         HatchStyle::ForwardDiagonal,  HatchStyle::DiagonalCross};
    // A 32 by 16 sample whose interior is x 1-30 and y 1-14; the outer pixel ring is the frame
    // drawn below.
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            // Pattern 0, or any pattern outside 1-6, fills the whole interior black; this check
            // also keeps hatches from being indexed out of range.
            bool on = pattern <= 0 || pattern > 6 || platform::HatchBit(hatches[pattern - 1], x, y);
            if (on) {
                image.setPixel(x, y, black);
            }
        }
    }
    // A frame round the sample.
    for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, 0, black);
        image.setPixel(x, image.height() - 1, black);
    }
    for (int y = 0; y < image.height(); ++y) {
        image.setPixel(0, y, black);
        image.setPixel(image.width() - 1, y, black);
    }
    return image;
}

COpePaintBox::COpePaintBox(QWidget* parent) : COperationBox(IDD, QStringLiteral("　塗りつぶし指定 "), parent)
{
    // Seven radios with no text, bound to PaintPattern; their pictures are the only way the
    // patterns can be told apart.
    QButtonGroup* group = AddRadios({{IDC_FIRST_PATTERN + 0, QString()},
                                     {IDC_FIRST_PATTERN + 1, QString()},
                                     {IDC_FIRST_PATTERN + 2, QString()},
                                     {IDC_FIRST_PATTERN + 3, QString()},
                                     {IDC_FIRST_PATTERN + 4, QString()},
                                     {IDC_FIRST_PATTERN + 5, QString()},
                                     {IDC_FIRST_PATTERN + 6, QString()}},
                                    PaintPattern);
    for (int i = 0; i < kPatterns; ++i) {
        // Only buttons the group finds under id i get a picture; for any other i, nothing happens.
        if (QAbstractButton* b = group->button(i)) {
            QImage picture = PatternPicture(i);
            b->setIcon(QPixmap::fromImage(picture));
            b->setIconSize(picture.size());
            // Each button also carries the icon id IDI_FIRST_PATTERN + 2 * i, so pattern 3 gets
            // IDI_FIRST_PATTERN + 6.
            b->setProperty("iconId", IDI_FIRST_PATTERN + 2 * i);
        }
    }
    AddStretch();
}
