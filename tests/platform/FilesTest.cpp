#include "platform/Files.h"
#include "platform/Images.h"
#include "platform/Places.h"
#include "platform/Ui.h"
#include "platform/UiScript.h"
#include "model/Notify.h"
#include "base/SaveTestSupport.h"
#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Everything the program keeps goes under the temporary folder.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("HOME", path("home").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", path("data").toUtf8().constData(), 1);
        setenv("XDG_CONFIG_HOME", path("config").toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    static std::string contents(const QString& p)
    {
        std::string s;
        EXPECT_TRUE(readWholeFile(p, s)) << p.toStdString();
        return s;
    }

    QTemporaryDir dir;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// Lets writes past `bytes` fail the way a full disk does, for one scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

TEST_F(FilesTest, CheckedReadsWritesAndSeeks)
{
    const QString p = path("a.bin");
    {
        BinaryFile f(p, BinaryFile::Mode::Write);
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write("0123456789"));
        EXPECT_EQ(f.size(), 10);
        EXPECT_TRUE(f.close());
    }
    BinaryFile f(p, BinaryFile::Mode::Read);
    char buf[8] = {};
    EXPECT_TRUE(f.seek(6));
    EXPECT_TRUE(f.read(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_TRUE(f.atEnd());
    EXPECT_TRUE(f.ok());
    // A short read fails and is remembered.
    EXPECT_TRUE(f.seek(8));
    EXPECT_FALSE(f.read(buf, 4));
    EXPECT_FALSE(f.ok());
    // Seeking past the end of a file being read fails.
    BinaryFile g(p, BinaryFile::Mode::Read);
    EXPECT_TRUE(g.seek(10));
    EXPECT_FALSE(g.seek(11));
    EXPECT_FALSE(g.seek(-1));
    // Writing to a file opened for reading fails instead of doing anything.
    BinaryFile h(p, BinaryFile::Mode::Read);
    EXPECT_FALSE(h.write("x"));
    EXPECT_EQ(contents(p), "0123456789");
    // A missing file does not open, and nothing works on it.
    BinaryFile m(path("missing"), BinaryFile::Mode::Read);
    EXPECT_FALSE(m.isOpen());
    EXPECT_EQ(m.error(), ENOENT);
    EXPECT_FALSE(m.read(buf, 1));
    // Read-write keeps the content and writes in place.
    BinaryFile rw(p, BinaryFile::Mode::ReadWrite);
    EXPECT_TRUE(rw.seek(2));
    EXPECT_TRUE(rw.write("ab"));
    EXPECT_TRUE(rw.close());
    EXPECT_EQ(contents(p), "01ab456789");
}

TEST_F(FilesTest, AtomicSaveReplacesOnlyWhenEveryWriteSucceeded)
{
    const QString target = path("drawing.orv");
    ASSERT_TRUE(saveFileAtomically(target, "old content"));
    EXPECT_EQ(contents(target), "old content");

    // Disk full part-way: the target keeps its old content, no temporary is left.
    {
        FileSizeLimit limit(4096);
        AtomicFile f(target);
        ASSERT_TRUE(f.isOpen());
        f.write(std::string(100000, 'x'));
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(contents(target), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"drawing.orv"});

    // Abandoned without commit: nothing changes either.
    {
        AtomicFile f(target);
        f.write("half");
    }
    EXPECT_EQ(contents(target), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"drawing.orv"});

    // A folder that does not exist: fails, creates nothing.
    EXPECT_FALSE(saveFileAtomically(path("no/such/folder/x.orv"), "data"));

    // Success keeps the target's permissions.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(saveFileAtomically(target, "new content"));
    EXPECT_EQ(contents(target), "new content");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Write calls this thread has made so far.
static long WriteCalls()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:")) return line.mid(6).trimmed().toLong();
    return -1;
}

// A plot file comes a command at a time (each command and its line end
// apart): it reaches the disk in large pieces, byte for byte as given, and a
// piece that cannot be written, even the last one held until the commit,
// fails the save as a failed write does.
TEST_F(FilesTest, ASaveMadeOfSmallPiecesIsWrittenInLargeOnes)
{
    const QString target = path(QStringLiteral("plot.pgl"));
    std::string expected;
    const long before = WriteCalls();
    ASSERT_GE(before, 0);
    {
        AtomicFile f(target);
        ASSERT_TRUE(f.isOpen());
        for (int i = 0; i < 200000; ++i) {
            const std::string command = "PD" + std::to_string(i) + "," + std::to_string(i * 7 % 1000) + ";";
            EXPECT_TRUE(f.write(command));
            EXPECT_TRUE(f.write("\r\n"));
            expected += command + "\r\n";
        }
        // A piece larger than what is held in memory goes as it is.
        const std::string block(3 * AtomicFile::BufferSize / 2, 'x');
        EXPECT_TRUE(f.write(block));
        EXPECT_TRUE(f.write("SP0;\r\n"));
        expected += block + "SP0;\r\n";
        EXPECT_TRUE(f.commit());
    }
    const long calls = WriteCalls() - before;
    EXPECT_EQ(contents(target), expected);
    EXPECT_LE(calls, static_cast<long>(expected.size() / AtomicFile::BufferSize) + 8)
        << expected.size() << " bytes in " << calls << " write calls";

    // The disk fills while all that was written is still held in memory:
    // every write was taken, and the commit fails, the old file kept.
    ASSERT_TRUE(saveFileAtomically(target, "old content"));
    for (const std::size_t bytes : {std::size_t(100000), 5 * AtomicFile::BufferSize / 2}) {
        SCOPED_TRACE(bytes);
        FileSizeLimit limit(4096);
        AtomicFile f(target);
        ASSERT_TRUE(f.isOpen());
        for (std::size_t i = 0; i < bytes / 10; ++i) f.write("PU10,20;\r\n");
        EXPECT_FALSE(f.commit());
        EXPECT_FALSE(f.write("PU;")) << "nothing is taken after the commit";
    }
    EXPECT_EQ(contents(target), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plot.pgl"});
}

// Every file the program writes through this layer (plot files, CSV,
// metafiles, images, the INI file and the profile) is saved in place where a
// rename would lose what the user has: both names of a file with a second
// one get the new content, a file in a folder we may not write is still
// saved, and a file another program holds is refused as busy and saved by
// the retry once it is let go.
TEST_F(FilesTest, SavesKeepEveryNameOfTheFile)
{
    const savetest::OwnSpareFolder spare(QFile::encodeName(path(QStringLiteral("spare"))).toStdString());
    auto linked = [&](const QString& name, const std::string& content) {
        const QString first = path(name);
        const QString second = QFileInfo(first).absolutePath() + QStringLiteral("/second-") + QFileInfo(first).fileName();
        QDir().mkpath(QFileInfo(first).absolutePath());
        savetest::Put(QFile::encodeName(first).toStdString(), content);
        std::filesystem::create_hard_link(QFile::encodeName(first).toStdString(),
                                          QFile::encodeName(second).toStdString());
        return second;
    };

    const QString plot = linked(QStringLiteral("plot.plt"), "IN;");
    {
        AtomicFile f(path(QStringLiteral("plot.plt")));
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(f.write("IN;SP1;"));
        EXPECT_TRUE(f.write("PU0,0;"));
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(contents(plot), "IN;SP1;PU0,0;");

    const QString csv = linked(QStringLiteral("list.csv"), "old");
    EXPECT_TRUE(saveFileAtomically(path(QStringLiteral("list.csv")), "1,2,3\r\n"));
    EXPECT_EQ(contents(csv), "1,2,3\r\n");

    const QString picture = linked(QStringLiteral("picture.png"), "old");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(writeImage(image, path(QStringLiteral("picture.png"))));
    EXPECT_EQ(contents(picture), contents(path(QStringLiteral("picture.png"))));
    EXPECT_EQ(QImage(picture).pixelColor(3, 3), QColor(Qt::red));

    const QString ini = linked(QStringLiteral("data/KESTAVA/OrvikCAD/OrvikCAD.ini"), "[OrvikCAD]\r\n");
    EXPECT_TRUE(writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QStringLiteral("/tmp")));
    EXPECT_EQ(iniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QString(), ini), QStringLiteral("/tmp"));

    const QString profile = linked(QStringLiteral("config/KESTAVA/OrvikCAD.conf"), "");
    ASSERT_EQ(profilePath(), path(QStringLiteral("config/KESTAVA/OrvikCAD.conf")));
    EXPECT_TRUE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("12.5")));
    RecentFileList recent(4);
    recent.add(QStringLiteral("/d/a.orv"));
    EXPECT_TRUE(recent.save());
    EXPECT_EQ(contents(profile), contents(profilePath()));
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QStringLiteral("12.5"));
    EXPECT_EQ(QDir(path(QStringLiteral("config/KESTAVA"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("OrvikCAD.conf"), QStringLiteral("second-OrvikCAD.conf")}));

    // Another program holds the file: busy, untouched; the retry saves it.
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    bool busy = false;
    {
        savetest::Holder holder(QFile::encodeName(plot).toStdString(), LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        EXPECT_FALSE(saveFileAtomically(plot, "IN;SP2;", &busy));
        EXPECT_TRUE(busy);
        EXPECT_TRUE(writeImage(image, picture, &busy)) << "another file is free";
        EXPECT_FALSE(busy);
    }
    SetAtomicWriteLockWait(wait);
    EXPECT_EQ(contents(plot), "IN;SP1;PU0,0;");
    EXPECT_TRUE(saveFileAtomically(plot, "IN;SP2;", &busy));
    EXPECT_FALSE(busy);
    EXPECT_EQ(contents(path(QStringLiteral("plot.plt"))), "IN;SP2;");
}

TEST_F(FilesTest, AWritableFileInAFolderWeMayNotWriteIsSaved)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the save as a user the folder is closed to";
    namespace fs = std::filesystem;
    // The test's files lie where the ordinary user the save runs as may
    // reach them: under the system's temporary folder, unless that is its
    // owner's alone (TMPDIR naming such a folder), then under /tmp.
    const fs::path temporary = fs::temp_directory_path();
    const bool reachable =
        savetest::RunAsOrdinaryUser([&] { return ::access(temporary.c_str(), X_OK) == 0 ? 0 : 1; }) == 0;
    const ScratchFolder scratch("orvik-closed-folder", reachable ? temporary : fs::path("/tmp"));
    // The user may write the file, not its folder. The save's new content
    // and its journal go to a folder of the user's own, as they go to the
    // program's data folder: never to the system's temporary folder, which
    // that user may not write.
    const fs::path closed = scratch / "closed", own = scratch / "own";
    ASSERT_TRUE(fs::create_directories(closed));
    ASSERT_TRUE(fs::create_directories(own));
    const fs::path file = closed / "plot.plt";
    savetest::Put(file, "IN;");
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
    const int saved = savetest::RunAsOrdinaryUser([&] {
        SetAtomicWriteSpareFolder(own);
        AtomicFile f(QFile::decodeName(file.c_str()));
        f.write("IN;SP1;");
        return f.commit() ? 0 : 1;
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(savetest::Read(file), "IN;SP1;");
    EXPECT_EQ(savetest::Names(closed), std::vector<std::string>{"plot.plt"});
    EXPECT_TRUE(fs::is_empty(own)) << "the save left its files in the user's folder";
}

TEST_F(FilesTest, Places)
{
    EXPECT_EQ(dataFolder(), path("data") + QStringLiteral("/KESTAVA/OrvikCAD"));
    EXPECT_EQ(partsFolder(), path("home") + QStringLiteral("/部品データ"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dataFolder(), path("home") + QStringLiteral("/.local/share/KESTAVA/OrvikCAD"));
    EXPECT_FALSE(QDir(dataFolder()).exists());
    EXPECT_EQ(ensureDataFolder(), dataFolder());
    EXPECT_TRUE(QDir(dataFolder()).exists());
}

TEST_F(FilesTest, ProfileAndRecentFiles)
{
    const QString key = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");
    setProfileKey(key);
    EXPECT_EQ(profilePath(), path("config") + QStringLiteral("/KESTAVA/OrvikCAD.conf"));
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QString());
    EXPECT_TRUE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("12.5")));
    EXPECT_TRUE(writeProfileInt(QStringLiteral("Settings"), QStringLiteral("Count"), 7));
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QStringLiteral("12.5"));
    EXPECT_EQ(profileInt(QStringLiteral("Settings"), QStringLiteral("Count")), 7);
    EXPECT_EQ(profileInt(QStringLiteral("Develop"), QStringLiteral("Missing"), -3), -3);

    RecentFileList recent(4);
    for (const char* f : {"/d/a.orv", "/d/b.orv", "/d/図面.orv", "/d/c.orv", "/d/e.orv", "/d/b.orv"}) {
        recent.add(QString::fromUtf8(f));
    }
    const QStringList expected{"/d/b.orv", "/d/e.orv", "/d/c.orv", QStringLiteral("/d/図面.orv")};
    EXPECT_EQ(recent.files(), expected);
    EXPECT_TRUE(recent.save());
    RecentFileList again(4);
    again.load();
    EXPECT_EQ(again.files(), expected);
    again.remove(0);
    again.save();
    RecentFileList third(4);
    third.load();
    EXPECT_EQ(third.files().size(), 3);

    // The key names the settings inside the one file; nothing is made in a
    // folder named after it.
    EXPECT_FALSE(QFileInfo::exists(path("config") + u'/' + key));
    QSettings raw(profilePath(), QSettings::IniFormat);
    EXPECT_EQ(raw.childGroups(), QStringList{key});
    setProfileKey(QStringLiteral("OrvikCAD"));
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QString());
}

