// Opening DXF and JWW files as new drawings and saving drawings in those
// formats, through the application's commands.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "exchange/JwwArchive.h"
#include "app/MainFrame.h"
#include "view/DrawingDocument.h"
#include "view/RecentFileList.h"
#include "resources/Resource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kLineFile = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n  0\nENDSEC\n  0\nEOF\n";

int OpenFrames(CMainFrame* frame)
{
    QApplication::processEvents();
    return static_cast<int>(frame->ChildFrames().size());
}

} // namespace

// Each refused open must show exactly its one message, leave no child frame behind, add nothing to
// the recent files and write no native file beside its source.
TEST_F(AppTest, RefusedImportsLeaveNoWindowBehind)
{
    Start();
    QTemporaryDir dir;
    const QString noEntities = dir.filePath(QStringLiteral("plan.dxf"));
    // A DXF holding only a HEADER section has no entities to read, and a file holding nothing but
    // this short text is expected to be refused both by the JWW open and by the JWC open.
    WriteText(noEntities, "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n");
    const QString notJww = dir.filePath(QStringLiteral("plan.jww"));
    WriteText(notJww, "JwwData");
    // Taken before any case runs, so the final check shows that no refused open was recorded as a
    // recent file.
    const int recent = RecentFiles().GetCount();

    struct Case {
        void (COrvikCadApp::*command)();
        QString path;
        const char* message;
    };
    // A null message marks the folder case, whose expected text is built from the absolute path
    // below. The same non-JWW file gets a different message from the JWC open than from the JWW
    // open.
    const Case cases[] = {
        {&COrvikCadApp::OnFileOpenDxf, noEntities, "ＤＸＦファイルを読み込めませんでした。"},
        {&COrvikCadApp::OnFileOpenDxf, dir.path(), nullptr},
        {&COrvikCadApp::OnFileOpenJww, notJww, "JWWファイルではありません。"},
        {&COrvikCadApp::OnFileOpenJwc, notJww, "*ERROR:Read!"},
    };
    for (const Case& c : cases) {
        platform::UiScript ui;
        // A fresh script for each case answers the open-file chooser with that case's path, so no
        // answers or messages carry over from one case to the next.
        ui.path(c.path);
        (AfxGetApp().*c.command)();
        // A folder is named in the message before any reader sees it.
        const QString expected = c.message ? QString::fromUtf8(c.message)
                                           : QStringLiteral("%1\nはファイルではないため開けません。")
                                                 .arg(QFileInfo(c.path).absoluteFilePath());
        EXPECT_EQ(ui.messages(), QStringList{expected});
        EXPECT_EQ(OpenFrames(frame), 0);
    }
    EXPECT_EQ(RecentFiles().GetCount(), recent);
    // The native name checked is the upper-cased stem with .ORV, the form a successful import
    // uses.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("PLAN.ORV"))));
}

// A successful import is named after its source: the upper-cased stem plus .ORV, in the source's
// folder. It counts as unmodified and holds the one line of kLineFile.
TEST_F(AppTest, ImportedDrawingIsNamedBesideTheFileUnlessThatNameIsTaken)
{
    Start();
    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    WriteText(dxf, kLineFile);
    {
        platform::UiScript ui;
        ui.path(dxf);
        AfxGetApp().OnFileOpenDxf();
        EXPECT_TRUE(ui.messages().isEmpty());
        ASSERT_EQ(OpenFrames(frame), 1);
        auto* doc = static_cast<CDrawingDocument*>(frame->ChildFrames().front()->GetActiveDocument());
        EXPECT_EQ(doc->GetPathName(), dir.filePath(QStringLiteral("PLAN.ORV")));
        EXPECT_FALSE(doc->IsModified());
        int lines = 0;
        for (const CEntity* e = doc->Drawing().list.first; e; e = e->next)
            if (e->type == EntityType::Line) ++lines;
        EXPECT_EQ(lines, 1);
    }
    // With PLAN.ORV on disk the import is named the same.
    WriteText(dir.filePath(QStringLiteral("PLAN.ORV")), "kept");
    {
        platform::UiScript ui;
        ui.path(dxf);
        AfxGetApp().OnFileOpenDxf();
        ASSERT_EQ(OpenFrames(frame), 2);
        // Frames stay open across imports, so back() is the frame the second import just made.
        CDocument* doc = frame->ChildFrames().back()->GetActiveDocument();
        EXPECT_EQ(doc->GetPathName(), dir.filePath(QStringLiteral("PLAN.ORV")));
        EXPECT_EQ(doc->GetTitle(), QStringLiteral("PLAN.ORV"));
    }
}

