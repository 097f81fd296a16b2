#pragma once
// Base of the program's dialogs: a QDialog that runs modally through the
// platform's UI services (so a test can answer it), initialises itself once
// just before it is first shown (OnInitDialog) and turns the OK and cancel
// buttons, Enter and Escape into OnOK / OnCancel. Its fields are listed once
// in Exchange(): the default UpdateData shows them and reads them back with
// their checks, and the default OnOK closes only when every field passed.
// A dialog window keeps the size its contents give it, as a dialog frame
// does: the user cannot resize it (no sizing border or maximise box) unless
// it says it is resizable.

#include "platform/DialogExchange.h"

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QPushButton;

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(unsigned resourceId, QWidget* parent = nullptr);

    // Runs the dialog modally; IDOK or IDCANCEL (or the code given to EndDialog).
    int DoModal();
    // Closes the dialog with result.
    void EndDialog(int result);
    unsigned ResourceId() const { return m_nIDD; }

    // Moves the members into the controls (save false) or the controls into
    // the members (save true); false when a control's value was refused.
    virtual bool UpdateData(bool save = true);

    platform::DataExchange& Exchange() { return m_exchange; }

    // A resizable window (the layer list) keeps the sizing border.
    void SetResizable(bool resizable) { m_resizable = resizable; }
    bool Resizable() const { return m_resizable; }

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // The row of the OK button (the default, id IDOK) and the cancel button
    // (IDCANCEL), right-aligned, wired to OnOK and OnCancel; the caller puts
    // the row in its layout.
    QHBoxLayout* MakeOkCancelRow(const QString& okText, const QString& cancelText);
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Holds a dialog window at the size its contents need (never less than
    // what it has, nor narrower than its title).
    void FixSize();

    unsigned m_nIDD;
    bool m_bInitialised = false;
    bool m_resizable = false;
    platform::DataExchange m_exchange{this};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
