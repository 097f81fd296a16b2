// Reading part files of each kind into the parts buffer.

#include "dialogs/PartsLoad.h"

#include "base/SaveTestSupport.h"

#include "exchange/DocumentImport.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwArchive.h"
#include "exchange/JwwFile.h"
#include "model/DrawingFile.h"
#include "model/EntityKinds.h"
#include "model/EntityTransform.h"
#include "model/SaveMessages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes the given bytes to the file exactly as they are, replacing anything already there, so a
// case can plant a malformed or empty file.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Walks the list from `first` along `next` and counts every entity of any type; an empty list
// gives 0.
int Count(const CEntityList& list)
{
    int n = 0;
    for (const CEntity* e = list.first; e; e = e->next)
        ++n;
    return n;
}

// Each test gets a fresh temporary folder, and `source` holds two horizontal lines of length 100
// at y 0 and y 10.
class PartsLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion failure here ends the test before any file is written into an invalid path.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        for (double y : {0.0, 10.0})
            AddEntityCopy(source, *MakeRecord(EntityType::Line, {0, y, 100, y}));
    }

    QTemporaryDir dir;
    fs::path folder;
    CEntityList source;
};

TEST_F(PartsLoadTest, EachKindFillsTheList)
{
    // The three files hold the same two-line part, written by the DXF writer, the native drawing
    // writer and the JWW archive writer.
    const fs::path dxf = folder / "a.dxf", orv = folder / "b.ORV", jww = folder / "c.jww";
    CDxfFile writer;
    ASSERT_TRUE(writer.Write(ChosenFileAtUsersWord(dxf), source.first));
    std::vector<uint8_t> native;
    CDrawingFile file;
    ASSERT_EQ(file.WriteDrawing(native, source.first), DrawingFileOk);
    WriteBytes(orv, native);
    ArchiveWriter archive;
    CJwwWriter jwwWriter;
    jwwWriter.WriteJwwFile(archive, source.first);
    WriteBytes(jww, archive.out);

    struct Case {
        fs::path path;
        int kind;
    };
    // Kinds 1, 2 and 3 pair with the DXF, native and JWW files written above.
    for (const Case& c : {Case{dxf, 1}, Case{orv, 2}, Case{jww, 3}}) {
        CEntityList list;
        const PartLoadResult r = LoadPartFile(c.path, c.kind, list);
        EXPECT_TRUE(r.loaded) << c.path;
        EXPECT_TRUE(r.message.empty()) << c.path << ": " << r.message;
        int lines = 0;
        // Only Line entities are counted, so the check is that both source lines came back as
        // lines.
        for (const CEntity* e = list.first; e; e = e->next)
            lines += e->type == EntityType::Line;
        EXPECT_EQ(lines, 2) << c.path;
    }
}

TEST_F(PartsLoadTest, FailedReadLeavesTheListEmptyWithItsMessage)
{
    struct Case {
        const char* name;
        int kind;
        std::vector<uint8_t> bytes;
        std::string message;
        bool box;
    };
    // The JWW signature followed by a four-byte value; the case below expects it to be refused
    // with the old-JWW message, shown in a box.
    std::vector<uint8_t> oldJww{'J', 'w', 'w', 'D', 'a', 't', 'a', '.'};
    for (uint8_t b : {uint8_t(200), uint8_t(0), uint8_t(0), uint8_t(0)})
        oldJww.push_back(b);
    // Each case gives the message expected and whether it goes in a message box; only the old JWW
    // case expects a box.
    const Case cases[] = {
        {"bad.dxf", 1, {'0', '\n', 'X', '\n'}, DxfReadFailedMessage, false},
        {"bad.orv", 2, {'n', 'o', 'p', 'e'}, PartsReadFailedMessage, false},
        {"bad.jww", 3, {'n', 'o', 'p', 'e'}, JwwNotJwwMessage, false},
        {"old.jww", 3, oldJww, PartsOldJwwMessage, true},
        {"empty.jww", 3, {}, JwwNotJwwMessage, false},
    };
    for (const Case& c : cases) {
        const fs::path p = folder / c.name;
        WriteBytes(p, c.bytes);
        CEntityList list;
        // The list starts with one line, so a count of 0 afterwards shows a failed load also
        // clears what the list already held.
        AddEntityCopy(list, *MakeRecord(EntityType::Line, {0, 0, 1, 1}));
        const PartLoadResult r = LoadPartFile(p, c.kind, list);
        EXPECT_FALSE(r.loaded) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(r.messageBox, c.box) << c.name;
        EXPECT_EQ(Count(list), 0) << c.name;
    }
}

