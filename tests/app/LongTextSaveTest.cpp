// A text read from a DXF file that is longer than the drawing file holds:
// every way the program saves a drawing asks before it cuts it, a cancel
// leaves the file as it was and the drawing modified, and an OK saves it cut
// on a character boundary.

#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "resources/Resource.h"
#include "view/DrawingDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace {

// 30 letters, 48 double-byte characters (126 bytes) and 37 more: 200 bytes,
// the drawing file's 127th byte the first half of a character.
std::string LongText()
{
    std::string text(30, 'N');
    for (int i = 0; i < 48; ++i) text += "\x82\xa0";  // あ
    for (int i = 0; i < 37; ++i) text += "\x82\xa2";  // い
    return text;
}

QByteArray DxfWithText(const std::string& text)
{
    return QByteArray("  0\nSECTION\n  2\nENTITIES\n"
                      "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n100\n 21\n50\n"
                      "  0\nTEXT\n  8\n0\n 10\n10\n 20\n10\n 40\n5\n  1\n") +
           QByteArray::fromStdString(text) + "\n  0\nENDSEC\n  0\nEOF\n";
}

QByteArray Bytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

std::string TextOf(const COrvikCadDoc& drawing)
{
    for (const CEntity* e = drawing.list.first; e; e = e->next)
        if (e->type == EntityType::Text)
            return std::string(e->text);
    return {};
}

COrvikCadDoc& DrawingOf(CChildFrame* f)
{
    return dynamic_cast<CDrawingDocument*>(f->GetActiveDocument())->Drawing();
}

// One more line, so that the drawing has changes to save.
void Edit(COrvikCadDoc& drawing)
{
    const int16_t codes[] = {10, 20, 11, 22};
    const double values[] = {0, 10, 100, 60};
    ASSERT_EQ(drawing.AddEntity({20, 0, 0, 0, 4}, codes, 0, values), 0);
}

} // namespace

TEST_F(AppTest, ATextTooLongForTheDrawingFileIsCutOnlyWithTheUsersWord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dxf = dir.filePath(QStringLiteral("plan.dxf"));
    {
        QFile out(dxf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(DxfWithText(LongText()));
    }
    const QString native = dir.filePath(QStringLiteral("PLAN.ORV"));
    const QString other = dir.filePath(QStringLiteral("other.orv"));
    const std::filesystem::path nativeFile = QFile::encodeName(native).toStdString();

    Start();
    platform::UiScript ui;
    ui.path(dxf);
    AfxGetApp().OnFileOpenDxf();
    QApplication::processEvents();
    ASSERT_EQ(frame->ChildFrames().size(), 1);
    CChildFrame* f = frame->ChildFrames().first();
    // The import keeps the whole text.
    EXPECT_EQ(TextOf(DrawingOf(f)), LongText());
    Edit(DrawingOf(f));

    const QString question = QStringLiteral(
        "長すぎて図面ファイルに収まらない文字列があります。\n"
        "127 バイトを超える文字列が 1 個あります。\n"
        "「NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNあああああ…」\n"
        "保存すると、超えた部分は切り捨てられます。\nこのまま保存しますか？");
    auto expectKept = [&](const char* how, const QByteArray& before) {
        SCOPED_TRACE(how);
        const auto boxes = ui.calls(platform::UiKind::MessageBox);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, question);
        EXPECT_EQ(boxes.back().flags, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        ASSERT_EQ(frame->ChildFrames().size(), 1);
        EXPECT_TRUE(DrawingOf(f).modified);
        EXPECT_EQ(TextOf(DrawingOf(f)), LongText());
        EXPECT_EQ(Bytes(native), before);
        EXPECT_FALSE(QFile::exists(other));
    };

    // Cancelled from the save command, from closing the window and from
    // leaving the program: nothing is written and nothing closes.
    ui.clear();
    ui.button(IDCANCEL);
    frame->SendCommand(ID_FILE_SAVE);
    expectKept("save", {});
    EXPECT_EQ(ui.messages().size(), 1);

    ui.clear();
    ui.button(IDYES).button(IDCANCEL);
    frame->SendCommand(ID_FILE_CLOSE);
    QApplication::processEvents();
    expectKept("close", {});
    EXPECT_EQ(ui.messages().size(), 2);

    ui.clear();
    ui.button(IDYES).button(IDCANCEL);
    frame->SendCommand(ID_APP_EXIT);
    QApplication::processEvents();
    expectKept("quit", {});
    EXPECT_EQ(ui.messages().size(), 2);

    // OK: the file holds the text up to the last whole character that fits.
    ui.clear();
    ui.button(IDOK);
    frame->SendCommand(ID_FILE_SAVE);
    EXPECT_EQ(ui.messages(), QStringList{question});
    EXPECT_FALSE(DrawingOf(f).modified);
    {
        COrvikCadDoc back;
        ASSERT_EQ(back.OnOpenDocument(nativeFile), OpenResult::Ok);
        EXPECT_EQ(TextOf(back), LongText().substr(0, 126));
    }
    const QByteArray saved = Bytes(native);

    // The drawing still holds the whole text: the next save asks again, and
    // so does a save under another name; a cancel leaves both files alone.
    Edit(DrawingOf(f));
    ui.clear();
    ui.button(IDCANCEL);
    frame->SendCommand(ID_FILE_SAVE);
    expectKept("save again", saved);
    ui.clear();
    ui.path(other).button(IDCANCEL);
    frame->SendCommand(ID_FILE_SAVE_AS);
    expectKept("save as", saved);
    EXPECT_EQ(f->GetActiveDocument()->GetPathName(), native);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();

    // Leaving the program saves it, cut, when the user says so.
    ui.clear();
    ui.button(IDYES).button(IDOK);
    frame->SendCommand(ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(frame->ChildFrames().size(), 0);
    COrvikCadDoc back;
    ASSERT_EQ(back.OnOpenDocument(nativeFile), OpenResult::Ok);
    EXPECT_EQ(TextOf(back), LongText().substr(0, 126));
    int lines = 0;
    for (const CEntity* e = back.list.first; e; e = e->next)
        lines += e->type == EntityType::Line;
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join("\n").toStdString();
}
