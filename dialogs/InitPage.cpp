/*
 * Base of the settings pages: each page works on its own copy, values, of the parameter block.
 * Take runs every registered copier from a block into values, and Give runs every one back out.
 * Edits are bound to members of values as m_exchange fields, each with load, check and store
 * steps: UpdateData(false) loads them all, and UpdateData(true) saves them in the order they were
 * listed. Create must follow construction, because it loads the fields and runs the page's
 * OnInitDialog before the page is shown.
 */
#include "dialogs/InitPage.h"

#include "model/Cp932Text.h"
#include "model/ParameterRanges.h"
#include "model/Settings.h"
#include "platform/ByteLimit.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

QString PositiveMessage()
{
    return QStringLiteral("0 より大きい数値を入力してください。");
}

} // namespace

bool IsGridSensitivity(const int16_t& value)
{
    return ParameterRanges::GridSensitivity.Holds(value);
}

CInitPage::CInitPage(unsigned resourceId, QWidget* parent) : QWidget(parent), m_nIDD(resourceId)
{
    // The page stays hidden until Create has filled it.
    hide();
}

void CInitPage::Take(const CParameterBlock& from)
{
    for (const auto& copy : m_take)
        copy(from, values);
}

void CInitPage::Give(CParameterBlock& to) const
{
    for (const auto& copy : m_give)
        copy(values, to);
}

void CInitPage::Create()
{
    UpdateData(false);
    OnInitDialog();
    show();
}

// Saving stops at the first control whose SaveField fails and returns false, so later controls are
// not visited; loading always reports success.
bool CInitPage::UpdateData(bool save)
{
    if (!save) {
        m_exchange.Load();
        return true;
    }
    for (QWidget* control : m_order)
        if (!m_exchange.SaveField(control))
            return false;
    return true;
}

void CInitPage::Refresh()
{
    UpdateData(false);
}

QString CInitPage::UnitLabel()
{
    // CommandArgument is read when this is called, so a label made earlier keeps its unit after
    // the setting changes: 0 gives millimetres, and any other value gives points.
    return CommandArgument == 0 ? QStringLiteral("㎜") : QStringLiteral("pt.");
}

QString CInitPage::FormatFloat(float value)
{
    // Plain digits unless they grow long; then with an exponent.
    char text[64];
    std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    // Plain digits are kept up to 12 characters. The value 1e20 needs 21 characters that way, so
    // it is redone in the shortest form, 1e+20.
    if (r.ec != std::errc() || r.ptr - text > 12)
        r = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, r.ec == std::errc() ? int(r.ptr - text) : 0);
}

QLineEdit* CInitPage::AddEdit(int id)
{
    auto* edit = new QLineEdit(this);
    platform::setControlId(edit, id);
    return edit;
}

QLabel* CInitPage::AddLabel(const QString& text, int id)
{
    auto* label = new QLabel(text, this);
    // A negative id leaves the label with no control id.
    if (id >= 0)
        platform::setControlId(label, id);
    return label;
}

QPushButton* CInitPage::AddButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    platform::setControlId(button, id);
    // The button is kept from becoming the default, so Enter typed in an edit does not press it.
    button->setAutoDefault(false);
    return button;
}

void CInitPage::Real(QLineEdit* edit, float& member, std::optional<std::pair<double, double>> range, bool positive)
{
    // The check writes the parsed value here and the store copies it out, so only a value that
    // passed the check ever reaches the member.
    auto staged = std::make_shared<float>(0.0f);
    platform::DataExchange::Field f;
    f.control = edit;
    f.load = [edit, &member] { edit->setText(FormatFloat(member)); };
    f.check = [edit, staged, range, positive]() -> platform::DataExchange::Refusal {
        const std::optional<double> v = platform::DataExchange::ParseReal(edit->text());
        if (!v)
            return platform::DataExchange::RealMessage();
        const float value = float(*v);
        // The negated test also refuses NaN. With positive set, 0 is refused even if the range
        // starts at 0.
        if (positive && !(value > 0.0f))
            return PositiveMessage();
        if (range && (value < float(range->first) || value > float(range->second)))
            return platform::DataExchange::RealRangeMessage(range->first, range->second);
        *staged = value;
        return std::nullopt;
    };
    f.store = [staged, &member] { member = *staged; };
    m_exchange.Add(std::move(f)).Exclaiming();
    Listed(edit);
}

void CInitPage::Integer(QLineEdit* edit, int32_t& member, std::optional<std::pair<int, int>> range)
{
    m_exchange.Integer(edit, member, range).Exclaiming();
    Listed(edit);
}

void CInitPage::Integer(QLineEdit* edit, int16_t& member, std::pair<int, int> range)
{
    // The range is tested on the int before narrowing, so a value such as 70000 is refused rather
    // than wrapped, as long as the range lies within int16_t.
    auto staged = std::make_shared<int16_t>(0);
    platform::DataExchange::Field f;
    f.control = edit;
    f.load = [edit, &member] { edit->setText(QString::number(member)); };
    f.check = [edit, staged, range]() -> platform::DataExchange::Refusal {
        const std::optional<int> v = platform::DataExchange::ParseInteger(edit->text());
        if (!v)
            return platform::DataExchange::IntegerMessage();
        if (*v < range.first || *v > range.second)
            return platform::DataExchange::IntegerRangeMessage(range.first, range.second);
        *staged = int16_t(*v);
        return std::nullopt;
    };
    f.store = [staged, &member] { member = *staged; };
    m_exchange.Add(std::move(f)).Exclaiming();
    Listed(edit);
}

void CInitPage::TextField(QLineEdit* edit, char* field, std::size_t size, std::size_t maxBytes)
{
    // One byte is kept for the terminator: a 32-byte field with a 64-byte limit holds at most 31
    // bytes.
    const std::size_t limit = std::min(maxBytes, size - 1);
    LimitTextBytes(edit, int(limit));
    platform::DataExchange::Field f;
    f.control = edit;
    f.load = [edit, field, size, limit] {
        // strnlen bounds the read at size, so a field with no terminator is still read only within
        // its array.
        const std::string_view bytes(field, strnlen(field, size));
        edit->setText(FromCp932(Cp932Fit(bytes, limit)));
    };
    f.check = [] { return platform::DataExchange::Refusal(); };
    f.store = [edit, field, size, limit] { StoreText(field, size, ToCp932(edit->text()), limit); };
    m_exchange.Add(std::move(f));
    Listed(edit);
}

void CInitPage::StoreText(char* field, std::size_t size, std::string_view text, std::size_t maxBytes)
{
    // Anything after an embedded NUL is dropped before fitting. size must be at least 1 for the
    // terminator to fit.
    const std::string_view fitted = Cp932Fit(text.substr(0, text.find('\0')), std::min(maxBytes, size - 1));
    std::memcpy(field, fitted.data(), fitted.size());
    field[fitted.size()] = '\0';
}

void CInitPage::ListRow(QListWidget* list, int32_t& member)
{
    m_exchange.ListRow(list, member);
    Listed(list);
}

// Only the button at index value is checked and the rest are unchecked, so an out-of-range value
// leaves none checked. Signals are blocked while the states change.
void CInitPage::CheckRadio(std::initializer_list<QAbstractButton*> buttons, int value)
{
    int k = 0;
    for (QAbstractButton* button : buttons) {
        QSignalBlocker quiet(button);
        button->setChecked(k++ == value);
    }
}
