/*
 * Limits a line edit by the code page 932 byte size of its text: a validator child of the edit
 * refuses longer input, which makes the edit beep.
 */
#include "platform/ByteLimit.h"

#include "platform/Encoding.h"
#include "platform/Ui.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class ByteLimitValidator : public QValidator {
public:
    ByteLimitValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString& input, int&) const override
    {
        return int(ToCp932(input).size()) <= m_maxBytes ? Acceptable : Invalid;
    }
    void setLimit(int maxBytes) { m_maxBytes = maxBytes; }

private:
    int m_maxBytes;
};

} // namespace

void LimitTextBytes(QLineEdit* edit, int maxBytes)
{
    // Reusing an existing validator keeps repeated calls from adding validators or a second beep
    // connection.
    for (QObject* child : edit->children())
        if (auto* limit = dynamic_cast<ByteLimitValidator*>(child)) {
            limit->setLimit(maxBytes);
            return;
        }
    edit->setValidator(new ByteLimitValidator(maxBytes, edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { platform::beep(); });
}
