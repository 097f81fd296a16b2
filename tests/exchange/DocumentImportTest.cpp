#include "common/RecordingNotifier.h"
#include "DxfTestSupport.h"
#include "ImportTestFixture.h"
#include "base/SaveTestSupport.h"
#include "model/SaveMessages.h"

#include "common/JwcTestSupport.h"
#include "common/JwwTestSupport.h"
#include "exchange/DocumentImport.h"
#include "exchange/ImportReport.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwFile.h"
#include "exchange/PlotRun.h"
#include "model/Document.h"
#include "model/ForeignDrawing.h"
#include "model/EntityBox.h"
#include "model/Notify.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace dxftest;
namespace fs = std::filesystem;

namespace {

// Records the order of what the import asks of the windows.
class RecordingHost : public DocumentHost {
public:
    std::vector<std::string> calls;
    bool RunDrawingInfoDialog(COrvikCadDoc&, DrawingInfo&) override { return false; }
    void RepaintScaleReadout() override { calls.push_back("scale " + std::to_string(ScaleDenominator)); }
    void UpdateAllViews(COrvikCadDoc& doc) override
    {
        calls.push_back("update " + std::to_string(doc.ViewUpdateRequest) + (doc.modified ? " modified" : ""));
    }
    // The progress shown, and the messages between, in their order.
    std::vector<std::string> progress;
    void ShowOpenProgress(int percent) override { progress.push_back(std::to_string(percent)); }
};

// Puts the messages into the host's progress log.
class MessagesAmongProgress : public Notifier {
public:
    explicit MessagesAmongProgress(RecordingHost& host) : host_(host) {}
    int MessageBox(std::string_view text, std::string_view, unsigned) override
    {
        host_.progress.push_back("message " + std::string(text));
        return IDOK;
    }
    void MessageBeep(unsigned) override {}

private:
    RecordingHost& host_;
};

// Sets how long an open runs before it shows its progress, for one test.
class ProgressDelay {
public:
    explicit ProgressDelay(double seconds) : saved_(OpenProgressDelay) { OpenProgressDelay = seconds; }
    ~ProgressDelay() { OpenProgressDelay = saved_; }

private:
    double saved_;
};

class DocumentImportTest : public ImportTestFixture {
protected:
    RecordingHost host;

    void SetUp() override
    {
        ImportTestFixture::SetUp();
        TheDocumentHost = &host;
    }
    void TearDown() override
    {
        TheDocumentHost = nullptr;
        ImportTestFixture::TearDown();
    }
    fs::path WriteFile(const std::string& name, const std::string& text)
    {
        fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
};

// Opens a file as the shell does: read aside, build the drawing, then tell
// what was passed over. 1 when the drawing opened.
int Import(COrvikCadDoc& doc, bool (*read)(const fs::path&, ForeignDrawing&), const fs::path& file)
{
    ForeignDrawing drawing;
    if (!read(file, drawing)) return 0;
    doc.BuildFromForeign(drawing);
    if (!drawing.report.empty()) ShowMessage(drawing.report);
    return 1;
}

// The first entity after the drawing's grid record.
const CEntity* FirstDrawn(const COrvikCadDoc& doc)
{
    const CEntity* e = doc.list.first;
    while (e && e->type == EntityType::Grid) e = e->next;
    return e;
}

// A new drawing as the view leaves it before an import: its grid record.
void AddGrid(COrvikCadDoc& doc)
{
    const int16_t codes[] = {10, 20, 30};
    const double values[] = {0, 0, 10};
    doc.list.AddEntity(EntityHeader{EntityType::Grid, 0, 0, 0, 3}, codes, 0, values);
}

std::vector<Group> Lines(double x, double y, double size, int count)
{
    std::vector<Group> g;
    for (int i = 0; i < count; ++i) {
        g.insert(g.end(), {{0, "LINE"},
                           {10, std::to_string(x)},
                           {20, std::to_string(y + i * size / count)},
                           {11, std::to_string(x + size)},
                           {21, std::to_string(y + size / 2)}});
    }
    return g;
}


} // namespace

TEST_F(DocumentImportTest, MatchPaperSizeTable)
{
    struct Case {
        float scale;
        double w, h;
        int index, orientation;
        double extW, extH;
    };
    const Case cases[] = {
        {1, 841, 594, 1, 0, 841, 594},
        {1, 594, 841, 1, 1, 594, 841},
        {1, 1000, 1000, 1, 7, 841, 594},  // orientation left as it was
        {1, 1189.5, 840.5, 0, 0, 1189.5, 840.5},
        {100, 42000, 29700, 3, 0, 42000, 29700},
        {100, 29700.4, 42000.9, 3, 1, 29700.4, 42000.9},
        {2, 364, 257, 1, 7, 1682, 1188},  // B4 at scale 1 is no match at scale 2
        {1, 364, 257, 7, 0, 364, 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.scale));
        COrvikCadDoc doc;
        doc.header.scale = c.scale;
        doc.header.orientation = 7;
        doc.ExtentsMax = {c.w, c.h, 0};
        EXPECT_EQ(doc.MatchPaperSize(), c.index);
        EXPECT_EQ(doc.header.orientation, c.orientation);
        EXPECT_EQ(doc.ExtentsMax[0], c.extW);
        EXPECT_EQ(doc.ExtentsMax[1], c.extH);
        EXPECT_EQ(doc.DrawingOrigin[0], c.extW / 2);
        EXPECT_EQ(doc.DrawingOrigin[1], c.extH / 2);
    }
}

TEST_F(DocumentImportTest, ImportLaysTheDrawingOutAndMovesEveryEntityByTheOrigin)
{
    const std::string text = EntitiesFile(
        {{0, "LINE"}, {10, "-10"}, {20, "5"}, {11, "20"}, {21, "-5"},
         {0, "CIRCLE"}, {10, "1"}, {20, "2"}, {40, "3"},
         {0, "ELLIPSE"}, {10, "4"}, {20, "5"}, {11, "10"}, {21, "0"}, {40, "0.5"}, {41, "0"}, {42, "1"},
         {0, "TEXT"}, {10, "6"}, {20, "7"}, {40, "2.5"}, {1, "AB"}},
        {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "42000"}, {20, "29700"},
         {9, "$LIMMIN"}, {10, "-1"}, {20, "-2"}, {9, "$LIMMAX"}, {10, "3"}, {20, "4"}, {9, "$LTSCALE"}, {40, "100"}});
    COrvikCadDoc doc;
    // An entity already in the new drawing (the view's grid record) stays where it is.
    const int16_t gridCodes[] = {10, 20};
    const double gridValues[] = {0, 0};
    doc.list.AddEntity(EntityHeader{EntityType::Grid, 0, 0, 0, 2}, gridCodes, 0, gridValues);

    ASSERT_EQ(Import(doc, ReadDxfDrawing, WriteFile("plan.dxf", text)), 1);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(doc.header.scale, 100.0f);
    EXPECT_EQ(doc.header.paperIndex, 3);
    EXPECT_EQ(doc.header.orientation, 0);
    EXPECT_EQ(doc.DrawingOrigin[0], 21000.0);
    EXPECT_EQ(doc.DrawingOrigin[1], 14850.0);
    EXPECT_EQ(doc.LimitsMin[0], -1.0);
    EXPECT_EQ(doc.LimitsMax[1], 4.0);
    EXPECT_EQ(ScaleDenominator, 100);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.ViewUpdateRequest, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"scale 100", "update 1 modified"}));

    auto all = Entities(doc.list);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->values, (std::vector<double>{0, 0}));
    EXPECT_EQ(all[1]->values, (std::vector<double>{20990, 14855, 21020, 14845}));
    EXPECT_EQ(all[2]->values, (std::vector<double>{21001, 14852, 3}));
    EXPECT_EQ(all[3]->values[0], 21004.0);
    EXPECT_EQ(all[3]->values[1], 14855.0);
    EXPECT_EQ(all[4]->values[0], 21006.0);
    EXPECT_EQ(all[4]->values[1], 14857.0);

    // Snap points of the imported entities are registered: the line's ends.
    int lineEnds = 0;
    for (const SnapPoint* p : doc.snaps.KeyPoints())
        if (p->entity == all[1]) ++lineEnds;
    EXPECT_GE(lineEnds, 2);
}

