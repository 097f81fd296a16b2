// "図面送信": the drawing handed to the desktop's mail program as an
// attachment, and a message when no mail program takes it.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "model/Document.h"
#include "platform/Programs.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

// One program start as the fake saw it: the program and its arguments, kept so a test can check
// what the send launched and with which file.
struct Started {
    QString program;
    QStringList arguments;
};

// Records every program started and answers it with `ok`.
class FakeRunner {
public:
    // Installs a runner that records each start and calls `finished` at once with `ok`, inside the
    // start itself, so the send's success or failure path runs before `SendCommand` returns to the
    // test; the runner it replaces is kept for the destructor.
    explicit FakeRunner(bool ok)
    {
        previous = platform::setProgramRunner(
            [this, ok](const QString& program, const QStringList& arguments, std::function<void(bool)> finished) {
                // The start is recorded even when no `finished` callback is given.
                started.push_back({program, arguments});
                if (finished)
                    finished(ok);
            });
    }
    // The installed runner captures `this`, so a copy would leave it writing into the original
    // object; copying is refused and the earlier runner comes back when this one dies.
    ~FakeRunner() { platform::setProgramRunner(previous); }
    FakeRunner(const FakeRunner&) = delete;
    FakeRunner& operator=(const FakeRunner&) = delete;

    std::vector<Started> started;

private:
    platform::ProgramRunner previous;
};

class SendMailTest : public AppTest {
protected:
    // Accepts the new-drawing dialog, sends `ID_FILE_NEW` and returns the document of the newest
    // child frame, or nullptr when no frame opened or its document is not a `CDrawingDocument`.
    CDrawingDocument* NewDrawing()
    {
        ui.dialog([](QDialog& d) { d.accept(); });
        frame->SendCommand(ID_FILE_NEW);
        QApplication::processEvents();
        if (frame->ChildFrames().isEmpty())
            return nullptr;
        return dynamic_cast<CDrawingDocument*>(frame->ChildFrames().last()->GetActiveDocument());
    }
    // One script for the whole test, shared by `NewDrawing` and every send.
    platform::UiScript ui;
};

} // namespace

TEST_F(SendMailTest, TheDrawingGoesToTheMailProgramAsAnAttachment)
{
    Start();
    CDrawingDocument* doc = NewDrawing();
    ASSERT_TRUE(doc);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("plan.orv"));

    // The cases run in order on one document: once a case saves, `plan.orv` exists and stays the
    // document's path for every later case.
    struct Case {
        const char* what;
        bool save;       // saved before sending
        bool modify;     // changed after the save
        bool mailOk;     // a mail program takes it
    } cases[] = {
        {"never saved", false, false, true},
        {"never saved, no mail program", false, false, false},
        {"saved as it stands", true, false, true},
        {"changed since the save", true, true, true},
        {"no mail program", true, false, false},
        {"changed, no mail program", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.save) {
            ASSERT_TRUE(doc->OnSaveDocument(saved));
            doc->SetPathName(saved, false);
        }
        if (c.modify)
            doc->SetModifiedFlag(true);
        // A runner per case, so `started` holds only this case's send and the earlier runner is
        // restored at the end of each pass.
        FakeRunner runner(c.mailOk);
        ui.clear();
        frame->SendCommand(ID_FILE_SEND_MAIL);
        QApplication::processEvents();
        ASSERT_EQ(runner.started.size(), 1u);
        EXPECT_EQ(runner.started[0].program, QStringLiteral("xdg-email"));
        ASSERT_EQ(runner.started[0].arguments.size(), 2);
        EXPECT_EQ(runner.started[0].arguments[0], QStringLiteral("--attach"));
        const QString attached = runner.started[0].arguments[1];
        // Only a saved, unmodified drawing is sent as its own file; for example "changed since the
        // save" (save, modify, mail) takes the next branch and gets a copy.
        if (c.save && !c.modify) {
            // The drawing's own file, which stays whatever the mail program did.
            EXPECT_EQ(attached, saved);
            EXPECT_TRUE(QFileInfo(saved).isFile());
        } else if (c.mailOk) {
            // A copy of the drawing as it stands, under its own name, left
            // for the mail program.
            EXPECT_NE(attached, saved);
            EXPECT_EQ(QFileInfo(attached).fileName(),
                      c.save ? QStringLiteral("plan.orv") : doc->GetTitle() + QStringLiteral(".orv"));
            COrvikCadDoc copy;
            EXPECT_EQ(copy.OnOpenDocument(QFile::encodeName(attached).toStdString()), OpenResult::Ok);
            // The copy is left for the mail program, so the test removes it and its folder itself.
            QFile::remove(attached);
            QFileInfo(attached).dir().rmdir(QFileInfo(attached).absolutePath());
        } else {
            // No mail program took the copy: it is gone with its folder.
            EXPECT_NE(attached, saved);
            EXPECT_FALSE(QFileInfo::exists(attached));
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(attached).absolutePath()));
            if (c.save) {
                EXPECT_TRUE(QFileInfo(saved).isFile());
            }
        }
        EXPECT_EQ(ui.messages(),
                  c.mailOk ? QStringList{}
                           : QStringList{QStringLiteral("図面を送信するメールソフトが見つかりません。\n"
                                                        "デスクトップの設定で既定のメールソフトを選んでください。")});
        // Sending never changes the modified state; it is cleared so the next case starts
        // unmodified.
        EXPECT_EQ(doc->IsModified(), c.modify);
        doc->SetModifiedFlag(false);
    }
}

