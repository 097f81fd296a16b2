#include "common/RecordingNotifier.h"
#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "base/SaveTestSupport.h"
#include "model/Document.h"
#include "model/ForeignDrawing.h"
#include "model/DrawingFile.h"
#include "model/EditDoor.h"
#include "model/EntityIndex.h"
#include "model/EntityKinds.h"
#include "model/Notify.h"
#include "model/Settings.h"

#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FakeHost : public DocumentHost {
public:
    bool answer = true;
    int gridSelection = -1;
    int dialogRuns = 0;
    DrawingInfo lastShown;
    std::string newTitle = "plan";
    bool RunDrawingInfoDialog(COrvikCadDoc&, DrawingInfo& info) override
    {
        ++dialogRuns;
        lastShown = info;
        info.title = newTitle;
        return answer;
    }
    void SetGridBarSelection(int selection) override { gridSelection = selection; }
    std::vector<int> progress;
    void ShowOpenProgress(int percent) override { progress.push_back(percent); }
    // The settings dialog: what it does to the record, and OK or not.
    std::function<bool(CParameterBlock&)> settingsDialog;
    bool RunInitialSettingsDialog(CParameterBlock& record) override
    {
        return settingsDialog && settingsDialog(record);
    }
};

class DocumentTest : public ::testing::Test {
protected:
    ScratchFolder scratch{"orvik-doc"};
    fs::path folder = scratch.path();
    RecordingNotifier notifier;
    FakeHost host;

    void SetUp() override
    {
        DataFolder = (folder / "data").string();
        fs::create_directories(DataFolder);
        PartsFolder.clear();
        SettingsLoaded = 0;
        SetNotifier(&notifier);
        TheDocumentHost = &host;
    }
    void TearDown() override
    {
        TheDocumentHost = nullptr;
        SetNotifier(nullptr);
    }

    static void AddLine(COrvikCadDoc& doc, double x1, double y1, double x2, double y2, int16_t style = 0,
                        COLORREF colour = 0)
    {
        const int16_t codes[] = {10, 20, 11, 22};
        const double values[] = {x1, y1, x2, y2};
        ASSERT_EQ(doc.AddEntity({20, 0, style, 0, 4}, codes, colour, values), 0);
    }
    static void AddGrid(COrvikCadDoc& doc, int16_t style)
    {
        const int16_t codes[] = {10, 20, 30};
        const double values[] = {0, 0, 10};
        ASSERT_EQ(doc.AddEntity({11, 1, style, 0, 3}, codes, 0, values), 0);
    }
    // A group header, then `members` short lines of header member in it;
    // the header.
    static CEntity* AddGroup(COrvikCadDoc& doc, const EntityHeader& member, int members)
    {
        const int16_t hcodes[] = {10, 20, 10, 20};
        const double hvalues[] = {0, 0, 1, 0};
        EXPECT_EQ(doc.list.AddEntity({60, 0, 0, 0, 4}, hcodes, 0, hvalues), 0);
        CEntity* group = doc.list.last;
        const int16_t lcodes[] = {10, 20, 11, 22};
        const double lvalues[] = {5, 5, 6, 6};
        for (int i = 0; i < members; ++i)
            EXPECT_EQ(doc.list.AddChildEntity(member, lcodes, 0, lvalues, {}, {}, group), 0);
        return group;
    }
    static int Count(const COrvikCadDoc& doc)
    {
        int n = 0;
        for (CEntity* e = doc.list.first; e; e = e->next) ++n;
        return n;
    }
};

} // namespace

TEST_F(DocumentTest, ProtectedDrawingRefusesAddsWithItsMessage)
{
    COrvikCadDoc doc;
    const int16_t codes[] = {10, 20};
    const double values[] = {1, 2};
    struct Case {
        int32_t protection;
        const char* message;
    } cases[] = {
        {1, "この図面は、書きこみ禁止状態になっています。"},
        {2, "この図面は、パスワードによって保護されています。"},
    };
    for (const Case& c : cases) {
        notifier.messages.clear();
        doc.ProtectionState = c.protection;
        EXPECT_EQ(doc.AddEntity({10, 0, 0, 0, 2}, codes, 0, values), 2);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_EQ(notifier.messages[0], c.message);
        EXPECT_EQ(doc.list.first, nullptr);
        EXPECT_FALSE(doc.modified);
    }
    doc.ProtectionState = 0;
    EXPECT_EQ(doc.AddEntity({10, 0, 0, 0, 2}, codes, 0, values), 0);
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(doc.snaps.HasEntityPoints(doc.list.first));
}

TEST_F(DocumentTest, NewDrawingStoresTodayAndCancelRefusesTheDrawing)
{
    COrvikCadDoc doc;
    EXPECT_EQ(DrawingHeader::FieldText({doc.header.magic.data(), 4}), "ORV");
    EXPECT_EQ(doc.layerNames[0], "Layer01");
    EXPECT_EQ(doc.layerNames[127], "Layer128");
    EXPECT_EQ(doc.layerCount, 10);
    EXPECT_EQ(doc.header.createdDate, doc.header.modifiedDate);

    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(host.dialogRuns, 1);
    EXPECT_TRUE(host.lastShown.newDrawing);
    EXPECT_EQ(doc.title, "plan");

    host.answer = false;
    COrvikCadDoc other;
    EXPECT_FALSE(other.OnNewDocument());

    // A drawing built from another program's file asks nothing.
    COrvikCadDoc imported;
    ForeignDrawing read;
    const int16_t codes[] = {10, 20};
    const double point[] = {1, 2};
    ASSERT_EQ(read.list.AddEntity(EntityHeader{EntityType::Point, 0, 0, 0, 2}, codes, 0, point), 0);
    imported.BuildFromForeign(read);
    EXPECT_EQ(imported.list.Size(), 2u);  // the grid record and the point
    EXPECT_EQ(host.dialogRuns, 2);
}

