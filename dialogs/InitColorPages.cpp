// The two settings pages with colour buttons: the screen colours and the pens.

#include "dialogs/InitPages.h"

#include "dialogs/PropertyDialog.h"
#include "model/ParameterRanges.h"
#include "platform/Controls.h"
#include "platform/Dc.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize ColourButtonSize{64, 24};
// The swatch is 10 pixels smaller each way than the button, 54 by 14, so the button's frame shows
// around it; ButtonColour reads it back at this size.
constexpr QSize ColourPictureSize{ColourButtonSize.width() - 10, ColourButtonSize.height() - 10};

} // namespace

// The page edits the array Carry hands back for the given member: the buttons are painted from it,
// and OnColourButton writes chosen colours into it.
CColorButtonPage::CColorButtonPage(unsigned resourceId, std::array<COLORREF, 8> CParameterBlock::*colours,
                                   QWidget* parent)
    : CInitPage(resourceId, parent), m_colours(Carry(colours))
{
}

// Builds the button for slot k and records it there, so PaintColorButton and ButtonColour can find
// it; k must be a valid index of m_buttons.
QPushButton* CColorButtonPage::MakeColourButton(int k, int id)
{
    QPushButton* button = AddButton(QString(), id);
    button->setFixedSize(ColourButtonSize);
    button->setIconSize(ColourPictureSize);
    m_buttons[std::size_t(k)] = button;
    // k is captured by value, so each button opens the chooser for its own slot.
    connect(button, &QPushButton::clicked, this, [this, k] { OnColourButton(k); });
    return button;
}

void CColorButtonPage::OnInitDialog()
{
    for (int k = 0; k < 8; ++k)
        PaintColorButton(k, m_colours[std::size_t(k)]);
}

// The colours are not exchanged through fields, so after the base reload the buttons are repainted
// from the array.
void CColorButtonPage::Refresh()
{
    CInitPage::Refresh();
    OnInitDialog();
}

void CColorButtonPage::PaintColorButton(int k, COLORREF colour)
{
    QPushButton* button = m_buttons[std::size_t(k)];
    // A slot with no button yet is skipped instead of dereferenced.
    if (!button)
        return;
    QPixmap picture(ColourPictureSize);
    picture.fill(QColor(platform::RedOf(colour), platform::GreenOf(colour), platform::BlueOf(colour)));
    button->setIcon(QIcon(picture));
    button->repaint();
}

// The colour is read back from the swatch's middle pixel, (27, 7) for a 54 by 14 swatch. With no
// button or no icon, the result is 0.
COLORREF CColorButtonPage::ButtonColour(int k) const
{
    const QPushButton* button = m_buttons[std::size_t(k)];
    if (!button || button->icon().isNull())
        return 0;
    const QColor c = button->icon().pixmap(ColourPictureSize).toImage().pixelColor(ColourPictureSize.width() / 2,
                                                                                   ColourPictureSize.height() / 2);
    return platform::Rgb(c.red(), c.green(), c.blue());
}

void CColorButtonPage::OnColourButton(int k)
{
    const std::optional<std::uint32_t> chosen = platform::chooseColor(0, CustomColors, this);
    // A cancelled chooser leaves both the array and the swatch unchanged.
    if (!chosen)
        return;
    m_colours[std::size_t(k)] = *chosen;
    PaintColorButton(k, *chosen);
}

// ---- screen colours ------------------------------------------------------------------

CInitColorDlg::CInitColorDlg(QWidget* parent)
    : CColorButtonPage(IDD, &CParameterBlock::ScreenColors, parent)
{
    auto* layout = new QGridLayout(this);
    const char* names[8] = {"背景色", "グリッド", "ハイライト", "指示線", "強調色", "拡大範囲線", "出力範囲線", "レイヤーオフ"};
    for (int k = 0; k < 8; ++k) {
        auto* box = new QGroupBox(QString::fromUtf8(names[k]), this);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(MakeColourButton(k, IDC_COLOUR[std::size_t(k)]), 0, Qt::AlignCenter);
        // The boxes form two rows of four: colour 5 lands in row 1, column 1.
        layout->addWidget(box, k / 4, k % 4);
    }
}

// ---- pens -----------------------------------------------------------------------------------

CInitPenDlg::CInitPenDlg(QWidget* parent) : CColorButtonPage(IDD, &CParameterBlock::PenColors, parent)
{
    auto& widths = Carry(&CParameterBlock::PenWidths);
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(QStringLiteral("ペン")), 0, 0);
    layout->addWidget(AddLabel(QStringLiteral("色")), 0, 1);
    layout->addWidget(AddLabel(QStringLiteral("太さ (㎜)")), 0, 2);
    for (int k = 0; k < 8; ++k) {
        QLineEdit* edit = AddEdit(IDC_WIDTH[std::size_t(k)]);
        edit->setMaximumWidth(70);
        // Row 0 holds the headings, so pen k goes in row k + 1 and is shown numbered from 1.
        layout->addWidget(AddLabel(QString::number(k + 1)), k + 1, 0);
        layout->addWidget(MakeColourButton(k, IDC_COLOUR[std::size_t(k)]), k + 1, 1);
        layout->addWidget(edit, k + 1, 2);
        Real(edit, widths[std::size_t(k)], ParameterRanges::PrintWidth.Reals());
    }
}