// Two instances that change the profile at once lose none of each other's
// keys, where the file system keeps locks and where it keeps none (each
// change is a read and a save made in one turn at the profile).
TEST_F(FilesTest, TwoInstancesChangingTheProfileAtOnceLoseNoKey)
{
    constexpr int Keys = 100;
    for (const int refusal : {0, ENOLCK}) {
        SCOPED_TRACE(refusal);
        QFile::remove(profilePath());
        SetAtomicWriteFlockRefusal(refusal);
        std::vector<pid_t> writers;
        for (const char* who : {"A", "B"}) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int failed = 0;
                for (int i = 0; i < Keys; ++i)
                    if (!writeProfileInt(QStringLiteral("Race"), QStringLiteral("%1%2").arg(QLatin1String(who)).arg(i), i))
                        ++failed;
                ::_exit(failed == 0 ? 0 : 1);
            }
            writers.push_back(child);
        }
        for (const pid_t child : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write said it failed";
        }
        SetAtomicWriteFlockRefusal(0);
        int kept = 0;
        for (const char* who : {"A", "B"})
            for (int i = 0; i < Keys; ++i)
                kept += profileInt(QStringLiteral("Race"), QStringLiteral("%1%2").arg(QLatin1String(who)).arg(i), -1) == i;
        EXPECT_EQ(kept, 2 * Keys);
        // Nothing is left beside the profile.
        EXPECT_EQ(QDir(QFileInfo(profilePath()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(profilePath()).fileName()});
    }
}

