/*
 * Implements CDialog's run and life cycle: DoModal runs the dialog through platform::runDialog,
 * and the first show calls OnInitDialog, which loads the exchanged fields into the controls. The
 * OK and cancel buttons from MakeOkCancelRow reach OnOK and OnCancel through the accept and reject
 * overrides. OnOK saves the fields and ends the dialog only when every value was accepted. FixSize
 * runs on each show and on each layout request while visible, so a fixed-size window follows its
 * contents.
 */
#include "platform/Dialog.h"

#include "platform/Controls.h"
#include "platform/TitleBar.h"
#include "platform/Ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

CDialog::CDialog(unsigned resourceId, QWidget* parent) : QDialog(parent), m_nIDD(resourceId)
{
    // A dialog frame: a title and a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

int CDialog::DoModal()
{
    return platform::runDialog(*this);
}

void CDialog::EndDialog(int result)
{
    QDialog::done(result);
}

bool CDialog::UpdateData(bool save)
{
    // Loading the controls cannot be refused, so only the save direction reports a result.
    if (!save) {
        m_exchange.Load();
        return true;
    }
    return m_exchange.Save();
}

QHBoxLayout* CDialog::MakeOkCancelRow(const QString& okText, const QString& cancelText)
{
    auto* row = new QHBoxLayout;
    m_ok = new QPushButton(okText, this);
    platform::setControlId(m_ok, IDOK);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(cancelText, this);
    platform::setControlId(m_cancel, IDCANCEL);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    // accept and reject are overridden to OnOK and OnCancel, so a click with a refused field
    // leaves the dialog open.
    connect(m_ok, &QPushButton::clicked, this, &CDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDialog::reject);
    return row;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::showEvent(QShowEvent* event)
{
    // The flag keeps OnInitDialog to the first show; showing the dialog again after hiding it does
    // not reload the controls.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    // Panels hosted in a bar have no title bar of their own.
    if (isWindow())
        platform::fitWidthToTitle(*this);
    FixSize();
    QDialog::showEvent(event);
}

bool CDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Contents that grow (a page or field shown later) grow the window.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        FixSize();
    return handled;
}

void CDialog::FixSize()
{
    if (m_resizable || !isWindow())
        return;
    // Starting from the current size means the window only grows; e.g. size 300x200 and hint
    // 320x180 give 320x200, and a title needing 400 widens it to 400x200.
    QSize want = size().expandedTo(sizeHint()).expandedTo(minimumSize());
    want.setWidth(std::max(want.width(), platform::titleBarWidth(windowTitle())));
    // The call is skipped when the minimum and maximum already equal the wanted size, so repeated
    // layout requests do not set it again.
    if (minimumSize() != want || maximumSize() != want)
        setFixedSize(want);
}
