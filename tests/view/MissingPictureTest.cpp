// Placed images whose files another program holds. The screen draws such a
// picture missing at once (its rectangle framed and crossed) and tries it
// again, without waiting, about once a second until it reads; a page, its
// preview, the metafile, the clipboard and a saved band read it as any
// reader does and name the pictures still missing.

#include "common/ToolHarness.h"
#include "base/SaveTestSupport.h"

#include "base/AtomicWrite.h"
#include "platform/Clipboard.h"
#include "platform/Encoding.h"
#include "platform/Images.h"
#include "platform/BusyCursor.h"
#include "resources/Resource.h"
#include "view/PictureCache.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The clock the screen's retries go by, moved on by the tests alone.
PictureCache::Clock::time_point FakeNow{};

std::atomic<int> WaitsBegun{0};
// The waits that began with the busy cursor shown.
std::atomic<int> WaitsShownBusy{0};
// The other program that lets go of its lock once a wait for it begins.
savetest::Holder* LetGoOnWait = nullptr;

constexpr QRgb Red = 0xFF0000;
constexpr std::uint32_t EmrRectangle = 43, EmrStretchDiBits = 81;

int CountRecords(const QByteArray& emf, std::uint32_t wanted)
{
    int n = 0;
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        std::uint32_t type = 0, size = 0;
        std::memcpy(&type, emf.constData() + at, 4);
        std::memcpy(&size, emf.constData() + at + 4, 4);
        if (size < 8)
            break;
        n += type == wanted;
        at += size;
    }
    return n;
}

int CountRed(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == Red;
    return n;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The outputs below are made by functions of the fixture's tests: its
// members are open to them.
class MissingPictureTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("ORVIKCAD_PRINT_PDF", dir.filePath(QStringLiteral("page.pdf")).toLocal8Bit());
        h = std::make_unique<ToolHarness>();
        FakeNow = PictureCache::Clock::time_point{} + 1h;
        PictureCache::SetClock([] { return FakeNow; });
        lockWait = AtomicWriteLockWait();
        WaitsBegun = 0;
        WaitsShownBusy = 0;
        SetAtomicWriteWaitHook([](bool waiting, const std::filesystem::path&) {
            WaitsBegun += waiting;
            WaitsShownBusy += waiting && platform::BusyCursor::shown();
            if (waiting && LetGoOnWait)
                LetGoOnWait->Release();
        });
    }
    void TearDown() override
    {
        SetAtomicWriteWaitHook(nullptr);
        LetGoOnWait = nullptr;
        SetAtomicWriteLockWait(lockWait);
        PictureCache::SetClock(nullptr);
        h.reset();
        qunsetenv("ORVIKCAD_PRINT_PDF");
    }

    COrvikCadView& V() { return h->View(); }
    // A red picture file of its own, placed around the middle of the paper.
    QString Place(const QString& name)
    {
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        const QString file = dir.filePath(name);
        EXPECT_TRUE(red.save(file, "PNG"));
        const double ox = h->Doc().DrawingOrigin[0], oy = h->Doc().DrawingOrigin[1];
        double v[] = {ox - 60, oy - 40, ox + 60, oy + 40};
        const int16_t codes[] = {10, 20, 11, 22};
        EntityHeader eh{EntityType::Image, 0, 0, 0, 4};
        EXPECT_EQ(h->Doc().list.AddEntity(eh, codes, 0, v, platform::ToCp932(file)), 0);
        return file;
    }
    static std::filesystem::path Native(const QString& file) { return QFile::encodeName(file).toStdString(); }
    // The picture placed and painted while another program holds its file,
    // then let go: the screen shows it missing.
    QString PlacedHeldAtFirstPaint(const QString& name)
    {
        const QString file = Place(name);
        savetest::Holder holder(Native(file), LOCK_EX);
        EXPECT_TRUE(holder.Holding());
        V().RedrawNow();
        EXPECT_EQ(CountRed(h->Screen()), 0);
        return file;
    }
    int RedOnScreen() { return CountRed(h->Screen()); }
    // A band (logical pixels) around the placed pictures.
    platform::Rect Band() const
    {
        const double ox = h->Doc().DrawingOrigin[0], oy = h->Doc().DrawingOrigin[1];
        return {h->View().XToDevice(ox - 100), h->View().YToDevice(oy + 80), h->View().XToDevice(ox + 100),
                h->View().YToDevice(oy - 80)};
    }
    // The retry's end as its timer brings it, and the paint after it.
    void Retry()
    {
        V().RetryMissingPictures();
        V().Buffer().Validate();
    }
    // From now on the view's paints are counted: each draws what the view
    // draws over the area it is given.
    void CountPaints()
    {
        V().Buffer().SetPaintRoutine([this](platform::Dc& dc, bool erase) {
            ++paints;
            dc.SetViewportOrg(-V().FrameScrollX(), -V().FrameScrollY());
            if (erase)
                dc.FillRect(dc.GetClipBox(), platform::Brush::Solid(V().colors[0]));
            V().OnDraw(dc);
        });
    }

    std::unique_ptr<ToolHarness> h;
    QTemporaryDir dir;
    std::chrono::milliseconds lockWait{};
    int paints = 0;
};

