// The development dialog: fields by kind, the check of each field and the
// kind's rule, and the profile that keeps each field that passed.

#include "dialogs/DevelopDlg.h"
#include "platform/PainterDc.h"
#include "platform/Places.h"
#include "platform/UiScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The dialog keeps its fields in this profile section under the keys Edit01 to Edit07. SetUp,
// Stored and the tests that read the profile all use these same keys.
const QString Section = QStringLiteral("Develop");

class DevelopDlgTest : public ::testing::Test {
protected:
    // Empties all seven stored fields and the recorded messages, so no test sees values kept by an
    // earlier one. TearDown runs the same steps, so the shared profile is also left empty for the
    // tests that follow.
    void SetUp() override
    {
        for (int i = 1; i <= 7; ++i)
            platform::writeProfileString(Section, QStringLiteral("Edit0%1").arg(i), QString());
        ui.clear();
    }
    void TearDown() override { SetUp(); }

    // The dialog of kind, initialised as on opening.
    std::unique_ptr<CDevelopDlg> Open(int kind)
    {
        // The kind is assigned before show(), so the dialog already has it while it shows itself
        // and processes the pending events.
        auto dlg = std::make_unique<CDevelopDlg>();
        dlg->DevelopKind = kind;
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    // Fills the fields in order from index 0. Fields past the end of the list keep whatever text
    // they had.
    static void Type(CDevelopDlg& dlg, std::initializer_list<const char*> texts)
    {
        int i = 0;
        for (const char* t : texts)
            dlg.Field(i++)->setText(QString::fromUtf8(t));
    }
    // Clicks every push button whose text is the execute label, which contains a full-width space.
    // If no button matches, nothing is pressed.
    static void Confirm(CDevelopDlg& dlg)
    {
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("実　行"))
                b->click();
    }
    // Takes a 1-based field number. For example, field index 2 is stored under Edit03, so
    // Stored(3) reads it.
    static QString Stored(int field) { return platform::profileString(Section, QStringLiteral("Edit0%1").arg(field)); }

    platform::UiScript ui;
};

TEST_F(DevelopDlgTest, EachKindShowsItsOwnFields)
{
    struct Row {
        int kind;
        std::vector<const char*> labels;
    };
    const Row rows[] = {
        {0, {"半　径 [mm]", "高さ１ [mm]", "高さ２ [mm]", "曲線点列数"}},
        {1, {"長さ１ [mm]", "長さ２ [mm]", "高さ１ [mm]", "高さ２ [mm]", "半　径 [mm]", "曲線点列数"}},
        {2, {"半　径 [mm]", "高さ１ [mm]", "高さ２ [mm]", "角　度", "曲線点列数"}},
    };
    // For each kind, the first labels.size() of the seven fields and labels are visible and show
    // the listed texts, and the rest are hidden. For example, kind 0 shows fields 0 to 3 and hides
    // fields 4 to 6.
    for (const Row& row : rows) {
        auto dlg = Open(row.kind);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("展開図"));
        for (int i = 0; i < 7; ++i) {
            const bool used = i < static_cast<int>(row.labels.size());
            EXPECT_EQ(dlg->Field(i)->isVisible(), used) << row.kind << ' ' << i;
            EXPECT_EQ(dlg->Label(i)->isVisible(), used) << row.kind << ' ' << i;
            if (used) {
                EXPECT_EQ(dlg->Label(i)->text(), QString::fromUtf8(row.labels[static_cast<std::size_t>(i)]));
            }
        }
    }
}

