/*
 * Tests the user-interface layer through UiScript. While a UiScript lives, message boxes, dialogs
 * and choosers are answered from its queue of replies, in order. Each request is logged as a call,
 * and requests it could not answer are listed as problems. FolderRecorder is a hand-written
 * backend: it installs itself on construction, restores the previous backend on destruction, and
 * records the folder each chooser was offered. Other tests drive Qt directly: converting filter
 * strings, the shipped Japanese translations, a message box clicked by a timer, and the prepared
 * QFileDialog, whose file-system model fills in the background and is therefore polled under a
 * time limit.
 */
#include "platform/Controls.h"
#include "platform/FileChooser.h"
#include "platform/Startup.h"
#include "platform/Ui.h"
#include "platform/UiScript.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractProxyModel>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <algorithm>

#include <optional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A small dialog in the style of the program's own: an edit with a numeric
// id, OK and Cancel, and a check on OK that keeps the dialog open.
class NumberDlg : public QDialog {
public:
    // Each control gets a numeric id through setControlId, which is how scripted callbacks find it
    // with control<T>(dialog, id).
    NumberDlg()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        setControlId(edit, 1156);
        layout->addWidget(edit);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        setControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
        setControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        setWindowTitle(QStringLiteral("数値入力"));
    }
    void accept() override
    {
        bool ok = false;
        value = edit->text().toDouble(&ok);
        if (!ok) {
            // Goes through messageBox, so under UiScript this warning is logged and answered from
            // the queue like any other box.
            messageBox(QStringLiteral("数値の入力に誤りがあります！"), QString(), MB_OK | MB_ICONEXCLAMATION, this);
            return;
        }
        QDialog::accept();
    }
    QLineEdit* edit;
    double value = 0;
};

} // namespace