// A part another instance is saving through its second name (so in place),
// held half-way through the overwrite: the load waits and reads the whole
// new part, or past the deadline names the file as in use in a box and
// reads nothing.
TEST_F(PartsLoadTest, APartBeingSavedIsWaitedForOrNamedAsInUse)
{
    const savetest::OwnSpareFolder spare(folder / "spare");
    // Builds a part of the given kind with `lines` level lines at y 0, 1, 2 and so on. The DXF
    // writer writes only to a file, so that file is read back and removed.
    auto bytesOf = [&](int kind, int lines) {
        CEntityList list;
        for (int i = 0; i < lines; ++i)
            AddEntityCopy(list, *MakeRecord(EntityType::Line, {0, double(i), 100, double(i)}));
        std::vector<uint8_t> bytes;
        if (kind == 1) {
            const fs::path made = folder / "made.dxf";
            CDxfFile writer;
            EXPECT_TRUE(writer.Write(ChosenFileAtUsersWord(made), list.first));
            const std::string text = savetest::Read(made);
            fs::remove(made);
            bytes.assign(text.begin(), text.end());
        } else if (kind == 2) {
            CDrawingFile file;
            EXPECT_EQ(file.WriteDrawing(bytes, list.first), DrawingFileOk);
        } else {
            ArchiveWriter archive;
            CJwwWriter writer;
            writer.WriteJwwFile(archive, list.first);
            bytes = archive.out;
        }
        return std::string(bytes.begin(), bytes.end());
    };
    // The global lock wait is kept so the last line of the test can restore it.
    const auto wait = AtomicWriteLockWait();
    for (int kind : {1, 2, 3}) {
        for (bool goesOn : {true, false}) {
            SCOPED_TRACE(std::to_string(kind) + (goesOn ? ", the save goes on" : ", held"));
            const fs::path path = folder / ("part" + std::to_string(kind)), second = folder / "second";
            fs::remove(path);
            fs::remove(second);
            // The old part has 3000 lines and the new one has 2, so a count of 2 shows the load
            // read the finished new part.
            savetest::Put(path, bytesOf(kind, 3000));
            // `second` is a hard link, another name for the same file, so the save through it
            // overwrites `path` in place.
            fs::create_hard_link(path, second);
            const std::string fresh = bytesOf(kind, 2);
            // With the save going on, it is released after 300 ms, well inside the 10 s wait. When
            // held, the 300 ms deadline passes while the write is still paused.
            SetAtomicWriteLockWait(goesOn ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(300));
            savetest::HeldSave save(AtomicWriteStage::Overwriting,
                                    [&] { return WriteFileAtomically(second, fresh) == AtomicWriteResult::Ok; });
            // The writer must be paused at the overwrite stage before the load starts.
            ASSERT_TRUE(save.Reached());
            if (goesOn) save.ReleaseAfter(std::chrono::milliseconds(300));
            CEntityList list;
            const PartLoadResult r = LoadPartFile(path, kind, list);
            // Releasing here lets a held save finish; Finish returning 0 shows the save itself
            // succeeded.
            save.Release();
            EXPECT_EQ(save.Finish(), 0);
            if (goesOn) {
                EXPECT_TRUE(r.loaded) << r.message;
                EXPECT_EQ(Count(list), 2);
            } else {
                EXPECT_FALSE(r.loaded);
                // The message names the path that was loaded, not the second name the save used.
                EXPECT_EQ(r.message, FileInUseOpenMessage(path));
                EXPECT_TRUE(r.messageBox);
                EXPECT_EQ(Count(list), 0);
            }
        }
    }
    SetAtomicWriteLockWait(wait);
}

TEST_F(PartsLoadTest, MissingOrFolderPathLoadsNothing)
{
    // A folder named with a .dxf extension, so the name alone does not make it a readable part.
    fs::create_directory(folder / "dir.dxf");
    for (int kind : {1, 2, 3}) {
        // Every kind is tried on both a missing path and a folder; each must load nothing and
        // still give a message.
        for (const fs::path& p : {folder / "missing.dxf", folder / "dir.dxf"}) {
            CEntityList list;
            const PartLoadResult r = LoadPartFile(p, kind, list);
            EXPECT_FALSE(r.loaded) << p << " kind " << kind;
            EXPECT_FALSE(r.message.empty());
            EXPECT_EQ(Count(list), 0);
        }
    }
}

} // namespace