// A copy sent by mail cuts no text to fit the file without the user's word:
// a cancel sends nothing and says nothing more.
TEST_F(SendMailTest, ATextTooLongForTheCopyIsCutOnlyWithTheUsersWord)
{
    Start();
    CDrawingDocument* doc = NewDrawing();
    ASSERT_TRUE(doc);
    // 120 bytes of 'M' plus four two-byte pairs make 128 bytes; with a 127-byte limit the fourth
    // pair would end at byte 128, so it is dropped whole and the copy keeps 126 bytes.
    std::string text(120, 'M');
    for (int i = 0; i < 4; ++i)
        text += "\x82\xa0";  // 128 bytes, the last character across the field's end
    const int16_t codes[] = {10, 20, 30, 40, 50};
    const double values[] = {10, 10, 5, 5, 0};
    ASSERT_EQ(doc->Drawing().AddEntity({EntityType::Text, 0, 0, 0, 5}, codes, 0, values, text), 0);
    const QString question = QStringLiteral(
        "長すぎて図面ファイルに収まらない文字列があります。\n"
        "127 バイトを超える文字列が 1 個あります。\n"
        "「MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM…」\n"
        "送信すると、超えた部分は切り捨てられます。\nこのまま送信しますか？");
    // Cancel comes first, so the OK round shows that a cancel left nothing behind that skips the
    // question.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        FakeRunner runner(true);
        ui.clear();
        ui.button(answer);
        frame->SendCommand(ID_FILE_SEND_MAIL);
        QApplication::processEvents();
        EXPECT_EQ(ui.messages(), QStringList{question});
        // The added text made the drawing modified, and neither answer clears it.
        EXPECT_TRUE(doc->IsModified());
        if (answer == IDCANCEL) {
            EXPECT_TRUE(runner.started.empty());
            continue;
        }
        ASSERT_EQ(runner.started.size(), 1u);
        // `value` gives an empty path when the argument is missing, and then the open below fails.
        const QString attached = runner.started[0].arguments.value(1);
        COrvikCadDoc copy;
        ASSERT_EQ(copy.OnOpenDocument(QFile::encodeName(attached).toStdString()), OpenResult::Ok);
        std::string sent;
        // The last text entity read wins; the drawing holds one.
        for (const CEntity* e = copy.list.first; e; e = e->next)
            if (e->type == EntityType::Text)
                sent = std::string(e->text);
        EXPECT_EQ(sent, text.substr(0, 126));
        QFile::remove(attached);
        QFileInfo(attached).dir().rmdir(QFileInfo(attached).absolutePath());
    }
}