// The profile and the INI file, cut off while they were saved, are settled
// at their next read (the start's first), and the user told once a run.
TEST_F(FilesTest, ASettingsFileWhoseSaveWasCutOffIsSettledBeforeItIsRead)
{
    const savetest::OwnSpareFolder spare(QFile::encodeName(path(QStringLiteral("spare"))).toStdString());
    UiScript ui;
    installUiNotifier();
    const std::string old = "[OrvikCAD]\r\nDevelop\\Edit01=1\r\nPad=" + std::string(3000, 'x') + "\r\n";
    const std::string fresh = "[OrvikCAD]\r\nDevelop\\Edit01=2\r\n";
    const std::string profile = QFile::encodeName(profilePath()).toStdString();
    const std::filesystem::path folder = std::filesystem::path(profile).parent_path();
    const std::string second = (folder / "second.conf").string();
    std::filesystem::create_directories(folder);

    // With a second name, in place: cut off before the old rest was cut away.
    ASSERT_TRUE(savetest::KilledSaveOfLinked(profile, second, old, fresh, AtomicWriteStage::Overwritten));
    ASSERT_NE(savetest::Read(profile), fresh);
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QStringLiteral("2"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("中断された保存の後の内容")));
    EXPECT_EQ(savetest::Read(second), fresh);
    EXPECT_EQ(savetest::Names(folder), (std::vector<std::string>{"OrvikCAD.conf", "second.conf"}));

    // Replaced since by another program: what the save left is named at the
    // first read only, and the file is read as it is.
    ASSERT_TRUE(savetest::KilledSaveOfLinked(profile, second, old, fresh, AtomicWriteStage::Overwriting));
    savetest::Put(profile + ".new", fresh);
    std::filesystem::rename(profile + ".new", profile);
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(profileInt(QStringLiteral("Develop"), QStringLiteral("Edit01")), 2);
    RecentFileList recent(4);
    recent.load();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[1].contains(QStringLiteral("その後に変更されている")));
    for (const std::string& name : savetest::LeftoversOf(folder, profile)) std::filesystem::remove(folder / name);
    std::filesystem::remove(second);

    // With one name, by a rename: the temporary a kill left goes at the read.
    ASSERT_TRUE(savetest::WriteKilledAt(AtomicWriteStage::Committing, profile, old));
    ASSERT_EQ(savetest::Names(folder).size(), 2u);
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QStringLiteral("2"));
    EXPECT_EQ(savetest::Names(folder), std::vector<std::string>{"OrvikCAD.conf"});

    // The INI file: a write reads it first, and so settles it.
    const std::string ini = QFile::encodeName(dataFile(QStringLiteral("OrvikCAD.ini"))).toStdString();
    const std::string iniSecond = ini + ".2";
    std::filesystem::create_directories(std::filesystem::path(ini).parent_path());
    ASSERT_TRUE(savetest::KilledSaveOfLinked(ini, iniSecond, "[OrvikCAD]\r\nOpenDir=/old" + std::string(3000, 'x') + "\r\n",
                                             "[OrvikCAD]\r\nOpenDir=/new\r\n", AtomicWriteStage::Overwritten));
    EXPECT_TRUE(writeIniString(QStringLiteral("Other"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_EQ(contents(QString::fromStdString(iniSecond)), "[OrvikCAD]\r\nOpenDir=/new\r\n[Other]\r\nA=1\r\n");
    EXPECT_EQ(ui.messages().size(), 3);
    SetNotifier(nullptr);
}

// The profile is changed in memory and saved whole: the file comes out as
// Qt's settings would have written it for the same change, whatever it held
// (entries of other sections and programs, comments, sections out of order,
// values that need quotes or escapes).
TEST_F(FilesTest, TheProfileIsWrittenAsQtsSettingsWriteIt)
{
    const QString key = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");
    const QStringList values{QStringLiteral("12.5"),
                             QString(),
                             QStringLiteral(" leading"),
                             QStringLiteral("trailing "),
                             QStringLiteral("a, b"),
                             QStringLiteral("x=y;z"),
                             QStringLiteral("\"quoted\" and \\ back"),
                             QStringLiteral("tab\there\nnext line\r"),
                             QStringLiteral("@at"),
                             QStringLiteral("@ByteArray(x)"),
                             QStringLiteral("/d/図面 1.orv"),
                             QString::fromUtf8("\xF0\x9F\x98\x80 é"),
                             QString(QChar(0)) + QStringLiteral("1a\x01" "b\x7f" "c")};
    struct Start {
        const char* name;
        const char* text;  // nullptr: no profile yet
    };
    const Start starts[] = {
        {"none", nullptr},
        {"empty", ""},
        {"another program's sections, out of order, with comments",
         "; kept by hand\n[Zeta]\nz=1\nb = spaced  \n\n[Alpha]\ny=\"quoted;semicolon\"\nlist=a, b\n"
         "[General]\ntop=1\n[%General]\ng=1\n[Zeta]\nc=5 ; comment\n"},
        {"our own section already there",
         "[%U30A2%U30D7%U30EA%U30B1%U30FC%U30B7%U30E7%U30F3%20%U30A6%U30A3%U30B6%U30FC%U30C9%U3067%U751F%U6210%U3055"
         "%U308C%U305F%U30ED%U30FC%U30AB%U30EB%20%U30A2%U30D7%U30EA%U30B1%U30FC%U30B7%U30E7%U30F3]\n"
         "Develop\\Edit01=1\nRecent%20File%20List\\File1=/a\nRecent%20File%20List\\File2=/b\n"
         "Recent%20File%20List\\File3=/c\nRecent%20File%20List\\File4=/d\nZ=last\n\n[Other]\nk=v\n"},
    };
    setProfileKey(key);
    const QString qtCopy = path(QStringLiteral("qt.conf"));
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        QFile::remove(profilePath());
        QFile::remove(qtCopy);
        if (start.text) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(profilePath()).absolutePath()));
            savetest::Put(QFile::encodeName(profilePath()).toStdString(), start.text);
            savetest::Put(QFile::encodeName(qtCopy).toStdString(), start.text);
        }
        auto same = [&](const std::string& step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(QFileInfo::exists(qtCopy));
            EXPECT_EQ(contents(profilePath()), contents(qtCopy));
        };
        for (int i = 0; i < values.size(); ++i) {
            const QString entry = QStringLiteral("Edit%1").arg(i % 7 + 1, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(writeProfileString(QStringLiteral("Develop"), entry, values[i]));
            {
                QSettings qt(qtCopy, QSettings::IniFormat);
                qt.setValue(key + QStringLiteral("/Develop/") + entry, values[i]);
            }
            same(values[i].toStdString());
            EXPECT_EQ(profileString(QStringLiteral("Develop"), entry), values[i]);
        }
        ASSERT_TRUE(writeProfileStrings(QStringLiteral("Develop"),
                                        {{QStringLiteral("Edit01"), QStringLiteral("7")},
                                         {QStringLiteral("Edit08"), QStringLiteral("8")}}));
        {
            QSettings qt(qtCopy, QSettings::IniFormat);
            qt.setValue(key + QStringLiteral("/Develop/Edit01"), QStringLiteral("7"));
            qt.setValue(key + QStringLiteral("/Develop/Edit08"), QStringLiteral("8"));
        }
        same("several at once");
        // The recent-file list grows and shrinks.
        const QStringList adds{"/e", "/f", "/g", "/h", "/i"};
        for (const int removes : {0, 2, 4}) {
            RecentFileList recent(4);
            recent.load();
            if (removes == 0) {
                for (auto it = adds.crbegin(); it != adds.crend(); ++it) recent.add(*it);
            }
            for (int i = 0; i < removes; ++i) recent.remove(0);
            ASSERT_TRUE(recent.save());
            const QStringList files = removes == 0 ? adds.first(4) : adds.sliced(removes, 4 - removes);
            {
                QSettings qt(qtCopy, QSettings::IniFormat);
                qt.beginGroup(key + QStringLiteral("/Recent File List"));
                qt.remove(QString());
                for (int i = 0; i < files.size(); ++i) qt.setValue(QStringLiteral("File%1").arg(i + 1), files[i]);
                qt.endGroup();
            }
            same(files.join(u' ').toStdString());
        }
    }
    setProfileKey(QStringLiteral("OrvikCAD"));
}