TEST_F(DocumentTest, SaveAndReopenKeepsEntitiesGroupsAndLayers)
{
    fs::path file = folder / "a.orv";
    {
        COrvikCadDoc doc;
        AddGrid(doc, 102);
        AddLine(doc, 0, 0, 100, 0, 3, 0x0000FF);
        AddLine(doc, 0, 0, 0, 100, 3, 0xFF0000);
        // A group header with two members.
        const CEntity* group = AddGroup(doc, {20, 0, 1, 2, 4}, 2);
        const int16_t tcodes[] = {10, 20, 30, 40, 50};
        const double tvalues[] = {1, 2, 3, 3, 0};
        // "図面" in code page 932.
        ASSERT_EQ(doc.AddEntity({40, 0, 0, 0, 5}, tcodes, 0, tvalues, "\x90\x7d\x96\xca"), 0);
        doc.layerNames[2] = "walls";
        doc.layerStates[2] = 2;
        doc.currentLayer = 2;
        ASSERT_TRUE(doc.OnSaveDocument(file));
        EXPECT_FALSE(doc.modified);
        EXPECT_EQ(group->group, 1) << "saving never changes the entities in memory";
    }
    COrvikCadDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok);
    EXPECT_EQ(notifier.messages.size(), 0u);
    EXPECT_EQ(Count(doc), 7);
    EXPECT_EQ(doc.layerNames[2], "walls");
    EXPECT_EQ(doc.layerStates[2], 2);
    EXPECT_EQ(doc.currentLayer, 2);
    EXPECT_EQ(doc.loaded, 1);
    // Grid style 102: line type 1, kind 2 (crosses), the grid bar's choice 6.
    EXPECT_EQ(GridLineType, 1);
    EXPECT_EQ(GridKind, 2);
    EXPECT_EQ(host.gridSelection, 6);
    // Two lines of pen 3: the later one's colour wins.
    EXPECT_EQ(PenColors[3], 0xFF0000u);

    CEntity* header = nullptr;
    int members = 0;
    for (CEntity* e = doc.list.first; e; e = e->next) {
        if (e->type == 60) header = e;
        if (e->owner && e->owner == header) ++members;
        if (e->type == 40) {
            EXPECT_EQ(e->text, "\x90\x7d\x96\xca");
        }
    }
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(members, 2);
}

TEST_F(DocumentTest, FailedSaveKeepsTargetAndModifiedFlag)
{
    fs::path file = folder / "keep.orv";
    {
        std::ofstream(file) << "old contents";
    }
    COrvikCadDoc doc;
    AddLine(doc, 0, 0, 10, 10);
    // A drawing without entities writes nothing and says so, naming the
    // file; a folder that does not exist cannot take the file, and the
    // message says so.
    COrvikCadDoc empty;
    EXPECT_FALSE(empty.OnSaveDocument(file));
    EXPECT_FALSE(doc.OnSaveDocument(folder / "missing" / "x.orv"));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(notifier.messages,
              (std::vector<std::string>{
                  "ファイルの書き込みに失敗しました。\n" + file.string() + "\nファイルは変更していません。",
                  "ファイルの書き込みに失敗しました。\n" + (folder / "missing" / "x.orv").string() +
                      "\n保存先のフォルダーがありません。\nファイルは変更していません。"}));
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "old contents");
}

TEST_F(DocumentTest, AnImagePathTooLongForItsFieldStopsTheSave)
{
    const fs::path file = folder / "keep.orv";
    struct Case {
        std::size_t length;
        bool saved;
    } cases[] = {{CDrawingFile::MaxPathBytes, true}, {CDrawingFile::MaxPathBytes + 1, false}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::ofstream(file, std::ios::trunc) << "old contents";
        notifier.messages.clear();
        COrvikCadDoc doc;
        AddLine(doc, 0, 0, 10, 10);
        const std::string path = "/" + std::string(c.length - 1, 'p');
        const int16_t codes[] = {10, 20, 11, 22};
        const double values[] = {0, 0, 40, 30};
        ASSERT_EQ(doc.list.AddEntity({EntityType::Image, 0, 0, 0, 4}, codes, 0, values, path), 0);
        doc.SetModifiedFlag(true);
        EXPECT_EQ(doc.OnSaveDocument(file), c.saved);
        EXPECT_EQ(doc.modified, !c.saved);
        if (c.saved) {
            EXPECT_TRUE(notifier.messages.empty());
            COrvikCadDoc back;
            ASSERT_EQ(back.OnOpenDocument(file), OpenResult::Ok);
            const CEntity* image = nullptr;
            for (const CEntity* e = back.list.first; e; e = e->next)
                if (e->type == EntityType::Image) image = e;
            ASSERT_TRUE(image);
            EXPECT_EQ(image->text, path);
        } else {
            EXPECT_EQ(notifier.messages,
                      std::vector<std::string>{path + "\n画像ファイルのパスが長すぎるため、図面を保存できません。\n"
                                                      "パスが 251 バイト以内の場所に画像を置いて、貼り付け直して下さい。"});
            std::ifstream in(file);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "old contents");
        }
    }
}

