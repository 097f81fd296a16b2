/*
 * A floating parts palette: a folder tree of the parts library, a preview pane and a size line
 * drawn by PartsPane, and the placement fields (reference point, scale, angle) that write straight
 * through to PartsBase, PartsScale and PartsAngle and their in-force copies. Choosing a part file
 * in the tree resets scale and angle, empties EntityBuffer, loads the file into it, and repaints
 * both panes from it. OpenPalette points at the live palette so RefreshOpenPalette can rebuild its
 * tree from elsewhere. The window's client position is kept in PaletteLeft and PaletteTop once
 * OnInitDialog has placed it.
 */
#include "dialogs/PopInportDlg.h"

#include "annotation_tools/InportTool.h"
#include "dialogs/GaibuDataSaveDlg.h"
#include "dialogs/PartsLoad.h"
#include "dialogs/PartsTree.h"
#include "model/Cp932Text.h"
#include "model/Settings.h"
#include "model/Utilities.h"
#include "platform/Controls.h"
#include "platform/DialogExchange.h"
#include "platform/ItemViews.h"
#include "platform/PainterDc.h"
#include "platform/Places.h"
#include "platform/Ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>
#include <system_error>

namespace {

// Each tree item carries its full path as a string and whether it is a folder, since its text
// alone is just a name (or the full root path for the top item).
constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Gives 0 when there is no primary screen; OnInitDialog then skips the keep-on-screen shift.
int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// A part file shows its own picture, and the chosen one another.
QIcon PartFileIcon()
{
    // The Selected-mode pixmap lets a chosen part file show a different picture from the others
    // without any code on selection.
    QIcon icon;
    icon.addPixmap(CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::PartFile).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::ChosenPartFile).pixmap(16, 16), QIcon::Selected);
    return icon;
}

// Set by the constructor and cleared by the destructor only if it still points at that palette, so
// an older palette going away never clears a newer one's pointer.
CPopInportDlg* OpenPalette = nullptr;

// Builds the subtree depth first; each folder entry also expands its parent, so every level that
// holds a folder opens. FillPartsTree fixes the folder icons afterwards.
void AddEntries(QTreeWidgetItem* parent, const std::vector<PartsTreeEntry>& entries)
{
    for (const PartsTreeEntry& e : entries) {
        auto* item = new QTreeWidgetItem(parent, QStringList{e.name});
        item->setData(0, kPathRole, QString::fromStdString(e.path.string()));
        item->setData(0, kFolderRole, e.folder);
        item->setIcon(0, e.folder ? CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::ClosedFolder) : PartFileIcon());
        if (e.folder) {
            AddEntries(item, e.children);
            parent->setExpanded(true);
        }
    }
}

} // namespace

// The preview pane and the size line: each paints through the drawing
// surface into an image of its own size.
class PartsPane : public QWidget {
public:
    // One class serves both panes: sizeLine picks the size line, otherwise the preview.
    PartsPane(CPopInportDlg* owner, bool sizeLine) : QWidget(owner), owner_(owner), sizeLine_(sizeLine) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The image starts all black, so whatever the drawing leaves unpainted shows as the black
        // frame.
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::black);  // the sunken black frame
        {
            // The inner scope ends the drawing surface before the finished image is copied to the
            // widget.
            platform::PainterDc dc(image);
            const platform::Rect client{0, 0, width(), height()};
            if (sizeLine_) {
                if (owner_->m_message.isEmpty()) {
                    owner_->DrawInfoPane(dc, client, owner_->m_scale);
                } else {
                    // A load message replaces the size text: the area inside the black edge is
                    // filled and the message drawn at (5, 5) with no background behind the text.
                    dc.FillRect({1, 1, width() - 1, height() - 1},
                                platform::Brush::Solid(platform::PaletteIndex(19)));
                    dc.SetBkMode(platform::BkMode::Transparent);
                    dc.TextOut(5, 5, owner_->m_message);
                }
            } else {
                owner_->PaintPreviewPane(dc, client);
            }
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    CPopInportDlg* owner_;
    bool sizeLine_;
};

