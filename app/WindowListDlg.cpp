/*
 * Shows the titles in a list so the user can choose one; selected carries the row in and out.
 * OnInitDialog refills the list from titles each time and marks the earlier row. OnOK, reached by
 * the OK button or a double click, stores the current row before the base closes the dialog.
 */
#include "app/WindowListDlg.h"

#include "model/Notify.h"
#include "platform/Controls.h"
#include "platform/ItemViews.h"
#include "resources/Resource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CWindowListDlg::CWindowListDlg(QWidget* parent) : CDialog(IDD_WINDOWLIST, parent)
{
    setWindowTitle(QStringLiteral("ウィンドウの選択"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("ウィンドウ(&W):"), this);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    // Its letter moves to the list, and is underlined rather than shown
    // with the ampersand.
    label->setBuddy(m_list);
    platform::setControlId(m_list, IDC_WINDOW_LIST);
    platform::chooseWithLeftButtonOnly(*m_list);
    m_list->setMinimumSize(320, 200);
    layout->addWidget(m_list);
    layout->addLayout(MakeOkCancelRow(QStringLiteral("OK"), QStringLiteral("キャンセル")));
    // A double click chooses at once.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CWindowListDlg::OnInitDialog()
{
    m_list->clear();
    m_list->addItems(titles);
    // A stale index, such as -1 or a row past the end after the titles shrank, leaves no row
    // current instead of failing.
    if (selected >= 0 && selected < m_list->count())
        m_list->setCurrentRow(selected);
    m_list->setFocus();
    return true;
}

void CWindowListDlg::OnOK()
{
    // QListWidget gives -1 when no row is current, so callers must check for it before indexing
    // titles.
    selected = m_list->currentRow();
    CDialog::OnOK();
}