// A change of the profile needs no temporary folder: it is made in memory,
// and saved where the profile lies.
TEST_F(FilesTest, TheProfileIsWrittenWithoutATemporaryFolder)
{
    const char* old = std::getenv("TMPDIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // A temporary folder that takes nothing, whoever asks (a file in its
    // place stands for one that is full or closed to us).
    savetest::Put(QFile::encodeName(path(QStringLiteral("tmp"))).toStdString(), "not a folder");
    setenv("TMPDIR", path(QStringLiteral("tmp")).toUtf8().constData(), 1);
    EXPECT_TRUE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("12.5")));
    RecentFileList recent(4);
    recent.add(QStringLiteral("/d/a.orv"));
    EXPECT_TRUE(recent.save());
    if (saved) {
        setenv("TMPDIR", saved->c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(profileString(QStringLiteral("Develop"), QStringLiteral("Edit01")), QStringLiteral("12.5"));
    RecentFileList again(4);
    again.load();
    EXPECT_EQ(again.files(), QStringList{QStringLiteral("/d/a.orv")});
    EXPECT_EQ(QDir(path(QStringLiteral("config/KESTAVA"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("OrvikCAD.conf")});

    // A profile that cannot be written says so; what it held stays.
    const std::string before = contents(profilePath());
    ::chmod(QFile::encodeName(profilePath()).constData(), 0444);
    EXPECT_FALSE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("1")));
    EXPECT_EQ(contents(profilePath()), before);
    ::chmod(QFile::encodeName(profilePath()).constData(), 0644);
    QFile::remove(profilePath());
    ASSERT_TRUE(QDir().mkpath(profilePath()));
    EXPECT_FALSE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("1")));
    EXPECT_TRUE(profileNotWrittenMessage().contains(profilePath()));
}