TEST_F(DevelopDlgTest, FieldsAreReadLikeTheDialogReadsThem)
{
    struct Case {
        const char* text;
        bool passes;
        float value;
    };
    // Only field 2 changes between cases, and the other fields hold valid values for kind 0, so
    // Validate returns either -1 or 2. A passing text is cut to 10 characters before it is read
    // and stored: "123456789012" becomes "1234567890", which is 1234567890.0f. "1-2" reads as 1.
    // "-0" passes as 0, while "-3" is refused.
    const Case cases[] = {
        {"123456789012", true, 1234567890.0f},  // its first 10 characters
        {"1-2", true, 1.0f},
        {"-0", true, 0.0f},
        {"12.5", true, 12.5f},
        {"", false, 0},
        {"1e3", false, 0},
        {"１２", false, 0},  // full-width digits are other characters
        {".", false, 0},
        {"-", false, 0},
        {"-3", false, 0},  // below zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh dialog for each case, so no text from the previous case remains.
        auto dlg = Open(0);
        Type(*dlg, {"50", "100", c.text, "8"});
        const int failed = dlg->Validate();
        if (c.passes) {
            EXPECT_EQ(failed, -1);
            EXPECT_FLOAT_EQ(dlg->FieldValue[2], c.value);
            EXPECT_EQ(Stored(3), QString::fromUtf8(c.text).left(10));
        } else {
            EXPECT_EQ(failed, 2);
        }
        EXPECT_TRUE(ui.messages().isEmpty());  // these go back to the field silently
    }
}

