// Every file the program writes meets a write-protected file the way the
// drawing's own save does: the file is left as it is and the user is asked
// whether to save under another name, which brings the chooser back.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/ListEntyDlg.h"
#include "base/AtomicWrite.h"
#include "common/PlotDialogRun.h"
#include "model/SaveMessages.h"
#include "platform/Controls.h"
#include "resources/Resource.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <functional>

namespace {

constexpr const char* kLines = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n 11\n300\n 21\n40\n"
                               "  0\nENDSEC\n  0\nEOF\n";

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the modal dialog a writer runs, leaving the file answers that
// follow to the script.
using DialogStep = std::function<void(platform::UiScript&)>;


// The entity list gets a row, writes it as CSV and is cancelled.
void ExportARowAsCsv(platform::UiScript& ui)
{
    ui.dialogReturning([](QDialog& d) {
        auto& list = static_cast<CListEntyDlg&>(d);
        list.rows.AddRow(RowKind::Point, {1, 2});
        platform::control<QAbstractButton>(&d, CListEntyDlg::IDC_CSV_EXPORT)->click();
        return IDCANCEL;
    });
}

class ProtectedExportTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Start();
        const QString dxf = dir.filePath(QStringLiteral("in.dxf"));
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLines);
        f.close();
        ui.path(dxf);
        AfxGetApp().OnFileOpenDxf();
        QApplication::processEvents();
        ASSERT_EQ(frame->ChildFrames().size(), 1u);
        ui.clear();
    }
    QTemporaryDir dir;
    platform::UiScript ui;
};

} // namespace

TEST_F(ProtectedExportTest, EveryWriterOffersAnotherNameOverAProtectedFile)
{
    struct Case {
        const char* writer;
        unsigned command;
        const char* extension;
        DialogStep dialog;  // the writer's own dialog, or none
        bool chooserInDialog;
    };
    const Case cases[] = {
        {"DXF", ID_FILE_SAVE_DXF, "dxf", {}, false},
        {"JWW", ID_FILE_SAVE_JWW, "jww", {}, false},
        {"HP-GL", ID_FILE_SAVE_HPGL, "pgl", LetThePlotRun, false},
        {"CSV", ID_ELEMENT_LIST, "csv", ExportARowAsCsv, true},
        {"EMF", ID_FILE_SAVE_EMF, "emf", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        const QString ext = QString::fromLatin1(c.extension);
        const QString locked = dir.filePath(QStringLiteral("locked.") + ext);
        const QString other = dir.filePath(QStringLiteral("other.") + ext);
        {
            QFile f(locked);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept as it was");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
        const QString message =
            QString::fromStdString(WriteProtectedFileMessage(QFile::encodeName(locked).toStdString()));

        // Declined: nothing is written.
        ui.clear();
        if (c.chooserInDialog)
            c.dialog(ui);
        ui.path(locked).button(IDNO);
        frame->SendCommand(c.command);
        QApplication::processEvents();
        EXPECT_EQ(ui.messages(), QStringList{message});
        EXPECT_EQ(ui.calls(platform::UiKind::SaveFile).size(), 1u);
        EXPECT_EQ(ui.calls(platform::UiKind::Dialog).size(), c.chooserInDialog ? 1u : 0u)
            << "a writer's dialog ran for a file it may not write";

        // Accepted: the chooser comes back and the other name is written.
        ui.clear();
        if (c.chooserInDialog)
            c.dialog(ui);
        ui.path(locked).button(IDYES).path(other);
        if (c.dialog && !c.chooserInDialog)
            c.dialog(ui);
        frame->SendCommand(c.command);
        QApplication::processEvents();
        EXPECT_EQ(ui.messages(), QStringList{message});
        EXPECT_EQ(ui.calls(platform::UiKind::SaveFile).size(), 2u);
        EXPECT_GT(Contents(other).size(), 0) << other.toStdString();
        EXPECT_EQ(Contents(locked), QByteArray("kept as it was"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(locked).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_TRUE(ui.finished());
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
    }
}