// A settings file that is there but cannot be read (a disk error; no
// permission, for a user who is not root) is not taken for an empty one:
// no change of the profile or of the INI file writes it over, and every
// byte stays. The INI file's callers go on without a word, so it is named
// to the user, once however many changes meet it; the profile's callers
// say that it was not written.
TEST_F(FilesTest, ASettingsFileThatCannotBeReadIsNeverWrittenOver)
{
    ASSERT_TRUE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("12.5")));
    ASSERT_TRUE(writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QStringLiteral("/d")));
    const QString ini = dataFile(QStringLiteral("OrvikCAD.ini"));
    const std::string profileBefore = contents(profilePath()), iniBefore = contents(ini);
    auto changes = [] {
        RecentFileList recent(4);
        recent.add(QStringLiteral("/d/a.orv"));
        return !writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit02"), QStringLiteral("1")) &&
               !recent.save() && !writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QStringLiteral("/e")) &&
               !writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("Other"), QStringLiteral("1"));
    };
    RecordingNotifier notifier;
    SetNotifier(&notifier);
    LockedRead::RefuseOpens(EIO);
    EXPECT_TRUE(changes()) << "a disk error";
    LockedRead::RefuseOpens(0);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{settingsNotWrittenMessage(ini).toStdString()});
    EXPECT_EQ(contents(profilePath()), profileBefore);
    EXPECT_EQ(contents(ini), iniBefore);

    for (const QString& file : {profilePath(), ini}) ::chmod(QFile::encodeName(file).constData(), 0);
    savetest::OpenToOthers(QFile::encodeName(dir.path()).toStdString());
    EXPECT_TRUE(savetest::AsAnotherUser(changes)) << "no permission";
    SetNotifier(nullptr);
    for (const QString& file : {profilePath(), ini}) ::chmod(QFile::encodeName(file).constData(), 0644);
    EXPECT_EQ(contents(profilePath()), profileBefore);
    EXPECT_EQ(contents(ini), iniBefore);
}

