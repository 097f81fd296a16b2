// A save the disk refuses (full, a folder that may not be written, a
// read-only medium) says which file and why, and the file the user had stays
// whole.
//
// Each case runs in a child process with a small file system of its own
// (a tmpfs mounted in a mount namespace of the child), so that a full or
// read-only disk is a real one and nothing outside the test sees it.

#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "common/SmallDisk.h"
#include "model/Document.h"
#include "model/Notify.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AddLines(COrvikCadDoc& doc, int count)
{
    const int16_t codes[] = {10, 20, 11, 22};
    for (int i = 0; i < count; ++i) {
        const double values[] = {double(i), 0, double(i) + 0.5, 1};
        doc.AddEntity({20, 0, 0, 0, 4}, codes, 0, values);
    }
}

std::vector<fs::path> Listing(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Message(const fs::path& file, const char* why)
{
    return "ファイルの書き込みに失敗しました。\n" + file.string() + "\n" + why + "\nファイルは変更していません。";
}

} // namespace

TEST(DocumentWriteFailureTest, AFailedWriteNamesTheFileAndTheCauseAndKeepsTheOldFile)
{
    ScratchFolder scratch("orvik-write-failure");
    // An ordinary user may find the small disk.
    fs::permissions(scratch.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path disk = scratch / "disk";
    fs::create_directories(disk);
    DataFolder = (scratch / "data").string();
    fs::create_directories(DataFolder);
    const fs::path plan = disk / "plan.orv", second = disk / "second.orv", fresh = disk / "new.orv";
    struct Case {
        const char* what;
        std::function<void()> before; // what the disk comes to before the save
        fs::path target;
        const char* why;
    } cases[] = {
        {"the disk is full, saved by rename",
         [&] { std::ofstream(disk / "filler", std::ios::binary) << std::string(300 * 1024, 'x'); }, plan,
         "ディスクの空き容量が足りません。"},
        {"the disk is full, saved in place",
         [&] {
             fs::create_hard_link(plan, second);
             std::ofstream(disk / "filler", std::ios::binary) << std::string(300 * 1024, 'x');
         },
         plan, "ディスクの空き容量が足りません。"},
        {"the folder may not be written",
         [&] {
             if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(12);
         },
         fresh, "このフォルダーには書き込みが許可されていません。"},
        {"the medium is read-only",
         [&] {
             if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(12);
         },
         fresh, "書き込みのできない（読み取り専用の）ディスクです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the child found: the messages, then whether the old file
        // and the folder are as they were, one a line.
        bool mounted = true;
        const std::string said = smalldisk::OnASmallDisk(disk, [&] {
            RecordingNotifier notifier;
            SetNotifier(&notifier);
            COrvikCadDoc doc;
            AddLines(doc, 10);
            if (doc.SaveDocument(plan) != SaveResult::Ok) return std::string("the first save failed");
            const std::string old = Bytes(plan);
            // Large enough that it cannot fit what is left.
            AddLines(doc, 20000);
            c.before();
            const std::vector<fs::path> kept = Listing(disk);
            const SaveResult saved = doc.SaveDocument(c.target);
            const std::vector<fs::path> after = Listing(disk);
            std::string out;
            for (const std::string& m : notifier.messages) out += m + "\n--\n";
            out += saved == SaveResult::Failed ? "failed\n" : "not failed\n";
            out += Bytes(plan) == old ? "whole\n" : "changed\n";
            out += after == kept ? "nothing left\n" : "something left\n";
            out += doc.modified ? "modified\n" : "not modified\n";
            SetNotifier(nullptr);
            return out;
        }, mounted);
        if (!mounted) GTEST_SKIP() << "no mount namespace of its own here";
        EXPECT_EQ(said, Message(c.target, c.why) + "\n--\nfailed\nwhole\nnothing left\nmodified\n");
    }
}