TEST_F(DocumentImportTest, BadScalesBecomeOneAndTheReadOutNeverShowsZero)
{
    struct Case {
        const char* ltScale;
        float scale;
        int denominator;
    };
    const Case cases[] = {{"0.5", 0.5f, 1}, {"1e300", 1.0f, 1}, {"inf", 1.0f, 1}, {"2.75", 2.75f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ltScale);
        COrvikCadDoc doc;
        ASSERT_EQ(Import(doc, ReadDxfDrawing, WriteFile("s.dxf", EntitiesFile({{0, "POINT"}, {10, "1"}, {20, "1"}},
                                                                {{9, "$LTSCALE"}, {40, c.ltScale}}))),
                  1);
        EXPECT_EQ(doc.header.scale, c.scale);
        EXPECT_EQ(ScaleDenominator, c.denominator);
        EXPECT_EQ(doc.header.paperIndex, 1);
        EXPECT_EQ(doc.ExtentsMax[0], 841.0 * c.scale);
    }
}

TEST_F(DocumentImportTest, RefusedFileShowsTheMessageAndAddsNothing)
{
    const fs::path paths[] = {WriteFile("none.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n"), folder,
                              folder / "missing.dxf"};
    for (const fs::path& p : paths) {
        notifier.messages.clear();
        COrvikCadDoc doc;
        EXPECT_EQ(Import(doc, ReadDxfDrawing, p), 0);
        EXPECT_EQ(notifier.messages, (std::vector<std::string>{DxfReadFailedMessage}));
        EXPECT_EQ(doc.list.first, nullptr);
        EXPECT_EQ(doc.snaps.Size(), 0u);
    }
}

TEST_F(DocumentImportTest, ExportWritesFromTheOriginAndImportBringsItBack)
{
    COrvikCadDoc doc;
    doc.header.scale = 2;
    doc.ExtentsMax = {1682, 1188, 0};
    doc.DrawingOrigin[0] = 841;
    doc.DrawingOrigin[1] = 594;
    const int16_t codes[] = {10, 20, 11, 22};
    const double values[] = {841, 594, 941.5, 644.25};
    ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 102, 0, 4}, codes, 0, values), 0);
    doc.SetModifiedFlag(false);

    const fs::path file = folder / "out.dxf";
    EXPECT_TRUE(ExportDxf(doc, ChosenFileAtUsersWord(file)));
    EXPECT_TRUE(doc.modified);
    EXPECT_TRUE(notifier.messages.empty());

    CEntityList list;
    CDxfFile dxf;
    ASSERT_EQ(dxf.Read(file, list), DxfReadOk);
    ASSERT_NE(list.first, nullptr);
    EXPECT_EQ(list.first->values, (std::vector<double>{0, 0, 100.5, 50.25}));
    EXPECT_EQ(list.first->style, 100);
    EXPECT_EQ(dxf.LtScale, 2.0);
    // The header's extents are the sheet counted from the origin, as the
    // entities are: they hold what was written.
    EXPECT_EQ(dxf.ExtMin[0], -841.0);
    EXPECT_EQ(dxf.ExtMin[1], -594.0);
    EXPECT_EQ(dxf.ExtMax[0], 841.0);
    EXPECT_EQ(dxf.ExtMax[1], 594.0);

    COrvikCadDoc again;
    ASSERT_EQ(Import(again, ReadDxfDrawing, file), 1);
    EXPECT_EQ(again.header.paperIndex, 1);
    EXPECT_EQ(again.header.scale, 2.0f);
    ASSERT_NE(FirstDrawn(again), nullptr);
    EXPECT_EQ(FirstDrawn(again)->values, (std::vector<double>{841, 594, 941.5, 644.25}));

    // A file that cannot be written: the writer's message with the file and
    // the cause, and what is there stays.
    fs::create_directories(folder / "dir.dxf");
    EXPECT_FALSE(ExportDxf(doc, ChosenFileAtUsersWord(folder / "dir.dxf")));
    EXPECT_FALSE(ExportDxf(doc, ChosenFileAtUsersWord(folder / "missing" / "x.dxf")));
    EXPECT_EQ(notifier.messages,
              (std::vector<std::string>{
                  std::string(DxfWriteOpenErrorMessage) + "\n" + (folder / "dir.dxf").string() +
                      "\nファイルは変更していません。",
                  std::string(DxfWriteOpenErrorMessage) + "\n" + (folder / "missing" / "x.dxf").string() +
                      "\n保存先のフォルダーがありません。\nファイルは変更していません。"}));
    EXPECT_TRUE(fs::is_directory(folder / "dir.dxf"));
}

TEST_F(DocumentImportTest, JwwExportAndImport)
{
    COrvikCadDoc doc;
    doc.header.scale = 2;
    doc.header.paperIndex = 7;  // B4: JWW has no B sizes, A3 goes out
    doc.DrawingOrigin[0] = 420;
    doc.DrawingOrigin[1] = 297;
    const int16_t codes[] = {10, 20, 11, 22};
    const double values[] = {420, 297, 520, 347};
    ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 100, 40, 4}, codes, 0x00FF00, values), 0);
    doc.SetModifiedFlag(false);
    const fs::path file = folder / "plan.jww";
    EXPECT_TRUE(ExportJww(doc, ChosenFileAtUsersWord(file)));
    EXPECT_TRUE(doc.modified);

    COrvikCadDoc again;
    again.layerCount = 10;
    ASSERT_EQ(Import(again, ReadJwwDrawing, file), 1);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(again.header.scale, 2.0f);
    EXPECT_EQ(again.header.paperIndex, 3);
    EXPECT_EQ(again.ExtentsMax[0], 840.0);
    EXPECT_EQ(again.LimitsMax[0], 0.0);
    EXPECT_EQ(again.layerCount, 41);  // raised to hold layer 40
    EXPECT_FALSE(again.modified);
    ASSERT_NE(FirstDrawn(again), nullptr);
    EXPECT_EQ(FirstDrawn(again)->values, (std::vector<double>{420, 297, 520, 347}));
    EXPECT_EQ(FirstDrawn(again)->colour, 0x00FF00u);
    EXPECT_EQ(FirstDrawn(again)->layer, 40);

    EXPECT_FALSE(ExportJww(doc, ChosenFileAtUsersWord(folder / "missing" / "x.jww")));
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{std::string(JwwWriteOpenErrorMessage) + "\n" +
                                                           (folder / "missing" / "x.jww").string() +
                                                           "\n保存先のフォルダーがありません。\nファイルは変更していません。"}));
}

