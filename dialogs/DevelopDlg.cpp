/*
 * Runs the dialog that takes the measurements for a development drawing of one of three kinds and
 * draws a sketch of the current kind beside them. SetupForType labels and shows only that kind's
 * fields and repaints the sketch frame, which holds a reference to DevelopKind and so draws its
 * current value on each repaint. Field texts are loaded from the profile section Develop under the
 * keys Edit01 to Edit07 and saved back there. OK calls Validate, which reads each used field into
 * FieldValue, saves the texts that passed, checks the limits between fields and returns the
 * failing field's index or -1.
 */
#include "dialogs/DevelopDlg.h"

#include "model/DefaultPalette.h"
#include "platform/Controls.h"
#include "platform/Dc.h"
#include "platform/PainterDc.h"
#include "platform/Places.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <charconv>
#include <utility>
#include <string>

namespace {

const QString Section = QStringLiteral("Develop");

// Turns a zero-based index into a two-digit one-based key: 0 gives Edit01 and 6 gives Edit07.
QString Key(int i)
{
    return QStringLiteral("Edit%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// The labels of each kind's fields; an empty label hides the field.
const char* const Labels[3][7] = {
    {"半　径 [mm]", "高さ１ [mm]", "高さ２ [mm]", "曲線点列数", "", "", ""},
    {"長さ１ [mm]", "長さ２ [mm]", "高さ１ [mm]", "高さ２ [mm]", "半　径 [mm]", "曲線点列数", ""},
    {"半　径 [mm]", "高さ１ [mm]", "高さ２ [mm]", "角　度", "曲線点列数", "", ""},
};

// The fields of each kind that must be above zero: a zero there leaves
// nothing to develop or divides by zero (the radius, the sides, the apex).
const bool MustBePositive[3][7] = {
    {true, false, false, false, false, false, false},
    {true, true, false, false, false, false, false},
    {true, true, false, false, false, false, false},
};

// Callers in this file pass only the palette indices 11, 16 and 19.
COLORREF PaletteColour(int index)
{
    return DefaultPalette[index];
}

// Reads a field as the dialog takes it: at most its first 10 characters,
// only digits, "." and "-", then the number at the front of the text. A
// text with no number in front ("." or "-" alone) is no value.
std::optional<float> ReadField(const QString& text)
{
    // Characters past the tenth are ignored, so 12345678901 reads as 1234567890.
    const QString head = text.left(10);
    if (head.isEmpty())
        return std::nullopt;
    // Any character in those ten other than an ASCII digit, "." or "-" rejects the whole field, so
    // a space or a full-width digit fails; the check on unicode() keeps digits of other scripts
    // out.
    for (QChar c : head)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-')
            return std::nullopt;
    const std::string s = head.toStdString();
    float value = 0;
    // from_chars reads the longest number at the front and stops there: 12.5-3 gives 12.5 and
    // 1.2.3 gives 1.2, while "." or "-" alone give an error.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end == s.data())
        return std::nullopt;
    return value;
}

class SketchFrame : public QWidget {
public:
    // The frame keeps a reference to the kind rather than a copy, so the int it is given must
    // outlive it, and each repaint draws whatever kind is current at that moment.
    SketchFrame(QWidget* parent, const int& kind) : QWidget(parent), kind_(kind) { setFixedSize(200, 200); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The sketch is drawn into an off-screen image filled with the window colour, so
        // DrawDevelopSketch can work through a Dc, and the image is then copied onto the widget in
        // one call.
        QImage image(size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Window));
        {
            // The inner block ends the PainterDc before the image is drawn, so everything it
            // painted is in the image by then.
            platform::PainterDc dc(image);
            DrawDevelopSketch(dc, kind_, width(), height());
        }
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }

private:
    const int& kind_;
};

// A label of the sketch at (x, y): ＭＳゴシック 13 by 7 pixels in the
// dimension colour (palette index 11), on a transparent background.
void DrawSketchLabel(platform::Dc& dc, int x, int y, const char* text)
{
    platform::Font font;
    font.height = 13;
    font.width = 7;
    font.charSet = 128;
    font.pitchAndFamily = 1;
    font.face = QStringLiteral("ＭＳゴシック");
    dc.SelectFont(font);
    dc.SetTextColor(PaletteColour(11));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.TextOut(x, y, QString::fromUtf8(text));
}

} // namespace

// Paints a kind's sketch into a width by height area: the background in palette colour 19, then
// the body's outline in black and its dimension lines and labels in palette colour 11; a kind
// outside 0 to 2 leaves only the background.
void DrawDevelopSketch(platform::Dc& dc, int kind, int width, int height)
{
    using platform::Brush;
    using platform::Pen;
    using platform::PenStyle;
    const COLORREF back = PaletteColour(19), dim = PaletteColour(11);
    dc.SelectPen(Pen::Make(PenStyle::Solid, 1, back));
    dc.SelectBrush(Brush::Solid(back));
    dc.Rectangle(1, 1, width - 1, height - 1);
    // The brush is cleared so that the ellipse, the rounded rectangle and the polylines drawn
    // after this are outlines only.
    dc.SelectBrush(Brush::NullBrush());

    const Pen outline = Pen::Make(PenStyle::Solid, 1, platform::Rgb(0, 0, 0));
    const Pen dimension = Pen::Make(PenStyle::Solid, 1, dim);
    const auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // poly always selects the outline pen, and vertical and horizontal select the dimension pen,
    // so the pen need not be restored between these calls.
    const auto poly = [&](std::initializer_list<platform::Point> points) {
        dc.SelectPen(outline);
        dc.Polyline(std::vector<platform::Point>(points));
    };
    // A vertical dimension line at x from y1 to y2 with a tick across each
    // end (or only at the lower end).
    const auto vertical = [&](int x, int y1, int y2, bool upperTick = true) {
        dc.SelectPen(dimension);
        line(x, y1, x, y2);
        if (upperTick)
            line(x - 3, y1, x + 3, y1);
        line(x - 3, y2, x + 3, y2);
    };
    const auto horizontal = [&](int y, int x1, int x2) {
        dc.SelectPen(dimension);
        line(x1, y, x2, y);
        line(x1, y - 3, x1, y + 3);
        line(x2, y - 3, x2, y + 3);
    };
    const auto label = [&](int x, int y, const char* text) { DrawSketchLabel(dc, x, y, text); };
    // A label written downwards one character under the other.
    const auto column = [&](int x, int y, const char* a, const char* b, const char* c) {
        label(x, y, a);
        label(x, y + 14, b);
        label(x, y + 28, c);
    };

    // The coordinates are fixed for the 200 by 200 frame: kind 0 draws a circle under a side view
    // with a slanted top, kind 1 a rounded rectangle under a side view, and kind 2 a circle under
    // a triangle with a dotted line.
    switch (kind) {
    case 0:
        dc.SelectPen(outline);
        dc.Ellipse(60, 110, 140, 190);
        poly({{60, 95}, {140, 95}, {140, 15}, {60, 55}, {60, 95}});
        dc.SelectPen(dimension);
        line(100, 150, 140, 150);
        label(105, 135, "半径");
        vertical(160, 15, 95);
        column(165, 35, "高", "さ", "２");
        vertical(40, 55, 95);
        column(20, 55, "高", "さ", "１");
        break;
    case 1:
        dc.SelectPen(outline);
        dc.RoundRect(50, 120, 150, 190, 30, 30);
        poly({{50, 82}, {150, 82}, {150, 12}, {50, 47}, {50, 82}});
        vertical(170, 12, 82);
        column(175, 32, "高", "さ", "２");
        vertical(30, 47, 82);
        column(10, 47, "高", "さ", "１");
        dc.SelectPen(dimension);
        line(130, 170, 145, 185);
        label(115, 155, "半径");
        vertical(30, 120, 190);
        column(10, 130, "長", "さ", "２");
        horizontal(110, 50, 150);
        label(80, 95, "長さ１");
        break;
    case 2:
        dc.SelectPen(outline);
        dc.Ellipse(60, 110, 140, 190);
        poly({{60, 95}, {140, 95}, {100, 15}, {60, 95}});
        dc.SelectPen(dimension);
        line(100, 150, 140, 150);
        label(105, 135, "半径");
        // The upper end of 高さ２ has no tick; the horizontal line at y 55, reaching past the
        // dimension line, marks it instead.
        vertical(160, 55, 95, false);
        line(100, 55, 163, 55);
        column(165, 55, "高", "さ", "２");
        vertical(40, 15, 95);
        column(20, 35, "高", "さ", "１");
        dc.SelectPen(Pen::Make(PenStyle::Dot, 1, PaletteColour(16)));
        line(60, 70, 160, 30);
        break;
    default:
        break;
    }
}

// All seven label and field pairs are created once; SetupForType later hides the pairs a kind does
// not use instead of rebuilding the grid. Field i gets the control id IDC_FIELD1 + i, so the field
// ids must be consecutive.
CDevelopDlg::CDevelopDlg(QWidget* parent) : CDialog(IDD_DEVELOP, parent)
{
    setWindowTitle(QStringLiteral("展開図"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_sketch = new SketchFrame(this, DevelopKind);
    platform::setControlId(m_sketch, IDC_SKETCH);
    top->addWidget(m_sketch, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(this);
        platform::setControlId(label, LabelIds[static_cast<std::size_t>(i)]);
        auto* edit = new QLineEdit(this);
        platform::setControlId(edit, IDC_FIELD1 + i);
        edit->setFixedWidth(80);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        m_labels[static_cast<std::size_t>(i)] = label;
        m_fields[static_cast<std::size_t>(i)] = edit;
        // Each edit is bound to its FieldText entry, so UpdateData moves the texts between the
        // edits and FieldText.
        Exchange().Text(edit, FieldText[static_cast<std::size_t>(i)]);
    }
    // The stretch on the row below the last field keeps the rows packed at the top when fields are
    // hidden.
    grid->setRowStretch(7, 1);
    top->addLayout(grid);
    layout->addLayout(top);
    layout->addLayout(MakeOkCancelRow(QStringLiteral("実　行"), QStringLiteral("ｷｬﾝｾﾙ")));
}

// Gives how many leading fields a kind uses, the same as the number of non-empty labels in that
// kind's Labels row; an unknown kind uses none.
int CDevelopDlg::FieldCount(int kind)
{
    switch (kind) {
    case 0:
        return 4;
    case 1:
        return 6;
    case 2:
        return 5;
    default:
        return 0;
    }
}

bool CDevelopDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // All seven texts are loaded whatever the kind, so fields the kind does not use keep their
    // stored text.
    for (int i = 0; i < 7; ++i)
        FieldText[static_cast<std::size_t>(i)] = platform::profileString(Section, Key(i));
    // The UpdateData(false) inside SetupForType is what puts the loaded texts into the edits.
    SetupForType(DevelopKind);
    return true;
}

void CDevelopDlg::SetupForType(int kind)
{
    // An out-of-range kind is shown as kind 0, the same fallback Validate uses.
    const int k = kind >= 0 && kind <= 2 ? kind : 0;
    for (std::size_t i = 0; i < 7; ++i) {
        // LabelText keeps the labels now shown so that Validate can name a field in its message.
        LabelText[i] = QString::fromUtf8(Labels[k][i]);
        const bool used = !LabelText[i].isEmpty();
        m_labels[i]->setText(LabelText[i]);
        m_labels[i]->setVisible(used);
        m_fields[i]->setVisible(used);
    }
    UpdateData(false);
    m_sketch->update();
}

int CDevelopDlg::Validate()
{
    // -2 means a bound field refused its text; OnOK then moves no focus.
    if (!UpdateData(true))
        return -2;
    const int kind = DevelopKind >= 0 && DevelopKind <= 2 ? DevelopKind : 0;
    const int count = FieldCount(kind);
    // Each field that passes is kept in the profile, even when a later one
    // fails; they are saved together, once the check has stopped, and
    // before any message.
    QList<std::pair<QString, QString>> passed;
    // A failed write only shows a message; the check goes on as if the texts had been kept.
    auto keepPassed = [&] {
        if (passed.isEmpty())
            return;
        if (!platform::writeProfileStrings(Section, passed))
            platform::messageBox(platform::profileNotWrittenMessage(), QString(), MB_OK | MB_ICONEXCLAMATION, this);
        passed.clear();
    };
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const std::optional<float> value = ReadField(FieldText[n]);
        // A missing or negative number returns the field's index without a message of its own;
        // only the fields before it that passed are saved.
        if (!value || *value < 0) {
            keepPassed();
            return i;
        }
        if (MustBePositive[kind][i] && *value == 0) {
            keepPassed();
            platform::messageBox(QStringLiteral("%1には 0 より大きい値を入力して下さい。")
                                     .arg(LabelText[n].section(u' ', 0, 0).remove(u'　')),
                                 QString(), MB_OK | MB_ICONEXCLAMATION, this);
            return i;
        }
        FieldValue[n] = *value;
        // The saved text is the field's first ten characters, the part ReadField looked at.
        passed.append({Key(i), FieldText[n].left(10)});
    }
    keepPassed();
    // For kind 1 the radius (field 4) may be at most half of each length, so lengths 100 and 60
    // allow a radius up to 30; a larger one fails on field 4 after all fields were saved.
    if (kind == 1 && (FieldValue[4] > FieldValue[0] / 2 || FieldValue[4] > FieldValue[1] / 2)) {
        platform::messageBox(QStringLiteral("半径の値に誤りがあります。、（長さ/２より大きいです）"), QString(),
                             MB_OK, this);
        return 4;
    }
    // For kind 2, 高さ２ (field 2) above 高さ１ (field 1) fails, and focus goes to 高さ１.
    if (kind == 2 && FieldValue[2] > FieldValue[1]) {
        platform::messageBox(QStringLiteral("高さ２が高さ１より高いです。"), QString(), MB_OK, this);
        return 1;
    }
    // -1 means every used field passed.
    return -1;
}

void CDevelopDlg::OnOK()
{
    const int failed = Validate();
    if (failed == -1) {
        EndDialog(IDOK);
        return;
    }
    // An index moves focus to that field's edit; -2 leaves focus where it was.
    if (failed >= 0)
        m_fields[static_cast<std::size_t>(failed)]->setFocus();
}