// Every imported drawing, whatever its format, saves beside its source under
// the native name; a file already there is replaced only when the user says so.
TEST_F(AppTest, AnImportSavesBesideItsSourceAndOverwritesOnlyWhenTold)
{
    Start();
    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    WriteText(dxf, kLineFile);
    const QString jww = dir.filePath(QStringLiteral("plan.jww"));
    const QString native = dir.filePath(QStringLiteral("PLAN.ORV"));
    {
        platform::UiScript ui;
        // This import's script answers two choosers in turn: first the DXF to open, then the
        // target of the JWW save, which leaves a JWW source for the cases below.
        ui.path(dxf).path(jww);
        AfxGetApp().OnFileOpenDxf();
        ASSERT_EQ(OpenFrames(frame), 1);
        ASSERT_TRUE(frame->ChildFrames().back()->GetActiveDocument()->OnCmdMsg(ID_FILE_SAVE_JWW, nullptr));
        ASSERT_TRUE(QFile::exists(jww));
    }
    // Returns an empty array for a missing file, so a comparison with "kept" is then false.
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString asked = QStringLiteral("%1 は既に存在します。\n上書きしますか?").arg(native);
    struct Case {
        const char* what;
        void (COrvikCadApp::*command)();
        QString source;
        bool taken;       // PLAN.ORV is there before the save
        int answer;       // to the question, when asked
        bool overwritten;
        bool savedElsewhere;
    };
    // For example, "jww, taken, cancel" expects the question once and no save chooser. PLAN.ORV
    // still holds "kept", other.orv is never written and the path stays native. For "taken, no",
    // the save goes through a chooser answered with other.orv.
    const Case cases[] = {
        {"dxf, free name", &COrvikCadApp::OnFileOpenDxf, dxf, false, 0, true, false},
        {"jww, free name", &COrvikCadApp::OnFileOpenJww, jww, false, 0, true, false},
        {"dxf, taken, yes", &COrvikCadApp::OnFileOpenDxf, dxf, true, IDYES, true, false},
        {"jww, taken, yes", &COrvikCadApp::OnFileOpenJww, jww, true, IDYES, true, false},
        {"dxf, taken, no", &COrvikCadApp::OnFileOpenDxf, dxf, true, IDNO, false, true},
        {"jww, taken, no", &COrvikCadApp::OnFileOpenJww, jww, true, IDNO, false, true},
        {"jww, taken, cancel", &COrvikCadApp::OnFileOpenJww, jww, true, IDCANCEL, false, false},
    };
    const QString elsewhere = dir.filePath(QStringLiteral("other.orv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both targets are removed first, so each case sees only the file it writes itself.
        QFile::remove(native);
        QFile::remove(elsewhere);
        if (c.taken)
            WriteText(native, "kept");
        platform::UiScript ui;
        ui.path(c.source);
        (AfxGetApp().*c.command)();
        // Earlier cases' frames stay open; back() is the drawing this case just imported.
        CDocument* doc = frame->ChildFrames().back()->GetActiveDocument();
        ASSERT_EQ(doc->GetPathName(), native);
        // Drops the open's answers and messages, so the checks below count only what the save asks
        // and shows.
        ui.clear();
        if (c.taken)
            ui.button(c.answer);
        if (c.savedElsewhere)
            ui.path(elsewhere);
        doc->OnCmdMsg(ID_FILE_SAVE, nullptr);
        EXPECT_EQ(ui.messages(), c.taken ? QStringList{asked} : QStringList{});
        EXPECT_EQ(ui.calls(platform::UiKind::SaveFile).size(), c.savedElsewhere ? 1u : 0u);
        // PLAN.ORV still holds "kept" only when it was there before and the user declined the
        // overwrite.
        EXPECT_EQ(contents(native) == "kept", c.taken && !c.overwritten);
        EXPECT_EQ(QFile::exists(native), c.taken || c.overwritten);
        EXPECT_EQ(QFile::exists(elsewhere), c.savedElsewhere);
        EXPECT_EQ(doc->GetPathName(), c.savedElsewhere ? elsewhere : native);
        EXPECT_TRUE(ui.finished());
        // Once the drawing has written its file, later saves ask nothing.
        if (c.overwritten) {
            ui.clear();
            doc->OnCmdMsg(ID_FILE_SAVE, nullptr);
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        doc->SetModifiedFlag(false);
    }
}

// Each export asks for its target through one save chooser with its own caption and filter, and
// writes the chosen file without any message.
TEST_F(AppTest, SaveAsDxfAndJwwCommands)
{
    Start();
    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("in.dxf"));
    WriteText(dxf, kLineFile);
    platform::UiScript ui;
    ui.path(dxf);
    AfxGetApp().OnFileOpenDxf();
    ASSERT_EQ(OpenFrames(frame), 1);
    CDocument* doc = frame->ChildFrames().front()->GetActiveDocument();

    struct Case {
        unsigned id;
        const char* name;
        const char* title;
        const char* filter;
    };
    const Case cases[] = {
        {ID_FILE_SAVE_DXF, "out.dxf", "DXF形式で図面データの保存", "図面データ (*.DXF)|*.dxf||"},
        {ID_FILE_SAVE_JWW, "out.jww", "JWW形式で図面データの保存", "図面データ (*.JWW)|*.jww||"},
    };
    for (const Case& c : cases) {
        ui.clear();
        ui.path(dir.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(doc->OnCmdMsg(c.id, nullptr));
        const auto choosers = ui.calls(platform::UiKind::SaveFile);
        ASSERT_EQ(choosers.size(), 1u);
        EXPECT_EQ(choosers[0].caption, QString::fromUtf8(c.title));
        EXPECT_EQ(choosers[0].text, QString::fromUtf8(c.filter));
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(c.name))));
        // An export is expected to leave the drawing counted as modified. The flag is cleared
        // after each case, so the next export has to set it again.
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(ui.messages().isEmpty());
        doc->SetModifiedFlag(false);
    }
}