// Replies are used strictly in order. IDNO answers the first box. The ShowMessage call made before
// installUiNotifier never reaches the script and returns IDOK, which leaves IDCANCEL for the call
// made after installation.
TEST(Ui, ScriptAnswersMessageBoxesInOrderAndLogsThem)
{
    UiScript ui;
    ui.button(IDNO).button(IDCANCEL);
    EXPECT_EQ(messageBox(QStringLiteral("保存しますか？"), QStringLiteral("確認"), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMessage("消去しますか？", MB_OKCANCEL), IDOK) << "notifier not yet installed";
    installUiNotifier();
    EXPECT_EQ(ShowMessage("消去しますか？", MB_OKCANCEL), IDCANCEL);
    // The beep is logged as a call of kind Beep with its flags but uses no reply, so both queued
    // replies are spent and finished() holds.
    MessageBeep(MB_ICONHAND);
    ASSERT_EQ(ui.calls().size(), 3u);
    EXPECT_EQ(ui.calls()[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(ui.calls()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    // ShowMessage passed no caption, so the logged caption is the one it supplies itself.
    EXPECT_EQ(ui.calls()[1].caption, QStringLiteral("OrvikCAD"));
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("保存しますか？"), QStringLiteral("消去しますか？")}));
    EXPECT_EQ(ui.calls()[2].kind, UiKind::Beep);
    EXPECT_EQ(ui.calls()[2].flags, unsigned(MB_ICONHAND));
    EXPECT_TRUE(ui.finished());
    EXPECT_TRUE(ui.problems().isEmpty());
    // Unhooks the notifier so that later tests see ShowMessage unwired again.
    SetNotifier(nullptr);
}

// With nothing queued, each box gets its default button: MB_DEFBUTTON2 on a yes/no box gives IDNO,
// and YESNOCANCEL with no default gives IDYES.
TEST(Ui, UnansweredRequestsGetTheDefaultAndAreReported)
{
    UiScript ui;
    EXPECT_EQ(messageBox(QStringLiteral("x"), QString(), MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(messageBox(QStringLiteral("y"), QString(), MB_YESNOCANCEL), IDYES);
    // A queued path cannot answer a message box, so z still gets the default IDOK, and three
    // problems are reported in all.
    ui.path(QStringLiteral("/tmp/a.orv"));
    EXPECT_EQ(messageBox(QStringLiteral("z")), IDOK);
    EXPECT_EQ(ui.problems().size(), 3);
}

TEST(Ui, ModalDialogFilledByScript)
{
    UiScript ui;
    // The callback runs while the dialog is modal. The first click is refused by
    // NumberDlg::accept, whose warning box takes the queued button(IDOK) reply; the second click
    // closes the dialog.
    ui.dialog([](QDialog& d) {
          control<QLineEdit>(&d, 1156)->setText(QStringLiteral("abc"));
          control<QPushButton>(&d, IDOK)->click(); // refused: the dialog stays open
          control<QLineEdit>(&d, 1156)->setText(QStringLiteral("12.5"));
          control<QPushButton>(&d, IDOK)->click();
      })
        .button(IDOK);
    NumberDlg dlg;
    EXPECT_EQ(runDialog(dlg), IDOK);
    EXPECT_DOUBLE_EQ(dlg.value, 12.5);
    EXPECT_FALSE(dlg.isVisible());
    // Two calls: the dialog is logged first, although its warning box was raised while the dialog
    // was running.
    ASSERT_EQ(ui.calls().size(), 2u);
    EXPECT_EQ(ui.calls()[0].kind, UiKind::Dialog);
    EXPECT_EQ(ui.calls()[0].caption, QStringLiteral("数値入力"));
    EXPECT_EQ(ui.calls()[0].result, IDOK);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("数値の入力に誤りがあります！")});
    EXPECT_TRUE(ui.problems().isEmpty());
}

TEST(Ui, ModalDialogResults)
{
    UiScript ui;
    // dialog(IDCANCEL) ends the dialog with that result. dialog(IDOK) goes through accept, which
    // is why b.value gets parsed. dialogReturning returns whatever its callback returns. A
    // callback that presses nothing leaves d to end as IDCANCEL, and that is the one problem
    // reported.
    ui.dialog(IDCANCEL).dialog(IDOK).dialogReturning([](QDialog&) { return IDYES; }).dialog([](QDialog&) {});
    NumberDlg a;
    EXPECT_EQ(runDialog(a), IDCANCEL);
    NumberDlg b;
    b.edit->setText(QStringLiteral("3"));
    EXPECT_EQ(runDialog(b), IDOK);
    EXPECT_DOUBLE_EQ(b.value, 3);
    NumberDlg c;
    EXPECT_EQ(runDialog(c), IDYES);
    NumberDlg d; // the callback pressed nothing
    EXPECT_EQ(runDialog(d), IDCANCEL);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(ui.problems().size(), 1);
}

TEST(Ui, ChoosersAnsweredByScript)
{
    UiScript ui;
    // Replies are matched in order across kinds: the save chooser, the open chooser (cancelled), a
    // second save with filter index 1, the colour chooser, and the folder chooser (cancelled).
    ui.path(QStringLiteral("/tmp/drawing")).cancel().path(QStringLiteral("/tmp/x.dxf"), 1).color(0x0000FF).cancel();
    FileRequest save{QStringLiteral("名前を付けて保存"), QStringLiteral("図面 (*.orv)|*.orv||"), 0, {}, QStringLiteral("orv"), {}};
    FileChoice c = chooseSaveFile(save);
    ASSERT_TRUE(c);
    // The typed name has no extension, so it takes the request's orv; /tmp/x.dxf already has one
    // and is kept as typed.
    EXPECT_EQ(c.path, QStringLiteral("/tmp/drawing.orv"));
    EXPECT_FALSE(chooseOpenFile(save));
    FileChoice d = chooseSaveFile(save);
    EXPECT_EQ(d.path, QStringLiteral("/tmp/x.dxf"));
    EXPECT_EQ(d.filterIndex, 1);
    EXPECT_EQ(chooseColor(0), std::optional<std::uint32_t>(0x0000FF));
    EXPECT_FALSE(chooseFolder(QStringLiteral("部品フォルダ")));
    EXPECT_EQ(ui.calls()[0].caption, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(ui.calls()[1].kind, UiKind::OpenFile);
    // Index 4 is the folder chooser, the fifth request, and it is logged even though it was
    // cancelled.
    EXPECT_EQ(ui.calls()[4].caption, QStringLiteral("部品フォルダ"));
    EXPECT_TRUE(ui.problems().isEmpty());
}

TEST(Ui, FrameworkFiltersBecomeQtFilters)
{
    // Each label|patterns pair becomes "label (patterns)", with the patterns split on ';' and
    // joined by spaces. *.orv gains a *.ORV twin, *.* becomes *, pairs are joined with ;;, and the
    // closing || ends the list.
    EXPECT_EQ(qtFileFilter(QStringLiteral("図面 (*.orv)|*.orv|DXF (*.dxf)|*.dxf;*.DXF|全て (*.*)|*.*||")),
              QStringLiteral("図面 (*.orv) (*.orv *.ORV);;DXF (*.dxf) (*.dxf *.DXF);;全て (*.*) (*)"));
    // Spaces around the separators are trimmed.
    EXPECT_EQ(qtFileFilter(QStringLiteral("その他のデータ (*.*) | *.* ||")), QStringLiteral("その他のデータ (*.*) (*)"));
    // A filter already in Qt's ;; form passes through unchanged.
    EXPECT_EQ(qtFileFilter(QStringLiteral("A (*.a);;B (*.b)")), QStringLiteral("A (*.a);;B (*.b)"));
}

TEST(Ui, SavedNameWithoutExtensionTakesTheChosenFiltersOne)
{
    const QString framework = QStringLiteral("ＢＭＰ(*.bmp)|*.bmp|ＰＮＧ(*.png)|*.png|二つ|*.a;*.b|その他 (*.*)|*.*||");
    const QString qt = QStringLiteral("A (*.tif);;B (*)");
    struct Case {
        const QString* filter;
        int index;
        const char* typed;
        const char* saved;
    };
    // A filter made of one *.ext pattern lends its extension: index 1 gives .png and index 0 gives
    // .bmp. Two patterns (*.a;*.b) or a wildcard fall back to defaultExt. A typed extension is
    // kept, and a trailing dot counts as no extension.
    const Case cases[] = {
        {&framework, 1, "/d/a", "/d/a.png"},     {&framework, 0, "/d/a", "/d/a.bmp"},
        {&framework, 2, "/d/a", "/d/a.dflt"},    {&framework, 3, "/d/a", "/d/a.dflt"},
        {&framework, 1, "/d/a.jpeg", "/d/a.jpeg"}, {&framework, 1, "/d/a.", "/d/a.png"},
        {&qt, 0, "/d/a", "/d/a.tif"},            {&qt, 1, "/d/a", "/d/a.dflt"},
    };
    for (const Case& c : cases) {
        // A fresh UiScript per case, so each chooser reads exactly the one reply queued for it.
        UiScript ui;
        ui.path(QString::fromUtf8(c.typed), c.index);
        FileRequest request;
        request.filter = *c.filter;
        request.defaultExt = QStringLiteral("dflt");
        const FileChoice choice = chooseSaveFile(request);
        EXPECT_EQ(choice.path, QString::fromUtf8(c.saved)) << c.typed << " " << c.index;
    }
}

// The chooser asks about the name as typed; an extension added after it
// names another file, and a file there is asked about too: no offers the
// chooser again, yes replaces it, and a name that names no file asks nothing.
TEST(Ui, AnExtensionAddedToTheTypedNameAsksBeforeAFileThereIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile held(dir.filePath(QStringLiteral("plan.orv")));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();
    FileRequest request{QStringLiteral("名前を付けて保存"), QStringLiteral("図面 (*.orv)|*.orv||"), 0, {}, QStringLiteral("orv"), {}};
    const QString typed = dir.filePath(QStringLiteral("plan"));

    UiScript no;
    // "plan" becomes plan.orv, which exists, so a box asks about replacing it. IDNO reopens the
    // chooser, and "other" names no file, so it is saved as other.orv without a question.
    no.path(typed).button(IDNO).path(dir.filePath(QStringLiteral("other")));
    FileChoice c = chooseSaveFile(request);
    ASSERT_TRUE(c);
    EXPECT_EQ(c.path, dir.filePath(QStringLiteral("other.orv")));
    ASSERT_EQ(no.messages().size(), 1);
    EXPECT_TRUE(no.messages()[0].contains(QStringLiteral("plan.orv"))) << no.messages()[0].toStdString();
    // calls[1] is the replace question, which carries the chooser's title as its caption.
    EXPECT_EQ(no.calls()[1].caption, QStringLiteral("名前を付けて保存"));

    UiScript yes;
    yes.path(typed).button(IDYES);
    c = chooseSaveFile(request);
    EXPECT_EQ(c.path, dir.filePath(QStringLiteral("plan.orv")));
    EXPECT_EQ(yes.messages().size(), 1);

    UiScript cancelled;
    // Refusing the replacement and then cancelling the reopened chooser cancels the whole save.
    cancelled.path(typed).button(IDNO).cancel();
    EXPECT_FALSE(chooseSaveFile(request));
    EXPECT_TRUE(no.problems().isEmpty() && yes.problems().isEmpty() && cancelled.problems().isEmpty());
}

TEST(Ui, StandardDialogsSpeakJapanese)
{
    // The translations Qt ships are loaded; what the program installs at
    // start-up is what the file choosers and message boxes then show.
    std::unique_ptr<QTranslator> qt = loadQtTranslations();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_FALSE(qt->translate("QFileDialog", "File &name:").isEmpty());
    // Kinds Qt's own translations leave out.
    EXPECT_EQ(qt->translate("QAbstractFileIconProvider", "Folder", "All other platforms"), QStringLiteral("フォルダー"));
    EXPECT_EQ(qt->translate("QAbstractFileIconProvider", "Drive"), QStringLiteral("ドライブ"));
}

// Qt's file chooser as the program shows it: folders called folders and
// dates written the Japanese way, whatever the user's locale.
TEST(Ui, TheFileChooserListsInJapanese)
{
    std::unique_ptr<QTranslator> qt = loadQtTranslations();
    ASSERT_NE(qt, nullptr);
    // Installed application-wide so that the dialog's file-system model shows translated kinds; it
    // is removed again below.
    QCoreApplication::installTranslator(qt.get());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString file = dir.filePath(QStringLiteral("a.orv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Dated once the bytes are out, so that closing does not date it again.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4)), QFileDevice::FileModificationTime));
    }
    QFileDialog dlg;
    FileRequest request;
    request.initialDir = dir.path();
    prepareFileDialog(dlg, request, false);
    // prepareFileDialog chooses Qt's own dialog, whose proxyModel and file-system model the test
    // reads.
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    QAbstractProxyModel* proxy = dlg.proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    QString folderKind, date;
    QElapsedTimer waited;
    waited.start();
    // The model lists the folder in the background, so this polls for up to ten seconds. Column 2
    // is the kind and column 3 the modification date.
    while ((folderKind.isEmpty() || date.isEmpty()) && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex sub = files->index(dir.filePath(QStringLiteral("sub")));
        const QModelIndex a = files->index(file);
        if (sub.isValid())
            folderKind = proxy->mapFromSource(sub.siblingAtColumn(2)).data().toString();
        if (a.isValid())
            date = proxy->mapFromSource(a.siblingAtColumn(3)).data().toString();
    }
    // Removed before the checks, so the tests that follow run without it.
    QCoreApplication::removeTranslator(qt.get());
    EXPECT_EQ(folderKind, QStringLiteral("フォルダー"));
    // Year/month/day with two-digit month and day, and the hour without a leading zero.
    EXPECT_EQ(date, QStringLiteral("2026/01/02 3:04"));
}

namespace {

// Answers the choosers from a list of paths (an empty one cancels) and
// notes the folder each was asked to open in.
class FolderRecorder : public UiBackend {
public:
    // Saves the backend it replaces, and the destructor restores it. Copying is deleted so that
    // restore happens only once.
    explicit FolderRecorder(QStringList answers) : answers(std::move(answers)) { previous = setUiBackend(this); }
    ~FolderRecorder() override { setUiBackend(previous); }
    FolderRecorder(const FolderRecorder&) = delete;
    FolderRecorder& operator=(const FolderRecorder&) = delete;

    QStringList offered;

    // The requests this test does not use get fixed answers: OK, cancel or nothing.
    int messageBox(QWidget*, const QString&, const QString&, unsigned) override { return IDOK; }
    void beep(unsigned) override {}
    int runDialog(QDialog&) override { return IDCANCEL; }
    // Records the initialDir offered and takes the next answer. An empty answer, or running out of
    // answers, gives ok = false, which is a cancel.
    FileChoice chooseFile(QWidget*, const FileRequest& request, bool) override
    {
        offered.append(request.initialDir);
        FileChoice c;
        c.path = answers.isEmpty() ? QString() : answers.takeFirst();
        c.ok = !c.path.isEmpty();
        return c;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&, const QString& initialDir) override
    {
        offered.append(initialDir);
        const QString chosen = answers.isEmpty() ? QString() : answers.takeFirst();
        // An empty answer is a cancelled folder choice.
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    }
    std::optional<std::uint32_t> chooseColor(QWidget*, std::uint32_t) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    unsigned trackPopupMenu(QWidget*, const std::vector<PopupItem>&, int, int) override { return 0; }

private:
    QStringList answers;
    UiBackend* previous = nullptr;
};

} // namespace

// A chooser that names no folder opens where the last choice was made.
TEST(Ui, ChoosersOpenInTheFolderLastUsed)
{
    // Clears any folder remembered from earlier tests, so the first chooser is offered none.
    forgetLastFolder();
    FolderRecorder ui({QStringLiteral("/work/plans/a.orv"), QStringLiteral("/work/out/b.orv"),
                       QStringLiteral("/elsewhere/c.orv"), QStringLiteral("/work/images"), QString(),
                       QStringLiteral("/work/d.orv")});
    FileRequest plain;
    FileRequest inFolder;
    inFolder.initialDir = QStringLiteral("/given");
    FileRequest absoluteName;
    absoluteName.initialName = QStringLiteral("/named/here.orv");
    EXPECT_TRUE(chooseOpenFile(plain));         // nothing chosen yet: the working folder
    EXPECT_TRUE(chooseSaveFile(plain));         // where a.orv was
    EXPECT_TRUE(chooseOpenFile(inFolder));      // the folder asked for
    EXPECT_TRUE(chooseFolder(QStringLiteral("画像フォルダ")));  // where c.orv was
    EXPECT_FALSE(chooseOpenFile(absoluteName)); // the name's own folder; cancelled
    EXPECT_TRUE(chooseOpenFile(plain));         // the folder chosen last
    // Only initialDir is recorded. Entry 4 is empty because that request carries its folder in
    // initialName, and its cancel changes nothing. The chosen folder /work/images, rather than its
    // parent, is what the last plain chooser is offered.
    const QStringList expected = {QString(), QStringLiteral("/work/plans"), QStringLiteral("/given"),
                                  QStringLiteral("/elsewhere"), QString(), QStringLiteral("/work/images")};
    EXPECT_EQ(ui.offered, expected);
    // Cleared again so that the folders chosen here do not reach later tests.
    forgetLastFolder();
}

TEST(Ui, RealMessageBoxReturnsTheButtonPressed)
{
    // The Qt backend, answered by clicking the button the way a user would.
    struct Case {
        unsigned flags;
        const char* buttonText;
        int expected;
    };
    // Button texts are matched exactly, mnemonic ampersands included.
    for (Case c : {Case{MB_YESNO, "いいえ(&N)", IDNO}, Case{MB_YESNOCANCEL, "キャンセル", IDCANCEL},
                   Case{MB_OKCANCEL, "OK", IDOK}, Case{MB_ABORTRETRYIGNORE, "無視(&I)", IDIGNORE}}) {
        // Runs once the modal box's event loop starts, then clicks the matching button on the
        // visible box, which ends the blocking messageBox call below.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    for (QAbstractButton* b : box->buttons()) {
                        if (b->text() == QString::fromUtf8(c.buttonText)) {
                            b->click();
                        }
                    }
                }
            }
        });
        EXPECT_EQ(qtUiBackend().messageBox(nullptr, QStringLiteral("t"), QStringLiteral("c"), c.flags), c.expected)
            << c.buttonText;
    }
}

