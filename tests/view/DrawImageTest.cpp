// Placed images on screen: stretched into their rectangle, faded on an
// off-colour layer, boxed when highlighted or selected.

#include "DrawingViewFixture.h"

#include "base/SaveTestSupport.h"
#include "platform/Encoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>

namespace {

class DrawImageTest : public DrawingViewTest {
protected:
    void SetUp() override
    {
        DrawingViewTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        path = dir.filePath(QStringLiteral("赤い画像.png"));
        ASSERT_TRUE(red.save(path));
    }
    CEntity* AddImage(double x1, double y1, double x2, double y2, int16_t layer = 0)
    {
        return Add(EntityType::Image, 0, 0, {10, 20, 11, 22}, {x1, y1, x2, y2}, 0, platform::ToCp932(path), {},
                   layer);
    }
    QTemporaryDir dir;
    QString path;
};

std::atomic<int> WaitsBegun{0};

TEST_F(DrawImageTest, StretchedIntoItsRectangleUpright)
{
    for (bool reversed : {false, true}) {
        doc->list.RemoveAll();
        if (reversed)
            AddImage(200, 150, 100, 100);
        else
            AddImage(100, 100, 200, 150);
        const auto images = Only(Record(), "DrawImage");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].args, (std::vector<long long>{100, 150, 200, 200, 10, 10, 100, 100})) << reversed;
    }
    const QImage image = Render();
    EXPECT_EQ(PixelAt(image, 150, 125), Rgb(0x0000FF));
    EXPECT_EQ(CountColour(image, Rgb(0x0000FF)), 100 * 50);
}

TEST_F(DrawImageTest, FadedOnAnOffColourLayer)
{
    AddImage(100, 100, 200, 150, 1);
    view->layerState[1] = 1;
    const auto images = Only(Record(), "DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].args[6], 80);  // colour at 80 %
    EXPECT_EQ(images[0].args[7], 40);  // opacity 40 %
    const QRgb p = Render().pixel(150, 175);
    EXPECT_NEAR(qRed(p), 235, 2);      // 0.8 x 255 at 40 % over white
    EXPECT_NEAR(qGreen(p), 153, 2);
    EXPECT_NEAR(qBlue(p), 153, 2);
}

TEST_F(DrawImageTest, SelectedShowsABoxWithGrips)
{
    CEntity* image = AddImage(100, 100, 200, 150);
    doc->RebuildSnapPoints();
    image->state = EntityState::Selected;
    const auto records = Record();
    EXPECT_TRUE(Only(records, "DrawImage").empty());
    const auto boxes = Only(records, "Rectangle");
    ASSERT_EQ(boxes.size(), 5u);  // the box and a grip on each corner
    EXPECT_EQ(boxes[0].args, (std::vector<long long>{100, 200, 200, 150}));
    EXPECT_EQ(Only(records, "SelectBrush")[0].args[1], platform::PaletteIndex(17));

    // Drawn by a tool in state 0 it shows the picture again.
    platform::RecordingDc dc;
    view->DrawImage(dc, image, 0);
    EXPECT_EQ(dc.Count("DrawImage"), 1);
}

// A picture whose file gives none shows where it stands: its rectangle
// framed and crossed in the entity's colour, on the screen and on paper.
TEST_F(DrawImageTest, AMissingPictureIsFramedAndCrossed)
{
    QFile junk(dir.filePath(QStringLiteral("壊れた.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture here");
    junk.close();
    for (const QString& file : {QStringLiteral("/nonexistent/file.png"), junk.fileName()}) {
        SCOPED_TRACE(file.toStdString());
        doc->list.RemoveAll();
        Add(EntityType::Image, 0, 0, {10, 20, 11, 22}, {200, 150, 100, 100}, 0, platform::ToCp932(file));
        for (bool printing : {false, true}) {
            const auto records = Record(printing);
            EXPECT_TRUE(Only(records, "DrawImage").empty());
            const auto boxes = Only(records, "Rectangle");
            ASSERT_EQ(boxes.size(), 1u) << printing;
            EXPECT_EQ(boxes[0].args, (std::vector<long long>{100, 150, 200, 200}));
            EXPECT_EQ(Only(records, "LineTo").size(), 2u) << printing;
        }
        const QImage image = Render();
        for (auto [x, y] : {std::pair{100, 150}, {199, 150}, {100, 199}, {199, 199}, {150, 175}, {110, 155}})
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
        for (auto [x, y] : {std::pair{120, 175}, {180, 175}, {150, 155}, {99, 175}, {200, 175}})
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(DrawImageTest, Culling)
{
    AddImage(500, 500, 600, 600);
    EXPECT_TRUE(Record().empty());
    // An image larger than the view, with both corners outside it, shows.
    doc->list.RemoveAll();
    AddImage(-100, -100, 1000, 1000);
    EXPECT_EQ(Only(Record(), "DrawImage").size(), 1u);
}

// A paint never waits for a picture's file: one that another program holds
// locked is drawn missing at once, however long a save would wait for it,
// and a file whose stamp changed is read at the next paint. (When the
// screen tries a held picture again: MissingPictureTest.)
TEST_F(DrawImageTest, APictureAnotherProgramHoldsIsDrawnMissingAtOnce)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    AddImage(100, 100, 200, 150);
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(5000));
    WaitsBegun = 0;
    SetAtomicWriteWaitHook([](bool waiting, const std::filesystem::path&) { WaitsBegun += waiting; });
    {
        savetest::Holder holder(file, LOCK_EX);
        EXPECT_TRUE(holder.Holding());
        for (int paint = 0; paint < 2; ++paint) {
            const auto records = Record();
            EXPECT_TRUE(Only(records, "DrawImage").empty());
            EXPECT_EQ(Only(records, "Rectangle").size(), 1u);
        }
    }
    QImage larger(20, 20, QImage::Format_RGB32);
    larger.fill(QColor(0, 255, 0));
    EXPECT_TRUE(larger.save(path));
    const auto images = Only(Record(), "DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].args[4], 20);
    SetAtomicWriteWaitHook(nullptr);
    SetAtomicWriteLockWait(wait);
    EXPECT_EQ(WaitsBegun, 0) << "a paint waited for the file";
}

} // namespace