// A text, font name or layer name that does not fit its field in the file is
// cut only when the user says so: the question tells how many of each and
// how the first begins; a cancel writes nothing, an OK cuts each on a
// character boundary.
TEST_F(DocumentTest, StringsTooLongForTheFileAreCutOnlyWithTheUsersWord)
{
    const fs::path file = folder / "long.orv";
    // 30 letters, 48 double-byte characters (126 bytes), 37 more: the field's
    // last byte would split a character.
    std::string first = std::string(30, 'N');
    for (int i = 0; i < 48; ++i) first += "\x82\xa0";
    const std::string kept = first;
    for (int i = 0; i < 37; ++i) first += "\x82\xa2";
    ASSERT_EQ(first.size(), 200u);
    const std::string second(150, 'S');
    const std::string font(120, 'F');
    const std::string layer(40, 'L');
    const std::string question =
        "長すぎて図面ファイルに収まらない文字列があります。\n"
        "127 バイトを超える文字列が 2 個あります。最初の文字列：\n「" +
        std::string(30, 'N') + "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0…」\n"
        "95 バイトを超えるフォント名が 1 個あります。\n「" + std::string(40, 'F') + "…」\n"
        "37 バイトを超えるレイヤー名が 1 個あります。\n「" + std::string(40, 'L') + "」\n"
        "保存すると、超えた部分は切り捨てられます。\nこのまま保存しますか？";
    struct Case {
        int answer;
        bool saved;
    };
    for (const Case c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
        SCOPED_TRACE(c.answer);
        std::ofstream(file, std::ios::trunc) << "old contents";
        notifier.messages.clear();
        notifier.flags.clear();
        notifier.answer = c.answer;
        COrvikCadDoc doc;
        AddLine(doc, 0, 0, 10, 10);
        const int16_t codes[] = {10, 20, 30, 40, 50};
        const double values[] = {0, 0, 5, 5, 0};
        ASSERT_EQ(doc.AddEntity({EntityType::Text, 0, 0, 0, 5}, codes, 0, values, first, "F"), 0);
        ASSERT_EQ(doc.AddEntity({EntityType::Text, 0, 0, 0, 5}, codes, 0, values, second, font), 0);
        doc.layerNames[1] = layer;
        doc.layerCount = std::max<int16_t>(doc.layerCount, 2);

        EXPECT_EQ(doc.SaveDocument(file), c.saved ? SaveResult::Ok : SaveResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{question});
        EXPECT_EQ(notifier.flags, std::vector<unsigned>{MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2});
        EXPECT_EQ(doc.modified, !c.saved);
        if (!c.saved) {
            std::ifstream in(file);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "old contents");
            continue;
        }
        COrvikCadDoc back;
        ASSERT_EQ(back.OnOpenDocument(file), OpenResult::Ok);
        std::vector<std::pair<std::string, std::string>> texts;
        for (const CEntity* e = back.list.first; e; e = e->next)
            if (e->type == EntityType::Text) texts.emplace_back(e->text, e->font);
        EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{kept, "F"}, {second.substr(0, 127), font.substr(0, 95)}}));
        EXPECT_EQ(back.layerNames[1], layer.substr(0, 37));
        // Saved as it now stands, the drawing asks nothing more.
        notifier.messages.clear();
        EXPECT_EQ(back.SaveDocument(file), SaveResult::Ok);
        EXPECT_TRUE(notifier.messages.empty());
    }
}

// A drawing file the user protected is never replaced: the save says why
// and offers to save under another name; the drawing stays modified.
TEST_F(DocumentTest, WriteProtectedFileIsNotOverwrittenAndSaveAsIsOffered)
{
    const fs::path file = folder / "protected.orv";
    {
        std::ofstream(file) << "old contents";
    }
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    COrvikCadDoc doc;
    AddLine(doc, 0, 0, 10, 10);
    struct Case {
        int answer;
        SaveResult result;
    };
    for (const Case c : {Case{IDYES, SaveResult::SaveAs}, Case{IDNO, SaveResult::Failed}}) {
        notifier.messages.clear();
        notifier.flags.clear();
        notifier.answer = c.answer;
        EXPECT_EQ(doc.SaveDocument(file), c.result);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_NE(notifier.messages[0].find("protected.orv"), std::string::npos);
        EXPECT_NE(notifier.messages[0].find("書き込みが禁止されている"), std::string::npos);
        EXPECT_NE(notifier.messages[0].find("名前を付けて保存しますか"), std::string::npos);
        EXPECT_EQ(notifier.flags[0] & 0x0F, static_cast<unsigned>(MB_YESNO));
        EXPECT_TRUE(doc.modified);
        EXPECT_TRUE(doc.path.empty());
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "a temporary was left";
}

// A private drawing stays private, and a drawing opened through a link is
// saved into the file the link names.
TEST_F(DocumentTest, SaveKeepsModeAndLink)
{
    COrvikCadDoc doc;
    AddLine(doc, 0, 0, 10, 10);
    const fs::path real = folder / "real.orv";
    ASSERT_TRUE(doc.OnSaveDocument(real));
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const fs::path link = folder / "link.orv";
    fs::create_symlink("real.orv", link);
    AddLine(doc, 0, 0, 20, 20);
    ASSERT_TRUE(doc.OnSaveDocument(link));
    EXPECT_TRUE(fs::is_symlink(link));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    COrvikCadDoc back;
    ASSERT_EQ(back.OnOpenDocument(real), OpenResult::Ok);
    EXPECT_EQ(Count(back), Count(doc));
}

// A value that is not finite is never written: the save refuses with its
// own message and the file keeps its old contents.
TEST_F(DocumentTest, NonFiniteValueIsNotSaved)
{
    const fs::path file = folder / "finite.orv";
    COrvikCadDoc doc;
    AddLine(doc, 0, 0, 10, 10);
    ASSERT_TRUE(doc.OnSaveDocument(file));
    const auto before = fs::file_size(file);
    doc.list.last->values[2] = std::numeric_limits<double>::infinity();
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.SaveDocument(file), SaveResult::Failed);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("無限大または非数"), std::string::npos);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(fs::file_size(file), before);
}