// The profile could not be read when the program started (a disk error, a
// stale network handle, no descriptor left, a mode the user mends after the
// message), so the recent-file list came up empty; once the profile can be
// read, the files opened in this run go on top of the list it holds, and
// none of its files is lost.
TEST_F(FilesTest, ARecentFileListReadBadlyAtTheStartKeepsTheProfilesFiles)
{
    const QStringList stored{QStringLiteral("/d/x.orv"), QStringLiteral("/d/y.orv")};
    const std::string profile = QFile::encodeName(profilePath()).toStdString();
    auto startAndQuit = [&](const std::function<void()>& unreadable, const std::function<void()>& readable) {
        QFile::remove(profilePath());
        RecentFileList before(4);
        for (auto it = stored.crbegin(); it != stored.crend(); ++it) before.add(*it);
        if (!before.save()) return false;
        unreadable();
        RecentFileList recent(4);
        recent.load();
        readable();
        if (!recent.files().isEmpty()) return false;  // the profile was read after all
        recent.add(QStringLiteral("/d/z.orv"));
        if (!recent.save()) return false;
        RecentFileList back(4);
        back.load();
        return back.files() == QStringList{QStringLiteral("/d/z.orv")} + stored;
    };
    for (const int error : {EIO, ESTALE, EMFILE}) {
        EXPECT_TRUE(startAndQuit([&] { LockedRead::RefuseOpens(error); }, [] { LockedRead::RefuseOpens(0); }))
            << std::strerror(error);
        LockedRead::RefuseOpens(0);
    }
    // Mode 0200, mended to 0600, by another user, whose the profile is
    // (root reads every file).
    ASSERT_TRUE(writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("1")));
    if (::geteuid() == 0) {
        savetest::OpenToOthers(QFile::encodeName(dir.path()).toStdString());
        const QString folder = QFileInfo(profilePath()).absolutePath();
        for (const QString& p : {folder, profilePath()})
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
    }
    EXPECT_TRUE(savetest::AsAnotherUser([&] {
        return startAndQuit([&] { ::chmod(profile.c_str(), 0200); }, [&] { ::chmod(profile.c_str(), 0600); });
    })) << "mode 0200, then 0600";
}