// A foreign drawing another instance is saving through its second name (so
// in place), held half-way through the overwrite: the import waits and reads
// the whole new drawing, or past the deadline names the file as in use and
// reads nothing; never the half-written file.
TEST_F(DocumentImportTest, AForeignDrawingBeingSavedIsWaitedForOrNamedAsInUse)
{
    const savetest::OwnSpareFolder spare(folder / "spare");
    auto jww = [&](int lines) {
        COrvikCadDoc doc;
        const int16_t codes[] = {10, 20, 11, 22};
        for (int i = 0; i < lines; ++i) {
            const double values[] = {0, double(i), 100, double(i) + 50};
            EXPECT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 100, 0, 4}, codes, 0, values), 0);
        }
        const fs::path made = folder / "made.jww";
        EXPECT_TRUE(ExportJww(doc, ChosenFileAtUsersWord(made)));
        const std::string bytes = savetest::Read(made);
        fs::remove(made);
        return bytes;
    };
    constexpr int FreshLines = 10;
    struct Format {
        const char* ext;
        std::string old, fresh;
        bool (*read)(const fs::path&, ForeignDrawing&);
    } formats[] = {
        {"dxf", EntitiesFile(Lines(0, 0, 100, 3000)), EntitiesFile(Lines(0, 0, 100, FreshLines)), ReadDxfDrawing},
        {"jww", jww(3000), jww(FreshLines), ReadJwwDrawing},
    };
    const auto wait = AtomicWriteLockWait();
    for (const Format& f : formats) {
        for (bool goesOn : {true, false}) {
            SCOPED_TRACE(std::string(f.ext) + (goesOn ? ", the save goes on" : ", held"));
            const fs::path file = folder / (std::string("plan.") + f.ext);
            const fs::path second = folder / (std::string("second.") + f.ext);
            fs::remove(file);
            fs::remove(second);
            savetest::Put(file, f.old);
            fs::create_hard_link(file, second);
            SetAtomicWriteLockWait(goesOn ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(300));
            savetest::HeldSave save(AtomicWriteStage::Overwriting,
                                    [&] { return WriteFileAtomically(second, f.fresh) == AtomicWriteResult::Ok; });
            ASSERT_TRUE(save.Reached());
            if (goesOn) save.ReleaseAfter(std::chrono::milliseconds(300));
            notifier.messages.clear();
            ForeignDrawing read;
            const bool opened = f.read(file, read);
            save.Release();
            EXPECT_EQ(save.Finish(), 0);
            int lines = 0;
            for (const CEntity* e = read.list.first; e; e = e->next) lines += e->type == EntityType::Line;
            if (goesOn) {
                EXPECT_TRUE(opened);
                EXPECT_EQ(lines, FreshLines);
                EXPECT_TRUE(notifier.messages.empty());
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ(notifier.messages, std::vector<std::string>{FileInUseOpenMessage(file)});
            }
        }
    }
    SetAtomicWriteLockWait(wait);
}

TEST_F(DocumentImportTest, RefusedJwwFilesShowTheirMessage)
{
    struct Case {
        std::string bytes;
        const char* message;
    };
    std::string v200 = "JwwData.";
    v200 += std::string("\xc8\x00\x00\x00", 4);
    const Case cases[] = {{v200, JwwOldVersionMessage},
                          {"not a drawing at all", JwwNotJwwMessage},
                          {std::string("JwwData.\xe6\x00\x00\x00", 12), JwwNotJwwMessage}};  // version 230, header cut
    for (const Case& c : cases) {
        notifier.messages.clear();
        COrvikCadDoc doc;
        EXPECT_EQ(Import(doc, ReadJwwDrawing, WriteFile("x.jww", c.bytes)), 0);
        EXPECT_EQ(notifier.messages, (std::vector<std::string>{c.message}));
        EXPECT_EQ(doc.list.first, nullptr);
    }
    notifier.messages.clear();
    COrvikCadDoc doc;
    EXPECT_EQ(Import(doc, ReadJwwDrawing, folder), 0);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{JwwOpenErrorMessage}));
}

TEST_F(DocumentImportTest, JwcImport)
{
    // Scale 2 on A3, one point at (5, 6): moved by the origin, the middle of the area.
    std::string bytes(200, ' ');
    std::string block;
    for (int i = 0; i < 32; ++i) block += (i == 3 ? "1" : i == 9 ? "2" : i == 11 ? "3" : i == 30 ? "420" : "0") + std::string(",");
    block.resize(200, '\0');
    bytes += block;
    bytes.resize(2389, '\0');
    const float xy[2] = {5, 6};
    bytes.append(reinterpret_cast<const char*>(xy), 8);
    bytes += std::string("\x04\x00\x00\x00", 4);
    COrvikCadDoc doc;
    ASSERT_EQ(Import(doc, ReadJwcDrawing, WriteFile("a.jwc", bytes)), 1);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(doc.header.scale, 2.0f);
    EXPECT_EQ(doc.header.paperIndex, 3);
    EXPECT_EQ(doc.ExtentsMax[0], 840.0);
    ASSERT_NE(FirstDrawn(doc), nullptr);
    EXPECT_EQ(FirstDrawn(doc)->values, (std::vector<double>{420 + 10, 297 + 12}));
    EXPECT_EQ(FirstDrawn(doc)->layer, 4);

    COrvikCadDoc refused;
    EXPECT_EQ(Import(refused, ReadJwcDrawing, WriteFile("b.jwc", bytes.substr(0, 1810))), 0);
    EXPECT_EQ(refused.list.first, nullptr);
    EXPECT_EQ(Import(refused, ReadJwcDrawing, folder), 0);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{"ERROR:READ (08) レイヤグループのスケール",
                                                           JwcReadFailedMessage}));
}

TEST_F(DocumentImportTest, AFileWithNothingReadIsRefusedAndSaysWhatItHeld)
{
    const std::string file = EntitiesFile({{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {0, "MTEXT"}, {1, "a"},
                                           {0, "LWPOLYLINE"}, {10, "1"}, {20, "1"}});
    COrvikCadDoc doc;
    AddGrid(doc);
    EXPECT_EQ(Import(doc, ReadDxfDrawing, WriteFile("only.dxf", file)), 0);
    ASSERT_EQ(notifier.messages.size(), 1u);
    ImportReport expected;
    expected.Count("LWPOLYLINE", 2);
    expected.Count("MTEXT", 1);
    EXPECT_EQ(notifier.messages[0], ImportNothingReadMessage(expected));
    EXPECT_NE(notifier.messages[0].find("LWPOLYLINE : 2"), std::string::npos);
    EXPECT_EQ(doc.list.Size(), 1u);  // the grid alone
    EXPECT_EQ(doc.snaps.Size(), 0u);

    // A JWW file whose objects are all dropped: refused too.
    jwwtest::Encoder e;
    e.Header(600, 3, 1.0, jwwtest::kColours).Count(1).Declare("CDataBlock");
    e.Prefix(600, 1, 1).Zeros(5 * 8 + 4);
    notifier.messages.clear();
    COrvikCadDoc jww;
    AddGrid(jww);
    EXPECT_EQ(Import(jww, ReadJwwDrawing, WriteFile("blocks.jww", e.bytes)), 0);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find(JwwBlockLabel), std::string::npos);
    EXPECT_EQ(jww.list.Size(), 1u);
}

TEST_F(DocumentImportTest, WhatWasPassedOverIsToldInOneMessageAfterOpening)
{
    std::vector<Group> g = {{0, "LINE"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "297"}, {21, "0"},
                            {0, "INSERT"},  {2, "TITLE"}, {10, "0"}, {20, "0"},
                            {0, "INSERT"},  {2, "TITLE"}, {10, "5"}, {20, "0"}};
    const std::vector<Group> line = {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}};
    g.insert(g.end(), line.begin(), line.end());
    COrvikCadDoc doc;
    AddGrid(doc);
    ASSERT_EQ(Import(doc, ReadDxfDrawing, WriteFile("mixed.dxf", EntitiesFile(g))), 1);
    ASSERT_EQ(notifier.messages.size(), 1u);
    ImportReport expected;
    expected.Count(PaperSpaceLabel);
    expected.Count("INSERT", 2);
    EXPECT_EQ(notifier.messages[0], ImportReportMessage(expected));
    EXPECT_EQ(doc.list.Size(), 2u);

    // JWW: solids, blocks and entities of layer groups beyond the eighth.
    jwwtest::Encoder e;
    e.Header(600, 3, 1.0, jwwtest::kColours).Count(5).Declare("CDataSen").Line(600, 0, 0, 10, 10);
    e.ClassRef(1).Line(600, 0, 0, 5, 5, 1, 3, 9);
    e.Declare("CDataSolid").Prefix(600, 1, 1).Zeros(8 * 8);
    e.ClassRef(4).Prefix(600, 1, 1).Zeros(8 * 8);
    e.Declare("CDataBlock").Prefix(600, 1, 1).Zeros(5 * 8 + 4);
    notifier.messages.clear();
    COrvikCadDoc jww;
    AddGrid(jww);
    ASSERT_EQ(Import(jww, ReadJwwDrawing, WriteFile("solids.jww", e.bytes)), 1);
    ASSERT_EQ(notifier.messages.size(), 1u);
    ImportReport jwwExpected;
    jwwExpected.Count(JwwMergedGroupsLabel);
    jwwExpected.Count(JwwSolidLabel, 2);
    jwwExpected.Count(JwwBlockLabel);
    EXPECT_EQ(notifier.messages[0], ImportReportMessage(jwwExpected));
    EXPECT_EQ(jww.list.Size(), 3u);
}

