#include "platform/Places.h"

#include "platform/Files.h"

#include "base/AtomicWrite.h"
#include "base/WholeFileRead.h"
#include "model/ChosenFileRead.h"
#include "model/SaveMessages.h"

#include <QDir>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStringEncoder>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace platform {

namespace {

QString environmentFolder(const char* name)
{
    const char* v = std::getenv(name);
    if (v && *v == '/') {
        return QFile::decodeName(v);
    }
    return QString();
}

QString homeFolder()
{
    QString home = environmentFolder("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString profileKey = QStringLiteral("OrvikCAD");
QString profileApplication = QStringLiteral("OrvikCAD");

QString stripSlash(QString p)
{
    while (p.size() > 1 && p.endsWith(u'/')) {
        p.chop(1);
    }
    return p;
}

} // namespace

QString dataFolder()
{
    QString base = environmentFolder("XDG_DATA_HOME");
    if (base.isEmpty()) {
        base = homeFolder() + QStringLiteral("/.local/share");
    }
    return stripSlash(base) + QStringLiteral("/KESTAVA/OrvikCAD");
}

QString ensureDataFolder()
{
    QString folder = dataFolder();
    if (!QDir().mkpath(folder)) {
        return QString();
    }
    return folder;
}

QString partsFolder()
{
    return stripSlash(homeFolder()) + QStringLiteral("/部品データ");
}

QString dataFile(const QString& name)
{
    return dataFolder() + u'/' + name;
}

// ---- Profile ----------------------------------------------------------------

void setProfileKey(const QString& key, const QString& application)
{
    profileKey = key;
    profileApplication = application;
}

QString profilePath()
{
    QString base = environmentFolder("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        base = homeFolder() + QStringLiteral("/.config");
    }
    return stripSlash(base) + QStringLiteral("/KESTAVA/") + profileApplication + QStringLiteral(".conf");
}

namespace {

// Every entry lives under the profile key, so the key stays the one name that
// holds the program's settings, as the application set it.
QString settingsKey(const QString& section, const QString& entry)
{
    return profileKey + u'/' + section + u'/' + entry;
}

// ---- The profile's text --------------------------------------------------
//
// The profile is the INI file Qt's settings read. A write changes its text in
// memory and saves the whole of it as every other file of the program is
// saved; no copy of it is made anywhere. The text is laid out as Qt's
// settings lay it out (sections and keys sorted, one blank line between
// sections, names and values escaped alike), so that a file written either
// way reads the same; an entry that is not changed keeps its value's text.

// Qt's settings: a key's text in the file ('/' as '\', other characters than
// letters, digits, '_', '-' and '.' as %XX or %UXXXX).
void escapeKey(const QString& key, QByteArray& out)
{
    static const char hex[] = "0123456789ABCDEF";
    for (QChar qc : key) {
        uint c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c / 16];
            out += hex[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += hex[(c >> shift) & 0xF];
            }
        }
    }
}

QString unescapeKey(QByteArrayView text)
{
    const QString decoded = QString::fromUtf8(text);
    QString key;
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar c = decoded.at(i);
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            key += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= decoded.size()
                                ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
                                : ushort(0);
        if (!ok) {
            key += u'%';
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// Qt's settings: a string value's text in the file.
QByteArray escapeValue(QString value)
{
    if (value.contains(QChar::Null)) {
        value = QStringLiteral("@String(") + value + u')';
    } else if (value.startsWith(u'@')) {
        value.prepend(u'@');
    }
    const bool utf8 = !(value.startsWith(QLatin1String("@ByteArray(")) || value.startsWith(QLatin1String("@Variant(")) ||
                        value.startsWith(QLatin1String("@DateTime(")));
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray out;
    bool quote = false;
    bool escapeHexDigit = false;
    for (QChar qc : value) {
        const uint c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') {
            quote = true;
        }
        // A digit after a \x or \0 escape would read as part of it.
        if (escapeHexDigit && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case '\0':
            out += "\\0";
            escapeHexDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && !utf8)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeHexDigit = true;
            } else if (utf8) {
                out += toUtf8(QStringView(&qc, 1));
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    if (quote || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) {
        out.prepend('"');
        out += '"';
    }
    return out;
}

// Reads the next line of an INI text as Qt's settings do: blank lines and
// comment lines (';' first) skipped, a line ending at a ';' outside quotes,
// a quoted part or an escaped line end going on past the line's end. Returns
// false at the end of the text; equals is the first '=' outside quotes (-1
// when none).
bool readIniLine(QByteArrayView data, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const qsizetype size = data.size();
    bool quoted = false;
    equals = -1;
    start = pos;
    while (start < size && space(data[start])) {
        ++start;
    }
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && equals == -1) {
                equals = i - 1;
            }
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char next = data[i++];
                if (i < size && ((next == '\n' && data[i] == '\r') || (next == '\r' && data[i] == '\n'))) {
                    ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r') {
                    ++i;
                }
                while (i < size && space(data[i])) {
                    ++i;
                }
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    length = i - start;
    return length > 0;
}

class ProfileText {
public:
    explicit ProfileText(QByteArrayView data)
    {
        QString section;
        qsizetype pos = 0, start = 0, length = 0, equals = -1;
        while (readIniLine(data, pos, start, length, equals)) {
            const QByteArrayView line = data.sliced(start, length);
            if (line.front() == '[') {
                const qsizetype close = line.indexOf(']');
                const QByteArray name = line.sliced(1, (close < 0 ? length : close) - 1).toByteArray().trimmed();
                if (name.compare("general", Qt::CaseInsensitive) == 0) {
                    section.clear();
                } else if (name.compare("%general", Qt::CaseInsensitive) == 0) {
                    section = QString::fromLatin1(name.mid(1));
                } else {
                    section = unescapeKey(name);
                }
                continue;
            }
            // A line without a value is no entry (Qt's settings skip it too).
            if (equals < 0) {
                continue;
            }
            const QString key = unescapeKey(line.first(equals - start).trimmed());
            sections_[section][key] = line.sliced(equals - start + 1).toByteArray().trimmed();
        }
    }

    // Sets a key (its section first, as in Qt's settings) to a string.
    void set(const QString& key, const QString& value)
    {
        const auto [section, name] = split(key);
        sections_[section][name] = escapeValue(value);
    }

    // A key's value as its text stands in the file (escaped, as set writes
    // it); null when there is no such key.
    QByteArray textOf(const QString& key) const
    {
        const auto [section, name] = split(key);
        return sections_.value(section).value(name);
    }
    void setText(const QString& key, const QByteArray& text)
    {
        const auto [section, name] = split(key);
        sections_[section][name] = text;
    }

    // Removes a key and every key under it.
    void removeGroup(const QString& key)
    {
        const auto [section, name] = split(key);
        auto it = sections_.find(section);
        if (it == sections_.end()) {
            return;
        }
        const QString under = name + u'/';
        for (auto entry = it->begin(); entry != it->end();) {
            if (entry.key() == name || entry.key().startsWith(under)) {
                entry = it->erase(entry);
            } else {
                ++entry;
            }
        }
    }

    QByteArray text() const
    {
        QByteArray out;
        bool first = true;
        for (auto it = sections_.cbegin(); it != sections_.cend(); ++it) {
            if (it->isEmpty()) {
                continue;
            }
            QByteArray head;
            escapeKey(it.key(), head);
            if (head.isEmpty()) {
                head = "[General]";
            } else if (head.compare("general", Qt::CaseInsensitive) == 0) {
                head = "[%General]";
            } else {
                head = '[' + head + ']';
            }
            if (!first) {
                out += '\n';
            }
            first = false;
            out += head + '\n';
            for (auto entry = it->cbegin(); entry != it->cend(); ++entry) {
                escapeKey(entry.key(), out);
                out += '=' + entry.value() + '\n';
            }
        }
        return out;
    }

private:
    static std::pair<QString, QString> split(const QString& key)
    {
        const qsizetype slash = key.indexOf(u'/');
        if (slash < 0) {
            return {QString(), key};
        }
        return {key.left(slash), key.mid(slash + 1)};
    }

    // Section, then key, both as read (a key keeps '/' inside): the value's
    // text as it stands in the file.
    QMap<QString, QMap<QString, QByteArray>> sections_;
};

// Changes the profile as one save of the program: read, changed in memory,
// and saved in place of the file like every other file the program writes
// (a file with a second name keeps both, a file in a folder we may not write
// is still written, a crash leaves the old or the new content).
// A save of a settings file that was cut off (the program killed, the
// machine stopped) is settled before the file is read, and the user told;
// false while another program holds the file so that it cannot be (the file
// is then best not read, nor written from what it holds).
bool settledBeforeRead(const QString& path)
{
    return RecoverInterruptedSavesOfSettings(QFile::encodeName(path).toStdString());
}

// The whole of a settings file, read under its lock as a drawing is opened
// (nothing when there is none); false when it cannot be read, and a file
// that stays busy is named to the user. Only a file that is not there is
// taken for an empty one: one that is there but cannot be read (no
// permission, a disk or network error) is never written over from nothing.
bool readSettingsFile(const QString& path, std::string& out, WholeFileRead* outcome = nullptr)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    const WholeFileRead read = ReadWholeFile(file, std::numeric_limits<std::uint64_t>::max(), out);
    if (read == WholeFileRead::Busy) {
        TellFileInUse(file);
    }
    if (outcome) {
        *outcome = read;
    }
    return read == WholeFileRead::Ok || read == WholeFileRead::Missing;
}

// Runs read (which opens the profile itself) under the profile's lock, as a
// drawing is opened; false when the profile stays busy (the user is told).
bool underProfileLock(const std::function<void()>& read)
{
    const std::filesystem::path file(QFile::encodeName(profilePath()).toStdString());
    if (ReadUnderLock(file, read) != WholeFileRead::Busy) {
        return true;
    }
    TellFileInUse(file);
    return false;
}

bool changeProfile(const std::function<void(ProfileText&)>& change)
{
    const QString path = profilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const AtomicWriteWaitScope action;
    // Two instances never lose each other's changes: the turn is the lock on
    // the profile's folder (let go by the system with the process), or,
    // where the file system keeps no locks, the profile's marker, which the
    // save below takes again.
    const AtomicWriteTurn turn(QFile::encodeName(path).toStdString());
    if (!turn.Held()) {
        return false;
    }
    std::string old;
    if (!settledBeforeRead(path) || !readSettingsFile(path, old)) {
        return false;
    }
    ProfileText text(QByteArrayView(old.data(), static_cast<qsizetype>(old.size())));
    change(text);
    const QByteArray bytes = text.text();
    return saveFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

QString profileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    if (!settledBeforeRead(profilePath())) {
        return defaultValue;
    }
    QString value = defaultValue;
    underProfileLock([&] {
        QSettings s(profilePath(), QSettings::IniFormat);
        value = s.value(settingsKey(section, entry), defaultValue).toString();
    });
    return value;
}

bool writeProfileString(const QString& section, const QString& entry, const QString& value)
{
    return changeProfile([&](ProfileText& text) { text.set(settingsKey(section, entry), value); });
}

bool writeProfileStrings(const QString& section, const QList<std::pair<QString, QString>>& entries)
{
    return changeProfile([&](ProfileText& text) {
        for (const auto& [entry, value] : entries) {
            text.set(settingsKey(section, entry), value);
        }
    });
}

QString settingsNotWrittenMessage(const QString& path)
{
    return QStringLiteral("設定ファイル\n%1\nに書き込めませんでした。\n変更した設定は保存されていません。").arg(path);
}

QString profileNotWrittenMessage()
{
    return settingsNotWrittenMessage(profilePath());
}

int profileInt(const QString& section, const QString& entry, int defaultValue)
{
    if (!settledBeforeRead(profilePath())) {
        return defaultValue;
    }
    QString text;
    underProfileLock([&] {
        QSettings s(profilePath(), QSettings::IniFormat);
        text = s.value(settingsKey(section, entry)).toString();
    });
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool writeProfileInt(const QString& section, const QString& entry, int value)
{
    return writeProfileString(section, entry, QString::number(value));
}

void RecentFileList::load()
{
    files_.clear();
    added_.clear();
    removed_.clear();
    for (int i = 0; i < size_; ++i) {
        QString f = profileString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i + 1));
        if (!f.isEmpty()) {
            files_ << f;
        }
    }
}