namespace {
savetest::HeldSave* HeldWriter = nullptr;
}

// Two instances change one settings file at once, each something else: the
// first is held in its save, after its read, and let go once the second
// waits for its turn (without turns the second never waits, and one of them
// writes back what it read before the other's change). Both changes stay,
// where the file system keeps locks and where it keeps none.
TEST_F(FilesTest, TwoInstancesChangingASettingsFileAtOnceKeepBothChanges)
{
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<bool()> first, second;
        std::function<bool()> bothKept;
    };
    const QString older = QStringLiteral("/d/old.orv");
    const Case cases[] = {
        {"recent files",
         [&] {
             QFile::remove(profilePath());
             RecentFileList list(4);
             list.add(older);
             list.save();
         },
         [] {
             RecentFileList list(4);
             list.load();
             list.add(QStringLiteral("/d/a.orv"));
             return list.save();
         },
         [] {
             RecentFileList list(4);
             list.load();
             list.add(QStringLiteral("/d/b.orv"));
             return list.save();
         },
         [&] {
             RecentFileList list(4);
             list.load();
             return list.files() == QStringList{QStringLiteral("/d/b.orv"), QStringLiteral("/d/a.orv"), older};
         }},
        {"INI file",
         [] { QFile::remove(dataFile(QStringLiteral("OrvikCAD.ini"))); },
         [] { return writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QStringLiteral("/a")); },
         [] { return writeIniString(QStringLiteral("Other"), QStringLiteral("A"), QStringLiteral("1")); },
         [] {
             return iniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir")) == QStringLiteral("/a") &&
                    iniString(QStringLiteral("Other"), QStringLiteral("A")) == QStringLiteral("1");
         }},
    };
    const auto wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(60'000));
    for (const Case& c : cases) {
        for (const int refusal : {0, ENOLCK}) {
            SCOPED_TRACE(std::string(c.name) + (refusal ? ", without locks" : ", with locks"));
            c.start();
            SetAtomicWriteFlockRefusal(refusal);
            // The second reads before the first has saved: the profile's
            // list is read at the start.
            savetest::HeldSave first(AtomicWriteStage::Committing, c.first);
            ASSERT_TRUE(first.Reached());
            HeldWriter = &first;
            SetAtomicWriteWaitHook([](bool waiting, const std::filesystem::path&) {
                if (waiting && HeldWriter) HeldWriter->Release();
            });
            const bool second = c.second();
            SetAtomicWriteWaitHook(nullptr);
            HeldWriter = nullptr;
            first.Release();
            EXPECT_EQ(first.Finish(), 0);
            SetAtomicWriteFlockRefusal(0);
            EXPECT_TRUE(second);
            EXPECT_TRUE(c.bothKept());
        }
    }
    SetAtomicWriteLockWait(wait);
}

TEST_F(FilesTest, IniFileWritesKeepOtherLines)
{
    const QString folder = QStringLiteral("/home/user/画像");
    EXPECT_TRUE(writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QStringLiteral("/tmp")));
    EXPECT_TRUE(writeIniString(QStringLiteral("Other"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_TRUE(writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("Second"), QStringLiteral("x=y")));
    EXPECT_TRUE(writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), folder));
    EXPECT_EQ(contents(dataFile(QStringLiteral("OrvikCAD.ini"))),
              "[OrvikCAD]\r\nOpenDir=/home/user/画像\r\nSecond=x=y\r\n[Other]\r\nA=1\r\n");
    EXPECT_EQ(iniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir")), folder);
    EXPECT_EQ(iniString(QStringLiteral("orvikcad"), QStringLiteral("second")), QStringLiteral("x=y"));
    EXPECT_EQ(iniString(QStringLiteral("Other"), QStringLiteral("OpenDir"), QStringLiteral("-")), QStringLiteral("-"));
}

