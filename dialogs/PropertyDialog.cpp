/*
 * Builds the shared controls of the property dialogs and ties them to the dialog's common pen,
 * colour and lineType fields and to its data exchange. The controls are a pen list, a line-type
 * list, a colour swatch button, a font list, numeric edit grids, radio groups and a preview box.
 * Choosing a pen copies that pen's colour from PenColors and repaints the swatch. The colour
 * button opens a chooser seeded with the shared CustomColors. Fields registered with
 * Exchange().Add carry only a load callback, which sets the control from the dialog's values with
 * its change signals blocked. The preview widget renders off screen through a platform Dc and
 * hands the drawing to DrawPreview, which draws nothing here.
 */
#include "dialogs/PropertyDialog.h"

#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/PainterDc.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QComboBox>
#include <QLineEdit>

// A grey ramp at start (entry i is i × 0x101010); the choosers leave them as
// the user left them, and they are never saved.
std::array<COLORREF, 16> CustomColors{0x000000, 0x101010, 0x202020, 0x303030, 0x404040, 0x505050,
                                      0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xB0B0B0,
                                      0xC0C0C0, 0xD0D0D0, 0xE0E0E0, 0xF0F0F0};

namespace {

// The preview static: white one pixel inside its client rectangle, then the dialog's sketch in a black one-pixel pen.
class PreviewBox : public QWidget {
public:
    PreviewBox(QWidget* parent, std::function<void(platform::Dc&, const platform::Rect&)> sketch)
        : QWidget(parent), sketch_(std::move(sketch))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The whole preview is drawn into an image first and copied to the widget in one call. The
        // window-colour fill is what stays visible in the one-pixel frame outside r.
        QImage image(size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Window));
        {
            // The inner scope ends dc's lifetime before the image is painted onto the widget.
            platform::PainterDc dc(image);
            const platform::Rect r{1, 1, width() - 1, height() - 1};
            dc.FillRect(r, platform::Brush::Solid(platform::Rgb(255, 255, 255)));
            dc.SelectPen(platform::Pen::Make(platform::PenStyle::Solid, 1, platform::Rgb(0, 0, 0)));
            // With the null brush the shapes of the sketch come out as outlines over the white.
            dc.SelectBrush(platform::Brush::NullBrush());
            sketch_(dc, r);
        }
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }

private:
    std::function<void(platform::Dc&, const platform::Rect&)> sketch_;
};

} // namespace

CPropertyDialog::CPropertyDialog(unsigned resourceId, const QString& caption, QWidget* parent)
    : CDialog(resourceId, parent)
{
    setWindowTitle(caption);
}

CPenComboBox* CPropertyDialog::MakePenList(int id)
{
    // The list is kept in m_penList so ShowPenAndColour can reselect it later. Index -1 leaves it
    // blank until the exchange load runs. The connection is made after that call, so the initial
    // -1 never reaches OnSelchangePen.
    m_penList = new CPenComboBox(this);
    platform::setControlId(m_penList, id);
    m_penList->FillFromPenColors();
    m_penList->setCurrentIndex(-1);
    connect(m_penList, &QComboBox::currentIndexChanged, this, &CPropertyDialog::OnSelchangePen);
    // The exchange field only loads: it shows pen and colour. The user's choices are written back
    // by OnSelchangePen, not by the exchange.
    platform::DataExchange::Field shown;
    shown.control = m_penList;
    shown.load = [this] { ShowPenAndColour(); };
    Exchange().Add(std::move(shown));
    return m_penList;
}

CLineComboBox* CPropertyDialog::MakeLineTypeList(int id)
{
    m_lineList = new CLineComboBox(this);
    platform::setControlId(m_lineList, id);
    m_lineList->FillEntityLineTypes();
    // This list has no exchange field and no initial selection. Only a user change writes
    // lineType.
    connect(m_lineList, &QComboBox::currentIndexChanged, this, &CPropertyDialog::OnSelchangeLineType);
    return m_lineList;
}