bool RecentFileList::save()
{
    if (added_.isEmpty() && removed_.isEmpty()) {
        return true;
    }
    // Another instance may have changed the list since it was read here, and
    // what was read may have been nothing, from a profile that could not be
    // read then: the list as the profile holds it now takes what was added
    // and removed here. Files are compared by their text in the profile.
    const bool saved = changeProfile([&](ProfileText& text) {
        const QString group = profileKey + QStringLiteral("/Recent File List");
        auto entry = [&](int i) { return group + QStringLiteral("/File%1").arg(i + 1); };
        QList<QByteArray> listed;
        for (int i = 0; i < size_; ++i) {
            const QByteArray f = text.textOf(entry(i));
            if (!f.isEmpty()) {
                listed << f;
            }
        }
        for (const QString& f : removed_) {
            listed.removeAll(escapeValue(f));
        }
        for (auto it = added_.crbegin(); it != added_.crend(); ++it) {
            listed.removeAll(escapeValue(*it));
            listed.prepend(escapeValue(*it));
        }
        text.removeGroup(group);
        for (int i = 0; i < listed.size() && i < size_; ++i) {
            text.setText(entry(i), listed[i]);
        }
    });
    if (saved) {
        added_.clear();
        removed_.clear();
    }
    return saved;
}