// Held at the first paint, then let go: the screen never waits for it, shows
// its place framed and crossed, does not try it again within the second, and
// shows it at the first paint of its place after the second has passed.
TEST_F(MissingPictureTest, TheScreenTriesAHeldPictureAgainAboutOnceASecond)
{
    SetAtomicWriteLockWait(5000ms);
    const QString file = Place(QStringLiteral("赤.png"));
    {
        savetest::Holder holder(Native(file), LOCK_EX);
        ASSERT_TRUE(holder.Holding());
        V().RedrawNow();
        EXPECT_EQ(RedOnScreen(), 0);
        EXPECT_TRUE(V().PicturesAwaitRetry());
        FakeNow += 2s;
        Retry();
        EXPECT_EQ(RedOnScreen(), 0) << "still held";
        EXPECT_TRUE(V().PicturesAwaitRetry()) << "tried again while held";
    }
    V().RedrawNow();
    EXPECT_EQ(RedOnScreen(), 0) << "tried again within the second";
    FakeNow += 999ms;
    Retry();
    EXPECT_EQ(RedOnScreen(), 0) << "tried again within the second";
    FakeNow += 1ms;
    Retry();
    EXPECT_GT(RedOnScreen(), 100 * 60);
    EXPECT_FALSE(V().PicturesAwaitRetry());
    EXPECT_EQ(WaitsBegun, 0) << "a paint waited for the file";
}