TEST_F(DevelopDlgTest, KindRulesAndTheirMessages)
{
    struct Case {
        int kind;
        std::initializer_list<const char*> texts;
        int failed;
        const char* message;
    };
    // Validate returns the index of the field it stops at, or -1, and each refusal here posts
    // exactly one message. For kind 1, a radius of 30 passes and 30.5 fails at field 4; the
    // message ties the radius to length/2, and field 1 holds 60. For kind 2, a second height equal
    // to the first (200) passes, but 200.5 is refused at index 1.
    const Case cases[] = {
        {1, {"100", "60", "50", "80", "30", "16"}, -1, nullptr},
        {1, {"100", "60", "50", "80", "30.5", "16"}, 4, "半径の値に誤りがあります。、（長さ/２より大きいです）"},
        {2, {"50", "200", "200", "20", "12"}, -1, nullptr},  // cut at the apex
        {2, {"50", "200", "200.5", "20", "12"}, 1, "高さ２が高さ１より高いです。"},
        // Values that would divide by zero are refused with a word.
        {2, {"50", "0", "0", "20", "12"}, 1, "高さ１には 0 より大きい値を入力して下さい。"},
        {1, {"0", "60", "50", "80", "0", "16"}, 0, "長さ１には 0 より大きい値を入力して下さい。"},
        {0, {"0", "100", "150", "8"}, 0, "半径には 0 より大きい値を入力して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Recorded messages build up across dialogs, so they are cleared before each case.
        ui.clear();
        auto dlg = Open(c.kind);
        int i = 0;
        for (const char* t : c.texts)
            dlg->Field(i++)->setText(QString::fromUtf8(t));
        EXPECT_EQ(dlg->Validate(), c.failed);
        if (c.message) {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.messages()[0], QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
    }
}

TEST_F(DevelopDlgTest, FieldsThatPassedAreKeptEvenWhenALaterOneFails)
{
    {
        // Validate stops at the "x" in field 2. The dialog is destroyed when this block ends,
        // before the profile is read.
        auto dlg = Open(1);
        Type(*dlg, {"100", "60", "x", "80", "10", "16"});
        EXPECT_EQ(dlg->Validate(), 2);
    }
    // Only the fields before the failing one are stored: Edit01 and Edit02 hold text, and Edit03
    // stays empty.
    EXPECT_EQ(Stored(1), QStringLiteral("100"));
    EXPECT_EQ(Stored(2), QStringLiteral("60"));
    EXPECT_EQ(Stored(3), QString());
    // The next opening shows what was kept.
    auto again = Open(2);
    EXPECT_EQ(again->Field(0)->text(), QStringLiteral("100"));
    EXPECT_EQ(again->Field(1)->text(), QStringLiteral("60"));
    EXPECT_EQ(again->Field(2)->text(), QString());
}

TEST_F(DevelopDlgTest, ConfirmClosesOnlyWhenEveryFieldPasses)
{
    // While field 1 is empty, Confirm leaves the dialog open. Once field 1 is filled, Confirm
    // hides the dialog with result IDOK, and FieldValue holds the numbers that were read.
    auto dlg = Open(0);
    Type(*dlg, {"50", "", "150", "8"});
    Confirm(*dlg);
    EXPECT_TRUE(dlg->isVisible());
    dlg->Field(1)->setText(QStringLiteral("100"));
    Confirm(*dlg);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_FLOAT_EQ(dlg->FieldValue[0], 50);
    EXPECT_FLOAT_EQ(dlg->FieldValue[3], 8);
}

// Write calls this thread has made so far.
long WriteCalls()
{
    // Reads the Linux per-thread I/O statistics, where syscw counts write system calls. Returns -1
    // if the file cannot be opened or has no such line, and the test asserts against that value.
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLong();
    return -1;
}

// The fields that passed are kept by one save of the profile, not one each.
TEST_F(DevelopDlgTest, TheFieldsThatPassedAreSavedTogether)
{
    // Measures how many writes one profile save costs. Six passing fields stored one save each
    // would cost six times that, so staying under two saves shows they were written together.
    const long one = WriteCalls();
    ASSERT_GE(one, 0);
    platform::writeProfileString(Section, QStringLiteral("Edit01"), QStringLiteral("1"));
    const long perSave = WriteCalls() - one;
    ASSERT_GT(perSave, 0);

    auto dlg = Open(1);
    Type(*dlg, {"100", "60", "50", "80", "30", "16"});
    const long before = WriteCalls();
    EXPECT_EQ(dlg->Validate(), -1);
    EXPECT_LT(WriteCalls() - before, 2 * perSave) << "one save of the profile writes " << perSave << " times";
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(Stored(i).isEmpty()) << i;
}

// A profile that cannot be saved is told, once, before the dialog goes on;
// the values still serve this drawing.
TEST_F(DevelopDlgTest, AProfileThatCannotBeSavedIsTold)
{
    // Moves the profile file aside and puts a folder at its path, so saving the profile fails. The
    // Restore object's destructor puts the file back even when an ASSERT returns early.
    const QString profile = platform::profilePath();
    const QString kept = profile + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(profile, kept));
    ASSERT_TRUE(QDir().mkpath(profile));  // a folder where the file should be
    struct Restore {
        QString profile, kept;
        ~Restore()
        {
            QDir(profile).removeRecursively();
            QFile::rename(kept, profile);
        }
    } restore{profile, kept};

    auto dlg = Open(2);
    Type(*dlg, {"50", "200", "200.5", "20", "12"});
    // The failed save is reported first, once, followed by the rule's message. On the later
    // Confirm the failure is reported once more, and the dialog still accepts with the value 100.
    EXPECT_EQ(dlg->Validate(), 1);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0], platform::profileNotWrittenMessage());
    EXPECT_EQ(ui.messages()[1], QStringLiteral("高さ２が高さ１より高いです。"));

    ui.clear();
    Type(*dlg, {"50", "200", "100", "20", "12"});
    Confirm(*dlg);
    EXPECT_EQ(ui.messages(), QStringList{platform::profileNotWrittenMessage()});
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_FLOAT_EQ(dlg->FieldValue[2], 100);
}

TEST(DevelopSketch, EachKindDrawsInsideItsFrame)
{
    for (int kind = 0; kind < 3; ++kind) {
        // The image is filled with red first, so a white pixel at (5, 5) shows that the sketch
        // painted its own background.
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            platform::PainterDc dc(image);
            DrawDevelopSketch(dc, kind, 200, 200);
        }
        // Filled in the background colour, with dark outline pixels.
        EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu) << kind;
        // Counts pixels darker than gray 64 as outline. More than 100 of them shows that something
        // was drawn for the kind.
        int dark = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (qGray(image.pixel(x, y)) < 64)
                    ++dark;
        EXPECT_GT(dark, 100) << kind;
    }
    // The prism's plan has rounded corners: the corner pixel stays blank.
    QImage image(200, 200, QImage::Format_RGB32);
    {
        platform::PainterDc dc(image);
        DrawDevelopSketch(dc, 1, 200, 200);
    }
    EXPECT_EQ(image.pixel(50, 120) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_LT(qGray(image.pixel(100, 120)), 64);
}

} // namespace