// A DXF cut short opens with what it held, and the one message after the
// open says on which line it ended (or, when all it lacks is its EOF, only
// that), before what was passed over; a file cut before anything could be
// read says so in the refusal, and one cut before its entities says on
// which line it ended.
TEST_F(DocumentImportTest, ADxfCutShortOpensWithWhatItHeldAndSaysWhereItEnded)
{
    const std::string line = Groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}});  // 10 lines
    const std::string head = Groups({{0, "SECTION"}, {2, "ENTITIES"}});                             // 4 lines
    const std::string insert = Groups({{0, "INSERT"}, {2, "TITLE"}});                               // 4 lines
    struct Case {
        const char* what;
        std::string text;
        bool opens;
        std::size_t lines;  // in the drawing, the grid aside
        std::string message;
    };
    auto endsAt = [](int n) {
        return "ファイルが " + std::to_string(n) + " 行目で途中で終わっています（EOF がありません）。";
    };
    const std::string cutLine = "  0\nLINE\n 10\n0\n 2";  // cut in its second group code
    const Case cases[] = {
        {"two lines, cut in the third", head + line + line + cutLine, true, 2,
         endsAt(29) + "そこまでを読み込みました。"},
        {"a line and an insert, cut in a line", head + line + insert + cutLine, true, 1,
         endsAt(23) + "そこまでを読み込みました。\n読み込めなかったものがあります。\n  INSERT : 1"},
        {"an insert, cut after a line's last group code", head + insert + line.substr(0, line.size() - 2), false, 0,
         "読み込める図形がありません。図面は開きません。\n" + endsAt(17) + "\n読み込めなかったもの:\n  INSERT : 1"},
        {"two lines and the section's end, no EOF", head + line + line + Groups({{0, "ENDSEC"}}), true, 2,
         "ファイルの終わりに EOF がありません。"},
        {"an insert and the section's end, no EOF", head + insert + Groups({{0, "ENDSEC"}, {0, "EO"}}), false, 0,
         "読み込める図形がありません。図面は開きません。\nファイルの終わりに EOF がありません。\n"
         "読み込めなかったもの:\n  INSERT : 1"},
        {"cut in the header", Groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$LTSCALE"}}) + " 4", false, 0,
         "ＤＸＦファイルを読み込めませんでした。\n" + endsAt(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notifier.messages.clear();
        COrvikCadDoc doc;
        AddGrid(doc);
        EXPECT_EQ(Import(doc, ReadDxfDrawing, WriteFile("cut.dxf", c.text)), c.opens ? 1 : 0);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(doc.list.Size(), 1 + c.lines);
    }
    // The same drawing whole says nothing.
    notifier.messages.clear();
    COrvikCadDoc doc;
    AddGrid(doc);
    ASSERT_EQ(Import(doc, ReadDxfDrawing, WriteFile("whole.dxf", head + line + line + Groups({{0, "ENDSEC"}, {0, "EOF"}}))),
              1);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(doc.list.Size(), 3u);
}

TEST_F(DocumentImportTest, TheDrawingOpensOnItsSheetWhateverTheHeaderExtentsSay)
{
    struct Case {
        const char* what;
        std::vector<Group> header;
        std::vector<Group> entities;
    };
    const std::vector<Group> far = Lines(80000, 80000, 500, 20);
    const Case cases[] = {
        {"unset extents over lines at 80 m",
         {{9, "$EXTMIN"}, {10, "1e+20"}, {20, "1e+20"}, {9, "$EXTMAX"}, {10, "-1e+20"}, {20, "-1e+20"},
          {9, "$LTSCALE"}, {40, "1"}},
         far},
        {"inverted extents", {{9, "$EXTMIN"}, {10, "900"}, {20, "900"}, {9, "$EXTMAX"}, {10, "0"}, {20, "0"}},
         Lines(100, 100, 300, 3)},
        {"no extents at all", {}, Lines(-5000, 2000, 100000, 4)},
        {"extents that hold the entities from their corner",
         {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "420"}, {20, "297"}, {9, "$LTSCALE"}, {40, "1"}},
         Lines(0, 0, 290, 5)},
        {"extents far from the entities",
         {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "42000"}, {20, "29700"}},
         far},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COrvikCadDoc doc;
        AddGrid(doc);
        ASSERT_EQ(Import(doc, ReadDxfDrawing, WriteFile("far.dxf", EntitiesFile(c.entities, c.header))), 1);
        EXPECT_TRUE(notifier.messages.empty());
        ASSERT_LT(doc.ExtentsMin[0], doc.ExtentsMax[0]);
        ASSERT_LT(doc.ExtentsMin[1], doc.ExtentsMax[1]);
        int lines = 0;
        for (const CEntity* e = doc.list.first; e; e = e->next) {
            if (e->type != EntityType::Line) continue;
            ++lines;
            const ModelBox b = EntityExtentBox(*e);
            EXPECT_GE(b.minX, doc.ExtentsMin[0]);
            EXPECT_LE(b.maxX, doc.ExtentsMax[0]);
            EXPECT_GE(b.minY, doc.ExtentsMin[1]);
            EXPECT_LE(b.maxY, doc.ExtentsMax[1]);
        }
        EXPECT_GT(lines, 0);
        // The sheet is not needlessly large: the drawing covers a good part of it.
        ModelBox all;
        for (const CEntity* e = doc.list.first; e; e = e->next)
            if (e->type == EntityType::Line) all.Add(EntityExtentBox(*e));
        EXPECT_GT((all.maxX - all.minX) * 5, doc.ExtentsMax[0] - doc.ExtentsMin[0]);
        notifier.messages.clear();
    }
}

// A JWW file whose ellipse overflows opens without it, says so, and the
// drawing it gives can be saved.
TEST_F(DocumentImportTest, JwwObjectsThatOverflowAreLeftOutAndReported)
{
    const std::vector<uint8_t> bytes = jwwtest::OverflowingEllipsesFile();
    const fs::path file = WriteFile("overflow.jww", std::string(bytes.begin(), bytes.end()));
    COrvikCadDoc doc;
    AddGrid(doc);
    ASSERT_EQ(Import(doc, ReadJwwDrawing, file), 1);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find(" 2 個は読み込みませんでした"), std::string::npos) << notifier.messages[0];
    std::vector<int16_t> types;
    for (const CEntity* e = doc.list.first; e; e = e->next) {
        if (e->type == EntityType::Grid)
            continue;
        types.push_back(e->type);
        for (double v : e->values) EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(types, (std::vector<int16_t>{EntityType::Line, EntityType::Circle}));
    EXPECT_TRUE(doc.OnSaveDocument(folder / "overflow.orv"));
}

namespace {

// A drawing of n short lines saved as JWW.
fs::path JwwLinesFile(const fs::path& file, int n)
{
    COrvikCadDoc doc;
    const int16_t codes[] = {10, 20, 11, 22};
    for (int i = 0; i < n; ++i) {
        const double values[] = {100.0 + i % 100, 100.0 + i / 100, 110.0 + i % 100, 105.0 + i / 100};
        doc.list.AddEntity(EntityHeader{EntityType::Line, 0, 0, 0, 4}, codes, 0, values);
    }
    return ExportJww(doc, ChosenFileAtUsersWord(file)) ? file : fs::path();
}

} // namespace

