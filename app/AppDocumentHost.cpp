/*
 * Carries out the window-side callbacks that the drawing model makes through DocumentHost, passing
 * each on to the main frame or to a modal dialog. Each bar update looks up the frame through
 * AfxGetMainFrame and does nothing while that returns null. The dialog methods copy the model's
 * record into the dialog's fields and run the dialog modally. They write the fields back only when
 * DoModal returns IDOK; on any other result the record stays as it was and false is returned.
 */
#include "app/AppDocumentHost.h"

#include "app/MainFrame.h"
#include "dialogs/GrigBarDlg.h"
#include "dialogs/InitialSetDlg.h"
#include "dialogs/SunpouKousaDlg.h"
#include "dialogs/PlanInfoDlg.h"
#include "dialogs/SizeInfoDlg.h"
#include "platform/Encoding.h"
#include "platform/Ui.h"
#include "view/DrawingDocument.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Zero-pads value to at least width digits: Digits(7, 2) gives "07" and Digits(123, 4) gives
// "0123". A wider value is not cut, so Digits(12345, 4) gives "12345". Sixteen bytes hold any int
// with its sign, and snprintf would truncate anything longer.
std::string Digits(int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

} // namespace

bool CAppDocumentHost::RunDrawingInfoDialog(COrvikCadDoc&, DrawingInfo& info)
{
    CPlanInfoDlg dlg(AfxGetMainFrame());
    dlg.m_strFileName = info.title;
    dlg.m_strPlanName = info.drawingName;
    dlg.m_strAuthor = info.author;
    dlg.m_strUpdater = info.updater;
    dlg.m_strPassword = info.password;
    // The dates are shown as padded text and read back below with atoi.
    dlg.m_strMakeYear = Digits(info.createdYear, 4);
    dlg.m_strMakeMonth = Digits(info.createdMonth, 2);
    dlg.m_strMakeDay = Digits(info.createdDay, 2);
    dlg.m_strUpdateYear = Digits(info.modifiedYear, 4);
    dlg.m_strUpdateMonth = Digits(info.modifiedMonth, 2);
    dlg.m_strUpdateDay = Digits(info.modifiedDay, 2);
    dlg.m_nProtection = info.protection;
    dlg.m_nScale = info.scale;
    dlg.m_nPaper = info.paperIndex;
    dlg.m_nOrientation = info.orientation;
    dlg.m_nPaperSource = info.paperSource;
    dlg.m_nPrintType = info.printFit;
    // A new drawing opens the dialog with both flags at 0, and an existing drawing with both at 1.
    dlg.m_bExisting = info.newDrawing ? 0 : 1;
    dlg.m_bFromView = info.newDrawing ? 0 : 1;
    if (dlg.DoModal() != IDOK) {
        return false;
    }
    info.title = dlg.m_strFileName;
    info.drawingName = dlg.m_strPlanName;
    info.author = dlg.m_strAuthor;
    info.updater = dlg.m_strUpdater;
    info.password = dlg.m_strPassword;
    // The atoi call turns "08" back into 8, and text that does not start with a digit into 0.
    info.createdYear = std::atoi(dlg.m_strMakeYear.c_str());
    info.createdMonth = std::atoi(dlg.m_strMakeMonth.c_str());
    info.createdDay = std::atoi(dlg.m_strMakeDay.c_str());
    info.modifiedYear = std::atoi(dlg.m_strUpdateYear.c_str());
    info.modifiedMonth = std::atoi(dlg.m_strUpdateMonth.c_str());
    info.modifiedDay = std::atoi(dlg.m_strUpdateDay.c_str());
    info.protection = dlg.m_nProtection;
    info.scale = dlg.m_nScale;
    info.paperIndex = dlg.m_nPaper;
    info.orientation = dlg.m_nOrientation;
    info.paperSource = dlg.m_nPaperSource;
    info.printFit = dlg.m_nPrintType;
    return true;
}

// Only a drawing without a path name takes its window title from the record's title, which is
// converted from code page 932. A drawing that has a file keeps its title.
void CAppDocumentHost::DocumentChanged(COrvikCadDoc& doc)
{
    CDrawingDocument* document = CDrawingDocument::FromDrawing(&doc);
    if (document && document->GetPathName().isEmpty()) {
        document->SetTitle(FromCp932(doc.title));
    }
}

void CAppDocumentHost::FillPenCombo()
{
    CMainFrame* frame = AfxGetMainFrame();
    if (frame)
        frame->RefillPenList();
}

void CAppDocumentHost::ReloadPenColors()
{
    CMainFrame* frame = AfxGetMainFrame();
    if (frame)
        frame->ReloadPenColours();
}

void CAppDocumentHost::RepaintScaleReadout()
{
    CMainFrame* frame = AfxGetMainFrame();
    if (frame)
        frame->RepaintScaleReadout();
}

void CAppDocumentHost::SetGridBarSelection(int selection)
{
    CMainFrame* frame = AfxGetMainFrame();
    if (frame)
        frame->SetGridLook(selection);
}

// A negative percent hides the frame's progress bar. Any other value shows the bar and repaints it
// at once, because the open runs on the event loop's thread.
void CAppDocumentHost::ShowOpenProgress(int percent)
{
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->ShowOpenProgress(percent);
}

// Empty text puts back the message pane's text from before the first wait message.
void CAppDocumentHost::ShowFileWait(const std::string& text)
{
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->ShowFileWait(QString::fromStdString(text));
}

void CAppDocumentHost::UpdateAllViews(COrvikCadDoc& doc)
{
    if (CDrawingDocument* document = CDrawingDocument::FromDrawing(&doc)) {
        document->UpdateAllViews(nullptr, 0);
    }
}

// The parameter block is copied into the dialog and copied back only on OK.
bool CAppDocumentHost::RunInitialSettingsDialog(CParameterBlock& record)
{
    CInitialSetDlg dlg(AfxGetMainFrame());
    dlg.Parameters = record;
    if (dlg.DoModal() != IDOK)
        return false;
    record = dlg.Parameters;
    return true;
}

// The dialog takes its starting values from the settings, and the result of DoModal is not checked
// here.
void CAppDocumentHost::RunDimensionToleranceDialog()
{
    CSunpouKousaDlg dlg(AfxGetMainFrame());
    dlg.SeedFromSettings();
    dlg.DoModal();
}
