/*
 * Runs the dialog that picks the folder and format for registering marked entities as a part, and
 * then writes the part. The dialog fills a tree with the parts library's folders under its root,
 * keeps m_path on the current folder and binds the format list to m_format. RegisterMarkedParts
 * shows the dialog, hands the JWW format to the view, asks for a file name for the other two
 * formats and writes the file with SavePartFile, refreshing an open parts palette when a save
 * reports success. TreeIcon and FollowExpansion are static so other trees can share the folder
 * pictures.
 */
#include "dialogs/GaibuDataSaveDlg.h"

#include "dialogs/PartsSave.h"
#include "dialogs/PartsTree.h"
#include "dialogs/PopInportDlg.h"
#include "model/Cp932Text.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "platform/ItemViews.h"
#include "platform/Places.h"
#include "platform/Ui.h"
#include "resources/Strings.h"
#include "view/OrvikCadView.h"

#include <QBitmap>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <system_error>

namespace {

// Each item's full path is kept in its data under this role, and ItemPath reads it back.
constexpr int kPathRole = Qt::UserRole;

// Adds only folder entries, recursively, skipping part files; each added child also expands its
// parent, so the folder tree is fully open once built.
void AddFolders(QTreeWidgetItem* parent, const std::vector<PartsTreeEntry>& entries)
{
    for (const PartsTreeEntry& e : entries) {
        if (!e.folder)
            continue;
        auto* item = new QTreeWidgetItem(parent, QStringList{e.name});
        item->setData(0, kPathRole, QString::fromStdString(e.path.string()));
        item->setIcon(0, CGaibuDataSaveDlg::TreeIcon(CGaibuDataSaveDlg::ClosedFolder));
        AddFolders(item, e.children);
        parent->setExpanded(true);
    }
}

} // namespace

QIcon CGaibuDataSaveDlg::TreeIcon(int image)
{
    // Values outside the four pictures give an empty icon rather than a file that does not exist.
    if (image < ClosedFolder || image > ChosenPartFile)
        return {};
    InitResources();
    // ClosedFolder loads bmp_131.png and ChosenPartFile loads bmp_134.png.
    QPixmap picture(QStringLiteral(":/orvik/pictures/bmp_%1.png").arg(131 + image));
    // Dark red is the pictures' see-through colour.
    picture.setMask(picture.createMaskFromColor(QColor(128, 0, 0)));
    return QIcon(picture);
}

void CGaibuDataSaveDlg::OnItemexpandedTree(QTreeWidgetItem* item)
{
    if (item)
        item->setIcon(0, TreeIcon(item->isExpanded() ? OpenFolder : ClosedFolder));
}

void CGaibuDataSaveDlg::FollowExpansion(QTreeWidget* tree)
{
    // The tree itself is the receiver, so the connections end with the tree, and the static
    // handler needs no dialog.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, &CGaibuDataSaveDlg::OnItemexpandedTree);
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, &CGaibuDataSaveDlg::OnItemexpandedTree);
}

std::filesystem::path CGaibuDataSaveDlg::PartsRoot()
{
    // PartsFolder is held in code page 932 and converted to a native path; when it is empty, the
    // platform's parts folder is used instead.
    std::filesystem::path root = NativePathFromCp932(PartsFolder);
    if (PartsFolder.empty())
        root = std::filesystem::path(platform::partsFolder().toStdString());
    std::error_code ec;
    // Each call resets ec, so only a failure of absolute decides the result, and the root is then
    // returned as given.
    std::filesystem::create_directories(root, ec);
    const std::filesystem::path absolute = std::filesystem::absolute(root, ec);
    return ec ? root : absolute;
}