// A slow DXF or JWW open shows how far it has come as the native open does:
// from 0, rising through the reading (up to ForeignReadShare) and the
// building, to 100, then taken down. A quick one shows nothing.
TEST_F(DocumentImportTest, ForeignOpensShowTheirProgressQuickOnesNothing)
{
    struct Case {
        const char* what;
        bool (*read)(const fs::path&, ForeignDrawing&);
        fs::path file;
        int entities;
    };
    // Large enough for the bulk build of the indexes.
    constexpr int n = static_cast<int>(COrvikCadDoc::PrepareIndexesFrom) + 1000;
    const Case cases[] = {
        {"DXF", ReadDxfDrawing, WriteFile("lines.dxf", EntitiesFile(Lines(0, 0, 100, n))), n},
        {"JWW", ReadJwwDrawing, JwwLinesFile(folder / "lines.jww", n), n},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.what;
        for (double delay : {1e9, 0.0}) {
            ProgressDelay slow(delay);
            host.progress.clear();
            COrvikCadDoc doc;
            ASSERT_EQ(Import(doc, c.read, c.file), 1) << c.what;
            EXPECT_EQ(doc.list.Size(), static_cast<std::size_t>(c.entities) + 1) << c.what;  // and the grid
            // Each entity registered its snap points once, as it was linked.
            EXPECT_EQ(doc.snaps.Registrations(), doc.list.Size()) << c.what;
            if (delay > 0.0) {
                EXPECT_TRUE(host.progress.empty()) << c.what;
                continue;
            }
            std::vector<int> shown;
            for (const std::string& p : host.progress) shown.push_back(std::stoi(p));
            ASSERT_GE(shown.size(), 4u) << c.what;
            EXPECT_EQ(shown.front(), 0) << c.what;
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1)) << c.what;
            EXPECT_EQ(shown[shown.size() - 2], 100) << c.what;
            EXPECT_EQ(std::count(shown.begin(), shown.end(), 100), 1) << c.what;
            EXPECT_EQ(shown.back(), -1) << c.what;
            // The reading itself reports, not only its end.
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < ForeignReadShare; }))
                << c.what;
            // And so does the building.
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > ForeignReadShare && p < 100; }))
                << c.what;
        }
    }
}

// A slow DXF export, the one export that runs seconds on a large drawing,
// shows how far its records have come as an open does; a quick one shows
// nothing.
TEST_F(DocumentImportTest, ASlowDxfExportShowsItsProgressAQuickOneNothing)
{
    COrvikCadDoc doc;
    const int16_t codes[] = {10, 20, 11, 22};
    for (int i = 0; i < 20000; ++i) {
        const double values[] = {100.0 + i % 100, 100.0 + i / 100, 110.0 + i % 100, 105.0 + i / 100};
        ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 0, 0, 4}, codes, 0, values), 0);
    }
    for (double delay : {1e9, 0.0}) {
        ProgressDelay slow(delay);
        host.progress.clear();
        EXPECT_TRUE(ExportDxf(doc, ChosenFileAtUsersWord(folder / "lines.dxf")));
        if (delay > 0.0) {
            EXPECT_TRUE(host.progress.empty());
            continue;
        }
        std::vector<int> shown;
        for (const std::string& p : host.progress) shown.push_back(std::stoi(p));
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.front(), 0);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1));
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 100; }));
        EXPECT_EQ(shown[shown.size() - 2], 100);
        EXPECT_EQ(shown.back(), -1);
    }
    EXPECT_TRUE(notifier.messages.empty());

    // A file that cannot be written is told with the bar taken down.
    MessagesAmongProgress messages(host);
    SetNotifier(&messages);
    ProgressDelay slow(0.0);
    host.progress.clear();
    fs::create_directories(folder / "dir.dxf");
    EXPECT_FALSE(ExportDxf(doc, ChosenFileAtUsersWord(folder / "dir.dxf")));
    SetNotifier(&notifier);
    ASSERT_GE(host.progress.size(), 3u);
    EXPECT_EQ(host.progress.back().rfind("message ", 0), 0u);
    EXPECT_EQ(host.progress[host.progress.size() - 2], "-1");
}

