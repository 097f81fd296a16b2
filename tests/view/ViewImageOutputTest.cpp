// Pictures of the drawing: a boxed region of the screen saved as an image
// file, the drawing as a metafile file and on the clipboard.

#include "common/CursorCheck.h"
#include "common/EmfToSvg.h"
#include "common/ToolHarness.h"
#include "base/SaveTestSupport.h"
#include "model/SaveMessages.h"

#include "platform/Clipboard.h"
#include "view/FrameHost.h"
#include "platform/Images.h"
#include "resources/Resource.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

namespace {

// Metafile record types of the line drawing calls.
constexpr std::uint32_t EmrPolyline = 4, EmrLineTo = 54, EmrPolyline16 = 87, EmrPolylineTo16 = 89,
                        EmrPolyPolyline16 = 90, EmrEof = 14;

// wellFormed turns true only when an end-of-file record closes exactly at the last byte; lines
// counts the records whose type is one of the line-drawing types above.
struct Records {
    bool wellFormed = false;
    int lines = 0;
};

// Walks the bytes record by record. Each record starts with a 4-byte type and a 4-byte size,
// copied in host byte order, and the size moves the walk to the next record. For example, a
// 108-byte header followed by a 20-byte end record in 128 bytes moves at from 0 to 108 to 128,
// which equals the size, so the result is well formed.
Records ReadRecords(const QByteArray& emf)
{
    Records r;
    qsizetype at = 0;
    while (at + 8 <= emf.size()) {
        std::uint32_t type = 0, size = 0;
        std::memcpy(&type, emf.constData() + at, 4);
        std::memcpy(&size, emf.constData() + at + 4, 4);
        // A size under 8 would leave at where it is and loop forever. A size that is not a
        // multiple of 4, or a record that runs past the end, also stops the walk, and wellFormed
        // stays false.
        if (size < 8 || size % 4 != 0 || at + qsizetype(size) > emf.size())
            return r;
        if (type == EmrPolyline || type == EmrLineTo || type == EmrPolyline16 || type == EmrPolylineTo16 ||
            type == EmrPolyPolyline16)
            ++r.lines;
        at += size;
        // Bytes left after the end record make the result not well formed, even though every
        // record before it read cleanly.
        if (type == EmrEof) {
            r.wellFormed = at == emf.size();
            return r;
        }
    }
    // The bytes ran out, or fewer than 8 were left, before any end record: wellFormed stays false.
    return r;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A missing or unopenable file reads as empty bytes, so a comparison with expected content
    // fails rather than aborting the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh harness and its own temporary folder. Path names files inside that
// folder, and SaveEmf drives the metafile command through the file chooser.
class ViewImageOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = std::make_unique<ToolHarness>();
        // The folder must exist before any path in it is handed to the chooser.
        ASSERT_TRUE(dir.isValid());
    }
    // Members are destroyed in reverse order, so dir would go before h. Resetting h here ends the
    // harness while its folder still exists.
    void TearDown() override { h.reset(); }

    COrvikCadView& V() { return h->View(); }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // The four values pair with the four codes in order. The add must return 0, or the test fails
    // where the line is added.
    void AddLine(double x0, double y0, double x1, double y1)
    {
        std::vector<double> v{x0, y0, x1, y1};
        const int16_t codes[] = {10, 20, 11, 22};
        EntityHeader eh{EntityType::Line, 0, 0, 0, 4};
        ASSERT_EQ(h->Doc().list.AddEntity(eh, codes, 0, v.data(), {}), 0);
    }
    // The header's value count comes from v.size(), so codes must hold at least as many entries as
    // v.
    void Add(int16_t type, int16_t subtype, std::vector<int16_t> codes, std::vector<double> v)
    {
        EntityHeader eh{type, subtype, 0, 0, static_cast<int16_t>(v.size())};
        ASSERT_EQ(h->Doc().list.AddEntity(eh, codes.data(), 0, v.data(), {}), 0);
    }
    // Returns the first grid entity in the list, or null when the drawing has none.
    CEntity* Grid()
    {
        for (CEntity* e = h->Doc().list.first; e; e = e->next)
            if (e->type == EntityType::Grid)
                return e;
        return nullptr;
    }
    // Answers the chooser with the name, runs the metafile command, and returns the file's bytes,
    // which are empty when nothing was written.
    QByteArray SaveEmf(const QString& name)
    {
        h->Ui().path(Path(name));
        h->Key(ID_FILE_SAVE_EMF);
        return ReadFile(Path(name));
    }

