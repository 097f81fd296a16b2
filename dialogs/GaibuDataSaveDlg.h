#pragma once
// CGaibuDataSaveDlg: where and in which format marked entities are
// registered as a part: the folder tree of the parts library and the three
// part formats. The view's "部品データ登録..." runs it, then asks for the
// file name in the chosen folder and writes the part (RegisterMarkedParts).
//
// The tree pictures (closed and open folder, a part file and a chosen one)
// and the handler that turns a folder's picture when it opens or closes
// serve the parts palette's tree too.

#include "platform/Dialog.h"

#include <QIcon>

#include <filesystem>

class COrvikCadView;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class CGaibuDataSaveDlg : public CDialog {
public:
    static constexpr unsigned IDD = 228;
    static constexpr int IDC_TREE = 1304;
    static constexpr int IDC_FORMAT = 1305;

    // The part formats, as the format list offers them.
    enum Format { FormatDxf = 0, FormatNative = 1, FormatJww = 2 };

    // The tree pictures.
    enum TreeImage { ClosedFolder = 0, OpenFolder = 1, PartFile = 2, ChosenPartFile = 3 };
    static QIcon TreeIcon(int image);
    // A folder item shows the open folder while it is expanded, the closed
    // one otherwise.
    static void OnItemexpandedTree(QTreeWidgetItem* item);
    // Wires the handler to every expand and collapse of tree.
    static void FollowExpansion(QTreeWidget* tree);

    // The root of the parts library on disk (made when it is missing).
    static std::filesystem::path PartsRoot();

    explicit CGaibuDataSaveDlg(QWidget* parent = nullptr);

    // Keeps the path equal to the selected folder's.
    void OnSelchangedTree();

    QTreeWidget* Tree() const { return m_tree; }
    // The full path of a tree item.
    static std::filesystem::path ItemPath(const QTreeWidgetItem* item);

    int m_format = FormatNative;
    // The folder the part goes to: the selected folder, the parts folder
    // until another is chosen.
    std::filesystem::path m_path;

protected:
    bool OnInitDialog() override;

private:
    void FillFolderTree();

    QTreeWidget* m_tree = nullptr;
    QComboBox* m_formatList = nullptr;
};

// "部品データ登録..." on view: the dialog, the file name, the part file of
// the entities marked in the view's drawing. A file that cannot be written
// gets its writer's message; a registered part shows at once in an open
// parts palette. False when the user cancelled the first dialog (the marks
// stay). Installed into the view by the application.
bool RegisterMarkedParts(COrvikCadView* view);