void RecentFileList::add(const QString& path)
{
    QString full = QFileInfo(path).absoluteFilePath();
    files_.removeIf([&](const QString& f) { return QFileInfo(f).absoluteFilePath() == full; });
    files_.prepend(full);
    added_.removeAll(full);
    added_.prepend(full);
    removed_.removeAll(full);
    setSize(size_);
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < files_.size()) {
        const QString f = files_.takeAt(index);
        added_.removeAll(f);
        if (!removed_.contains(f)) {
            removed_ << f;
        }
    }
}

void RecentFileList::setSize(int size)
{
    size_ = std::max(size, 0);
    while (files_.size() > size_) {
        files_.removeLast();
    }
    while (added_.size() > size_) {
        added_.removeLast();
    }
}

// ---- INI file -----------------------------------------------------------------

namespace {

QString iniPath(const QString& file)
{
    return file.contains(u'/') ? file : dataFile(file);
}

QString sectionName(const QString& line)
{
    QString t = line.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        return t.mid(1, t.size() - 2).trimmed();
    }
    return QString();
}

bool isKeyLine(const QString& line, const QString& key)
{
    qsizetype eq = line.indexOf(u'=');
    return eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

bool writeIniString(const QString& section, const QString& key, const QString& value, const QString& file)
{
    QString path = iniPath(file);
    if (!file.contains(u'/') && ensureDataFolder().isEmpty()) {
        return false;
    }
    const AtomicWriteWaitScope action;
    // The read and the save are one turn, as the profile's are: two
    // instances writing keys at once keep both.
    const AtomicWriteTurn turn(QFile::encodeName(path).toStdString());
    if (!turn.Held()) {
        TellFileInUse(QFile::encodeName(path).toStdString());
        return false;
    }
    if (!settledBeforeRead(path)) {
        return false;
    }
    std::string old;
    // What another program holds, or what cannot be read, is not written
    // over from nothing; the callers go on without the folder kept, so the
    // user is told here, once.
    WholeFileRead read = WholeFileRead::Ok;
    if (!readSettingsFile(path, old, &read)) {
        if (read == WholeFileRead::Unreadable) {
            TellUnreadableOnce(QFile::encodeName(path).toStdString(), settingsNotWrittenMessage(path).toStdString());
        }
        return false;
    }
    QStringList lines = QString::fromUtf8(old.data(), static_cast<qsizetype>(old.size())).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& l : lines) {
        if (l.endsWith(u'\r')) {
            l.chop(1);
        }
    }
    const QString entry = key + u'=' + value;
    qsizetype sectionStart = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0 && !sectionName(lines[i]).isEmpty()) {
            sectionStart = i;
            break;
        }
    }
    if (sectionStart < 0) {
        lines << u'[' + section + u']' << entry;
    } else {
        qsizetype end = sectionStart + 1;
        qsizetype lastEntry = sectionStart;
        bool replaced = false;
        for (; end < lines.size() && sectionName(lines[end]).isEmpty(); ++end) {
            if (isKeyLine(lines[end], key)) {
                lines[end] = entry;
                replaced = true;
                break;
            }
            if (!lines[end].trimmed().isEmpty()) {
                lastEntry = end;
            }
        }
        if (!replaced) {
            lines.insert(lastEntry + 1, entry);
        }
    }
    QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    return saveFileAtomically(path, std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

QString iniString(const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    std::string text;
    if (!settledBeforeRead(iniPath(file)) || !readSettingsFile(iniPath(file), text)) {
        return defaultValue;
    }
    bool inSection = false;
    for (QString line : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        QString name = sectionName(line);
        if (!name.isEmpty()) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inSection && isKeyLine(line, key)) {
            return line.mid(line.indexOf(u'=') + 1);
        }
    }
    return defaultValue;
}

void restoreNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace platform
