/*
 * Base for the option-bar panels: a child widget that lays its controls out in one row. Each Add
 * call creates a control, registers it with the exchange that moves values between controls and
 * members, and records a writer that copies the member into a setting. Edits write when they lose
 * focus, ticks and lists when clicked or changed, and radios write their setting directly.
 * m_bExchanging keeps these paths from nesting and from acting during destruction. OnInitDialog
 * must run after the subclass constructor has added the controls, since it loads them and checks
 * the stored radio.
 */
#include "dialogs/OperationBox.h"

#include "platform/Controls.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// True for the key events the panel keeps to itself: Return and Enter in all three event types,
// and Escape only as a press or release.
bool IsSwallowedKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    // Accepting a ShortcutOverride claims the key for the focused widget. Escape's override is
    // therefore left unaccepted so the shortcut still fires, while its press and release are
    // swallowed.
    int key = static_cast<const QKeyEvent*>(event)->key();
    // Escape goes on to the frame's key, which ends the step under way; it
    // never closes the panel.
    if (key == Qt::Key_Escape)
        return event->type() != QEvent::ShortcutOverride;
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

COperationBox::COperationBox(unsigned resourceId, const QString& title, QWidget* parent)
    : CDialog(resourceId, parent)
{
    // A child of the option bar, not a window of its own.
    setWindowFlags(Qt::Widget);
    setWindowTitle(title);
    platform::setControlId(this, int(resourceId));
    // Every Add call appends to this one row in call order, so the order of calls in a panel's
    // constructor is its left-to-right layout.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 1, 4, 1);
    m_row->setSpacing(6);
}

COperationBox::~COperationBox()
{
    // The controls go after this object; nothing they do on the way may reach
    // the handlers of a half-destroyed panel.
    m_bExchanging = true;
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* c : children) {
        c->removeEventFilter(this);
        c->disconnect(this);
    }
    for (RadioGroup& r : m_radios) {
        r.group->disconnect(this);
    }
}

// ---------------------------------------------------------------------------
// Data exchange

bool COperationBox::UpdateData(bool save)
{
    if (!save) {
        Exchange().Load();
        return true;
    }
    // True when no exchange is under way, that is, when the call does not come from Changed.
    const bool outside = !m_bExchanging;
    // A refusal's message takes the focus from the edit; that must not write.
    m_bExchanging = true;
    const bool taken = Exchange().Save();
    // Puts the flag back: false after an outside call, true when Changed had set it.
    m_bExchanging = !outside;
    if (!taken)
        return false;
    if (outside) {
        // Asked from outside, as the main frame does just before it closes the
        // panel: the edit being typed in is about to lose the focus with the
        // panel, so it writes its value now.
        const int i = IndexOf(QApplication::focusWidget());
        // Only an edit has its writer run here; a focused tick or list has already written on its
        // click or change.
        if (i >= 0 && m_writers[std::size_t(i)].edit && m_writers[std::size_t(i)].write)
            m_writers[std::size_t(i)].write();
    }
    return true;
}

void COperationBox::Changed(std::size_t index, bool rules)
{
    // Refuses re-entry, so a save started here cannot set off another Changed through a focus-out
    // or a signal.
    if (m_bExchanging || index >= m_writers.size()) {
        return;
    }
    m_bExchanging = true;
    // All controls are saved first, and a refused value anywhere stops the write. Only then is
    // this control's writer run to copy its member into the setting.
    if (UpdateData(true)) {
        if (m_writers[index].write) {
            m_writers[index].write();
        }
        if (rules) {
            ApplyRules();
        }
    }
    m_bExchanging = false;
}