    std::unique_ptr<ToolHarness> h;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ViewImageOutputTest, MetafileHoldsTheLinesButNoGridRangeFrameOrOriginMark)
{
    CEntity* grid = Grid();
    ASSERT_NE(grid, nullptr);
    // With the range frame, the origin mark and the grid's subtype all at 0, the empty drawing's
    // metafile is the baseline and holds no line records.
    ShowDrawingRange = 0;
    ShowOriginMark = 0;
    grid->subtype = 0;
    const QByteArray bare = SaveEmf("bare.emf");
    ASSERT_TRUE(ReadRecords(bare).wellFormed);
    EXPECT_EQ(ReadRecords(bare).lines, 0);

    // Grid, range frame and origin mark on: the metafile is the same, and
    // the switches are as they were afterwards.
    grid->subtype = 1;
    ShowDrawingRange = 1;
    ShowOriginMark = 2;
    // Byte-for-byte equality shows the decorations add nothing. The switches are read afterwards
    // to show the export put them back.
    EXPECT_EQ(SaveEmf("decorated.emf"), bare);
    EXPECT_EQ(ShowDrawingRange, 1);
    EXPECT_EQ(ShowOriginMark, 2);
    EXPECT_EQ(V().exporting, 0);

    AddLine(10, 20, 110, 70);
    AddLine(-50, -30, 60, 40);
    const QByteArray lines = SaveEmf("lines.emf");
    EXPECT_TRUE(ReadRecords(lines).wellFormed);
    // At least two, since each line may come out as one record or more.
    EXPECT_GE(ReadRecords(lines).lines, 2);
    EXPECT_TRUE(h->Ui().finished());
}

TEST_F(ViewImageOutputTest, MetafileChooserCancelledOrUnwritableWritesNothing)
{
    // A cancelled chooser leaves the folder empty and shows no message.
    h->Ui().cancel();
    h->Key(ID_FILE_SAVE_EMF);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(h->Ui().messages().isEmpty());

    // The folder in this path does not exist, so the write fails: OnSaveEmf returns false and
    // exactly one message appears.
    h->Ui().path(Path("missing/folder/out.emf"));
    EXPECT_FALSE(V().OnSaveEmf());
    EXPECT_EQ(h->Ui().messages().size(), 1);
}

TEST_F(ViewImageOutputTest, ClipboardGetsTheMetafile)
{
    AddLine(10, 20, 110, 70);
    ShowOriginMark = 1;
    h->Key(ID_EDIT_COPY);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(platform::kEmfMimeType)));
    const QByteArray emf = platform::emfFromClipboard();
    EXPECT_TRUE(ReadRecords(emf).wellFormed);
    EXPECT_GE(ReadRecords(emf).lines, 1);
    // The clipboard bytes equal DrawingAsEmf, so the copy holds the same metafile the view builds.
    // The origin-mark switch and exporting are checked afterwards to show they were restored.
    EXPECT_EQ(emf, V().DrawingAsEmf());
    EXPECT_EQ(ShowOriginMark, 1);
    EXPECT_EQ(V().exporting, 0);
}

TEST_F(ViewImageOutputTest, BandIsSavedInTheFormatOfTheExtension)
{
    // A name without an extension gets the chosen filter's (BMP, JPG, PNG,
    // GIF, TIFF, any: 0 to 5), or the default one under "any"; an extension
    // that names no image format gets a message and nothing is written.
    const struct {
        const char* name;
        int filter;
        const char* file; // empty: nothing written
        const char* format;
    } cases[] = {
        {"a.png", 0, "a.png", "png"},   {"B.PNG", 0, "B.PNG", "png"},    {"c.gif", 0, "c.gif", "gif"},
        {"d.tif", 0, "d.tif", "tiff"},  {"e.tiff", 0, "e.tiff", "tiff"}, {"f.jpg", 0, "f.jpg", "jpeg"},
        {"g.jpeg", 2, "g.jpeg", "jpeg"}, {"h.bmp", 2, "h.bmp", "bmp"},   {"plain", 5, "plain.bmp", "bmp"},
        {"k", 2, "k.png", "png"},       {"l", 1, "l.jpg", "jpeg"},       {"i.txt", 0, "", ""},
        {"j.xyz", 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype messages = h->Ui().messages().size();
        // The purpose is set before each capture, and the capture must clear it to 0 whether the
        // file is written or refused.
        V().bandPurpose = 2;
        h->Ui().path(Path(QString::fromLatin1(c.name)), c.filter);
        const int result = V().CaptureRegionToImage({300, 200, 240, 160});
        // An empty file field marks a case that expects a result of -1 and no file.
        const bool written = *c.file != 0;
        EXPECT_EQ(result, written ? 0 : -1);
        EXPECT_EQ(V().bandPurpose, 0);
        if (written) {
            QImageReader reader(Path(QString::fromLatin1(c.file)));
            EXPECT_EQ(reader.format(), QByteArray(c.format));
            EXPECT_EQ(reader.size(), QSize(60, 40));
            EXPECT_EQ(h->Ui().messages().size(), messages);
        } else {
            // Nothing under the given name either, so a refused extension is not written anywhere.
            EXPECT_FALSE(QFile::exists(Path(QString::fromLatin1(c.name))));
            ASSERT_EQ(h->Ui().messages().size(), messages + 1);
            EXPECT_TRUE(h->Ui().messages().back().startsWith(QString::fromLatin1(c.name)));
        }
    }
    // Eleven of the thirteen cases write a file, each under a distinct name, so exactly 11 files
    // remain.
    EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files).size(), 11);
}

