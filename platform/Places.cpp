#include "platform/Places.h"

#include "platform/Files.h"

#include "model/SaveMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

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

// Changes the profile as one save of the program: the settings are changed
// on a copy, and the copy's bytes saved in place of the file like every
// other file the program writes (a file with a second name keeps both, a
// file in a folder we may not write is still written, a crash leaves the
// old or the new content). The lock file is the one Qt's own settings take,
// so that two instances do not lose each other's changes.
bool changeProfile(const std::function<void(QSettings&)>& change)
{
    const QString path = profilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    // A folder we may not write has no room for the lock: the save goes on
    // without it. One held past a few seconds is another's that hangs.
    if (!lock.tryLock(5000) && lock.error() == QLockFile::LockFailedError) {
        return false;
    }
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/orvik-profile-XXXXXX"));
    if (!work.isValid()) {
        return false;
    }
    const QString copy = work.filePath(QStringLiteral("profile.conf"));
    if (QFileInfo::exists(path) && !QFile::copy(path, copy)) {
        return false;
    }
    {
        QSettings s(copy, QSettings::IniFormat);
        change(s);
        s.sync();
        if (s.status() != QSettings::NoError) {
            return false;
        }
    }
    std::string bytes;
    return readWholeFile(copy, bytes) && saveFileAtomically(path, bytes);
}

// A save of a settings file that was cut off (the program killed, the
// machine stopped) is settled before the file is read, and the user told;
// false while another program holds the file so that it cannot be (the file
// is then best not read, nor written from what it holds).
bool settledBeforeRead(const QString& path)
{
    return RecoverInterruptedSavesOfSettings(QFile::encodeName(path).toStdString());
}

} // namespace

QString profileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    if (!settledBeforeRead(profilePath())) {
        return defaultValue;
    }
    QSettings s(profilePath(), QSettings::IniFormat);
    return s.value(settingsKey(section, entry), defaultValue).toString();
}

bool writeProfileString(const QString& section, const QString& entry, const QString& value)
{
    return settledBeforeRead(profilePath()) &&
           changeProfile([&](QSettings& s) { s.setValue(settingsKey(section, entry), value); });
}

int profileInt(const QString& section, const QString& entry, int defaultValue)
{
    if (!settledBeforeRead(profilePath())) {
        return defaultValue;
    }
    QSettings s(profilePath(), QSettings::IniFormat);
    bool ok = false;
    int v = s.value(settingsKey(section, entry)).toString().trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool writeProfileInt(const QString& section, const QString& entry, int value)
{
    return writeProfileString(section, entry, QString::number(value));
}

void RecentFileList::load()
{
    files_.clear();
    for (int i = 0; i < size_; ++i) {
        QString f = profileString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i + 1));
        if (!f.isEmpty()) {
            files_ << f;
        }
    }
}

bool RecentFileList::save() const
{
    return settledBeforeRead(profilePath()) && changeProfile([&](QSettings& s) {
        s.beginGroup(profileKey + QStringLiteral("/Recent File List"));
        s.remove(QString());
        for (int i = 0; i < files_.size(); ++i) {
            s.setValue(QStringLiteral("File%1").arg(i + 1), files_[i]);
        }
        s.endGroup();
    });
}

void RecentFileList::add(const QString& path)
{
    QString full = QFileInfo(path).absoluteFilePath();
    files_.removeIf([&](const QString& f) { return QFileInfo(f).absoluteFilePath() == full; });
    files_.prepend(full);
    while (files_.size() > size_) {
        files_.removeLast();
    }
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < files_.size()) {
        files_.removeAt(index);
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
    if (!settledBeforeRead(path)) {
        return false;
    }
    std::string old;
    readWholeFile(path, old);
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
    if (!settledBeforeRead(iniPath(file)) || !readWholeFile(iniPath(file), text)) {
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