// Lays out the pane (102 x 102) beside the field group, with the tree and the 24-pixel size line
// spanning both columns below.
CPopInportDlg::CPopInportDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("部品データ"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setSizeGripEnabled(false);
    OpenPalette = this;

    m_pane = new PartsPane(this, false);
    platform::setControlId(m_pane, IDC_PREVIEW);
    m_pane->setFixedSize(102, 102);

    auto* group = new QGroupBox(this);
    auto* fields = new QGridLayout(group);
    fields->addWidget(new QLabel(QStringLiteral("配置基準位置"), group), 0, 0, 1, 3);
    m_baseList = new QComboBox(group);
    platform::setControlId(m_baseList, IDC_BASE);
    m_baseList->addItems({QStringLiteral(" 中心配置"), QStringLiteral(" 左下配置"), QStringLiteral(" 左上配置")});
    fields->addWidget(m_baseList, 1, 0, 1, 3);
    m_scaleEdit = new QLineEdit(group);
    platform::setControlId(m_scaleEdit, IDC_SCALE);
    fields->addWidget(new QLabel(QStringLiteral("倍率"), group), 2, 0);
    fields->addWidget(m_scaleEdit, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("倍"), group), 2, 2);
    m_angleEdit = new QLineEdit(group);
    platform::setControlId(m_angleEdit, IDC_ANGLE);
    fields->addWidget(new QLabel(QStringLiteral("角度"), group), 3, 0);
    fields->addWidget(m_angleEdit, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("度"), group), 3, 2);

    m_tree = new QTreeWidget(this);
    platform::setControlId(m_tree, IDC_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    platform::chooseWithLeftButtonOnly(*m_tree);
    CGaibuDataSaveDlg::FollowExpansion(m_tree);

    m_sizeLine = new PartsPane(this, true);
    platform::setControlId(m_sizeLine, IDC_SIZE_LINE);
    m_sizeLine->setFixedHeight(24);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pane, 0, 0);
    grid->addWidget(group, 0, 1);
    grid->addWidget(m_tree, 1, 0, 1, 2);
    grid->addWidget(m_sizeLine, 2, 0, 1, 2);

    // Binds the list index and the two real fields to m_base, m_scale and m_angle, so UpdateData
    // moves values between them in either direction.
    Exchange().List(m_baseList, m_base, 0);
    Exchange().Real(m_scaleEdit, m_scale);
    Exchange().Real(m_angleEdit, m_angle);

    // editingFinished (Enter or focus loss) runs the leave handlers; textEdited fires only on
    // typing, so the setText in LeavePlacementField never reaches the change handlers.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelchangedTree(); });
    connect(m_baseList, qOverload<int>(&QComboBox::activated), this, [this] { OnSelchangeBase(); });
    connect(m_scaleEdit, &QLineEdit::editingFinished, this, [this] { OnKillfocusScale(); });
    connect(m_angleEdit, &QLineEdit::editingFinished, this, [this] { OnKillfocusAngle(); });
    connect(m_scaleEdit, &QLineEdit::textEdited, this, [this] { OnChangeScale(); });
    connect(m_angleEdit, &QLineEdit::textEdited, this, [this] { OnChangeAngle(); });
}

// The loaded part goes with the palette.
CPopInportDlg::~CPopInportDlg()
{
    if (OpenPalette == this)
        OpenPalette = nullptr;
    EntityBuffer.RemoveAll();
}

void CPopInportDlg::RefreshOpenPalette()
{
    if (OpenPalette)
        OpenPalette->FillPartsTree();
}