TEST_F(ViewImageOutputTest, ImageBandByMouseSavesTheBoxedScreen)
{
    // A long horizontal line through the model origin makes sure the band drawn around Client(0,
    // 0) crosses it.
    AddLine(-1000, 0, 1000, 0);
    V().RedrawNow();
    h->Key(ID_FILE_SAVE_IMAGE);
    EXPECT_EQ(h->Prompt(), QStringLiteral("画像保存する開始位置をクリックしてください。"));
    EXPECT_FALSE(h->Warning());
    EXPECT_TRUE(CursorIsPicture(V().cursor(), 201));
    const platform::Point a = h->Client(0, 0);
    const platform::Point from{a.x - 30, a.y - 20}, to{a.x + 50, a.y + 25};
    h->ClickAt(from);
    EXPECT_EQ(h->Prompt(), QStringLiteral("画像保存する図形を囲んで終了位置をクリックしてください。"));
    EXPECT_TRUE(CursorIsPicture(V().cursor(), 198));
    h->Ui().path(Path("band.png"));
    h->MoveAt(to);
    h->ClickAt(to);
    const QImage saved = platform::readImage(Path("band.png"));
    // The band's spread in pixels: 50 − (−30) = 80 across and 25 − (−20) = 45 down.
    ASSERT_EQ(saved.size(), QSize(80, 45));
    // The line crosses the band: some pixel of it differs from the corner.
    bool varied = false;
    // The scan stops at the first pixel that differs from the top-left one.
    for (int x = 0; x < saved.width() && !varied; ++x)
        for (int y = 0; y < saved.height() && !varied; ++y)
            varied = saved.pixel(x, y) != saved.pixel(0, 0);
    EXPECT_TRUE(varied);
    EXPECT_EQ(V().bandPurpose, 0);
    EXPECT_EQ(V().mouseMode, 0);
}

// The band's own prompts stand only while the band does: afterwards, or when
// the metafile command comes in between, the prompt from before is back.
TEST_F(ViewImageOutputTest, PromptFromBeforeTheBandComesBack)
{
    // The prompt that stood before any band, which each step below expects back.
    ShowPrompt("始点を指示して下さい。", false);
    const QString before = QStringLiteral("始点を指示して下さい。");
    const platform::Point a = h->Client(0, 0);

    // A band saved.
    h->Key(ID_FILE_SAVE_IMAGE);
    // First click at Client(0, 0); the second click, 60 by 40 pixels away, finishes the band and
    // saves one.png.
    h->ClickAt(a);
    h->Ui().path(Path("one.png"));
    h->MoveAt({a.x + 60, a.y + 40});
    h->ClickAt({a.x + 60, a.y + 40});
    EXPECT_TRUE(QFile::exists(Path("one.png")));
    EXPECT_EQ(h->Prompt(), before);
    EXPECT_FALSE(h->Warning());

    // A band armed, then the metafile chooser (cancelled); a red prompt
    // comes back red.
    ShowPrompt("図面が保護されています。", true);
    // The band is armed but not started. The metafile command then opens its chooser, which is
    // cancelled, and the armed band must be dropped along with its mode, purpose and cursor.
    h->Key(ID_FILE_SAVE_IMAGE);
    h->Ui().cancel();
    h->Key(ID_FILE_SAVE_EMF);
    EXPECT_EQ(h->Prompt(), QStringLiteral("図面が保護されています。"));
    EXPECT_TRUE(h->Warning());
    EXPECT_EQ(V().mouseMode, 0);
    EXPECT_EQ(V().bandPurpose, 0);
    EXPECT_EQ(V().cursor().shape(), Qt::ArrowCursor);

    // A band half drawn, then the metafile: its outline goes from the screen.
    V().RedrawNow();
    h->Key(ID_FILE_SAVE_IMAGE);
    h->ClickAt(a);
    h->MoveAt({a.x + 60, a.y + 40});
    // The band's outline is on the screen, so it differs from a fresh redraw until the metafile
    // command clears it.
    EXPECT_FALSE(h->ScreenIsFreshRedraw());
    h->Ui().cancel();
    h->Key(ID_FILE_SAVE_EMF);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
    EXPECT_EQ(V().mouseMode, 0);
    // Three chooser calls: one for one.png and one for each of the two cancelled metafile
    // commands.
    EXPECT_EQ(h->Ui().calls(platform::UiKind::SaveFile).size(), 3u);
}