// A picture drawn missing costs the screen nothing while its file stays as
// it was: each retry looks at the file and paints nothing, however long it
// stays missing, held or without a picture; the first retry after it came
// back (put back, let go, replaced by a picture) paints its place once, and
// then the retries end.
TEST_F(MissingPictureTest, AMissingPictureIsPaintedAgainOnlyOnceItsFileComesBack)
{
    SetAtomicWriteLockWait(5000ms);
    const QString aside = dir.filePath(QStringLiteral("よそ.png"));
    std::unique_ptr<savetest::Holder> holder;
    const struct {
        const char* what;
        std::function<void(const QString& file)> spoil, mend;
    } cases[] = {
        {"moved away and put back",
         [&](const QString& file) { ASSERT_TRUE(QFile::rename(file, aside)); },
         [&](const QString& file) { ASSERT_TRUE(QFile::rename(aside, file)); }},
        {"held and let go",
         [&](const QString& file) {
             holder = std::make_unique<savetest::Holder>(Native(file), LOCK_EX);
             ASSERT_TRUE(holder->Holding());
         },
         [&](const QString&) { holder.reset(); }},
        {"no picture, then one",
         [&](const QString& file) {
             ASSERT_TRUE(QFile::rename(file, aside));
             QFile junk(file);
             ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write("no picture here");
         },
         [&](const QString& file) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::rename(aside, file));
         }},
    };
    CountPaints();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h->Doc().list.RemoveAll();
        const QString file = Place(QStringLiteral("絵%1.png").arg(++n));
        c.spoil(file);
        V().RedrawNow();
        ASSERT_EQ(RedOnScreen(), 0);
        EXPECT_TRUE(V().PicturesAwaitRetry());
        paints = 0;
        for (int second = 0; second < 5; ++second) {
            FakeNow += 1s;
            Retry();
        }
        EXPECT_EQ(paints, 0) << "a retry painted a picture whose file stayed as it was";
        EXPECT_TRUE(V().PicturesAwaitRetry());
        c.mend(file);
        FakeNow += 1s;
        Retry();
        EXPECT_EQ(paints, 1);
        EXPECT_GT(RedOnScreen(), 100 * 60);
        EXPECT_FALSE(V().PicturesAwaitRetry());
        FakeNow += 1s;
        Retry();
        EXPECT_EQ(paints, 1);
    }
    EXPECT_EQ(WaitsBegun, 0) << "a paint waited for the file";
}

// A picture drawn missing is looked at only while any of its place can be
// seen: scrolled out of view, the retries forget it (and end); scrolled
// back, the paint misses it again and the retries look at it again, and
// it shows once its file is back; put back while out of view, it shows as
// soon as it is scrolled back.
TEST_F(MissingPictureTest, AMissingPictureIsLookedAtOnlyWhileItCanBeSeen)
{
    const QString aside = dir.filePath(QStringLiteral("よそ.png"));
    const QString file = Place(QStringLiteral("見えない.png"));
    ASSERT_TRUE(QFile::rename(file, aside));
    V().RedrawNow();
    ASSERT_TRUE(V().PicturesAwaitRetry());
    const auto away = [&] {
        for (int i = 0; i < 4; ++i)
            V().OnScrollRight();
        V().Buffer().Validate();
    };
    const auto back = [&] {
        for (int i = 0; i < 4; ++i)
            V().OnScrollLeft();
        V().Buffer().Validate();
    };

    away();
    FakeNow += 1s;
    Retry();
    EXPECT_FALSE(V().PicturesAwaitRetry()) << "looked at out of view";
    back();
    EXPECT_EQ(RedOnScreen(), 0);
    EXPECT_TRUE(V().PicturesAwaitRetry()) << "not looked at again once in view";
    ASSERT_TRUE(QFile::rename(aside, file));
    FakeNow += 1s;
    Retry();
    EXPECT_GT(RedOnScreen(), 100 * 60);
    EXPECT_FALSE(V().PicturesAwaitRetry());

    // Away while missing, put back meanwhile: shown at once when back.
    ASSERT_TRUE(QFile::rename(file, aside));
    FakeNow += 1s;
    V().RedrawNow();
    ASSERT_EQ(RedOnScreen(), 0);
    away();
    FakeNow += 1s;
    Retry();
    EXPECT_FALSE(V().PicturesAwaitRetry());
    ASSERT_TRUE(QFile::rename(aside, file));
    back();
    EXPECT_GT(RedOnScreen(), 100 * 60);
    EXPECT_FALSE(V().PicturesAwaitRetry());
}