// The fields start from the stored placement, and those values also become the ones in force, the
// fallback for an out-of-range entry.
bool CPopInportDlg::OnInitDialog()
{
    m_base = PartsBase;
    m_scale = static_cast<float>(PartsScale);
    m_angle = static_cast<float>(PartsAngle);
    PartsScaleInForce = PartsScale;
    PartsAngleInForce = PartsAngle;
    UpdateData(false);

    const QRect frame = frameGeometry();
    int left = PaletteLeft;
    m_shift = 0;
    const int screen = ScreenWidth();
    // A right edge past the screen moves the window left until it ends 20 pixels inside: screen
    // 1920, left 1800, frame 300 gives shift 2100 - 1900 = 200 and left 1600; moveEvent then
    // stores 1600 + 200 = 1800.
    if (screen > 0 && left + frame.width() > screen) {
        m_shift = left + frame.width() - (screen - 20);
        left -= m_shift;
    }
    // The client area goes there, as the drawing palette's does: the place
    // is kept as the client's (moveEvent), frame or no frame around it.
    setGeometry(QRect(QPoint(left, PaletteTop), size()));
    // Set only after the placement, so moves delivered before it cannot overwrite the stored
    // place.
    m_bPlaced = true;

    // The palette opens with no part loaded and the reference point at the origin.
    FillPartsTree();
    PartsBaseX = 0.0;
    PartsBaseY = 0.0;
    EntityBuffer.RemoveAll();
    return true;
}

// The top item is the library root itself, its full path as its text; ListPartsFolder supplies
// everything below it.
void CPopInportDlg::FillPartsTree()
{
    m_tree->clear();
    const std::filesystem::path root = CGaibuDataSaveDlg::PartsRoot();
    auto* top = new QTreeWidgetItem(m_tree, QStringList{QString::fromStdString(root.string())});
    top->setData(0, kPathRole, QString::fromStdString(root.string()));
    top->setData(0, kFolderRole, true);
    top->setIcon(0, CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::ClosedFolder));
    AddEntries(top, ListPartsFolder(root));
    top->setExpanded(true);
    // Folders opened while the tree was built show the open folder too.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kFolderRole).toBool())
            CGaibuDataSaveDlg::OnItemexpandedTree(*it);
}

// Null gives an empty path; any other item gives the path stored when the tree was built.
std::filesystem::path CPopInportDlg::ItemPath(const QTreeWidgetItem* item)
{
    if (!item)
        return {};
    return std::filesystem::path(item->data(0, kPathRole).toString().toStdString());
}

// The type comes from the extension of the item's text; a negative kind means no part file. A
// folder, a non-part or a file gone from disk only repaints, so the preview keeps the last loaded
// part.
void CPopInportDlg::OnSelchangedTree()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    const std::string name = item->text(0).toStdString();
    const int kind = GetFileTypeFromExtension(name);
    if (kind < 0 || item->data(0, kFolderRole).toBool()) {
        RepaintPreview();
        return;
    }
    const std::filesystem::path path = ItemPath(item);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        RepaintPreview();
        return;
    }
    // A new part starts at scale 1 and angle 0, shown and placed alike.
    m_scale = 1.0f;
    m_angle = 0.0f;
    PartsScale = PartsScaleInForce = m_scale;
    PartsAngle = PartsAngleInForce = m_angle;
    minX = minY = maxX = maxY = 0.0;
    UpdateData(false);
    PartsBaseX = 0.0;
    PartsBaseY = 0.0;
    EntityBuffer.RemoveAll();
    m_message.clear();
    // A result marked messageBox is shown at once; any other message goes into the size line in
    // place of the size.
    const PartLoadResult result = LoadPartFile(path, kind, EntityBuffer);
    if (!result.message.empty()) {
        if (result.messageBox)
            platform::messageBox(QString::fromStdString(result.message), QString(), MB_OK | result.icon);
        else
            m_message = QString::fromStdString(result.message);
    }
    RepaintPreview();
}

// A null first entry means the buffer is empty, so the extents are zero rather than computed.
void CPopInportDlg::RepaintPreview()
{
    if (!EntityBuffer.first)
        minX = minY = maxX = maxY = 0.0;
    else
        CalcPartsExtents();
    m_pane->update();
    m_sizeLine->update();
}

QString CPopInportDlg::SizeLine() const
{
    return m_message.isEmpty() ? SizeLineText(m_scale) : m_message;
}

// An invalid field stops the exchange; choosing the same reference point again does nothing, so
// the base point is recomputed only on a real change.
void CPopInportDlg::OnSelchangeBase()
{
    if (!UpdateData(true))
        return;
    if (m_base == PartsBase)
        return;
    PartsBase = static_cast<int16_t>(m_base);
    SetPartsBasePoint();
}