TEST_F(ViewImageOutputTest, TinyBandSavesNothingAndTheNextBandZoomsAgain)
{
    h->Key(ID_FILE_SAVE_IMAGE);
    const platform::Point p = h->Client(0, 0);
    h->ClickAt(p);
    // A 5-pixel band reaches no chooser at all, and the purpose is still cleared.
    h->MoveAt({p.x + 5, p.y + 5});
    h->ClickAt({p.x + 5, p.y + 5});
    EXPECT_TRUE(h->Ui().calls(platform::UiKind::SaveFile).empty());
    EXPECT_EQ(V().bandPurpose, 0);

    // A zoom box right after the tiny band must still change the zoom, showing that the band left
    // no mode behind.
    const double zoom = V().zoom;
    h->Key(ID_VIEW_ZOOM_BOX);
    h->ClickAt({p.x - 40, p.y - 40});
    h->MoveAt({p.x + 40, p.y + 40});
    h->ClickAt({p.x + 40, p.y + 40});
    EXPECT_NE(V().zoom, zoom);
}

TEST_F(ViewImageOutputTest, FailedImageWriteKeepsTheOldFileAndSaysSo)
{
    const QString kept = Path("kept.png");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    h->Ui().path(kept);
    // A null image cannot be written: the result is -1, the old bytes stay, and exactly one
    // message appears.
    EXPECT_EQ(V().SaveBitmapToImageFile(QImage()), -1);
    EXPECT_EQ(ReadFile(kept), QByteArray("old"));
    EXPECT_EQ(h->Ui().messages().size(), 1);
}

// An image or metafile another program holds (here with a second name, so
// that it is written in place, under its lock): the in-use message with the
// warning icon, the file as it was; the retry saves it into both names.
TEST_F(ViewImageOutputTest, AFileAnotherProgramHoldsIsToldAsInUseAndTheRetrySavesIt)
{
    const savetest::OwnSpareFolder spare(QFile::encodeName(Path("data")).toStdString());
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The lock wait is shortened to 200 ms so that the held case gives up quickly; it is restored
    // after the loop.
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    for (const char* name : {"held.png", "held.emf"}) {
        SCOPED_TRACE(name);
        const QString file = Path(name), other = Path(QStringLiteral("other-") + name);
        const std::string native = QFile::encodeName(file).toStdString();
        savetest::Put(native, "old");
        // The hard link makes both names one file. A write in place shows under other, while a
        // write that replaced the file would leave other holding "old".
        std::filesystem::create_hard_link(native, QFile::encodeName(other).toStdString());
        // Clears the script, answers the chooser, and reports success: PNG through
        // SaveBitmapToImageFile returning 0, the metafile through OnSaveEmf.
        auto save = [&] {
            h->Ui().clear();
            h->Ui().path(file);
            return QString(name).endsWith(QStringLiteral(".png")) ? V().SaveBitmapToImageFile(image) == 0
                                                                  : V().OnSaveEmf();
        };
        {
            // A shared lock held for this block only. Leaving the block releases it before the
            // retry.
            savetest::Holder holder(native, LOCK_SH);
            ASSERT_TRUE(holder.Holding());
            EXPECT_FALSE(save());
            const std::vector<platform::UiScript::Call> boxes = h->Ui().calls(platform::UiKind::MessageBox);
            ASSERT_EQ(boxes.size(), 1u);
            // The text must match FileInUseSaveMessage for the native path and a name-based
            // reason, shown with the exclamation icon.
            EXPECT_EQ(boxes[0].text, QString::fromStdString(FileInUseSaveMessage(
                                         native, std::string(name) + " を保存できませんでした。")));
            EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
            EXPECT_EQ(ReadFile(other), QByteArray("old"));
        }
        // With the lock gone, the retry succeeds without messages, and both names show the same
        // new bytes.
        EXPECT_TRUE(save());
        EXPECT_TRUE(h->Ui().messages().isEmpty());
        EXPECT_NE(ReadFile(other), QByteArray("old"));
        EXPECT_EQ(ReadFile(other), ReadFile(file));
    }
    SetAtomicWriteLockWait(wait);
}