// A refused file's message never shows under a progress bar.
TEST_F(DocumentImportTest, ARefusedOpenTakesItsProgressDownBeforeItsMessage)
{
    MessagesAmongProgress messages(host);
    SetNotifier(&messages);
    ProgressDelay slow(0.0);
    struct Case {
        const char* what;
        bool (*read)(const fs::path&, ForeignDrawing&);
        fs::path file;
    };
    const Case cases[] = {
        {"no ENTITIES", ReadDxfDrawing, WriteFile("header.dxf", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n")},
        {"nothing read", ReadDxfDrawing, WriteFile("solid.dxf", EntitiesFile({{0, "SOLID"}, {10, "1"}}))},
        {"not JWW", ReadJwwDrawing, WriteFile("plain.jww", std::string("not a drawing"))},
    };
    for (const Case& c : cases) {
        host.progress.clear();
        COrvikCadDoc doc;
        EXPECT_EQ(Import(doc, c.read, c.file), 0) << c.what;
        ASSERT_FALSE(host.progress.empty()) << c.what;
        EXPECT_EQ(host.progress.back().rfind("message ", 0), 0u) << c.what;
        const auto message = std::find_if(host.progress.begin(), host.progress.end(),
                                          [](const std::string& p) { return p.rfind("message ", 0) == 0; });
        EXPECT_EQ(std::count_if(message, host.progress.end(),
                                [](const std::string& p) { return p.rfind("message ", 0) != 0; }),
                  0)
            << c.what;
        if (message != host.progress.begin()) {
            EXPECT_EQ(*(message - 1), "-1") << c.what;
        }
    }
    SetNotifier(&notifier);
}

namespace {

// The same entities added one by one to a new drawing, as drawing them would.
void AddOneByOne(const COrvikCadDoc& from, COrvikCadDoc& to)
{
    for (const CEntity* e = from.list.first; e; e = e->next) {
        const EntityHeader h{e->type, e->subtype, e->style, e->layer, e->count};
        ASSERT_EQ(to.list.AddEntity(h, e->codes.data(), e->colour, e->values.data(), e->text, e->font), 0);
    }
}

// A snap point with its entity named by its place in the list.
struct PlacedPoint {
    std::size_t entity;
    double x, y;
    int kind;
    uint64_t order;
    int state;
    bool operator==(const PlacedPoint&) const = default;
};

// The place of every entity in its list.
std::unordered_map<const CEntity*, std::size_t> Places(const COrvikCadDoc& doc)
{
    std::unordered_map<const CEntity*, std::size_t> places;
    std::size_t place = 0;
    for (const CEntity* e = doc.list.first; e; e = e->next) places[e] = place++;
    return places;
}

// Every point of the chain in chain order, crossings included while the
// drawing is small (working them all out costs time with the square of its
// size); key points only beyond.
std::vector<PlacedPoint> Chain(const COrvikCadDoc& doc)
{
    const auto places = Places(doc);
    std::vector<PlacedPoint> out;
    if (doc.list.Size() < 100) {
        for (const SnapPoint& p : doc.snaps.ChainPoints())
            out.push_back({places.at(p.entity), p.x, p.y, p.kind, p.order, p.state});
        return out;
    }
    for (const SnapPoint* p : doc.snaps.KeyPoints())
        out.push_back({places.at(p->entity), p->x, p->y, p->kind, p->order, p->state});
    return out;
}

// Lines that cross one another, a circle and an arc across them, an ellipse,
// a text and a point.
std::vector<Group> MixedEntities(double x, double y)
{
    auto at = [](double v) { return std::to_string(v); };
    return {{0, "LINE"}, {10, at(x)}, {20, at(y)}, {11, at(x + 50)}, {21, at(y + 30)},
            {0, "LINE"}, {10, at(x)}, {20, at(y + 30)}, {11, at(x + 50)}, {21, at(y)},
            {0, "LINE"}, {10, at(x + 25)}, {20, at(y - 10)}, {11, at(x + 25)}, {21, at(y + 40)},
            {0, "CIRCLE"}, {10, at(x + 25)}, {20, at(y + 15)}, {40, "12"},
            {0, "ARC"}, {10, at(x + 10)}, {20, at(y + 10)}, {40, "8"}, {50, "30"}, {51, "250"},
            {0, "ELLIPSE"}, {10, at(x + 40)}, {20, at(y + 20)}, {11, "10"}, {21, "4"}, {40, "0.5"}, {41, "0"},
            {42, "6.283185307179586"},
            {0, "TEXT"}, {10, at(x + 5)}, {20, at(y + 5)}, {40, "2.5"}, {1, "AB"},
            {0, "POINT"}, {10, at(x + 30)}, {20, at(y + 2)}};
}

// The mixed entities among many short lines that do not cross.
std::vector<Group> ManyEntities()
{
    std::vector<Group> g;
    for (std::size_t i = 0; i < COrvikCadDoc::PrepareIndexesFrom + 500; ++i) {
        const double x = static_cast<double>(i % 150) * 10, y = static_cast<double>(i / 150) * 10;
        g.insert(g.end(), {{0, "LINE"},
                           {10, std::to_string(x)},
                           {20, std::to_string(y)},
                           {11, std::to_string(x + 4)},
                           {21, std::to_string(y + 3)}});
    }
    const std::vector<Group> mixed = MixedEntities(200, 300);
    g.insert(g.end(), mixed.begin(), mixed.end());
    return g;
}

} // namespace

// An imported drawing snaps as the same drawing drawn entity by entity: the
// same key points and crossings, in the same order of candidates, each
// entity registered once and where the import's shift left it.
TEST_F(DocumentImportTest, ImportRegistersTheSnapPointsOnceWhereTheEntitiesEnd)
{
    {
        // The JWW file from a drawing of the same kinds, made by this program.
        COrvikCadDoc source;
        ASSERT_EQ(Import(source, ReadDxfDrawing, WriteFile("source.dxf", EntitiesFile(MixedEntities(-20, 10)))), 1);
        ASSERT_TRUE(ExportJww(source, ChosenFileAtUsersWord(folder / "mixed.jww")));
    }
    struct Case {
        const char* what;
        bool (*read)(const fs::path&, ForeignDrawing&);
        fs::path file;
    };
    const Case cases[] = {
        // Placed by the header's extents: moved by the origin only.
        {"DXF on its sheet", ReadDxfDrawing,
         WriteFile("sheet.dxf", EntitiesFile(MixedEntities(-20, 10), {{9, "$EXTMIN"}, {10, "0"}, {20, "0"},
                                                                        {9, "$EXTMAX"}, {10, "841"}, {20, "594"}}))},
        // No extents: a sheet laid under them, then moved by the origin.
        {"DXF far away", ReadDxfDrawing, WriteFile("far.dxf", EntitiesFile(MixedEntities(5e6, -3e6)))},
        {"JWW", ReadJwwDrawing, folder / "mixed.jww"},
        // Large enough for the bulk build of the indexes: short lines side by
        // side, and the mixed ones across some of them.
        {"DXF large", ReadDxfDrawing, WriteFile("large.dxf", EntitiesFile(ManyEntities()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COrvikCadDoc imported;
        ASSERT_EQ(Import(imported, c.read, c.file), 1);
        ASSERT_GE(imported.list.Size(), 9u);
        EXPECT_EQ(imported.snaps.Registrations(), imported.list.Size());

        COrvikCadDoc built;
        AddOneByOne(imported, built);
        const std::vector<PlacedPoint> chain = Chain(built);
        ASSERT_EQ(Chain(imported), chain);
        EXPECT_EQ(imported.snaps.Size(), built.snaps.Size());
        // The searches find the same candidate, crossings included, at key
        // points and over the part where the mixed entities (the last ones)
        // cross.
        std::vector<std::pair<double, double>> probes;
        const std::size_t stride = chain.size() / 1000 + 1;
        for (std::size_t i = 0; i < chain.size(); i += stride) probes.push_back({chain[i].x + 0.01, chain[i].y});
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const PlacedPoint& p : chain) {
            if (p.entity + 8 < built.list.Size()) continue;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) probes.push_back({x0 + (x1 - x0) * i / 40, y0 + (y1 - y0) * j / 40});
        const auto importedPlaces = Places(imported), builtPlaces = Places(built);
        int crossings = 0;
        for (const auto& [x, y] : probes) {
            double importedDist = 0, builtDist = 0;
            const SnapPoint* a = imported.snaps.FindNearest(x, y, 5.0, &importedDist);
            const SnapPoint* b = built.snaps.FindNearest(x, y, 5.0, &builtDist);
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (!a) continue;
            crossings += a->kind == SnapKind::Intersection;
            EXPECT_EQ(importedPlaces.at(a->entity), builtPlaces.at(b->entity));
            EXPECT_EQ(a->order, b->order);
            EXPECT_EQ(importedDist, builtDist);
        }
        EXPECT_GT(crossings, 0);
    }
}

namespace {

// Every coordinate ezdxf reads from a DXF file, entity by entity: its kind
// and the x, y of its points (LINE start and end, CIRCLE and ARC centre,
// TEXT insertion, POINT location), then the header's extents. Empty when
// ezdxf cannot be run.
std::vector<std::pair<std::string, std::vector<double>>> EzdxfPoints(const fs::path& folder, const fs::path& file)
{
    const fs::path script = folder / "points.py";
    std::ofstream(script) << R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'LINE':
        p = [e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y]
    elif t in ('CIRCLE', 'ARC'):
        p = [e.dxf.center.x, e.dxf.center.y]
    elif t == 'TEXT':
        p = [e.dxf.insert.x, e.dxf.insert.y]
    elif t == 'POINT':
        p = [e.dxf.location.x, e.dxf.location.y]
    else:
        p = []
    print(t, *[repr(v) for v in p])
lo, hi = doc.header.get('$EXTMIN', (0, 0, 0)), doc.header.get('$EXTMAX', (0, 0, 0))
print('EXTENTS', repr(lo[0]), repr(lo[1]), repr(hi[0]), repr(hi[1]))
)";
    std::vector<std::pair<std::string, std::vector<double>>> out;
    const std::string command = "/usr/bin/python3 " + script.string() + " " + file.string() + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::pair<std::string, std::vector<double>> item;
        words >> item.first;
        std::string word;
        while (words >> word) item.second.push_back(std::stod(word));
        out.push_back(std::move(item));
    }
    return out;
}

bool HaveEzdxf()
{
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

} // namespace

// A drawing opened from a DXF file keeps every coordinate of its file: the
// sheet is laid under the entities, wherever they are, and a DXF saved from
// it gives the file's own coordinates back (read by ezdxf), with header
// extents that hold them. A file that names its scale keeps it; extents the
// size of a sheet at that scale are that sheet.
TEST_F(DocumentImportTest, AnOpenedDxfKeepsEveryCoordinateOfItsFile)
{
    if (!HaveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    struct Case {
        const char* what;
        std::vector<Group> header;
        std::vector<Group> entities;
        float scale;
        int paper, orientation;
    };
    auto far = [](const std::string& x, const std::string& y) {
        // A line, a circle, an arc, a text and a point about (x, y), with
        // as many digits as files carry.
        const double x0 = std::stod(x), y0 = std::stod(y);
        auto at = [](double v) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", v);
            return std::string(buf);
        };
        return std::vector<Group>{
            {0, "LINE"},   {10, x},   {20, y},   {11, at(x0 + 500.9)}, {21, at(y0 + 200.01)},
            {0, "CIRCLE"}, {10, at(x0 + 250.25)}, {20, at(y0 + 100.1)}, {40, "40"},
            {0, "ARC"},    {10, at(x0 + 100.3)},  {20, at(y0 + 50.7)},  {40, "20"}, {50, "10"}, {51, "200"},
            {0, "TEXT"},   {10, at(x0 + 10.5)},   {20, at(y0 + 20.25)}, {40, "250"}, {1, "AB"},
            {0, "POINT"},  {10, at(x0 + 400.3)},  {20, at(y0 + 150.6)}};
    };
    const Case cases[] = {
        {"a line at 80 m at 1:100, extents round it",
         {{9, "$EXTMIN"}, {10, "80000"}, {20, "50000"}, {9, "$EXTMAX"}, {10, "80500"}, {20, "50200"},
          {9, "$LTSCALE"}, {40, "100"}},
         {{0, "LINE"}, {10, "80000"}, {20, "50000"}, {11, "80500"}, {21, "50200"}},
         100.0f, 1, 0},
        {"entities with decimals at 80 m", {{9, "$LTSCALE"}, {40, "100"}}, far("80000.123", "50000.7"), 100.0f, 1, 0},
        {"entities at a thousand kilometres", {{9, "$LTSCALE"}, {40, "1"}}, far("1000000000.5", "-2000000.25"),
         1.0f, 1, 0},
        {"an A3 sheet at 1:100 with its extents set",
         {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {9, "$EXTMAX"}, {10, "42000"}, {20, "29700"},
          {9, "$LTSCALE"}, {40, "100"}},
         far("1000.4", "2000.6"), 100.0f, 3, 0},
        {"an A3 sheet at 1:100 named by its limits",
         {{9, "$LIMMIN"}, {10, "-100"}, {20, "0"}, {9, "$LIMMAX"}, {10, "29600"}, {20, "42000"},
          {9, "$LTSCALE"}, {40, "100"}},
         far("1000.4", "2000.6"), 100.0f, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = WriteFile("source.dxf", EntitiesFile(c.entities, c.header));
        COrvikCadDoc doc;
        AddGrid(doc);
        ASSERT_EQ(Import(doc, ReadDxfDrawing, source), 1);
        EXPECT_TRUE(notifier.messages.empty());
        EXPECT_EQ(doc.header.scale, c.scale);
        EXPECT_EQ(doc.header.paperIndex, c.paper);
        EXPECT_EQ(doc.header.orientation, c.orientation);
        // On its sheet: the drawing is in view as it opens.
        for (const CEntity* e = doc.list.first; e; e = e->next) {
            if (e->type == EntityType::Grid) continue;
            EXPECT_GE(e->values[0], doc.ExtentsMin[0]);
            EXPECT_LE(e->values[0], doc.ExtentsMax[0]);
            EXPECT_GE(e->values[1], doc.ExtentsMin[1]);
            EXPECT_LE(e->values[1], doc.ExtentsMax[1]);
        }

        const fs::path saved = folder / "saved.dxf";
        ASSERT_TRUE(ExportDxf(doc, ChosenFileAtUsersWord(saved)));
        const auto original = EzdxfPoints(folder, source);
        const auto written = EzdxfPoints(folder, saved);
        ASSERT_EQ(written.size(), original.size());
        ASSERT_FALSE(written.empty());
        for (std::size_t i = 0; i + 1 < written.size(); ++i) {
            EXPECT_EQ(written[i].first, original[i].first);
            EXPECT_EQ(written[i].second, original[i].second) << written[i].first;
        }
        // The extents hold every point written.
        const std::vector<double>& ext = written.back().second;
        ASSERT_EQ(written.back().first, "EXTENTS");
        ASSERT_EQ(ext.size(), 4u);
        for (std::size_t i = 0; i + 1 < written.size(); ++i)
            for (std::size_t k = 0; k + 1 < written[i].second.size(); k += 2) {
                EXPECT_GE(written[i].second[k], ext[0]);
                EXPECT_GE(written[i].second[k + 1], ext[1]);
                EXPECT_LE(written[i].second[k], ext[2]);
                EXPECT_LE(written[i].second[k + 1], ext[3]);
            }

        // Opened again, the saved file lies on the same sheet.
        COrvikCadDoc again;
        AddGrid(again);
        ASSERT_EQ(Import(again, ReadDxfDrawing, saved), 1);
        EXPECT_EQ(again.header.paperIndex, doc.header.paperIndex);
        EXPECT_EQ(again.header.scale, doc.header.scale);
        EXPECT_EQ(again.ExtentsMin[0], doc.ExtentsMin[0]);
        EXPECT_EQ(again.ExtentsMin[1], doc.ExtentsMin[1]);
    }
}

// An entity beyond the coordinates a drawing holds (a line to x = 1e12) is
// left out at the open and named in the report; the others keep their
// place, on a sheet of their own size.
TEST_F(DocumentImportTest, AnEntityBeyondTheCoordinateRangeIsLeftOutAndTold)
{
    const std::vector<Group> g = {{0, "LINE"},  {10, "0"},    {20, "0"},  {11, "1e12"}, {21, "0"},
                                  {0, "LINE"},  {10, "10"},   {20, "20"}, {11, "300"},  {21, "200"},
                                  {0, "CIRCLE"}, {10, "100"}, {20, "100"}, {40, "50"}};
    COrvikCadDoc doc;
    AddGrid(doc);
    ASSERT_EQ(Import(doc, ReadDxfDrawing, WriteFile("stray.dxf", EntitiesFile(g, {{9, "$LTSCALE"}, {40, "1"}}))), 1);
    ImportReport expected;
    expected.Count(OutOfRangeLabel);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{ImportReportMessage(expected)}));
    auto all = Entities(doc.list);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->values, (std::vector<double>{10 + doc.DrawingOrigin[0], 20 + doc.DrawingOrigin[1],
                                                    300 + doc.DrawingOrigin[0], 200 + doc.DrawingOrigin[1]}));
    EXPECT_EQ(doc.header.scale, 1.0f);
    // The drawing saves, and reopens whole.
    ASSERT_TRUE(doc.OnSaveDocument(folder / "kept.orv"));
    COrvikCadDoc reopened;
    ASSERT_EQ(reopened.OnOpenDocument(folder / "kept.orv"), OpenResult::Ok);
    EXPECT_EQ(reopened.list.Size(), 3u);

    // A file that holds nothing else opens nothing, and says why.
    notifier.messages.clear();
    COrvikCadDoc none;
    EXPECT_EQ(Import(none, ReadDxfDrawing,
                     WriteFile("only.dxf", EntitiesFile({g.begin(), g.begin() + 5}, {{9, "$LTSCALE"}, {40, "1"}}))),
              0);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{ImportNothingReadMessage(expected)}));
}