namespace {

// Inclusive ranges a placement value must fall in to be used.
constexpr float MinScale = 0.001f, MaxScale = 1000.0f;
constexpr float MinAngle = -360.0f, MaxAngle = 360.0f;

// The number a placement field holds, as the field's member takes it.
std::optional<float> FieldNumber(const QLineEdit* edit)
{
    // Gives none for text that is no number; a double is narrowed to the member's float.
    const std::optional<double> typed = platform::DataExchange::ParseReal(edit->text());
    if (!typed)
        return std::nullopt;
    return static_cast<float>(*typed);
}

} // namespace

// Example with scale 2 in force: leaving "5000" places 2 and shows 2 with no message; leaving
// "abc" does the same but shows the number message and puts the focus back with the text selected;
// leaving "3" places 3 and makes 3 the value in force.
void CPopInportDlg::LeavePlacementField(QLineEdit* edit, float& member, double& placed, double& inForce, float lo,
                                        float hi)
{
    // The message below takes the focus away, which would end the edit again.
    if (m_leavingField)
        return;
    m_leavingField = true;
    const std::optional<float> typed = FieldNumber(edit);
    if (typed && *typed >= lo && *typed <= hi) {
        member = *typed;
        placed = member;
    } else {
        // The field shows the value in force before the typing began again,
        // so that it shows what is placed.
        placed = inForce;
        member = static_cast<float>(placed);
        edit->setText(platform::DataExchange::FormatReal(member));
        if (!typed) {
            platform::messageBox(platform::DataExchange::RealMessage(), QString(), MB_OK, this);
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
    }
    // Whatever was placed becomes the value in force for the next typing.
    inForce = placed;
    m_leavingField = false;
}

// The size line repaints because the part's size depends on the scale; the angle handler has no
// such need.
void CPopInportDlg::OnKillfocusScale()
{
    LeavePlacementField(m_scaleEdit, m_scale, PartsScale, PartsScaleInForce, MinScale, MaxScale);
    m_sizeLine->update();
}

void CPopInportDlg::OnKillfocusAngle()
{
    LeavePlacementField(m_angleEdit, m_angle, PartsAngle, PartsAngleInForce, MinAngle, MaxAngle);
}

// inForce is taken by value, so typing never changes the fallback; text that is no number yet
// (empty, a lone minus) leaves member and placed as they were.
void CPopInportDlg::ChangePlacementField(QLineEdit* edit, float& member, double& placed, double inForce, float lo,
                                         float hi)
{
    // While it is typed the placement follows every number in range; one
    // out of range (on its way to another, "36" to "361") places the value
    // in force before the typing began, as the field will show when left.
    const std::optional<float> typed = FieldNumber(edit);
    if (!typed)
        return;
    member = *typed;
    placed = member >= lo && member <= hi ? member : inForce;
}

void CPopInportDlg::OnChangeScale()
{
    // The size line follows any number typed.
    ChangePlacementField(m_scaleEdit, m_scale, PartsScale, PartsScaleInForce, MinScale, MaxScale);
    m_sizeLine->update();
}

void CPopInportDlg::OnChangeAngle()
{
    ChangePlacementField(m_angleEdit, m_angle, PartsAngle, PartsAngleInForce, MinAngle, MaxAngle);
}

// The loaded part is dropped as the window closes; closed tells the owner it went.
void CPopInportDlg::closeEvent(QCloseEvent* event)
{
    EntityBuffer.RemoveAll();
    event->accept();
    emit closed();
}

// Example: with m_shift 200, a client at x 1600 is stored as 1800, the place asked for.
void CPopInportDlg::moveEvent(QMoveEvent* event)
{
    CDialog::moveEvent(event);
    if (!m_bPlaced)
        return;
    // The stored place is the one asked for, not the one kept on screen.
    const QPoint client = geometry().topLeft();
    PaletteLeft = static_cast<int16_t>(client.x() + m_shift);
    PaletteTop = static_cast<int16_t>(client.y());
}
