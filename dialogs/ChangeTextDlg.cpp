/*
 * Builds the two property dialogs for a text entity and for a text with a leader, and keeps the
 * string a dialog returns within what the entity can hold. Each constructor lays out its controls
 * and registers them with the dialog's Exchange, whose UpdateData moves values between the
 * controls and the members; the number rows take their empty and bad-number messages from the kind
 * table's labels. OnInitDialog records what the string field showed once the base has filled it,
 * so TextDialogString can tell an untouched string from an edited one. OnOK runs the field checks,
 * then MayStore's question, and closes only when both pass; Stored gives the bytes to keep.
 */
#include "dialogs/ChangeTextDlg.h"

#include "model/Cp932Text.h"
#include "model/Entity.h"
#include "model/EntityKinds.h"
#include "model/SaveMessages.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The string edit: no limit of its own; an empty one is refused with message.
QLineEdit* MakeStringEdit(CPropertyDialog* dialog, QWidget* parent, int id, QString& member, const QString& message)
{
    auto* edit = new QLineEdit(parent);
    platform::setControlId(edit, id);
    edit->setMinimumWidth(260);
    // Registering the edit with the exchange makes UpdateData(true) copy its text into member and
    // refuse an empty one with message; the byte limit is left to TextDialogString.
    dialog->Exchange().Text(edit, member).emptyMessage = message;
    return edit;
}

// The label the kind table gives the value a kind stores under code.
QString KindLabel(int16_t type, int16_t code)
{
    // Scans the kind's properties for the one stored under code and converts its label from UTF-8;
    // an unknown code gives an empty label, so the row's messages are then only their fixed
    // endings.
    for (const KindProperty& p : KindOf(type).properties)
        if (p.code == code)
            return QString::fromUtf8(p.label);
    return {};
}

// A size, angle or position row of a text: "<label>の入力がありません！"
// when empty, "<label>の入力に誤りがあります！" when not a number; a
// position's messages name its value ("Ｘ座標値…").
CPropertyDialog::NumberRow TextRow(int16_t code, int id, double* member, bool position = false)
{
    const QString label = KindLabel(EntityType::Text, code);
    // A position's messages append 値 to the label, so a label such as Ｘ座標 gives Ｘ座標値の入力がありません！,
    // while the row itself still shows the bare label.
    const QString named = position ? label + QStringLiteral("値") : label;
    return {label, id, member, named + QStringLiteral("の入力がありません！"),
            named + QStringLiteral("の入力に誤りがあります！")};
}

// A row of a text with a leader: "<label>が入力されていません！" when empty.
CPropertyDialog::NumberRow LeaderRow(int16_t code, int id, double* member)
{
    const QString label = KindLabel(EntityType::LeaderText, code);
    return {label, id, member, label + QStringLiteral("が入力されていません！"),
            label + QStringLiteral("の入力に誤りがあります！")};
}

// The pen list with the colour button beside it, under " ペン番号 ".
QGroupBox* PenBox(QWidget* parent, QWidget* penList, QWidget* colorButton)
{
    auto* box = new QGroupBox(QStringLiteral(" ペン番号 "), parent);
    auto* row = new QHBoxLayout(box);
    row->addWidget(penList);
    row->addWidget(colorButton);
    return box;
}

// OK of a text dialog: the fields' checks, then the question before a
// changed string is cut; a string the user will not have cut leaves the
// dialog open with the string chosen, to be shortened or given up.
bool ConfirmTextDialog(CPropertyDialog* dialog, const TextDialogString& stored, const QString& text, int stringId)
{
    // UpdateData(true) runs every registered field check first, so the cut question is only asked
    // about a string that already passed its empty check.
    if (!dialog->UpdateData(true))
        return false;
    // A string that is unchanged, fits maxBytes, or whose cut the user accepts ends the check
    // here.
    if (stored.MayStore(text, dialog))
        return true;
    // Otherwise focus goes back to the string field with its whole text selected so it can be
    // shortened; returning false keeps the dialog open.
    auto* edit = platform::control<QLineEdit>(dialog, stringId);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

// Reads the current text of the line edit with the given control id from the widget itself, not
// from the bound member.
QString FieldText(QWidget* dialog, int id)
{
    return platform::control<QLineEdit>(dialog, id)->text();
}

} // namespace

// Converts to code page 932 first and only then strips carriage return and line feed bytes for a
// one-line text, so "AB\r\nC" becomes the three bytes ABC.
std::string TextDialogString::Converted(const QString& typed) const
{
    std::string bytes = ToCp932(typed);
    if (oneLine)
        std::erase_if(bytes, [](char c) { return c == '\r' || c == '\n'; });
    return bytes;
}