TEST_F(AppTest, JwwUtf16TextsBecomeCodePage932)
{
    Start();
    // The ASCII letter is expected to come through as its own single byte after the converted
    // characters.
    EXPECT_EQ(Utf16ToCp932(u"図面A"), "\x90\x7d\x96\xca" "A");
}

// The window of an imported drawing carries the drawing's name from the moment
// it shows: a large file is still being fitted and painted then.
TEST_F(AppTest, AnImportedDrawingsWindowShowsItsNameFromTheStart)
{
    Start();
    QTemporaryDir dir;
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    WriteText(dxf, kLineFile);
    // A filter on the whole application sees every Show event. It notes a child frame's title at
    // the moment the frame shows, before the import returns.
    struct TitleAtShow : QObject {
        QStringList titles;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                if (auto* f = qobject_cast<CChildFrame*>(watched))
                    titles.append(f->windowTitle());
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    platform::UiScript ui;
    ui.path(dxf);
    AfxGetApp().OnFileOpenDxf();
    // Removed right after the import, so only that import's shows are noted, and before the local
    // watch object is destroyed.
    qApp->removeEventFilter(&watch);
    ASSERT_EQ(OpenFrames(frame), 1);
    ASSERT_FALSE(watch.titles.isEmpty());
    EXPECT_EQ(watch.titles.front().toStdString(), "PLAN.ORV");
}
