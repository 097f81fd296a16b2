/*
 * Shows a one-row panel that holds the drawing scale as "1/N", a line-type list, a pen list and a
 * colour swatch button. It keeps the global CurrentLineType, CurrentPen, CurrentColor and
 * PenColors in step with those controls. Pen colours are read through the settings file. Picking a
 * pen takes its colour from PenColors. Picking a colour writes it into the current pen's slot and
 * refills the list.
 */
#include "dialogs/SizeInfoDlg.h"

#include "dialogs/LineComboBox.h"
#include "dialogs/PenComboBox.h"
#include "dialogs/PropertyDialog.h"

#include "model/Document.h"
#include "model/ParameterBlock.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/Ui.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kScaleReadout = 1031;
constexpr int kLineTypeList = 1118;
constexpr int kPenList = 1402;
constexpr int kColorButton = 1222;

QColor FromColorRef(uint32_t c)
{
    // COLORREF keeps red in the low byte and blue in bits 16–23. For example, 0x0000FF becomes
    // pure red and 0xFF0000 pure blue.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

CSizeInfoDlg::CSizeInfoDlg(QWidget* parent) : CDialog(IDD_SIZEINFO, parent)
{
    // Qt::Widget lets the dialog sit inside its parent instead of opening as a window of its own.
    setWindowFlags(Qt::Widget);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);

    m_scale = new QLabel(this);
    platform::setControlId(m_scale, kScaleReadout);
    m_scale->setAutoFillBackground(true);
    QPalette pal = m_scale->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    m_scale->setPalette(pal);
    m_scale->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont font(QStringLiteral("ＭＳゴシック"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    m_scale->setFont(font);
    m_scale->setIndent(6);
    m_scale->setMinimumWidth(80);
    layout->addWidget(m_scale);

    auto* lineList = new CLineComboBox(this);
    m_lineCombo = lineList;
    platform::setControlId(m_lineCombo, kLineTypeList);
    m_lineCombo->setMinimumWidth(64);
    layout->addWidget(m_lineCombo);

    m_penCombo = new CPenComboBox(this);
    platform::setControlId(m_penCombo, kPenList);
    m_penCombo->setMinimumWidth(104);  // room for "Pen №8" beside the arrow
    layout->addWidget(m_penCombo);

    m_colorButton = new QPushButton(this);
    platform::setControlId(m_colorButton, kColorButton);
    m_colorButton->setFixedSize(36, 22);
    m_colorButton->setIconSize(QSize(28, 14));
    layout->addWidget(m_colorButton);

    // The lists are filled at once so the document can reach them before the
    // panel is first shown.
    lineList->FillEntityLineTypes();
    m_lineCombo->setCurrentIndex(0);
    LoadPenColors();
    RefillPens();
    m_penCombo->setCurrentIndex(0);
    // The pixmap matches the 28×14 icon size and is refilled by each PaintColorSwatch.
    m_swatch = QPixmap(m_colorButton->iconSize());
    PaintColorSwatch(CurrentColor);
    OnPaint();

    // activated fires only on user choices, not on setCurrentIndex, so the selections set in code
    // here and in FillPenCombo do not call back into these handlers.
    connect(m_lineCombo, &QComboBox::activated, this, &CSizeInfoDlg::OnSelchangeLineType);
    connect(m_penCombo, &QComboBox::activated, this, &CSizeInfoDlg::OnSelchangePen);
    connect(m_colorButton, &QPushButton::clicked, this, &CSizeInfoDlg::OnColorButton);
}

bool CSizeInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    PaintColorSwatch(CurrentColor);
    OnPaint();
    return true;
}

bool CSizeInfoDlg::LoadPenColors()
{
    // The pens come through the same read and repair as every document's
    // copy of the settings, so a damaged file gives the pen list the colours
    // the drawings get.
    CParameterBlock block;
    // If the read fails, PenColors and CurrentColor keep their earlier values. The constructor and
    // ReloadPenColors ignore the result.
    if (!ReadSettingsFile(block)) {
        return false;
    }
    PenColors = block.PenColors;
    CurrentColor = PenColors[0];
    return true;
}

void CSizeInfoDlg::RefillPens()
{
    m_penCombo->FillFromPenColors();
}

void CSizeInfoDlg::FillPenCombo()
{
    RefillPens();
    // Eight pen slots are assumed. A CurrentPen outside 0–7, for example 9, falls back to pen 0.
    const int pen = CurrentPen >= 0 && CurrentPen < 8 ? CurrentPen : 0;
    m_penCombo->setCurrentIndex(pen);
    CurrentColor = PenColors[pen];
    PaintColorSwatch(CurrentColor);
}

void CSizeInfoDlg::ReloadPenColors()
{
    LoadPenColors();
    RefillPens();
    // A reload always goes back to pen 0, whatever pen was current before.
    m_penCombo->setCurrentIndex(0);
    CurrentPen = 0;
    CurrentColor = PenColors[0];
    PaintColorSwatch(CurrentColor);
}

void CSizeInfoDlg::OnSelchangeLineType(int position)
{
    if (position >= 0) {
        CurrentLineType = static_cast<int16_t>(position);
    }
}

void CSizeInfoDlg::OnSelchangePen(int position)
{
    if (position < 0 || position > 7) {
        return;
    }
    CurrentPen = static_cast<int16_t>(position);
    CurrentColor = PenColors[position];
    PaintColorSwatch(CurrentColor);
}

void CSizeInfoDlg::OnColorButton()
{
    const std::optional<uint32_t> chosen = platform::chooseColor(0, CustomColors, this);
    if (!chosen) {
        return;
    }
    CurrentColor = *chosen;
    PaintColorSwatch(CurrentColor);
    const int pen = CurrentPen >= 0 && CurrentPen < 8 ? CurrentPen : 0;
    // The chosen colour replaces the current pen's entry in PenColors. The list is refilled from
    // PenColors, and the same pen is selected again.
    PenColors[pen] = *chosen;
    RefillPens();
    m_penCombo->setCurrentIndex(pen);
}

void CSizeInfoDlg::PaintColorSwatch(uint32_t colour)
{
    m_swatchColor = colour;
    m_swatch.fill(FromColorRef(colour));
    m_colorButton->setIcon(QIcon(m_swatch));
    m_colorButton->repaint();
}

QString CSizeInfoDlg::ScaleText() const
{
    return m_scale->text();
}

void CSizeInfoDlg::OnPaint()
{
    // Only the scale readout is refreshed here. For example, a ScaleDenominator of 50 shows
    // "1/50".
    m_scale->setText(QString::asprintf("1/%d", ScaleDenominator));
    m_scale->repaint();
}