// Held at the first paint and let go at once: every output reads the
// picture then, whatever the screen's retry says, and says nothing.
TEST_F(MissingPictureTest, OutputsReadAPictureLetGoAfterTheFirstPaint)
{
    const struct {
        const char* what;
        std::function<bool(MissingPictureTest&)> shows;
    } outputs[] = {
        {"preview",
         [](MissingPictureTest& t) {
             int red = -1;
             t.h->Ui().dialog([&](QDialog& d) {
                 auto* preview = d.findChild<QPrintPreviewWidget*>();
                 if (!preview)
                     return d.reject();
                 preview->resize(1300, 900);
                 preview->setZoomMode(QPrintPreviewWidget::FitInView);
                 preview->updatePreview();
                 QApplication::processEvents();
                 red = CountRed(preview->grab().toImage());
                 d.reject();
             });
             t.h->Key(ID_FILE_PRINT_PREVIEW);
             return red > 0;
         }},
        {"print",
         [](MissingPictureTest& t) {
             t.h->Ui().dialog(IDOK);
             t.h->Key(ID_FILE_PRINT);
             return ReadFile(t.dir.filePath(QStringLiteral("page.pdf"))).contains("/Subtype /Image");
         }},
        {"metafile",
         [](MissingPictureTest& t) {
             const QString emf = t.dir.filePath(QStringLiteral("drawing.emf"));
             t.h->Ui().path(emf);
             t.h->Key(ID_FILE_SAVE_EMF);
             return CountRecords(ReadFile(emf), EmrStretchDiBits) == 1;
         }},
        {"clipboard",
         [](MissingPictureTest& t) {
             return t.V().OnEditCopy() && CountRecords(platform::emfFromClipboard(), EmrStretchDiBits) == 1;
         }},
        {"band",
         [](MissingPictureTest& t) {
             const QString png = t.dir.filePath(QStringLiteral("band.png"));
             t.h->Ui().path(png);
             t.V().bandPurpose = 2;
             t.V().CaptureRegionToImage(t.Band());
             return CountRed(platform::readImage(png)) > 0;
         }},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.what);
        h->Doc().list.RemoveAll();
        PlacedHeldAtFirstPaint(QString::fromLatin1(o.what) + QStringLiteral(".png"));
        h->Ui().clear();
        EXPECT_TRUE(o.shows(*this));
        EXPECT_TRUE(h->Ui().messages().isEmpty()) << h->Ui().messages().join(u'|').toStdString();
    }
}