CGaibuDataSaveDlg::CGaibuDataSaveDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("部品データ登録場所指定"));

    auto* label = new QLabel(QStringLiteral("  登録データ形式"), this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_formatList = new QComboBox(this);
    platform::setControlId(m_formatList, IDC_FORMAT);
    m_formatList->addItems({QStringLiteral(" ＤＸＦフォーマット"), QStringLiteral(" ORV(OrvikCAD)形式"),
                            QStringLiteral(" JWW(JW_ＣＡＤ)形式")});
    m_tree = new QTreeWidget(this);
    platform::setControlId(m_tree, IDC_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    platform::chooseWithLeftButtonOnly(*m_tree);
    FollowExpansion(m_tree);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(label);
    formatRow->addWidget(m_formatList, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formatRow);
    layout->addWidget(m_tree, 1);
    layout->addLayout(MakeOkCancelRow(QStringLiteral("登　録"), QStringLiteral("ｷｬﾝｾﾙ")));

    // The list is bound to m_format by index, so its items must stay in the order of the Format
    // values.
    Exchange().List(m_formatList, m_format, FormatNative);
    // Each change of the current item updates m_path, so OK needs nothing further from the tree.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelchangedTree(); });
}

bool CGaibuDataSaveDlg::OnInitDialog()
{
    // UpdateData(false) shows the format the caller set before the tree is filled.
    UpdateData(false);
    FillFolderTree();
    return true;
}

void CGaibuDataSaveDlg::FillFolderTree()
{
    // m_path starts at the root, so accepting without choosing a folder registers the part in the
    // library root.
    m_tree->clear();
    const std::filesystem::path root = PartsRoot();
    m_path = root;
    auto* top = new QTreeWidgetItem(m_tree, QStringList{QString::fromStdString(root.string())});
    top->setData(0, kPathRole, QString::fromStdString(root.string()));
    top->setIcon(0, TreeIcon(ClosedFolder));
    AddFolders(top, ListPartsFolder(root));
    top->setExpanded(true);
    // Items opened while the tree was built show the open folder too.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        OnItemexpandedTree(*it);
}

std::filesystem::path CGaibuDataSaveDlg::ItemPath(const QTreeWidgetItem* item)
{
    if (!item)
        return {};
    // A null item, or an item without a stored path, gives an empty path.
    return std::filesystem::path(item->data(0, kPathRole).toString().toStdString());
}

void CGaibuDataSaveDlg::OnSelchangedTree()
{
    if (const QTreeWidgetItem* item = m_tree->currentItem())
        m_path = ItemPath(item);
}

bool RegisterMarkedParts(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    // With no drawing there is nothing to register, and true is returned, as in every case except
    // a cancelled dialog.
    if (!doc)
        return true;
    CGaibuDataSaveDlg dlg(view);
    // The dialog always opens on the native format.
    dlg.m_format = CGaibuDataSaveDlg::FormatNative;
    if (dlg.DoModal() != IDOK)
        return false;

    struct Choice {
        const char* title;
        const char* filter;
        const char* extension;
    };
    // The table is indexed by format and holds only the DXF and native entries; JWW returns before
    // the table is read.
    static const Choice choices[] = {
        {"DXF形式で部品データの登録", "図面データ (*.DXF)|*.dxf||", "dxf"},
        {"ORV形式で部品データの登録", "図面データ (*.ORV)|*.orv||", "orv"},
    };
    // A format outside 0 to 2 falls back to native.
    const int format = dlg.m_format >= 0 && dlg.m_format <= 2 ? dlg.m_format : CGaibuDataSaveDlg::FormatNative;
    const QString initialDir = QString::fromStdString(dlg.m_path.string());
    if (format == CGaibuDataSaveDlg::FormatJww) {
        if (view->SavePartsJww(initialDir))
            CPopInportDlg::RefreshOpenPalette();
        return true;
    }
    const Choice& choice = choices[format];
    platform::FileRequest request;
    request.title = QString::fromUtf8(choice.title);
    request.filter = QString::fromUtf8(choice.filter);
    request.defaultExt = QString::fromLatin1(choice.extension);
    request.initialName = QStringLiteral("未設定ファイル");
    request.initialDir = initialDir;
    const platform::FileChoice file = platform::chooseFileToWrite(request, view);
    // Cancelling the file choice still returns true; only cancelling the first dialog returns
    // false.
    if (!file)
        return true;

    // QFile::encodeName turns the chosen path into the local 8-bit encoding before
    // ChosenFileAtUsersWord takes it.
    const ChosenFile chosen = ChosenFileAtUsersWord(QFile::encodeName(file.path).toStdString());
    // The busy cursor stays for the rest of the function, over the save.
    const platform::BusyCommand busy;
    // The format index is cast to PartFormat, so both enumerations must keep the same order.
    if (SavePartFile(*doc, chosen, static_cast<PartFormat>(format), view->scale))
        CPopInportDlg::RefreshOpenPalette();
    return true;
}
