/*
 * Runs the two plotter commands on a document. RunPlotterOutput fills the plot dialog from the
 * drawing's job. On OK it writes the accepted values into the document's header and parameter
 * block, then rebuilds the job from the updated document and sends it to the plotter in the
 * progress dialog. RunPlotterSetup edits the port and line settings in the parameter block and
 * saves them. Cancel in either first dialog returns before anything in the document is changed.
 */
#include "dialogs/PlotCommands.h"

#include "dialogs/PlotDlg.h"
#include "dialogs/PlotOutGoDlg.h"
#include "dialogs/PloterSetDlg.h"
#include "model/Document.h"
#include "model/Notify.h"
#include "model/ParameterBlock.h"
#include "model/Settings.h"

#include <algorithm>
#include <filesystem>

void RunPlotterOutput(COrvikCadDoc& doc, QWidget* parent)
{
    const PlotJob job = PlotJobOfDrawing(doc);
    CPlotDlg dlg(parent);
    dlg.PaperBased = job.PaperBased ? 1 : 0;
    dlg.PaperIndex = job.PaperIndex;
    dlg.ScaleIndex = job.ScaleIndex;
    // The preview's band offsets come from the parameter block, not the header, so they are copied
    // back separately after OK.
    dlg.PlotOffsetX = doc.parameters.PlotOffsetX;
    dlg.PlotOffsetY = doc.parameters.PlotOffsetY;
    dlg.OffsetXmm = job.OffsetXmm;
    dlg.OffsetYmm = job.OffsetYmm;
    dlg.AllLayers = job.AllLayers ? 1 : 0;
    dlg.PlotCurrentLayer = job.PlotCurrentLayer;
    dlg.LayerStates = job.LayerStates;
    dlg.DocumentScale = job.DocumentScale;
    dlg.ExtMinX = job.ExtMinX;
    dlg.ExtMinY = job.ExtMinY;
    dlg.ExtMaxX = job.ExtMaxX;
    dlg.ExtMaxY = job.ExtMaxY;
    dlg.First = job.First;
    if (dlg.DoModal() != IDOK) return;

    doc.header.printFit = static_cast<uint16_t>(dlg.PaperBased);
    // A combo with no selection gives -1; the max turns it into 0 before the unsigned cast, where
    // -1 would otherwise become 65535.
    doc.header.paperIndex = static_cast<uint16_t>(std::max(0, dlg.PaperIndex));
    doc.header.plotScaleChoice = static_cast<uint16_t>(std::max(0, dlg.ScaleIndex));
    // The dialog accepts only -300 to 300 for the offsets, so the int16 cast keeps the value.
    doc.header.plotCorrectionX = static_cast<int16_t>(dlg.OffsetXmm);
    doc.header.plotCorrectionY = static_cast<int16_t>(dlg.OffsetYmm);
    doc.header.plotLayerChoice = static_cast<uint16_t>(dlg.AllLayers);
    doc.parameters.PlotOffsetX = dlg.PlotOffsetX;
    doc.parameters.PlotOffsetY = dlg.PlotOffsetY;

    CPlotOutGoDlg run(parent);
    // The job is rebuilt only after the header is written, so the run plots with the values just
    // accepted; ToFile 0 sends it to the port rather than a file.
    run.m_job = PlotJobOfDrawing(doc);
    run.m_job.ToFile = 0;
    run.DoModal();
}

void RunPlotterSetup(COrvikCadDoc& doc, QWidget* parent)
{
    CParameterBlock& p = doc.parameters;
    CPloterSetDlg dlg(parent);
    dlg.BaudIndex = p.PlotterBaudIndex;
    dlg.DataBitsIndex = p.PlotterDataBitsIndex;
    dlg.FlowControl = p.PlotterFlowControl;
    dlg.CommandSet = p.PlotterCommandSet;
    dlg.Parity = p.PlotterParity;
    dlg.Port = p.PlotterPort;
    dlg.StopBitsIndex = p.PlotterStopBitsIndex;
    if (dlg.DoModal() != IDOK) return;
    p.PlotterBaudIndex = dlg.BaudIndex;
    p.PlotterDataBitsIndex = dlg.DataBitsIndex;
    p.PlotterFlowControl = dlg.FlowControl;
    p.PlotterCommandSet = dlg.CommandSet;
    p.PlotterParity = dlg.Parity;
    p.PlotterPort = dlg.Port;
    p.PlotterStopBitsIndex = dlg.StopBitsIndex;
    // The plotter's fields are this drawing's changes: they go into the file
    // as it is now.
    doc.SaveParameters();
}