// The metafile as another program reads it: a line, a circle, an arc and an
// ellipse of the drawing all come back, each where the screen shows it.
TEST_F(ViewImageOutputTest, IndependentReaderSeesLineCircleArcAndEllipse)
{
    if (!emf2svg_reader::Available())
        GTEST_SKIP() << "libemf2svg is not available";
    ShowDrawingRange = 0;
    ShowOriginMark = 0;
    Grid()->subtype = 0;
    // Around the middle of the paper, all in view.
    const double ox = h->Doc().DrawingOrigin[0], oy = h->Doc().DrawingOrigin[1];
    AddLine(ox - 150, oy - 80, ox - 60, oy - 80);
    Add(EntityType::Circle, 0, {10, 20, 40}, {ox - 100, oy + 40, 30});
    // Centre (40, 40), radius 50, from 30 to 300 degrees: 300 − 30 = 270 degrees of turn expected.
    Add(EntityType::Arc, 1, {10, 20, 40, 50, 51}, {ox + 40, oy + 40, 50, 30, 300});  // 270 degrees
    // The axis ends checked below are (60 ± 70, −60) and (60, −60 ± 20).
    Add(EntityType::Ellipse, 0, {10, 20, 60, 61, 62}, {ox + 60, oy - 60, 70, 20, 0});
    const QByteArray emf = V().DrawingAsEmf();
    const std::string svg = emf2svg_reader::ToSvg(std::vector<std::uint8_t>(emf.begin(), emf.end()));
    ASSERT_FALSE(svg.empty());

    // The difference of two XToDevice results cancels the offset, leaving a length in millimetres
    // as pixels.
    auto px = [&](double mm) { return double(V().XToDevice(mm) - V().XToDevice(0)); };
    auto at = [&](double x, double y) {
        return std::pair<double, double>(V().XToDevice(ox + x), V().YToDevice(oy + y));
    };
    // Every point the reader's paths pass through.
    std::vector<std::pair<double, double>> points;
    // Every "x,y" number pair in the SVG text is collected, whatever element it belongs to.
    const std::regex number_pair(R"(([-\d.]+),([-\d.]+))");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number_pair); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    auto passes = [&](std::pair<double, double> p) {
        for (const auto& q : points)
            if (std::hypot(q.first - p.first, q.second - p.second) <= 2.0)
                return true;
        return false;
    };
    auto turnOf = [&](std::pair<double, double> centre, double radius) {
        // Arcs of that centre and radius are measured; offCircle must be 0, so nothing drawn
        // strays from the circle.
        const emf2svg_reader::ArcTurn t = emf2svg_reader::TurnOfArcs(svg, centre.first, centre.second, radius);
        EXPECT_EQ(t.offCircle, 0) << svg;
        return t.degrees;
    };

    // The line's ends.
    EXPECT_TRUE(passes(at(-150, -80))) << svg;
    EXPECT_TRUE(passes(at(-60, -80))) << svg;
    // The whole circle.
    EXPECT_NEAR(turnOf(at(-100, 40), px(30)), 360, 2) << svg;
    // The arc, from 30 to 300 degrees.
    EXPECT_NEAR(turnOf(at(40, 40), px(50)), 270, 2) << svg;
    // The arc's start at 30 degrees: (40 + 50·cos 30°, 40 + 50·sin 30°) ≈ (83.30, 65.00).
    EXPECT_TRUE(passes(at(40 + 50 * std::cos(30 * 3.14159265358979323846 / 180),
                          40 + 50 * std::sin(30 * 3.14159265358979323846 / 180))))
        << svg;
    // The ellipse's ends of its axes.
    for (auto p : {at(130, -60), at(-10, -60), at(60, -40), at(60, -80)})
        EXPECT_TRUE(passes(p)) << p.first << "," << p.second << "\n" << svg;
}
