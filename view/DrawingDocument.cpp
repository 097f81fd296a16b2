/*
 * Ties each framework document to the drawing it carries, and answers the window's file, mail,
 * plotter and entity-list commands with that drawing. A registry keyed by the address of the
 * carried drawing lets FromDrawing find the framework document from a drawing pointer: the
 * constructor enters it and the destructor takes it out. Paths reach the drawing in the platform's
 * file-name encoding, and each export asks for a file first, then runs under a busy cursor.
 * Mailing attaches the saved file when it matches the drawing; otherwise it writes a copy into a
 * temporary folder of its own and removes it when no mail program takes it.
 */
#include "view/DrawingDocument.h"

#include "exchange/DocumentImport.h"
#include "model/DrawingFile.h"
#include "model/Notify.h"
#include "model/SaveMessages.h"
#include "view/EntityListCommand.h"
#include "platform/BusyCursor.h"
#include "platform/Encoding.h"
#include "platform/Programs.h"
#include "platform/Ui.h"
#include "resources/Resource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Each member stays empty until the application installs it; the commands below test their
// function first and do nothing while it is unset.
PlotterCommands ThePlotterCommands;

namespace {

// A function-local static, so the map exists before the first document registers, whatever the
// order of static initialisation. The key is the address of the document's own drawing member,
// which lives exactly as long as the document.
std::unordered_map<const COrvikCadDoc*, CDrawingDocument*>& Registry()
{
    static std::unordered_map<const COrvikCadDoc*, CDrawingDocument*> documents;
    return documents;
}

// QFile::encodeName gives the bytes the local file system uses for the name, so a path with
// Japanese characters reaches the drawing's file code spelled as the system spells it.
std::filesystem::path NativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

CDrawingDocument::CDrawingDocument()
{
    // Entered before any command can run, so FromDrawing finds this document for the whole life of
    // m_drawing.
    Registry()[&m_drawing] = this;
    OnCommand(ID_FILE_SAVE_DXF, [this] { OnFileSaveDxf(); });
    OnCommand(ID_FILE_SAVE_JWW, [this] { OnFileSaveJww(); });
    OnCommand(ID_FILE_SEND_MAIL, [this] { OnFileSendMail(); });
    OnCommand(ID_DOC_INITIAL_SETTINGS, [this] { m_drawing.OnInitialSettings(); });
    OnCommand(ID_DIM_TOLERANCE, [this] { m_drawing.OnDimensionTolerance(); });
    OnCommand(ID_FILE_SAVE_HPGL, [this] { OnFileSaveHpgl(); });
    OnCommand(ID_PLOTTER_OUTPUT, [this] { OnPlotterOutput(); });
    OnCommand(ID_PLOTTER_SETUP, [this] { OnPlotterSetup(); });
    OnCommand(ID_ELEMENT_LIST, [this] { OnElementList(); });
}

CDrawingDocument::~CDrawingDocument()
{
    Registry().erase(&m_drawing);
}

CDrawingDocument* CDrawingDocument::FromDrawing(const COrvikCadDoc* drawing)
{
    auto it = Registry().find(drawing);
    return it == Registry().end() ? nullptr : it->second;
}

bool CDrawingDocument::OnNewDocument()
{
    // The framework's own reset comes first; when either step refuses, the title is left as it
    // was.
    if (!CDocument::OnNewDocument() || !m_drawing.OnNewDocument()) {
        return false;
    }
    // The drawing keeps its title in CP932; converting it back here makes the window title match
    // what the drawing holds.
    SetTitle(FromCp932(m_drawing.title));
    return true;
}

void CDrawingDocument::SetTitle(const QString& title)
{
    CDocument::SetTitle(title);
    m_drawing.title = ToCp932(title);
}

bool CDrawingDocument::OnOpenDocument(const QString& path)
{
    return m_drawing.OnOpenDocument(NativePath(path)) == OpenResult::Ok;
}

bool CDrawingDocument::OnSaveDocument(const QString& path)
{
    const SaveResult result = m_drawing.SaveDocument(NativePath(path));
    // A SaveAs answer sets the flag and reports the save as failed; any other failure leaves the
    // flag clear.
    m_bSaveAsInstead = result == SaveResult::SaveAs;
    return result == SaveResult::Ok;
}

namespace {

// The save dialog of the exports; an empty path when cancelled (or when a
// protected file was chosen and no other name was wanted).
QString ChooseExportFile(const char* ext, const char* filter, const char* title)
{
    platform::FileRequest request;
    request.defaultExt = QString::fromUtf8(ext);
    request.initialName = QStringLiteral("未設定ファイル");
    request.filter = QString::fromUtf8(filter);
    request.title = QString::fromUtf8(title);
    platform::FileChoice choice = platform::chooseFileToWrite(request);
    return choice.ok ? choice.path : QString();
}

} // namespace

void CDrawingDocument::OnFileSaveDxf()
{
    const QString path = ChooseExportFile("dxf", "図面データ (*.DXF)|*.dxf||", "DXF形式で図面データの保存");
    if (path.isEmpty()) return;
    // The busy cursor starts only after the dialog has closed, so it never covers the dialog.
    const ChosenFile chosen = ChosenFileAtUsersWord(NativePath(path));
    const platform::BusyCommand busy;
    ExportDxf(m_drawing, chosen);
}

void CDrawingDocument::OnFileSaveJww()
{
    const QString path = ChooseExportFile("jww", "図面データ (*.JWW)|*.jww||", "JWW形式で図面データの保存");
    if (path.isEmpty()) return;
    const ChosenFile chosen = ChosenFileAtUsersWord(NativePath(path));
    const platform::BusyCommand busy;
    ExportJww(m_drawing, chosen);
}

QString CDrawingDocument::MailAttachment(bool* cancelled) const
{
    if (cancelled)
        *cancelled = false;
    const QString& path = GetPathName();
    // A saved, unchanged file that still exists on disk is attached as it is, and no copy is made.
    if (!path.isEmpty() && !IsModified() && QFileInfo(path).isFile())
        return path;
    // A copy sends no text cut short without the user's word.
    if (!MayShortenStrings(m_drawing.DrawingFileOf().StringsToShorten(m_drawing.list.first), NativeWrite::Mail)) {
        if (cancelled)
            *cancelled = true;
        return QString();
    }
    // The drawing as it stands, under its title, in a folder of its own that
    // stays for the mail program to read.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("orvik-mail-XXXXXX")));
    if (!folder.isValid())
        return QString();
    // Auto-removal is off because the mail program reads the file after this returns; the folder
    // goes only on a failed write here or in OnFileSendMail's callback.
    folder.setAutoRemove(false);
    QString name = path.isEmpty() ? GetTitle() : QFileInfo(path).fileName();
    // A slash would turn the name into a sub-path. The suffix test adds the extension once:
    // "plan.ORV" stays as it is, while "plan" becomes "plan.orv".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty())
        name = QStringLiteral("図面");
    if (QFileInfo(name).suffix().compare(QLatin1String("orv"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".orv");
    const QString copy = folder.filePath(name);
    std::vector<uint8_t> bytes;
    QFile out(copy);
    // Any failure (storing the drawing, opening, a short write or the flush) removes the partial
    // file and then the now-empty folder.
    if (!m_drawing.StoreDrawing(bytes) || !out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()) ||
        !out.flush()) {
        out.remove();
        QDir().rmdir(folder.path());
        return QString();
    }
    return copy;
}

void CDrawingDocument::OnFileSendMail()
{
    bool cancelled = false;
    const QString file = MailAttachment(&cancelled);
    if (cancelled)
        return;
    if (file.isEmpty()) {
        platform::messageBox(QStringLiteral("送信する図面のファイルを作れませんでした。"), QString(),
                             MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A copy made for the message has no use once no mail program took it:
    // it goes at once with its folder (the drawing's own file stays).
    const QString copy = file != GetPathName() ? file : QString();
    // The callback runs with the mail program's answer; when ok is true, the copy stays for the
    // mail program to read.
    platform::mailWithAttachment(file, [copy](bool ok) {
        if (ok)
            return;
        if (!copy.isEmpty()) {
            QFile::remove(copy);
            QDir().rmdir(QFileInfo(copy).absolutePath());
        }
        platform::messageBox(QStringLiteral("図面を送信するメールソフトが見つかりません。\n"
                                            "デスクトップの設定で既定のメールソフトを選んでください。"),
                             QString(), MB_OK | MB_ICONEXCLAMATION);
    });
}

void CDrawingDocument::OnFileSaveHpgl()
{
    const QString path = ChooseExportFile("pgl", "図面データ (*.PGL)|*.pgl||", "HPGL形式で図面データの保存");
    // With no toFile installed, the dialog still shows and the chosen path is dropped.
    if (path.isEmpty() || !ThePlotterCommands.toFile) return;
    // Busy until the plot shows its progress.
    const platform::BusyCommand busy;
    ThePlotterCommands.toFile(m_drawing, path);
}

void CDrawingDocument::OnPlotterOutput()
{
    if (ThePlotterCommands.output) ThePlotterCommands.output(m_drawing);
}

void CDrawingDocument::OnPlotterSetup()
{
    if (ThePlotterCommands.setup) ThePlotterCommands.setup(m_drawing);
}

void CDrawingDocument::OnElementList()
{
    if (!EntityListDialog)
        return;
    EntityListRequest request;
    request.drawing = &m_drawing;
    const std::optional<std::vector<EntityRow>> rows = EntityListDialog(request);
    if (!rows)
        return;
    AddEntityRows(m_drawing, *rows);
    // The request is raised only for the duration of UpdateAllViews, so the views see it for this
    // one update and it is cleared afterwards.
    m_drawing.ViewUpdateRequest = 1;
    UpdateAllViews(nullptr, 0);
    m_drawing.ViewUpdateRequest = 0;
}