QGroupBox* CPropertyDialog::MakePreviewBox(const QString& caption, int id, int width, int height)
{
    auto* previewBox = new QGroupBox(caption, this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(MakePreview(id, width, height));
    return previewBox;
}

QGroupBox* CPropertyDialog::MakeNumberBox(const QString& caption, std::initializer_list<NumberRow> rows,
                                          QLineEdit** edits, QLabel** labels)
{
    auto* box = new QGroupBox(caption, this);
    auto* grid = new QGridLayout(box);
    int i = 0;
    for (const NumberRow& row : rows) {
        auto* label = new QLabel(row.label, box);
        if (row.labelId != 0)
            platform::setControlId(label, row.labelId);
        QLineEdit* edit = MakeNumericEdit(box, row.id, row.maxLength);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        Exchange().Number(edit, *row.member, PropertyFieldRule(row.emptyMessage, row.badMessage, row.positive));
        if (edits)
            edits[i] = edit;
        if (labels)
            labels[i] = label;
        ++i;
    }
    return box;
}

QGroupBox* CPropertyDialog::MakeAngleBox(const QString& caption, std::function<bool()> inUse, int startId,
                                         double& start, int endId, double& end, int endMaxLength, QLineEdit** edits)
{
    // The section opened here with inUse comes before both angle rows are added. The end row
    // passes positive as false and its own maximum length; the start row keeps the NumberRow
    // defaults.
    Exchange().Section(std::move(inUse));
    return MakeNumberBox(caption,
                         {{QStringLiteral("開始角度"), startId, &start, QStringLiteral("開始角度値が入力されていません！"),
                           QStringLiteral("開始角度の入力に誤りがあります！")},
                          {QStringLiteral("終了角度"), endId, &end, QStringLiteral("終了角度値が入力されていません！"),
                           QStringLiteral("終了角度の入力に誤りがあります！"), false, endMaxLength}},
                         edits);
}

// Unlike MakeNumberBox, buttons is written without a null check, so it must hold one slot per
// choice.
QGroupBox* CPropertyDialog::MakeChoiceBox(const QString& caption, std::initializer_list<Choice> choices,
                                          QRadioButton** buttons)
{
    auto* box = new QGroupBox(caption, this);
    auto* column = new QVBoxLayout(box);
    int i = 0;
    for (const Choice& choice : choices) {
        auto* button = new QRadioButton(choice.text, box);
        platform::setControlId(button, choice.id);
        column->addWidget(button);
        connect(button, &QRadioButton::clicked, this, choice.clicked);
        buttons[i++] = button;
    }
    return box;
}

// Layout: the line-type label and list go on row 0; the pen label, pen list and colour button go
// on row 1 in columns 0 to 2. The helpers also set m_lineList, m_penList and m_colorButton.
QGroupBox* CPropertyDialog::MakeStyleBox(const QString& caption, const QString& lineTypeLabel, int lineTypeId,
                                         int penId, int colorId)
{
    auto* styleBox = new QGroupBox(caption, this);
    auto* styleGrid = new QGridLayout(styleBox);
    styleGrid->addWidget(new QLabel(lineTypeLabel, styleBox), 0, 0);
    styleGrid->addWidget(MakeLineTypeList(lineTypeId), 0, 1);
    styleGrid->addWidget(new QLabel(QStringLiteral("ペン番号"), styleBox), 1, 0);
    styleGrid->addWidget(MakePenList(penId), 1, 1);
    styleGrid->addWidget(MakeColorButton(colorId), 1, 2);
    return styleBox;
}

QPushButton* CPropertyDialog::MakeColorButton(int id)
{
    m_colorButton = MakeSwatchButton(id);
    connect(m_colorButton, &QPushButton::clicked, this, &CPropertyDialog::OnColorButton);
    return m_colorButton;
}

QPushButton* CPropertyDialog::MakeSwatchButton(int id)
{
    auto* button = new QPushButton(this);
    platform::setControlId(button, id);
    button->setMinimumSize(40, 22);
    // With auto-default off, the swatch button does not become the default button when it has
    // focus.
    button->setAutoDefault(false);
    return button;
}

// face is captured by reference in both lambdas, so it must outlive the list. On the first load
// the list is empty and Fill populates it, returning face's position. Later loads only look face
// up among the stored names. A position at or past count() selects nothing. The signal blocker
// keeps that selection from writing a name back into face.
QComboBox* CPropertyDialog::MakeFontList(int id, std::string& face)
{
    auto* list = new QComboBox(this);
    platform::setControlId(list, id);
    list->setMaxVisibleItems(20);
    connect(list, &QComboBox::currentIndexChanged, this, [this, &face](int position) {
        if (position >= 0)
            face = m_fontNames.Name(position);
    });
    platform::DataExchange::Field shown;
    shown.control = list;
    shown.load = [this, list, &face] {
        const QSignalBlocker quiet(list);
        const int position = list->count() == 0 ? m_fontNames.Fill(list, face)
                                                : CFontNameList::Match(m_fontNames.Names(), face);
        list->setCurrentIndex(position < list->count() ? position : -1);
    };
    Exchange().Add(std::move(shown));
    return list;
}

QWidget* CPropertyDialog::MakePreview(int id, int width, int height)
{
    // The lambda captures this, so each repaint of the box calls this dialog's DrawPreview.
    m_preview = new PreviewBox(this, [this](platform::Dc& dc, const platform::Rect& r) { DrawPreview(dc, r); });
    platform::setControlId(m_preview, id);
    m_preview->setFixedSize(width, height);
    return m_preview;
}

QBoxLayout* CPropertyDialog::MakeOkCancelRow(const QString& cancelText)
{
    QHBoxLayout* row = CDialog::MakeOkCancelRow(QStringLiteral("実　行"), cancelText);
    // The cancel button gets auto-default turned off, so only the execute button can act as the
    // default.
    CancelButton()->setAutoDefault(false);
    return row;
}

// The face comes from DefaultTextFont by a CP932 conversion. The charSet and pitchAndFamily values
// are set as given.
platform::Font CPropertyDialog::SketchFont(int height, int width)
{
    platform::Font font;
    font.height = height;
    font.width = width;
    font.charSet = 128;
    font.pitchAndFamily = 1;
    font.face = platform::Font::FaceFromCp932(DefaultTextFont);
    return font;
}

void CPropertyDialog::ShowPenAndColour()
{
    if (m_penList) {
        const QSignalBlocker block(m_penList);
        // A pen outside the list's range shows no selection. The swatch always follows colour,
        // which may differ from PenColors[pen] after a chooser pick.
        m_penList->setCurrentIndex(pen >= 0 && pen < m_penList->count() ? pen : -1);
    }
    PaintColorButton(platform::RedOf(colour), platform::GreenOf(colour), platform::BlueOf(colour));
}

void CPropertyDialog::OnSelchangePen(int index)
{
    // This rejects -1 from a cleared list and any index past PenColors. A valid pick resets colour
    // to that pen's colour, dropping any colour chosen by hand.
    if (index < 0 || index >= static_cast<int>(PenColors.size()))
        return;
    pen = index;
    colour = PenColors[index];
    PaintColorButton(platform::RedOf(colour), platform::GreenOf(colour), platform::BlueOf(colour));
}

void CPropertyDialog::OnSelchangeLineType(int index)
{
    // lineType takes the list position as it is.
    if (index >= 0)
        lineType = index;
}

void CPropertyDialog::OnColorButton()
{
    // Only colour changes; pen keeps its value, so the pen list and the swatch can disagree
    // afterwards.
    const std::optional<std::uint32_t> chosen = platform::chooseColor(0, CustomColors, this);
    if (!chosen)
        return;
    colour = *chosen;
    PaintColorButton(platform::RedOf(colour), platform::GreenOf(colour), platform::BlueOf(colour));
}

void CPropertyDialog::PaintColorButton(int red, int green, int blue)
{
    // m_buttonColour is recorded even when the dialog has no colour button.
    m_buttonColour = platform::Rgb(red, green, blue);
    if (m_colorButton)
        PaintButton(m_colorButton, m_buttonColour);
}

void CPropertyDialog::PaintButton(QPushButton* button, COLORREF colour)
{
    // The swatch is 8 pixels smaller than the button each way, but never below 16×10. For example,
    // a 40×22 button gets a 32×14 swatch, and a 20×14 button gets 16×10.
    QSize size = button->size() - QSize(8, 8);
    size = size.expandedTo(QSize(16, 10));
    QPixmap pixmap(size);
    pixmap.fill(QColor(platform::RedOf(colour), platform::GreenOf(colour), platform::BlueOf(colour)));
    button->setIconSize(size);
    button->setIcon(QIcon(pixmap));
    button->repaint();
}

void CPropertyDialog::RepaintPreview()
{
    if (m_preview)
        m_preview->repaint();
}

// The base preview draws nothing over the white field.
void CPropertyDialog::DrawPreview(platform::Dc&, const platform::Rect&) {}
