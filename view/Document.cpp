/*
 * CDocument links the save commands to one save path: it asks for a file name when there is none,
 * asks before overwriting a file whose name came from an import, and makes a saved path the title
 * and a recent file. SaveModified asks whether to save changes, DoFileSave chooses the path, and
 * DoSave runs OnSaveDocument under a busy cursor. When OnSaveDocument fails and has set
 * m_bSaveAsInstead, DoSave tries again through the save dialog. In this class OnOpenDocument and
 * OnSaveDocument both report failure.
 */
#include "view/Document.h"
#include "view/RecentFileList.h"
#include "view/View.h"

#include "model/Notify.h"
#include "platform/BusyCursor.h"
#include "platform/Ui.h"
#include "resources/Resource.h"

#include <QDir>
#include <QFileInfo>

CDocument::CDocument()
{
    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString()); });
}

// Returns false only when the user cancels or the chosen save fails; "No" lets the caller go on
// without saving.
bool CDocument::SaveModified()
{
    if (!IsModified()) {
        return true;
    }
    // A document never saved has no path, so its title names it in the question.
    QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
    QString text = QStringLiteral("%1 への変更を保存しますか?").arg(name);
    switch (platform::messageBox(text, QStringLiteral("OrvikCAD"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

bool CDocument::DoFileSave()
{
    // Only a path given by SetImportedPathName is checked: Yes overwrites the file, No opens the
    // save dialog, and Cancel gives up.
    if (m_bPathFromImport && QFileInfo::exists(m_strPathName)) {
        // Someone else's file has the name the import gave the drawing.
        const int answer = platform::messageBox(
            QStringLiteral("%1 は既に存在します。\n上書きしますか?").arg(QDir::toNativeSeparators(m_strPathName)),
            QString(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            return DoSave(QString());
    }
    return DoSave(m_strPathName);
}

bool CDocument::DoSave(const QString& path)
{
    QString target = path;
    // An empty path opens the save dialog, and cancelling that returns false with nothing changed.
    if (target.isEmpty()) {
        platform::FileRequest request;
        request.filter = QStringLiteral("OrvikCAD Files (*.orv)|*.orv||");
        request.defaultExt = QStringLiteral("orv");
        request.initialName = m_strTitle;
        platform::FileChoice choice = platform::chooseSaveFile(request);
        if (!choice.ok) {
            return false;
        }
        target = choice.path;
    }
    // Cleared before each attempt, so only this call of OnSaveDocument can ask for the retry
    // below.
    m_bSaveAsInstead = false;
    bool saved = false;
    {
        const platform::BusyCommand busy;
        saved = OnSaveDocument(target);
    }
    if (!saved) {
        if (m_bSaveAsInstead) {
            m_bSaveAsInstead = false;
            // The retry passes an empty path, so the dialog is shown again; the loop ends when the
            // user cancels or a save succeeds.
            return DoSave(QString());
        }
        return false;
    }
    // The path and the recent-files entry change only after a save succeeds.
    SetPathName(target, true);
    return true;
}

bool CDocument::OnNewDocument()
{
    m_bModified = false;
    return true;
}

bool CDocument::OnOpenDocument(const QString&)
{
    return false;
}

bool CDocument::OnSaveDocument(const QString&)
{
    return false;
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    if (m_pView && m_pView->parentWidget()) {
        m_pView->parentWidget()->setWindowTitle(title);
    }
}

void CDocument::SetImportedPathName(const QString& path)
{
    SetPathName(path, false);
    m_bPathFromImport = true;
}

void CDocument::SetPathName(const QString& path, bool addToMru)
{
    m_strPathName = path;
    // SetImportedPathName sets the flag again after this call, so it must come second.
    m_bPathFromImport = false;
    SetTitle(QFileInfo(path).fileName());
    if (addToMru) {
        RecentFiles().Add(path);
    }
}

void CDocument::UpdateAllViews(CView* sender, long hint)
{
    // There is only the one view, and it is not told about a change it sent itself.
    if (m_pView && m_pView != sender) {
        m_pView->OnUpdate(sender, hint);
    }
}

