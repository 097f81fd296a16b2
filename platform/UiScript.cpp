/*
 * Answers the user-interface requests of platform/Ui.h from a queue of answers that a test fills,
 * instead of showing Qt dialogs, and records each request as it comes. Constructing a UiScript
 * installs it as the backend and keeps the one it replaced; destroying it puts that one back, so
 * scripts can nest. The builder methods append answers in order. Each backend method first appends
 * a Call, then takes the next answer only if its kind fits; otherwise it notes a problem and falls
 * back to a cancel, the set's default button or a rejected dialog.
 */
#include "platform/UiScript.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

namespace platform {

const char* uiKindName(UiKind kind)
{
    switch (kind) {
    case UiKind::MessageBox: return "message box";
    case UiKind::Beep: return "beep";
    case UiKind::Dialog: return "dialog";
    case UiKind::OpenFile: return "open-file chooser";
    case UiKind::SaveFile: return "save-file chooser";
    case UiKind::Folder: return "folder chooser";
    case UiKind::Color: return "colour chooser";
    case UiKind::Font: return "font chooser";
    case UiKind::Menu: return "context menu";
    }
    // Reached only for a value outside the enumerators, since every enumerator returns inside the
    // switch.
    return "?";
}

// setUiBackend returns null when the replaced backend was the Qt one, and the destructor's
// setUiBackend(null) brings the Qt backend back.
UiScript::UiScript() : previous_(setUiBackend(this)) {}

UiScript::~UiScript()
{
    setUiBackend(previous_);
}

UiScript& UiScript::button(int id, std::chrono::milliseconds reading)
{
    // A positive reading makes messageBox run the event loop for that long before it answers.
    answers_.push_back({AnswerKind::Button, id, {}, {}, {}, {}, reading});
    return *this;
}

UiScript& UiScript::dialog(int result)
{
    answers_.push_back({AnswerKind::DialogResult, result, {}, {}, {}, {}});
    return *this;
}

UiScript& UiScript::dialog(std::function<void(QDialog&)> fill)
{
    answers_.push_back({AnswerKind::DialogFill, 0, {}, {}, std::move(fill), {}});
    return *this;
}

UiScript& UiScript::dialogReturning(std::function<int(QDialog&)> fill)
{
    answers_.push_back({AnswerKind::DialogReturning, 0, {}, {}, {}, std::move(fill)});
    return *this;
}

UiScript& UiScript::path(const QString& chosen, int filterIndex)
{
    answers_.push_back({AnswerKind::Path, filterIndex, chosen, {}, {}, {}});
    return *this;
}

UiScript& UiScript::cancel()
{
    answers_.push_back({AnswerKind::Cancel, 0, {}, {}, {}, {}});
    return *this;
}

UiScript& UiScript::color(std::uint32_t colorref)
{
    // The COLORREF is stored in the int value field and cast back to uint32 by chooseColor, so all
    // 32 bits come back unchanged.
    answers_.push_back({AnswerKind::Color, static_cast<int>(colorref), {}, {}, {}, {}});
    return *this;
}

UiScript& UiScript::font(const QFont& f)
{
    answers_.push_back({AnswerKind::Font, 0, {}, f, {}, {}});
    return *this;
}

UiScript& UiScript::menu(unsigned id)
{
    answers_.push_back({AnswerKind::Menu, static_cast<int>(id), {}, {}, {}, {}});
    return *this;
}

// Returns copies in request order; beeps() counts these for UiKind::Beep.
std::vector<UiScript::Call> UiScript::calls(UiKind kind) const
{
    std::vector<Call> out;
    for (const Call& c : calls_) {
        if (c.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}

QStringList UiScript::messages() const
{
    QStringList out;
    for (const Call& c : calls_) {
        if (c.kind == UiKind::MessageBox) {
            out << c.text;
        }
    }
    return out;
}

int UiScript::beeps() const
{
    return static_cast<int>(calls(UiKind::Beep).size());
}

// Leaves the script installed as the backend; only the queued answers, the records and the
// problems are dropped.
void UiScript::clear()
{
    answers_.clear();
    calls_.clear();
    problems_.clear();
}

// Only the front answer is examined. If it does not fit, it stays at the front, so the next
// request of a fitting kind still receives it.
std::optional<UiScript::Answer> UiScript::next(std::initializer_list<AnswerKind> fits, const QString& what)
{
    if (answers_.empty()) {
        problems_ << QStringLiteral("no answer left for %1").arg(what);
        return std::nullopt;
    }
    for (AnswerKind k : fits) {
        if (answers_.front().kind == k) {
            Answer a = std::move(answers_.front());
            answers_.pop_front();
            return a;
        }
    }
    problems_ << QStringLiteral("the next answer does not fit %1").arg(what);
    return std::nullopt;
}

int UiScript::messageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags)
{
    // Record first so that the order of calls matches the order of requests.
    size_t index = calls_.size();
    calls_.push_back({UiKind::MessageBox, caption, text, flags, 0, {}, {}});
    // parent is set apart from the aggregate initialiser, which does not include it.
    calls_[index].parent = parent;
    std::optional<Answer> a = next({AnswerKind::Button}, QStringLiteral("message box \"%1\"").arg(text));
    int result;
    if (a) {
        if (a->reading.count() > 0) {
            // A nested loop with a single-shot quit lets timers and repaints run for the reading
            // time, as they would while a real box waited.
            QEventLoop loop;
            QTimer::singleShot(a->reading, &loop, &QEventLoop::quit);
            loop.exec();
        }
        result = a->value;
    } else {
        // The default button of the set.
        static const int firsts[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
        static const int seconds[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
        // The low four bits choose an entry in both tables, and a set above 5 falls back to entry
        // 0. For example, set 4 with MB_DEFBUTTON2 gives seconds[4], IDNO; without it, firsts[4],
        // IDYES.
        unsigned set = flags & 0x0F;
        if (set > 5) {
            set = 0;
        }
        result = (flags & MB_DEFBUTTON2) ? seconds[set] : firsts[set];
    }
    calls_[index].result = result;
    return result;
}

void UiScript::beep(unsigned type)
{
    calls_.push_back({UiKind::Beep, {}, {}, type, 0, {}, {}});
}

int UiScript::runDialog(QDialog& dialog)
{
    size_t index = calls_.size();
    // The dialog is recorded by its window title as caption and its class name as text; the class
    // name also names it in problem messages.
    calls_.push_back({UiKind::Dialog, dialog.windowTitle(), QString::fromLatin1(dialog.metaObject()->className()), 0,
                      0, {}, {}});
    QString what = QStringLiteral("dialog %1").arg(calls_[index].text);
    std::optional<Answer> a =
        next({AnswerKind::DialogResult, AnswerKind::DialogFill, AnswerKind::DialogReturning}, what);

    bool finished = false;
    int finishedWith = QDialog::Rejected;
    // Records the code the dialog finishes with, whether it comes from the answer, from the fill
    // function pressing a button, or from the dialog closing itself.
    QMetaObject::Connection conn = QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        finished = true;
        finishedWith = r;
    });
    // Shown as exec would show it, so that whatever the dialog does when it
    // appears has been done before the script looks at it.
    dialog.show();
    // Posted events are delivered now so that the dialog's reaction to being shown has happened
    // before the answer runs.
    QApplication::sendPostedEvents();

    int result = QDialog::Rejected;
    if (!a) {
        dialog.reject();
    } else if (a->kind == AnswerKind::DialogReturning) {
        result = a->fillReturning(dialog);
        // The fill function may already have closed the dialog; the returned value is then the
        // result whatever code the dialog finished with.
        if (!finished) {
            dialog.done(result);
        }
        finished = true;
        finishedWith = result;
    } else {
        if (a->kind == AnswerKind::DialogFill) {
            a->fill(dialog);
        } else if (a->value == IDOK) {
            dialog.accept();
        } else if (a->value == IDCANCEL) {
            dialog.reject();
        } else {
            dialog.done(a->value);
        }
        // A fill or result answer that leaves the dialog open is a script mistake; the dialog is
        // rejected so that the test does not hang on it.
        if (!finished) {
            problems_ << QStringLiteral("%1 was still open after its answer").arg(what);
            dialog.reject();
        }
    }
    // Disconnecting before hide keeps any later finished signal from writing to these locals after
    // they go out of scope.
    QObject::disconnect(conn);
    if (dialog.isVisible()) {
        dialog.hide();
    }
    result = finished ? finishedWith : QDialog::Rejected;
    // Rejected is recorded as IDCANCEL, matching what platform::runDialog returns, while the
    // backend itself still returns Rejected.
    calls_[index].result = result == QDialog::Rejected ? IDCANCEL : result;
    return result;
}

FileChoice UiScript::chooseFile(QWidget* parent, const FileRequest& request, bool save)
{
    size_t index = calls_.size();
    calls_.push_back({save ? UiKind::SaveFile : UiKind::OpenFile, request.title, request.filter, 0, 0, {},
                      request.initialDir});
    calls_[index].parent = parent;
    std::optional<Answer> a = next({AnswerKind::Path, AnswerKind::Cancel},
                                   QString::fromLatin1(uiKindName(calls_[index].kind)));
    FileChoice c;
    if (a && a->kind == AnswerKind::Path) {
        c.ok = true;
        c.path = a->path;
        // The answer's value holds the filter index the chooser reports, so a test can pick the
        // filter whose extension chooseSaveFile adds.
        c.filterIndex = a->value;
        // A result of 1 marks a chooser that was answered; it stays 0 after a cancel or a missing
        // answer.
        calls_[index].result = 1;
        calls_[index].answer = a->path;
    }
    return c;
}

std::optional<QString> UiScript::chooseFolder(QWidget* parent, const QString& title, const QString& initialDir)
{
    size_t index = calls_.size();
    calls_.push_back({UiKind::Folder, title, initialDir, 0, 0, {}, {}});
    calls_[index].parent = parent;
    std::optional<Answer> a = next({AnswerKind::Path, AnswerKind::Cancel}, QStringLiteral("folder chooser"));
    if (a && a->kind == AnswerKind::Path) {
        calls_[index].result = 1;
        calls_[index].answer = a->path;
        return a->path;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> UiScript::chooseColor(QWidget* parent, std::uint32_t initial)
{
    size_t index = calls_.size();
    calls_.push_back({UiKind::Color, {}, {}, initial, 0, {}, {}});
    calls_[index].parent = parent;
    std::optional<Answer> a = next({AnswerKind::Color, AnswerKind::Cancel}, QStringLiteral("colour chooser"));
    if (a && a->kind == AnswerKind::Color) {
        calls_[index].result = 1;
        return static_cast<std::uint32_t>(a->value);
    }
    return std::nullopt;
}

std::optional<QFont> UiScript::chooseFont(QWidget* parent, const QFont& initial)
{
    size_t index = calls_.size();
    calls_.push_back({UiKind::Font, {}, initial.family(), 0, 0, {}, {}});
    calls_[index].parent = parent;
    std::optional<Answer> a = next({AnswerKind::Font, AnswerKind::Cancel}, QStringLiteral("font chooser"));
    if (a && a->kind == AnswerKind::Font) {
        calls_[index].result = 1;
        return a->font;
    }
    return std::nullopt;
}

unsigned UiScript::trackPopupMenu(QWidget* parent, const std::vector<PopupItem>& items, int, int)
{
    QStringList texts;
    // The items are recorded as one string joined by '|', with "-" for each separator. For
    // example, items Copy, separator, Paste become "Copy|-|Paste".
    for (const PopupItem& item : items)
        texts << (item.id == 0 ? QStringLiteral("-") : item.text);
    size_t index = calls_.size();
    calls_.push_back({UiKind::Menu, {}, texts.join(QLatin1Char('|')), 0, 0, {}, {}});
    calls_[index].parent = parent;
    std::optional<Answer> a = next({AnswerKind::Menu}, QStringLiteral("context menu"));
    // Without a fitting answer the menu counts as dismissed and returns 0, the same as a real menu
    // closed without a pick.
    const unsigned id = a ? static_cast<unsigned>(a->value) : 0;
    calls_[index].result = static_cast<int>(id);
    return id;
}

} // namespace platform