// A settings file of 0xFF bytes or of random bytes: the run starts with pens
// that are colours and windows in reach, and what the closing drawing
// writes back is the repaired record, not the damage.
TEST_F(DocumentTest, DamagedSettingsFileIsRepairedAndNotWrittenBack)
{
    std::vector<std::vector<uint8_t>> files{std::vector<uint8_t>(CParameterBlock::Size, 0xFF)};
    uint32_t seed = 777;
    for (int n = 0; n < 8; ++n) {
        std::vector<uint8_t> bytes(CParameterBlock::Size);
        for (auto& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(seed >> 16);
        }
        files.push_back(bytes);
    }
    const fs::path file = fs::path(DataFolder) / CParameterBlock::FileName;
    for (std::size_t n = 0; n < files.size(); ++n) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(files[n].data()), static_cast<std::streamsize>(files[n].size()));
        }
        SettingsLoaded = 0;
        CParameterBlock sheet;
        {
            COrvikCadDoc doc;
            sheet = doc.parameters;
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(PenColors[i] >> 24, 0u) << n;
                EXPECT_EQ(PenColors[i], doc.parameters.PenColors[i]) << "file " << n << " pen " << i;
            }
            for (int16_t place : {PaletteLeft, PaletteTop, LayerListLeft, LayerListTop})
                EXPECT_LE(std::abs(int(place)), 16000) << n;
            EXPECT_GE(LayerListWidth, 40) << n;
            EXPECT_GE(LayerListHeight, 40) << n;
        }
        // Written at close: a record with nothing left to repair.
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(written.size(), CParameterBlock::Size) << n;
        EXPECT_NE(written, files[n]) << n;
        CParameterBlock back;
        back.FromBytes(written.data(), written.size());
        EXPECT_FALSE(back.Repair()) << n;
        EXPECT_EQ(back.PenColors, sheet.PenColors) << n;
    }
}

// The document made for an open that is refused was never the user's
// drawing: it goes without writing the settings file; one that opened
// writes it when it closes.
TEST_F(DocumentTest, RefusedOpenLeavesTheSettingsFileAlone)
{
    const fs::path settings = fs::path(DataFolder) / CParameterBlock::FileName;
    { COrvikCadDoc first; }
    ASSERT_TRUE(fs::exists(settings));
    const fs::path drawing = folder / "good.orv";
    {
        COrvikCadDoc doc;
        AddLine(doc, 0, 0, 1, 1);
        ASSERT_TRUE(doc.OnSaveDocument(drawing));
    }
    const fs::path bad = folder / "bad.orv";
    std::ofstream(bad) << "not a drawing";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    struct Case {
        fs::path file;
        bool written;
    };
    float option = 60.0f;
    for (const Case& c : {Case{bad, false}, Case{folder / "missing.orv", false}, Case{drawing, true}}) {
        fs::last_write_time(settings, old);
        {
            COrvikCadDoc doc;
            EXPECT_EQ(doc.OnOpenDocument(c.file), c.written ? OpenResult::Ok : OpenResult::Failed);
            LineLength = ++option;  // a setting to store
        }
        EXPECT_EQ(fs::last_write_time(settings) != old, c.written) << c.file;
    }
}