int COperationBox::IndexOf(const QObject* control) const
{
    for (std::size_t i = 0; i < m_writers.size(); ++i) {
        if (m_writers[i].control == control) {
            return int(i);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Opening and keys

bool COperationBox::OnInitDialog()
{
    UpdateData(false);
    for (RadioGroup& r : m_radios) {
        // button() looks up by position, the value held in the setting. A value outside the
        // group's positions finds no button and leaves them all unchecked.
        if (QAbstractButton* b = r.group->button(*r.value)) {
            b->setChecked(true);
        }
    }
    ApplyRules();
    return true;
}

bool COperationBox::eventFilter(QObject* watched, QEvent* event)
{
    if (IsSwallowedKey(event)) {
        event->accept();
        return true;
    }
    // A focus-out during an exchange is ignored, so it cannot write.
    if (event->type() == QEvent::FocusOut && !m_bExchanging) {
        int i = IndexOf(watched);
        if (i >= 0 && m_writers[std::size_t(i)].edit) {
            Changed(std::size_t(i), false);
        }
    }
    return CDialog::eventFilter(watched, event);
}

void COperationBox::keyPressEvent(QKeyEvent* event)
{
    if (IsSwallowedKey(event)) {
        event->accept();
        return;
    }
    CDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Building

void COperationBox::Watch(QWidget* control)
{
    control->installEventFilter(this);
}

std::size_t COperationBox::AddWriter(QWidget* control, bool edit, std::function<void()> write)
{
    m_writers.push_back({control, edit, std::move(write)});
    return m_writers.size() - 1;
}

QLabel* COperationBox::AddLabel(const QString& text, int id)
{
    auto* label = new QLabel(text, this);
    if (id >= 0) {
        platform::setControlId(label, id);
    }
    m_row->addWidget(label);
    return label;
}

namespace {

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    platform::setControlId(edit, id);
    // Nine '0' digits plus 8 pixels wide; with a 7-pixel digit that is 71 pixels.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9 + 8);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

QLineEdit* COperationBox::AddRealEdit(int id, float& member, std::function<void()> write, std::optional<Range> range)
{
    QLineEdit* edit = MakeEdit(this, id);
    Watch(edit);
    m_row->addWidget(edit);
    std::optional<std::pair<double, double>> bounds;
    if (range)
        bounds = std::pair{range->lo, range->hi};
    Exchange().Real(edit, member, bounds).Exclaiming();
    AddWriter(edit, true, std::move(write));
    return edit;
}

QLineEdit* COperationBox::AddIntegerEdit(int id, int& member, std::function<void()> write, std::optional<Range> range)
{
    QLineEdit* edit = MakeEdit(this, id);
    Watch(edit);
    m_row->addWidget(edit);
    std::optional<std::pair<int, int>> bounds;
    if (range)
        bounds = std::pair{int(range->lo), int(range->hi)};
    Exchange().Integer(edit, member, bounds).Exclaiming();
    AddWriter(edit, true, std::move(write));
    return edit;
}

QCheckBox* COperationBox::AddCheck(int id, const QString& text, int& member, int16_t& value)
{
    auto* check = new QCheckBox(text, this);
    platform::setControlId(check, id);
    Watch(check);
    m_row->addWidget(check);
    int16_t* target = &value;
    int* source = &member;
    Exchange().Check(check, member);
    // Stores 1 for any non-zero member and 0 otherwise in the int16_t setting.
    const std::size_t index = AddWriter(check, false, [target, source] { *target = *source ? 1 : 0; });
    // clicked is not emitted by setChecked, so loading a value into the box does not trigger a
    // write; ApplyRules runs after each click.
    connect(check, &QCheckBox::clicked, this, [this, index] { Changed(index, true); });
    return check;
}

QButtonGroup* COperationBox::AddRadios(std::initializer_list<std::pair<int, QString>> buttons, int16_t& value)
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    int position = 0;
    for (const auto& [id, text] : buttons) {
        auto* radio = new QRadioButton(text, this);
        platform::setControlId(radio, id);
        Watch(radio);
        m_row->addWidget(radio);
        // Buttons get ids 0, 1, 2 by position. The control id set above serves lookup by
        // EnableControls and IsChecked.
        group->addButton(radio, position++);
    }
    int16_t* target = &value;
    // A radio button writes its value at once, whatever the edits hold.
    connect(group, &QButtonGroup::idClicked, this, [this, target](int position) {
        *target = int16_t(position);
        if (!m_bExchanging) {
            ApplyRules();
        }
    });
    m_radios.push_back({group, &value});
    return group;
}

QComboBox* COperationBox::AddList(int id, const QStringList& items, int& member, std::function<void()> write)
{
    auto* list = new QComboBox(this);
    platform::setControlId(list, id);
    list->addItems(items);
    Watch(list);
    m_row->addWidget(list);
    Exchange().List(list, member);
    const std::size_t index = AddWriter(list, false, std::move(write));
    // currentIndexChanged also fires when the index is set in code; Changed drops it while an
    // exchange is under way.
    connect(list, &QComboBox::currentIndexChanged, this, [this, index] { Changed(index, false); });
    return list;
}

void COperationBox::AddControl(QWidget* control)
{
    control->setParent(this);
    Watch(control);
    m_row->addWidget(control);
}

void COperationBox::AddStretch()
{
    m_row->addStretch(1);
}

void COperationBox::EnableControls(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids) {
        if (QWidget* c = platform::control<QWidget>(this, id)) {
            c->setEnabled(enable);
        }
    }
}

bool COperationBox::IsChecked(int id) const
{
    auto* c = platform::control<QAbstractButton>(const_cast<COperationBox*>(this), id);
    return c && c->isChecked();
}