TEST_F(FilesTest, NumericLocaleIsC)
{
    restoreNumericLocale();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    EXPECT_STREQ(buf, "1.50");
}

// Every reader here of a file a save may be writing meets such a save held
// half-way through its overwrite (the file has two names, so it is written
// in place): it waits and takes the whole new content once the save goes
// on, or past the deadline takes nothing of it (a settings file is then
// named to the user as in use); never a mixture of the two.
TEST_F(FilesTest, EveryReaderWaitsForASaveHeldHalfWay)
{
    const savetest::OwnSpareFolder spare(QFile::encodeName(path(QStringLiteral("spare"))).toStdString());
    UiScript ui;
    installUiNotifier();
    auto encoded = [](const QString& p) { return QFile::encodeName(p).toStdString(); };
    // Each content runs past the first piece an overwrite writes; the key
    // read lies after that piece.
    const std::string pad(3'000'000, 'x');
    auto png = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | unsigned((x * 7919 + y * 104729) * 2654435761u));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    auto busy = [](const std::string& file) {
        return QString::fromStdString(file) +
               QStringLiteral("\nは、ほかのプログラムが使用しているため、開けませんでした。\nしばらく待ってから、もう一度開いて下さい。");
    };
    const std::string profile = encoded(profilePath()), ini = encoded(dataFile(QStringLiteral("OrvikCAD.ini")));
    const std::string picture = encoded(path(QStringLiteral("p.png"))), list = encoded(path(QStringLiteral("list.csv")));
    struct Reader {
        const char* what;
        std::string file, old, fresh;
        std::function<std::string()> read;
        std::string whenDone, whenHeld; // what read says
        bool named;                     // a held file is named to the user
    } readers[] = {
        {"the profile", profile, "[OrvikCAD]\r\nDevelop\\Edit01=1\r\nDevelop\\Pad=" + pad + "\r\n",
         "[OrvikCAD]\r\nDevelop\\Pad=" + pad + "\r\nDevelop\\Edit01=2\r\n",
         [] { return profileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QStringLiteral("-")).toStdString(); },
         "2", "-", true},
        {"the INI file", ini, "[OrvikCAD]\r\nOpenDir=/old\r\nPad=" + pad + "\r\n",
         "[OrvikCAD]\r\nPad=" + pad + "\r\nOpenDir=/new\r\n",
         [] { return iniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"), QStringLiteral("-")).toStdString(); },
         "/new", "-", true},
        {"a picture", picture, png(1200, 900), png(900, 1200),
         [&] {
             const QImage image = readImage(QString::fromStdString(picture));
             return std::to_string(image.width()) + "x" + std::to_string(image.height());
         },
         "900x1200", "0x0", false},
        {"a file the user chose", list, "old\n" + pad, pad + "new\n",
         [&] {
             std::string text;
             const ReadOutcome read = readRegularFile(QString::fromStdString(list), std::int64_t(1) << 30, text);
             return read == ReadOutcome::Busy ? std::string("busy") : read == ReadOutcome::Ok ? text.substr(text.size() - 4) : "?";
         },
         "new\n", "busy", false},
    };
    const auto wait = AtomicWriteLockWait();
    for (const Reader& r : readers) {
        for (bool goesOn : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (goesOn ? ", the save goes on" : ", held"));
            const std::string second = r.file + ".2";
            std::filesystem::create_directories(std::filesystem::path(r.file).parent_path());
            std::filesystem::remove(r.file);
            std::filesystem::remove(second);
            savetest::Put(r.file, r.old);
            std::filesystem::create_hard_link(r.file, second);
            SetAtomicWriteLockWait(goesOn ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(300));
            savetest::HeldSave save(AtomicWriteStage::Overwriting,
                                    [&] { return WriteFileAtomically(second, r.fresh) == AtomicWriteResult::Ok; });
            ASSERT_TRUE(save.Reached());
            ASSERT_NE(savetest::Read(r.file), r.old);
            if (goesOn) save.ReleaseAfter(std::chrono::milliseconds(300));
            ui.clear();
            const std::string said = r.read();
            save.Release();
            EXPECT_EQ(save.Finish(), 0);
            EXPECT_EQ(said, goesOn ? r.whenDone : r.whenHeld);
            if (!goesOn && r.named) {
                EXPECT_EQ(ui.messages(), QStringList{busy(r.file)});
            } else {
                EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'\n').toStdString();
            }
            std::filesystem::remove(second);
        }
    }
    SetAtomicWriteLockWait(wait);
    SetNotifier(nullptr);
}