TEST_F(DocumentTest, RefusedFileFailsWithMessageAndChangesNothing)
{
    const std::string readFailed = "ファイルの読み込みに失敗しました。";
    // A version-5 header followed by its block, announcing `layers` layer
    // records and a directory of `records` entity records.
    auto announcing = [](int32_t layers, uint32_t records) {
        std::string bytes(192 + 136, '\0');
        bytes.replace(0, 4, std::string("ORV\0", 4));
        bytes[158] = 5;
        std::memcpy(bytes.data() + 192 + 132, &layers, 4);
        if (layers >= 0 && layers < 4) {
            bytes.append(std::string(40 * std::size_t(layers), '\0'));
            const uint32_t directory[3] = {0x00010001u, uint32_t(bytes.size() + 12), records};
            bytes.append(reinterpret_cast<const char*>(directory), 12);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> make;
        bool named;  // the message names the file
    } cases[] = {
        {"empty", [](const fs::path& f) { std::ofstream(f / "a.orv"); return f / "a.orv"; }, false},
        {"not ours",
         [](const fs::path& f) { std::ofstream(f / "a.orv", std::ios::binary) << std::string(400, 'x'); return f / "a.orv"; },
         false},
        {"short header",
         [](const fs::path& f) { std::ofstream(f / "a.orv", std::ios::binary) << std::string("ORV\0", 4); return f / "a.orv"; },
         false},
        {"100 MB of zeros",
         [](const fs::path& f) {
             std::ofstream(f / "zeros.orv");
             fs::resize_file(f / "zeros.orv", 100u << 20);
             return f / "zeros.orv";
         },
         false},
        {"a drawing header before 100 MB of zeros",
         [&](const fs::path& f) {
             std::ofstream(f / "big.orv", std::ios::binary) << announcing(0, 0xFFFFFFFFu);
             fs::resize_file(f / "big.orv", 100u << 20);
             return f / "big.orv";
         },
         false},
        {"more layer records than the file holds",
         [&](const fs::path& f) { std::ofstream(f / "a.orv", std::ios::binary) << announcing(0x7FFFFFFF, 0); return f / "a.orv"; },
         false},
        {"more entity records than the file holds",
         [&](const fs::path& f) { std::ofstream(f / "a.orv", std::ios::binary) << announcing(2, 1000); return f / "a.orv"; },
         false},
        {"folder", [](const fs::path& f) { fs::create_directory(f / "dir.orv"); return f / "dir.orv"; }, true},
        {"FIFO",
         [](const fs::path& f) {
             EXPECT_EQ(mkfifo((f / "fifo.orv").c_str(), 0600), 0);
             return f / "fifo.orv";
         },
         true},
        {"endless device", [](const fs::path&) { return fs::path("/dev/zero"); }, true},
        {"missing", [](const fs::path& f) { return f / "nothing-here.orv"; }, true},
    };
    for (const Case& c : cases) {
        const fs::path place = folder / "case";
        fs::remove_all(place);
        fs::create_directories(place);
        const fs::path file = c.make(place);
        notifier.messages.clear();
        COrvikCadDoc doc;
        AddLine(doc, 0, 0, 10, 10);
        doc.ClientSizeRecord[0] = 1000;
        doc.ClientSizeRecord[1] = 700;
        doc.header.scale = 50;
        doc.title = "keep";
        doc.SetModifiedFlag(true);
        EXPECT_EQ(doc.OnOpenDocument(file), OpenResult::Failed) << c.name;
        ASSERT_EQ(notifier.messages.size(), 1u) << c.name;
        if (c.named) {
            EXPECT_NE(notifier.messages[0].find(file.string()), std::string::npos) << c.name << ": " << notifier.messages[0];
        } else {
            EXPECT_EQ(notifier.messages[0], readFailed) << c.name;
        }
        EXPECT_EQ(Count(doc), 1) << c.name;
        EXPECT_TRUE(doc.path.empty()) << c.name;
        EXPECT_EQ(doc.ClientSizeRecord[0], 1000) << c.name;
        EXPECT_EQ(doc.ClientSizeRecord[1], 700) << c.name;
        EXPECT_EQ(doc.header.scale, 50.0f) << c.name;
        EXPECT_EQ(doc.title, "keep") << c.name;
        EXPECT_TRUE(doc.modified) << c.name;

        // Part files are read the same way.
        CEntityList parts;
        CDrawingFile reader;
        EXPECT_NE(reader.LoadParts(file, parts), DrawingFileOk) << c.name;
        EXPECT_EQ(parts.first, nullptr) << c.name;
    }
}

TEST_F(DocumentTest, SettingsFileIsCreatedAndFirstDocumentCopiesIt)
{
    fs::path prm = fs::path(DataFolder) / "ORVPRM.DAT";
    ASSERT_FALSE(fs::exists(prm));
    {
        COrvikCadDoc doc;
        EXPECT_TRUE(fs::exists(prm));
        EXPECT_EQ(fs::file_size(prm), 728u);
        EXPECT_EQ(SettingsLoaded, 1);
    }
    // A stored tolerance kind 3 is the process-wide 7.
    CParameterBlock block;
    ReadParameterFile(DataFolder, block, false);
    block.DimToleranceType = 3;
    ASSERT_TRUE(WriteParameterFile(DataFolder, block));
    SettingsLoaded = 0;
    COrvikCadDoc doc;
    EXPECT_EQ(DimToleranceType, 7);
}

namespace {

// Where the palette and the layer list stand, as the settings hold it.
struct Places {
    int16_t paletteLeft, paletteTop, listLeft, listTop, listWidth, listHeight;
    bool operator==(const Places&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Places& p)
    {
        return out << "palette " << p.paletteLeft << ',' << p.paletteTop << ", layer list " << p.listLeft << ','
                   << p.listTop << ' ' << p.listWidth << 'x' << p.listHeight;
    }
};

} // namespace

// The tool windows' places go from run to run through the settings file: the
// first run, which makes the file, stores the places it showed them at when
// its drawing closes, and every later run shows them where the last one left
// them, moved or not.
TEST_F(DocumentTest, EachRunShowsTheToolWindowsWhereTheLastOneLeftThem)
{
    auto shown = [] {
        return Places{PaletteLeft, PaletteTop, LayerListLeft, LayerListTop, LayerListWidth, LayerListHeight};
    };
    // One run: the program's start-up values, a drawing opened and closed.
    const std::string data = DataFolder;
    auto run = [&](const std::function<void()>& inRun) {
        RestoreFactorySettings();
        DataFolder = data;
        PartsFolder.clear();
        SettingsLoaded = 0;
        COrvikCadDoc doc;
        const Places atStart = shown();
        if (inRun) inRun();
        return atStart;
    };
    const Places first{94, 115, 94, 384, 122, 225};
    EXPECT_EQ(run(nullptr), first);
    EXPECT_EQ(run(nullptr), first) << "the second start";
    EXPECT_EQ(run([] {
                  PaletteLeft = 300;
                  LayerListTop = 20;
                  LayerListWidth = 200;
              }),
              first);
    const Places moved{300, 115, 94, 20, 200, 225};
    EXPECT_EQ(run(nullptr), moved);
    EXPECT_EQ(run(nullptr), moved);
}

// Pens the user chose pale, and the white pen 8, are colours like any other:
// read at the start of a run, written back when the drawing closes, and read
// again the same.
TEST_F(DocumentTest, PalePensSurviveLoadCloseAndReload)
{
    CParameterBlock block;
    block.PenColors[1] = 0xD0D0D0;
    block.PenColors[4] = 0xF8F8F8;
    block.PenColors[7] = 0xFFFFFF;
    block.ScreenColors[1] = 0xFFFFFF;  // a grid as white as the sheet
    ASSERT_TRUE(WriteParameterFile(DataFolder, block));
    {
        COrvikCadDoc doc;
        EXPECT_EQ(PenColors, block.PenColors);
        EXPECT_EQ(doc.parameters.PenColors, block.PenColors);
        EXPECT_EQ(doc.parameters.ScreenColors, block.ScreenColors);
    }
    CParameterBlock written;
    ASSERT_EQ(ReadParameterFile(DataFolder, written, false), ParameterFileStatus::Read);
    EXPECT_EQ(written.PenColors, block.PenColors);
    EXPECT_EQ(written.ScreenColors, block.ScreenColors);

    SettingsLoaded = 0;
    PenColors.fill(0);
    COrvikCadDoc again;
    EXPECT_EQ(PenColors, block.PenColors);
}

// A settings file that is there but cannot be read (a disk error) is never
// written over: each drawing takes the factory values for this run, the
// user is told once however many drawings open and close, and the file
// keeps every byte.
TEST_F(DocumentTest, AnUnreadableSettingsFileIsToldOnceAndNeverWrittenOver)
{
    CParameterBlock block;
    block.DrawingScale = 50;
    block.PenColors[1] = 0x123456;
    ASSERT_TRUE(WriteParameterFile(DataFolder, block));
    const fs::path file = ParameterFilePath(DataFolder);
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    LockedRead::RefuseOpens(EIO);
    int saved = 0;
    for (int i = 0; i < 2; ++i) {
        COrvikCadDoc doc;
        EXPECT_EQ(doc.parameters.DrawingScale, CParameterBlock().DrawingScale);
        saved += doc.SaveParameters() == 0;
    }
    LockedRead::RefuseOpens(0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(bytes(), before);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("ORVPRM.DAT"), std::string::npos);
}

// A settings file that could not be read when the drawing opened (a disk
// error, a stale network handle, no descriptor left, a mode the user mends
// after the message) and can be read when it closes keeps the user's values:
// only what the run changed goes into it, never the factory values the run
// worked with meanwhile.
TEST_F(DocumentTest, ASettingsFileUnreadableAtTheOpenKeepsTheUsersValuesAtTheClose)
{
    CParameterBlock users;
    const std::string parts = "/home/user/my-parts";
    std::copy(parts.begin(), parts.end(), users.PartsFolder.begin());
    users.PaletteLeft = 777;
    users.MagnetEnabled = 0;
    users.DrawingScale = 50;
    const fs::path file = ParameterFilePath(DataFolder);
    // Opens a drawing while the file cannot be read, changes a tool option,
    // and closes it once the file can be read again; true when the file
    // holds the user's values and the change.
    auto openAndClose = [&](const std::function<void()>& unreadable, const std::function<void()>& readable) {
        if (!WriteParameterFile(DataFolder, users)) return false;
        SettingsLoaded = 0;
        unreadable();
        {
            COrvikCadDoc doc;
            readable();
            if (doc.parameters.PaletteLeft == 777) return false;  // the file was read after all
            LineLength = 77.0f;
        }
        CParameterBlock back;
        return ReadParameterFile(DataFolder, back, false) == ParameterFileStatus::Read &&
               std::string(back.PartsFolder.data()) == parts && back.PaletteLeft == 777 && back.MagnetEnabled == 0 &&
               back.DrawingScale == 50 && back.LineLength == 77.0f;
    };
    for (const int error : {EIO, ESTALE, EMFILE}) {
        EXPECT_TRUE(openAndClose([&] { LockedRead::RefuseOpens(error); }, [] { LockedRead::RefuseOpens(0); }))
            << std::strerror(error);
        LockedRead::RefuseOpens(0);
    }
    // Mode 0200, mended to 0600: for root every file is readable, so the
    // drawing is opened and closed as another user, whose the file is.
    ASSERT_TRUE(WriteParameterFile(DataFolder, users));
    if (::geteuid() == 0) {
        savetest::OpenToOthers(folder);
        for (const fs::path& p : {fs::path(DataFolder), file})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    EXPECT_TRUE(savetest::AsAnotherUser([&] {
        return openAndClose([&] { fs::permissions(file, fs::perms::owner_write); },
                            [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); });
    })) << "mode 0200, then 0600";
}

namespace {
savetest::HeldSave* HeldDialog = nullptr;
}

// Two instances save their settings dialogs at once, each with another
// field changed: the file keeps both changes. The first instance's save is
// held after its read and let go once the second waits for its turn; each
// dialog was shown the file as it was before either saved.
TEST_F(DocumentTest, TwoInstancesSavingTheSettingsDialogAtOnceKeepBothChanges)
{
    ASSERT_TRUE(WriteParameterFile(DataFolder, CParameterBlock()));
    COrvikCadDoc doc;
    const auto wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(60'000));
    bool first = false;
    std::unique_ptr<savetest::HeldSave> held;
    host.settingsDialog = [&](CParameterBlock& record) {
        if (first) {
            record.DrawingScale = 50;
            return true;
        }
        held = std::make_unique<savetest::HeldSave>(AtomicWriteStage::Committing, [&] {
            first = true;
            COrvikCadDoc other;
            other.OnInitialSettings();
            CParameterBlock back;
            return ReadParameterFile(DataFolder, back, false) == ParameterFileStatus::Read && back.DrawingScale == 50;
        });
        record.PaperSource = 0;  // 用紙サイズを指定
        if (!held->Reached()) return false;
        HeldDialog = held.get();
        return true;
    };
    HeldDialog = nullptr;
    SetAtomicWriteWaitHook([](bool waiting, const std::filesystem::path&) {
        if (waiting && HeldDialog) HeldDialog->Release();
    });
    doc.OnInitialSettings();
    SetAtomicWriteWaitHook(nullptr);
    SetAtomicWriteLockWait(wait);
    ASSERT_NE(held, nullptr);
    held->Release();
    EXPECT_EQ(held->Finish(), 0);
    HeldDialog = nullptr;
    CParameterBlock back;
    ASSERT_EQ(ReadParameterFile(DataFolder, back, false), ParameterFileStatus::Read);
    EXPECT_EQ(back.DrawingScale, 50);
    EXPECT_EQ(back.PaperSource, 0);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(DocumentTest, ClosingDocumentKeepsSettingsStoredMeanwhile)
{
    auto first = std::make_unique<COrvikCadDoc>();
    // The settings command stores another grid pitch and scale in the file
    // while the drawing is open.
    CParameterBlock block;
    ReadParameterFile(DataFolder, block, false);
    block.DefaultGridPitch = 5.0f;
    block.DrawingScale = 50;
    ASSERT_TRUE(WriteParameterFile(DataFolder, block));
    LineLength = 77.0f;  // a tool option changed in the session
    first.reset();

    CParameterBlock after;
    ReadParameterFile(DataFolder, after, false);
    EXPECT_EQ(after.DefaultGridPitch, 5.0f);
    EXPECT_EQ(after.DrawingScale, 50);
    EXPECT_EQ(after.LineLength, 77.0f);
}

TEST_F(DocumentTest, SlowOpensShowTheirProgressQuickOnesNothing)
{
    std::vector<uint8_t> bytes;
    {
        COrvikCadDoc source;
        for (int i = 0; i < 40000; ++i)
            AddLine(source, i, 0, i, 1);
        ASSERT_TRUE(source.StoreDrawing(bytes));
    }
    const double savedDelay = OpenProgressDelay;
    struct Case {
        double delay;
        bool shown;
    };
    for (const Case c : {Case{1e9, false}, Case{0.0, true}}) {
        OpenProgressDelay = c.delay;
        host.progress.clear();
        COrvikCadDoc doc;
        ASSERT_EQ(doc.LoadDrawing(bytes), 0);
        EXPECT_EQ(Count(doc), 40000);
        if (!c.shown) {
            EXPECT_TRUE(host.progress.empty());
            continue;
        }
        // Rising from 0 to 100, then taken down.
        ASSERT_GE(host.progress.size(), 3u);
        EXPECT_EQ(host.progress.front(), 0);
        EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end() - 1));
        EXPECT_EQ(host.progress[host.progress.size() - 2], 100);
        EXPECT_EQ(host.progress.back(), -1);
    }
    OpenProgressDelay = savedDelay;
}

TEST_F(DocumentTest, ChangeEntityRegistersSnapPointsAfreshAndMarksTheDrawing)
{
    COrvikCadDoc doc;
    AddLine(doc, 0, 0, 10, 0);
    AddLine(doc, 5, -5, 5, 5);  // crosses the first at (5, 0)
    CEntity* second = doc.list.last;
    doc.SetModifiedFlag(false);
    const uint64_t generation = doc.list.generation;
    auto kindsOf = [&doc](const CEntity* e) {
        std::vector<std::pair<int, double>> kinds;
        for (const SnapPoint& p : doc.snaps.EntityPoints(e))
            kinds.push_back({p.kind, p.x});
        for (const SnapPoint& p : doc.snaps.EntityCrossings(e))
            kinds.push_back({p.kind, p.x});
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    };
    using Kinds = std::vector<std::pair<int, double>>;
    ASSERT_EQ(kindsOf(second), (Kinds{{SnapKind::LineStart, 5}, {SnapKind::LineEnd, 5}, {SnapKind::LineMidpoint, 5},
                                      {SnapKind::Intersection, 5}}));

    // Moved clear of the first line: its points follow and the crossing goes.
    ASSERT_TRUE(doc.ChangeEntity(second, [](CEntity& e) { e.values[0] = e.values[2] = 20; }));
    EXPECT_TRUE(doc.modified);
    EXPECT_GT(doc.list.generation, generation);
    EXPECT_EQ(kindsOf(second), (Kinds{{SnapKind::LineStart, 20}, {SnapKind::LineEnd, 20}, {SnapKind::LineMidpoint, 20}}));

    // Moved across it again: the crossing is found through the index again.
    ASSERT_TRUE(doc.ChangeEntity(second, [](CEntity& e) { e.values[0] = e.values[2] = 7; }));
    EXPECT_EQ(kindsOf(second), (Kinds{{SnapKind::LineStart, 7}, {SnapKind::LineEnd, 7}, {SnapKind::LineMidpoint, 7},
                                      {SnapKind::Intersection, 7}}));

    // Nothing changes on a record that is not in the drawing.
    CEntityList other;
    const int16_t codes[] = {10, 20};
    const double values[] = {1, 1};
    other.AddEntity({10, 0, 0, 0, 2}, codes, 0, values);
    EXPECT_FALSE(doc.ChangeEntity(other.first, [](CEntity& e) { e.values[0] = 99; }));
    EXPECT_EQ(other.first->values[0], 1);
}

namespace {

// Lines over a sheet, some crossing, in a drawing of n entities.
std::vector<uint8_t> LinesImage(int n)
{
    COrvikCadDoc source;
    const int16_t* codes = FixedCodes(EntityType::Line).data();
    for (int i = 0; i < n; ++i) {
        const double x = (i * 7919) % 10000, y = (i * 104729) % 7000;
        const double v[4] = {x, y, x + (i % 13) * 17.0 - 100, y + (i % 7) * 23.0 - 60};
        source.list.AddEntity({EntityType::Line, 0, 1, 0, 4}, codes, 0, v);
    }
    std::vector<uint8_t> bytes;
    source.StoreDrawing(bytes);
    return bytes;
}

std::vector<const CEntity*> Answer(EntityIndex& index, CEntityList& list, const EntityIndex::Box& rect)
{
    index.Sync(list);
    std::vector<CEntity*> out;
    index.Query(rect, out);
    return {out.begin(), out.end()};
}

} // namespace

// A large drawing's open builds the snap points' tree and crossing index and
// a paint and pick index in bulk; the first view takes the index over. Every
// answer is the one the structures built on first use give.
TEST_F(DocumentTest, LargeOpensBuildTheIndexesTheFirstUseWouldAndSmallOnesNot)
{
    struct Case {
        int entities;
        bool prepared;
    };
    for (const Case c : {Case{1000, false}, Case{static_cast<int>(COrvikCadDoc::PrepareIndexesFrom) + 500, true}}) {
        const std::vector<uint8_t> bytes = LinesImage(c.entities);
        COrvikCadDoc doc;
        ASSERT_EQ(doc.LoadDrawing(bytes), 0);
        ASSERT_EQ(doc.preparedIndex != nullptr, c.prepared) << c.entities;
        // What the structures give when built on first use: the same list
        // searched by snap points registered by hand, and a fresh index.
        CSnapPointList byHand;
        byHand.Follow(doc.list);
        for (CEntity* e = doc.list.first; e; e = e->next)
            byHand.AddEntityPoints(e);
        EntityIndex view, fresh;
        view.Sync(doc.list, &doc.preparedIndex);
        EXPECT_EQ(view.Filed(), c.prepared);
        EXPECT_EQ(doc.preparedIndex, nullptr);  // taken over, or none
        const std::vector<EntityIndex::Box> rects = {
            {100, 100, 600, 500}, {-1e6, -1e6, 1e6, 1e6}, {5000, 3000, 5010, 3004}, {9000, 0, 9900, 6900}};
        for (const EntityIndex::Box& r : rects) {
            const std::vector<const CEntity*> a = Answer(view, doc.list, r);
            EXPECT_EQ(a, Answer(fresh, doc.list, r)) << r.x0;
        }
        for (const auto& [x, y] : {std::pair{120.0, 130.0}, {5003.5, 3001.0}, {9999.0, 6999.0}, {4321.0, 1234.0}}) {
            double da = 0, db = 0;
            const SnapPoint* a = doc.snaps.FindNearest(x, y, 100, &da);
            const SnapPoint* b = byHand.FindNearest(x, y, 100, &db);
            ASSERT_EQ(a == nullptr, b == nullptr) << x;
            if (a) {
                EXPECT_EQ(std::tuple(a->entity, int(a->kind), a->x, a->y, da),
                          std::tuple(b->entity, int(b->kind), b->x, b->y, db))
                    << x;
            }
        }
    }
}

// An edit between the open and the first paint reaches the index the open
// built through the list's journal.
TEST_F(DocumentTest, TheIndexBuiltAtTheOpenFollowsEditsBeforeAViewTakesIt)
{
    COrvikCadDoc doc;
    ASSERT_EQ(doc.LoadDrawing(LinesImage(static_cast<int>(COrvikCadDoc::PrepareIndexesFrom) + 10)), 0);
    ASSERT_NE(doc.preparedIndex, nullptr);
    CEntity* added = nullptr;
    {
        EditDoor door(doc);
        const int16_t* codes = FixedCodes(EntityType::Line).data();
        const double v[4] = {20000, 20000, 20010, 20010};
        added = door.Add({EntityType::Line, 0, 1, 0, 4}, codes, 0, v);
        ASSERT_NE(added, nullptr);
        door.FinishAdded();
    }
    EntityIndex view;
    const std::vector<const CEntity*> found = Answer(view, doc.list, {19990, 19990, 20005, 20005});
    EXPECT_TRUE(view.Filed());
    EXPECT_EQ(found, std::vector<const CEntity*>{added});
    const SnapPoint* p = doc.snaps.FindNearest(20010.5, 20010.5, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->entity, added);
}

// Whatever puts records into a drawing without an edit of the user's (an
// open, an import, the grid record of a new drawing) leaves nothing to
// undo; the first edit after it is undone alone.
TEST_F(DocumentTest, WhatAReadPutsIntoADrawingLeavesNothingToUndo)
{
    const fs::path file = folder / "read.orv";
    {
        COrvikCadDoc doc;
        AddGrid(doc, 0);
        AddLine(doc, 0, 0, 100, 0);
        AddGroup(doc, {20, 0, 0, 0, 4}, 1);
        ASSERT_TRUE(doc.OnSaveDocument(file));
    }
    // What a reader of another program's file read aside: plain records, or
    // a group that the drawing takes over record by record.
    auto foreign = [](ForeignDrawing& read, bool grouped) {
        const int16_t codes[] = {10, 20, 11, 22};
        const double values[] = {1, 2, 30, 40};
        EXPECT_EQ(read.list.AddEntity({EntityType::Line, 0, 0, 0, 4}, codes, 0, values), 0);
        if (!grouped) return;
        const double hvalues[] = {0, 0, 1, 0};
        EXPECT_EQ(read.list.AddEntity({EntityType::GroupHeader, 0, 0, 0, 4}, FixedCodes(EntityType::GroupHeader).data(),
                                      0, hvalues),
                  0);
        EXPECT_EQ(read.list.AddChildEntity({EntityType::Line, 0, 0, 0, 4}, codes, 0, values, {}, {}, read.list.last), 0);
    };
    const struct {
        const char* what;
        std::function<void(COrvikCadDoc&)> read;
    } cases[] = {
        {"opened", [&](COrvikCadDoc& doc) { ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok); }},
        {"read from bytes",
         [&](COrvikCadDoc& doc) {
             std::ifstream in(file, std::ios::binary);
             const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
             ASSERT_EQ(doc.LoadDrawing(bytes), 0);
         }},
        {"imported",
         [&](COrvikCadDoc& doc) {
             ForeignDrawing read;
             foreign(read, false);
             doc.BuildFromForeign(read);
         }},
        {"imported with a group",
         [&](COrvikCadDoc& doc) {
             ForeignDrawing read;
             foreign(read, true);
             doc.BuildFromForeign(read);
         }},
        {"a new drawing's grid record", [](COrvikCadDoc& doc) { doc.AddGridRecord(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COrvikCadDoc doc;
        c.read(doc);
        ASSERT_GE(Count(doc), 1);
        std::vector<const CEntity*> read;
        for (const CEntity* e = doc.list.first; e; e = e->next) read.push_back(e);
        EXPECT_FALSE(EditDoor::CanUndo(doc));
        EXPECT_FALSE(doc.list.UndoRedo());
        std::vector<const CEntity*> now;
        for (const CEntity* e = doc.list.first; e; e = e->next) now.push_back(e);
        EXPECT_EQ(now, read);

        EditDoor door(doc);
        const int16_t codes[] = {10, 20};
        const double point[] = {3, 4};
        CEntity* added = door.Add({EntityType::Point, 0, 0, 0, 2}, codes, 0, point);
        ASSERT_NE(added, nullptr);
        door.FinishAdded();
        EXPECT_TRUE(EditDoor::CanUndo(doc));
        EXPECT_TRUE(doc.list.UndoRedo());
        now.clear();
        for (const CEntity* e = doc.list.first; e; e = e->next) now.push_back(e);
        EXPECT_EQ(now, read);
        EXPECT_EQ(doc.list.undoChain, added);
    }
}