bool TextDialogString::MayStore(const QString& typed, QWidget* parent) const
{
    // An unchanged string keeps the entity's original bytes, so no question is asked even when
    // they exceed maxBytes.
    if (Unchanged(typed))
        return true;
    const std::string bytes = Converted(typed);
    // The limit is checked on the converted bytes, so a double-byte character counts twice: with
    // maxBytes 10, five full-width characters fit and six do not.
    if (bytes.size() <= maxBytes)
        return true;
    // The message is built from the converted bytes and the limit; MB_DEFBUTTON2 makes Cancel the
    // default button, and only OK lets the cut go ahead.
    return platform::messageBox(QString::fromStdString(ShortenedEntityTextMessage(bytes, maxBytes)), QString(),
                                MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, parent) == IDOK;
}

std::string TextDialogString::Stored(const QString& typed) const
{
    // The original is returned without any conversion, even when it is longer than maxBytes.
    if (Unchanged(typed))
        return original;
    // The cut is made on the same converted bytes that MayStore measured, so what the user agreed
    // to is what is stored.
    return std::string(Cp932Fit(Converted(typed), maxBytes));
}

CChangeTextDlg::CChangeTextDlg(QWidget* parent)
    : CPropertyDialog(IDD_CHANGE_TEXT, QStringLiteral("文字列作図属性変更"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* stringBox = new QGroupBox(QStringLiteral(" 文字列 "), this);
    auto* stringRow = new QHBoxLayout(stringBox);
    stringRow->addWidget(
        MakeStringEdit(this, stringBox, IDC_STRING, text, QStringLiteral("文字列の入力がありません！")));
    layout->addWidget(stringBox);

    // The string and the three sizes are looked at before the position.
    auto* fields = new QHBoxLayout;
    // Codes 30, 40 and 50 pick the height, width and angle labels from the kind table; codes 10
    // and 20 below pick the position labels, and true makes their messages name the value.
    fields->addWidget(MakeNumberBox(QStringLiteral(" 文字サイズ・角度 "),
                                    {TextRow(30, IDC_HEIGHT, &height), TextRow(40, IDC_WIDTH, &width),
                                     TextRow(50, IDC_ANGLE, &angle)}));
    Exchange().Section();
    fields->addWidget(MakeNumberBox(QStringLiteral(" 作図座標 "),
                                    {TextRow(10, IDC_X, &posX, true), TextRow(20, IDC_Y, &posY, true)}));
    layout->addLayout(fields);

    auto* fontBox = new QGroupBox(QStringLiteral(" フォント "), this);
    auto* fontRow = new QHBoxLayout(fontBox);
    fontRow->addWidget(MakeFontList(IDC_FONT, fontName));
    layout->addWidget(fontBox);
    layout->addWidget(PenBox(this, MakePenList(IDC_PEN), MakeColorButton(IDC_COLOR)));
    // Only the cancel caption is passed here, so the OK button keeps whatever caption
    // MakeOkCancelRow uses by default.
    layout->addLayout(MakeOkCancelRow(QStringLiteral("ｷｬﾝｾﾙ")));
}

bool CChangeTextDlg::OnInitDialog()
{
    const bool result = CPropertyDialog::OnInitDialog();
    // This is read after the base OnInitDialog has filled the controls, so shown is the text the
    // field really displays; reading it earlier would not see what the base put there.
    stored.shown = FieldText(this, IDC_STRING);
    return result;
}

void CChangeTextDlg::OnOK()
{
    // EndDialog runs only when the field checks and the cut question both pass; otherwise the
    // dialog stays open.
    if (ConfirmTextDialog(this, stored, text, IDC_STRING))
        EndDialog(IDOK);
}

CChangeLineTextDlg::CChangeLineTextDlg(QWidget* parent)
    : CPropertyDialog(IDD_CHANGE_LINE_TEXT, QStringLiteral("指示線付き文字作図属性変更"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* stringBox = new QGroupBox(QStringLiteral(" 文字列 "), this);
    auto* stringRow = new QHBoxLayout(stringBox);
    stringRow->addWidget(
        MakeStringEdit(this, stringBox, IDC_STRING, text, QStringLiteral("文字列が入力されていません！")));
    layout->addWidget(stringBox);

    auto* middle = new QHBoxLayout;
    middle->addWidget(MakeNumberBox(QStringLiteral(" 文字サイズ・角度 "),
                                    {LeaderRow(30, IDC_HEIGHT, &height), LeaderRow(40, IDC_X_SCALE, &xScale),
                                     LeaderRow(50, IDC_ANGLE, &angle)}));
    // Each radio button's handler passes its own index, 0 free line, 1 guide line, 2 underline,
    // which is the value DrawPreview switches on.
    middle->addWidget(MakeChoiceBox(QStringLiteral(" 指示線形状 "),
                                    {{QStringLiteral("任意直線"), IDC_FREE_LINE, [this] { OnLeaderShape(0); }},
                                     {QStringLiteral("文字補助線付き"), IDC_GUIDE_LINE, [this] { OnLeaderShape(1); }},
                                     {QStringLiteral("文字下線付き"), IDC_UNDERLINE, [this] { OnLeaderShape(2); }}},
                                    m_shapes));
    // The buttons are bound to leaderShape by position, so their order must match the indices that
    // OnLeaderShape and DrawPreview use.
    Exchange().Radios({m_shapes[0], m_shapes[1], m_shapes[2]}, leaderShape);
    middle->addWidget(MakePreviewBox(QStringLiteral(" 作図イメージ "), IDC_PREVIEW, 130, 80));
    layout->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    auto* arrowBox = new QGroupBox(QStringLiteral(" 矢頭形状 "), this);
    auto* arrowRow = new QHBoxLayout(arrowBox);
    auto* arrowheads = new QComboBox(arrowBox);
    platform::setControlId(arrowheads, IDC_ARROWHEAD);
    // An item's index is the arrowhead value: 0 none, 1 black dot, 2 half arrow, 3 arrow, matching
    // DrawPreview's cases.
    arrowheads->addItems({QStringLiteral("な   し"), QStringLiteral("黒   丸"), QStringLiteral("片矢印"),
                          QStringLiteral("矢   印")});
    // The handler redraws the preview as soon as the selection changes, before OK is pressed.
    connect(arrowheads, &QComboBox::currentIndexChanged, this, &CChangeLineTextDlg::OnSelchangeArrowhead);
    Exchange().List(arrowheads, arrowhead);
    arrowRow->addWidget(arrowheads);
    bottom->addWidget(arrowBox);
    auto* fontBox = new QGroupBox(QStringLiteral(" フォント "), this);
    auto* fontRow = new QHBoxLayout(fontBox);
    fontRow->addWidget(MakeFontList(IDC_FONT, fontName));
    bottom->addWidget(fontBox);
    layout->addLayout(bottom);
    layout->addWidget(PenBox(this, MakePenList(IDC_PEN), MakeColorButton(IDC_COLOR)));
    layout->addLayout(MakeOkCancelRow(QStringLiteral("ｷｬﾝｾﾙ")));
}

bool CChangeLineTextDlg::OnInitDialog()
{
    // Shapes outside 0 to 2 have no radio button, so they are reset to the free line before the
    // base fills the controls.
    if (leaderShape < 0 || leaderShape > 2)
        leaderShape = 0;
    const bool result = CPropertyDialog::OnInitDialog();
    stored.shown = FieldText(this, IDC_STRING);
    return result;
}

void CChangeLineTextDlg::OnOK()
{
    if (ConfirmTextDialog(this, stored, text, IDC_STRING))
        EndDialog(IDOK);
}

void CChangeLineTextDlg::OnLeaderShape(int shape)
{
    // The member is set at once because the preview is drawn from it, so the sketch follows the
    // click before OK.
    leaderShape = shape;
    RepaintPreview();
}

void CChangeLineTextDlg::OnSelchangeArrowhead(int index)
{
    // QComboBox reports -1 when it has no current item; that leaves arrowhead as it was.
    if (index < 0)
        return;
    arrowhead = index;
    RepaintPreview();
}

void CChangeLineTextDlg::DrawPreview(platform::Dc& dc, const platform::Rect& r)
{
    // Only right and bottom are used, as width and height; the leader runs from (10, h-10) to the
    // centre, so for a 130 by 80 rectangle it goes from (10, 70) to (65, 40).
    const int w = r.right;
    const int h = r.bottom;
    dc.MoveTo(10, h - 10);
    dc.LineTo(w / 2, h / 2);
    dc.SelectFont(SketchFont(13, 7));
    dc.SetBkMode(platform::BkMode::Transparent);
    // Shapes 1 and 2 continue the line from the centre, as a 10-pixel stub with the text after it
    // or as a 50-pixel underline with the text above it; any other value draws the slanted line
    // alone, with a longer sample text.
    switch (leaderShape) {
    case 1:
        dc.LineTo(w / 2 + 10, h / 2);
        dc.TextOut(w / 2 + 15, h / 2 - 5, QStringLiteral("ABCDE"));
        break;
    case 2:
        dc.LineTo(w / 2 + 50, h / 2);
        dc.TextOut(w / 2 + 10, h / 2 - 15, QStringLiteral("ABCDE"));
        break;
    default:
        dc.TextOut(w / 2 + 5, h / 2 - 5, QStringLiteral("ABCDEFG"));
        break;
    }
    // Arrowheads are drawn at the start point (10, h-10): a 6-pixel filled dot, one angled barb,
    // or a horizontal barb and an angled barb; 0 and unknown values draw nothing.
    switch (arrowhead) {
    case 1:
        dc.SelectBrush(platform::Brush::Solid(platform::Rgb(0, 0, 0)));
        dc.Ellipse(7, h - 13, 13, h - 7);
        // The null brush is put back so that later shapes on this dc are not filled.
        dc.SelectBrush(platform::Brush::NullBrush());
        break;
    case 2:
        dc.MoveTo(10, h - 10);
        dc.LineTo(13, h - 16);
        break;
    case 3:
        dc.MoveTo(10, h - 10);
        dc.LineTo(16, h - 10);
        dc.MoveTo(10, h - 10);
        dc.LineTo(13, h - 16);
        break;
    default:
        break;
    }
}