// Whatever kind an entity is, and whichever of its points lies beyond the
// coordinates a drawing holds, or however far its radius carries it, it is
// left out and counted in the report, in DXF, JWW and JWC files alike; the
// drawing's other entity opens on its sheet at the file's scale.
TEST_F(DocumentImportTest, EveryEntityBeyondTheCoordinateRangeIsCountedAndTheRestOpens)
{
    const std::vector<Group> nearLine = {{0, "LINE"}, {10, "10"}, {20, "20"}, {11, "100"}, {21, "50"}};
    auto dxf = [&](std::vector<Group> far) {
        far.insert(far.end(), nearLine.begin(), nearLine.end());
        return EntitiesFile(far, {{9, "$LTSCALE"}, {40, "1"}});
    };
    auto jwwLine = [](double x1, double y1, double x2, double y2) {
        jwwtest::Encoder e;
        e.Header(600, 3, 1.0, jwwtest::kColours).Count(2).Declare("CDataSen").Line(600, x1, y1, x2, y2);
        e.ClassRef(1).Line(600, 10, 20, 100, 50);
        return std::string(e.bytes.begin(), e.bytes.end());
    };
    auto jwwCircle = [](double radius) {
        jwwtest::Encoder e;
        e.Header(600, 3, 1.0, jwwtest::kColours).Count(2).Declare("CDataSen").Line(600, 10, 20, 100, 50);
        e.Declare("CDataEnko").Enko(600, 0, 0, radius, 0, 6.283185307179586, 0, 1.0, 1);
        return std::string(e.bytes.begin(), e.bytes.end());
    };
    // At scale 2: the file's values are doubled.
    auto jwcLine = [](float x1, float y1, float x2, float y2) {
        jwctest::JwcFile f;
        f.numbers[0] = "2";
        f.Line(x1, y1, x2, y2, 0, 0, 0);
        f.Line(5, 10, 50, 25, 0, 0, 0);
        const std::vector<uint8_t> bytes = f.Bytes();
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case {
        const char* what;
        bool (*read)(const fs::path&, ForeignDrawing&);
        const char* file;
        std::string bytes;
        float scale;
    };
    const Case cases[] = {
        {"DXF LINE from x = 1e12", ReadDxfDrawing, "a.dxf",
         dxf({{0, "LINE"}, {10, "1e12"}, {20, "0"}, {11, "0"}, {21, "0"}}), 1.0f},
        {"DXF LINE to x = 1e11", ReadDxfDrawing, "a.dxf",
         dxf({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1e11"}, {21, "0"}}), 1.0f},
        {"DXF CIRCLE at x = 5e11", ReadDxfDrawing, "a.dxf",
         dxf({{0, "CIRCLE"}, {10, "5e11"}, {20, "0"}, {40, "10"}}), 1.0f},
        {"DXF ARC at x = 5e11", ReadDxfDrawing, "a.dxf",
         dxf({{0, "ARC"}, {10, "5e11"}, {20, "0"}, {40, "10"}, {50, "0"}, {51, "90"}}), 1.0f},
        {"DXF POINT at (2e11, 5)", ReadDxfDrawing, "a.dxf", dxf({{0, "POINT"}, {10, "2e11"}, {20, "5"}}), 1.0f},
        {"DXF TEXT at x = -2e10", ReadDxfDrawing, "a.dxf",
         dxf({{0, "TEXT"}, {10, "-2e10"}, {20, "0"}, {40, "2.5"}, {1, "AB"}}), 1.0f},
        {"DXF CIRCLE of radius 1e13", ReadDxfDrawing, "a.dxf",
         dxf({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e13"}}), 1.0f},
        {"DXF TEXT 1e11 high", ReadDxfDrawing, "a.dxf",
         dxf({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1e11"}, {1, "AB"}}), 1.0f},
        {"JWW line from x = 2e11", ReadJwwDrawing, "a.jww", jwwLine(2e11, 0, 0, 0), 1.0f},
        {"JWW line to y = -2e10", ReadJwwDrawing, "a.jww", jwwLine(0, 0, 0, -2e10), 1.0f},
        {"JWW circle of radius 1e13", ReadJwwDrawing, "a.jww", jwwCircle(1e13), 1.0f},
        {"JWC line from x = 2e11", ReadJwcDrawing, "a.jwc", jwcLine(1e11f, 0, 0, 0), 2.0f},
        {"JWC line to y = -2e10", ReadJwcDrawing, "a.jwc", jwcLine(0, 0, 0, -1e10f), 2.0f},
    };
    ImportReport expected;
    expected.Count(OutOfRangeLabel);
    // One case at a time: a case that stops leaves the others to run.
    auto check = [&](const Case& c) {
        notifier.messages.clear();
        COrvikCadDoc doc;
        AddGrid(doc);
        ASSERT_EQ(Import(doc, c.read, WriteFile(c.file, c.bytes)), 1);
        EXPECT_EQ(notifier.messages, (std::vector<std::string>{ImportReportMessage(expected)}));
        EXPECT_EQ(doc.header.scale, c.scale);
        const auto all = Entities(doc.list);
        ASSERT_EQ(all.size(), 2u);
        const CEntity& line = *all[1];
        ASSERT_EQ(line.type, EntityType::Line);
        // As long and wide as it was read, and on the sheet.
        EXPECT_DOUBLE_EQ(line.values[2] - line.values[0], 90.0);
        EXPECT_DOUBLE_EQ(line.values[3] - line.values[1], 30.0);
        for (int i = 0; i < 4; i += 2) {
            EXPECT_GE(line.values[i], doc.ExtentsMin[0]);
            EXPECT_LE(line.values[i], doc.ExtentsMax[0]);
            EXPECT_GE(line.values[i + 1], doc.ExtentsMin[1]);
            EXPECT_LE(line.values[i + 1], doc.ExtentsMax[1]);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

// No writer writes a record its own reader would pass over: an entity with
// a point beyond the coordinate range is left out of a DXF or JWW export
// and the export says so; the native save refuses and keeps the file.
TEST_F(DocumentImportTest, WritersLeaveOutWhatTheirReadersWouldPassOver)
{
    COrvikCadDoc doc;
    const int16_t codes[] = {10, 20, 11, 22};
    const double near[] = {100, 100, 200, 150};
    const double far[] = {100, 100, 2e11, 150};  // the list takes it: its first point is in range
    ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 0, 0, 4}, codes, 0, near), 0);
    ASSERT_EQ(doc.AddEntity(EntityHeader{EntityType::Line, 0, 0, 0, 4}, codes, 0, far), 0);

    struct Case {
        const char* what;
        bool (*save)(COrvikCadDoc&, const ChosenFile&);
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        {"DXF", ExportDxf, "out.dxf", LeftOutOfRangeMessage(1, "ＤＸＦ")},
        {"JWW", ExportJww, "out.jww", LeftOutOfRangeMessage(1, "ＪＷＷ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notifier.messages.clear();
        EXPECT_TRUE(c.save(doc, ChosenFileAtUsersWord(folder / c.file)));
        EXPECT_EQ(notifier.messages, (std::vector<std::string>{c.message}));
        COrvikCadDoc back;
        ASSERT_EQ(Import(back, c.save == ExportDxf ? ReadDxfDrawing : ReadJwwDrawing, folder / c.file), 1);
        EXPECT_TRUE(notifier.messages.size() == 1) << "nothing more is passed over on reading";
        EXPECT_EQ(back.list.Size(), 2u);  // the grid and the near line
    }

    // The native save: refused with its message, the old file kept.
    const fs::path native = folder / "plan.orv";
    std::ofstream(native) << "old";
    notifier.messages.clear();
    EXPECT_FALSE(doc.OnSaveDocument(native));
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("座標が扱える範囲"), std::string::npos) << notifier.messages[0];
    EXPECT_EQ(fs::file_size(native), 3u);
    EXPECT_TRUE(doc.modified);
}

// Layers that hold an imported drawing's entities show them in their own
// colours, so that plotting the shown elements plots the whole drawing, as
// its own program showed and printed it; layers that hold nothing keep a
// new drawing's state.
TEST_F(DocumentImportTest, ImportedLayersShowAndPlotWhatTheyHold)
{
    jwwtest::Encoder e;
    e.Header(600, 3, 1.0, jwwtest::kColours).Count(3).Declare("CDataSen").Line(600, 0, 0, 10, 10, 1, 0, 0);
    e.ClassRef(1).Line(600, 0, 0, 5, 5, 1, 3, 0);
    e.ClassRef(1).Line(600, 0, 0, 7, 7, 1, 2, 1);
    COrvikCadDoc doc;
    AddGrid(doc);
    ASSERT_EQ(Import(doc, ReadJwwDrawing, WriteFile("layers.jww", e.bytes)), 1);
    COrvikCadDoc fresh;
    std::vector<int> layers;
    for (const CEntity* x = doc.list.first; x; x = x->next)
        if (x->type != EntityType::Grid) layers.push_back(x->layer);
    ASSERT_EQ(layers, (std::vector<int>{0, 3, 18}));
    PlotJob job;
    job.PlotCurrentLayer = doc.currentLayer;
    job.AllLayers = 0;
    for (int i = 0; i < COrvikCadDoc::MaxLayers; ++i) {
        const bool holds = i == 0 || i == 3 || i == 18;
        EXPECT_EQ(doc.layerStates[static_cast<std::size_t>(i)], holds ? 2 : fresh.layerStates[static_cast<std::size_t>(i)])
            << "layer " << i;
        job.LayerStates[static_cast<std::size_t>(i)] = doc.layerStates[static_cast<std::size_t>(i)];
    }
    for (int layer : layers) EXPECT_TRUE(PlotTakesLayer(job, EntityType::Line, layer)) << layer;
    // A DXF drawing lands on layer 0, the current one.
    COrvikCadDoc dxf;
    ASSERT_EQ(Import(dxf, ReadDxfDrawing, WriteFile("l.dxf", EntitiesFile(Lines(0, 0, 10, 1)))), 1);
    EXPECT_EQ(dxf.layerStates[0], 2);
    EXPECT_EQ(dxf.layerStates[1], fresh.layerStates[1]);
}