// The chooser's columns carry Japanese names, a drawing's kind is named by its
// extension, and size, kind and date are shown whole.
TEST(Ui, TheFileChoosersColumnsFitWhatTheyShow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A long folder name, so that its kind and date must fit beside the file's row.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("部品データのフォルダー")));
    const QString file = dir.filePath(QStringLiteral("a.orv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 17 x 1024 + 300 = 17708 bytes.
        f.write(QByteArray(17 * 1024 + 300, 'x'));
    }
    QFileDialog dlg;
    FileRequest request;
    request.initialDir = dir.path();
    request.filter = QStringLiteral("OrvikCAD Files (*.orv)|*.orv|全てのファイル (*.*)|*.*||");
    prepareFileDialog(dlg, request, false);
    dlg.show();
    QAbstractProxyModel* proxy = dlg.proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // The model lists the folder in the background: both rows, the file's
    // kind among them, come in their own time.
    QString kind;
    QModelIndex folder;
    QElapsedTimer waited;
    waited.start();
    // Waits until both rows, the folder and the file, are in the proxy and the file's kind is
    // filled in, for up to ten seconds.
    while ((kind.isEmpty() || proxy->rowCount(folder) < 2) && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex a = files->index(file);
        if (a.isValid())
            kind = proxy->mapFromSource(a.siblingAtColumn(2)).data().toString();
        folder = proxy->mapFromSource(files->index(dir.path()));
    }
    // Runs the events left by the last pass before any widths are measured.
    QApplication::processEvents();
    EXPECT_EQ(kind.toStdString(), "ORV ファイル");
    const char* const names[] = {"名前", "サイズ", "種類", "更新日時"};
    QHeaderView* header = list->header();
    ASSERT_EQ(proxy->rowCount(folder), 2);
    // A few pixels of the cell's margins beside the widest text.
    constexpr int Margins = 6;
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        const QString name = proxy->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(name.toStdString(), names[column]);
        if (column == 0)
            continue; // the name takes what the others leave
        // Starts from the header's own text width, then widens to the text of each row in that
        // column; the section must fit the widest text plus Margins.
        int widest = header->fontMetrics().horizontalAdvance(name);
        for (int row = 0; row < proxy->rowCount(folder); ++row) {
            const QString text = proxy->index(row, column, folder).data().toString();
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(text));
        }
        EXPECT_GE(header->sectionSize(column), widest + Margins);
    }
}