// Still held when an output is made: the output waits for it within its one
// deadline, draws its place framed and crossed, and then names each picture
// missing, once, with why; a picture let go during that wait is in it.
TEST_F(MissingPictureTest, AnOutputNamesThePicturesStillHeldAndTakesOneLetGoWhileItWaits)
{
    SetAtomicWriteLockWait(300ms);
    const QString held = Place(QStringLiteral("使用中.png"));
    Place(QStringLiteral("使用中.png"));  // the same file twice: named once
    const QString absent = dir.filePath(QStringLiteral("ない.png"));
    {
        const double ox = h->Doc().DrawingOrigin[0], oy = h->Doc().DrawingOrigin[1];
        double v[] = {ox - 90, oy - 70, ox - 70, oy - 50};
        const int16_t codes[] = {10, 20, 11, 22};
        EntityHeader eh{EntityType::Image, 0, 0, 0, 4};
        ASSERT_EQ(h->Doc().list.AddEntity(eh, codes, 0, v, platform::ToCp932(absent)), 0);
    }
    const QString expected = QStringLiteral("次の画像を読み込めなかったため、その位置には枠と×印だけを出力しました。\n\n") +
                             held + QStringLiteral("（他のプログラムが使用中です）\n") + absent +
                             QStringLiteral("（ファイルがありません）");
    const QString emf = dir.filePath(QStringLiteral("drawing.emf"));
    const struct {
        const char* what;
        std::function<void(MissingPictureTest&)> make;
    } outputs[] = {
        {"preview",
         [](MissingPictureTest& t) {
             t.h->Ui().dialog([](QDialog& d) {
                 if (auto* preview = d.findChild<QPrintPreviewWidget*>())
                     preview->updatePreview();
                 QApplication::processEvents();
                 d.reject();
             });
             t.h->Key(ID_FILE_PRINT_PREVIEW);
         }},
        {"print",
         [](MissingPictureTest& t) {
             t.h->Ui().dialog(IDOK);
             t.h->Key(ID_FILE_PRINT);
         }},
        {"metafile",
         [&](MissingPictureTest& t) {
             t.h->Ui().path(emf);
             t.h->Key(ID_FILE_SAVE_EMF);
         }},
        {"clipboard", [](MissingPictureTest& t) { t.V().OnEditCopy(); }},
        {"band",
         [](MissingPictureTest& t) {
             t.h->Ui().path(t.dir.filePath(QStringLiteral("band.png")));
             t.V().bandPurpose = 2;
             t.V().CaptureRegionToImage(t.Band());
         }},
    };
    savetest::Holder holder(Native(held), LOCK_EX);
    ASSERT_TRUE(holder.Holding());
    V().RedrawNow();
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.what);
        h->Ui().clear();
        WaitsBegun = 0;
        WaitsShownBusy = 0;
        o.make(*this);
        EXPECT_EQ(WaitsBegun, 1) << "did not wait for the picture, or waited again";
        EXPECT_EQ(WaitsShownBusy, 1) << "waited without the busy cursor";
        EXPECT_FALSE(platform::BusyCursor::shown());
        EXPECT_EQ(h->Ui().messages(), QStringList{expected});
    }
    // The metafile drew the three places framed and no picture.
    const QByteArray drawn = ReadFile(emf);
    EXPECT_EQ(CountRecords(drawn, EmrStretchDiBits), 0);
    EXPECT_GE(CountRecords(drawn, EmrRectangle), 3);

    // Let go while the metafile waits for it: it is in the metafile, and
    // only the absent one is named.
    LetGoOnWait = &holder;
    h->Ui().clear();
    h->Ui().path(emf);
    h->Key(ID_FILE_SAVE_EMF);
    EXPECT_EQ(CountRecords(ReadFile(emf), EmrStretchDiBits), 2);
    ASSERT_EQ(h->Ui().messages().size(), 1);
    EXPECT_FALSE(h->Ui().messages()[0].contains(held));
    EXPECT_TRUE(h->Ui().messages()[0].contains(absent));
}

// A preview waits for a held picture while it draws its page the first
// time, with the busy cursor shown from the start of that wait; every later
// drawing of the page (drawn again, zoomed, turned) draws the place framed
// and crossed without waiting again, and the picture is named once.
TEST_F(MissingPictureTest, APreviewDrawnThreeTimesWaitsOnce)
{
    SetAtomicWriteLockWait(50ms);
    const QString held = Place(QStringLiteral("使用中.png"));
    savetest::Holder holder(Native(held), LOCK_EX);
    ASSERT_TRUE(holder.Holding());
    V().RedrawNow();
    int drawn = 0, red = -1;
    bool busyOnceShown = true;
    h->Ui().dialog([&](QDialog& d) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(&d);
        auto* preview = d.findChild<QPrintPreviewWidget*>();
        if (!dialog || !preview)
            return d.reject();
        QApplication::processEvents();
        busyOnceShown = platform::BusyCursor::shown();
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, &d, [&] { ++drawn; });
        for (int i = 0; i < 3; ++i) {
            preview->updatePreview();
            preview->zoomIn();
            preview->setCurrentPage(1);
            QApplication::processEvents();
        }
        red = CountRed(preview->grab().toImage());
        d.reject();
    });
    h->Key(ID_FILE_PRINT_PREVIEW);
    QApplication::processEvents();
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(WaitsBegun, 1);
    EXPECT_EQ(WaitsShownBusy, 1);
    EXPECT_FALSE(busyOnceShown);
    EXPECT_FALSE(platform::BusyCursor::shown());
    EXPECT_EQ(red, 0);
    EXPECT_EQ(h->Ui().messages(),
              QStringList{QStringLiteral("次の画像を読み込めなかったため、その位置には枠と×印だけを出力しました。\n\n") + held +
                          QStringLiteral("（他のプログラムが使用中です）")});
}

} // namespace
