/*
 * Tests the two-way exchange between a CParameterBlock record and the process-wide settings.
 * ApplyParametersToSettings copies the mirrored record fields into the globals.
 * StoreSettingsInParameters lays the globals over an existing record and leaves its other fields
 * as they were. SettingsSnapshot::Capture and Restore save and put back every setting, and
 * RestoreFactorySettings resets them. Because the fixture captures on construction and restores in
 * TearDown, each test can assign globals freely. Text fields are fixed-size char arrays that get a
 * terminator and are cut to fit, and the tolerance kind is translated between the record's code
 * and the setting's code.
 */
#include "model/ParameterBlock.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>

namespace {

// Zero-fills the whole array first, so earlier bytes are gone and a terminator follows the text.
// The copy itself writes no terminator, so text must be shorter than N bytes.
template <std::size_t N> void SetField(std::array<char, N>& field, const char* text)
{
    field.fill(0);
    std::memcpy(field.data(), text, std::strlen(text));
}

// Puts back every process-wide setting these tests change (the test
// listener does too; the fixture keeps them apart when run by hand).
class Settings : public ::testing::Test {
protected:
    void TearDown() override { saved.Restore(); }

    // Initialised as the fixture is built, before the test body runs, so the snapshot holds the
    // settings as each test found them.
    SettingsSnapshot saved = SettingsSnapshot::Capture();
};

} // namespace

TEST_F(Settings, ApplyCopiesTheMirroredFields)
{
    CParameterBlock b;
    // A zero left and a negative top for the palette are not taken as they stand: the checks below
    // read 40 and 80. The negative layer-list left, by contrast, is copied.
    b.PaletteLeft = 0;
    b.PaletteTop = -5;
    b.LayerListLeft = -3; // taken as it is
    b.PenColors[2] = 0xABCDEF;
    b.PenWidths[0] = 0.3f;
    b.ThickLineWidths[1] = 0.6f;
    b.LineLength = 12.0f;
    b.RectWidth = 33.0f;
    b.ToleranceValue1[6] = 0.5;
    b.TextHeight = 4.0f;
    b.DimDecimals = 2;
    b.Reserved90 = 5; // the bytes after the decimals are not part of them
    b.ShowOriginMark = 0;
    b.GridKind = 2;
    b.DimArrowScaleMode = 1;
    SetField(b.DimPrefixes[0], "ABCD");
    // The bytes above 0x7F are expected back byte for byte.
    SetField(b.TextFontName, "\x82\x6c\x82\x72 Mincho");
    SetField(b.PartsFolder, "/srv/parts");
    ApplyParametersToSettings(b);
    EXPECT_EQ(PaletteLeft, 40);
    EXPECT_EQ(PaletteTop, 80);
    EXPECT_EQ(LayerListLeft, -3);
    EXPECT_EQ(PenColors[2], 0xABCDEFu);
    EXPECT_EQ(PenWidths[0], 0.3f);
    EXPECT_EQ(ThickLineWidths[1], 0.6f);
    EXPECT_EQ(LineLength, 12.0f);
    EXPECT_EQ(RectWidth, 33.0f);
    EXPECT_EQ(ToleranceValue1[6], 0.5);
    EXPECT_EQ(TextHeight, 4.0f);
    EXPECT_EQ(DimDecimals, 2);
    EXPECT_EQ(ShowOriginMark, 0);
    EXPECT_EQ(GridKind, 2);
    EXPECT_EQ(DimArrowScaleMode, 1);
    EXPECT_EQ(DimPrefixes[0], "ABCD");
    // The length counts bytes, so "ABCD" gives 4.
    EXPECT_EQ(DimPrefixLengths[0], 4);
    // Slot 1 is all zeros in the record, which gives an empty prefix of length 0.
    EXPECT_EQ(DimPrefixes[1], "");
    EXPECT_EQ(DimPrefixLengths[1], 0);
    // Slot 5 was never set here, yet it comes out as a two-byte text with length 2.
    EXPECT_EQ(DimPrefixes[5], "\x83\xd3");
    EXPECT_EQ(DimPrefixLengths[5], 2);
    EXPECT_EQ(TextFontName, "\x82\x6c\x82\x72 Mincho");
    // DimFontName was never set either. It equals the factory TextFontName checked in the snapshot
    // test.
    EXPECT_EQ(DimFontName, "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(PartsFolder, "/srv/parts");
}

TEST_F(Settings, ToleranceKindIsExchangedBothWays)
{
    struct Case {
        int16_t stored, setting;
    };
    // Codes 0, 5 and 1 pass through unchanged, while 3 and 7 swap. Each case runs Apply and then
    // Store on a fresh block, so both directions are checked.
    for (Case c : {Case{0, 0}, Case{3, 7}, Case{7, 3}, Case{5, 5}, Case{1, 1}}) {
        CParameterBlock b;
        b.DimToleranceType = c.stored;
        ApplyParametersToSettings(b);
        EXPECT_EQ(DimToleranceType, c.setting) << c.stored;
        CParameterBlock out;
        StoreSettingsInParameters(out);
        EXPECT_EQ(out.DimToleranceType, c.stored) << c.stored;
    }
}

TEST_F(Settings, StoreOverlaysOnlyTheMirroredFields)
{
    CParameterBlock b;
    b.DrawingScale = 25;       // not a mirrored field: kept
    b.PenColors[1] = 0x111111; // written as the record holds it
    b.DimFontName[0] = 'X';
    // Both are set to 9 so that the zeros expected below show that Store writes these bytes.
    b.Reserved226 = 9;
    b.Reserved228 = 9;
    SetField(b.PartsFolder, "/a/very/long/folder/name");
    PaletteLeft = 11;
    LayerListHeight = 300;
    MagnetEnabled = 0;
    DimDotSize = 3;
    // Apply copies pen colours into the settings, but Store leaves the record's colour, so
    // 0x111111 remains.
    PenColors[1] = 0x222222;
    RectHeight = 55.0f;
    ToleranceValue2[7] = 0.75;
    TextFontName = "Face";
    PartsFolder = "/b";
    StoreSettingsInParameters(b);
    EXPECT_EQ(b.DrawingScale, 25);
    EXPECT_EQ(b.PenColors[1], 0x111111u);
    EXPECT_EQ(b.DimFontName[0], 'X');
    EXPECT_EQ(b.Reserved226, 0);
    EXPECT_EQ(b.Reserved228, 0);
    EXPECT_EQ(b.PaletteLeft, 11);
    EXPECT_EQ(b.LayerListHeight, 300);
    EXPECT_EQ(b.MagnetEnabled, 0);
    EXPECT_EQ(b.DimDotSize, 3);
    EXPECT_EQ(b.RectHeight, 55.0f);
    EXPECT_EQ(b.ToleranceValue2[7], 0.75);
    EXPECT_EQ(std::string(b.TextFontName.data()), "Face");
    // Stored as a string: the old bytes after the new terminator remain.
    EXPECT_EQ(std::string(b.PartsFolder.data()), "/b");
    // Offset 3 skips "/b" and its terminator. Byte 3 of the old "/a/very/..." is the 'v', so the
    // old tail reads from there.
    EXPECT_EQ(std::string(b.PartsFolder.data() + 3), "very/long/folder/name");
}

TEST_F(Settings, StoreCutsLongTextsOnCharacterBoundaries)
{
    CParameterBlock b;
    TextFontName = std::string(46, 'a') + "\x82\xa0"; // 48 bytes; the last character does not fit
    PartsFolder = std::string(100, 'p');
    StoreSettingsInParameters(b);
    // The two-byte character would fill bytes 46 and 47. It is dropped whole, so its first byte
    // never stands alone at the end.
    EXPECT_EQ(std::string(b.TextFontName.data()), std::string(46, 'a'));
    // One hundred bytes are cut to 80.
    EXPECT_EQ(std::string(b.PartsFolder.data()), std::string(80, 'p'));
}

TEST_F(Settings, DefaultLayerTable)
{
    // The index is zero-based and the number in the name is index + 1, at least two digits wide: 0
    // gives Layer01 and 127 gives Layer128.
    EXPECT_EQ(DefaultLayerName(0), "Layer01");
    EXPECT_EQ(DefaultLayerName(127), "Layer128");
}

TEST_F(Settings, SnapshotAndFactoryValuesCoverEverySetting)
{
    // The reset comes first, so the capture shows factory values whatever earlier tests left
    // behind.
    RestoreFactorySettings();
    const SettingsSnapshot factory = SettingsSnapshot::Capture();
    // A few values of every kind, as the run starts with them.
    EXPECT_EQ(factory.PaletteShown, -1);
    EXPECT_EQ(factory.LayerCount, 10);
    EXPECT_EQ(factory.LayerNames[9], "Layer10");
    // LayerStates reaches index 127 even though only 10 layers are counted.
    EXPECT_EQ(factory.LayerStates[127], 1);
    EXPECT_EQ(factory.ParallelCount, 1);
    EXPECT_EQ(factory.PenColors[7], 0x4080C0u);
    EXPECT_EQ(factory.ToleranceValue2[0], 0.0025);
    EXPECT_EQ(factory.TextFontName, "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(factory.PartsFolder, "");

    PolygonVertexCount = 9;
    LayerNames[3] = "walls";
    DimPrefixes[2] = "R";
    MoveByCoordinates = 1;
    const SettingsSnapshot changed = SettingsSnapshot::Capture();
    factory.Restore();
    EXPECT_EQ(PolygonVertexCount, 3);
    EXPECT_EQ(LayerNames[3], "Layer04");
    EXPECT_EQ(DimPrefixes[2], "");
    EXPECT_EQ(MoveByCoordinates, 0);
    // The two snapshots are independent: restoring the later one brings back 9 and "walls" after
    // the factory restore.
    changed.Restore();
    EXPECT_EQ(PolygonVertexCount, 9);
    EXPECT_EQ(LayerNames[3], "walls");
    RestoreFactorySettings();
    EXPECT_EQ(DimPrefixes[2], "");
    EXPECT_EQ(MoveByCoordinates, 0);
}

TEST_F(Settings, StoredOptionsSurviveARoundTripThroughTheRecord)
{
    // Every option written out comes back unchanged; the run-only values
    // are neither written nor read.
    LineMode = 4;
    ParallelCount = 7;
    CircleRadius = 12.5f;
    RectBasePoint = 2;
    OffsetDistance = 3.25f;
    ToleranceValue1[3] = 0.125;
    // The setting is 7, which the record stores as 3 (checked below), matching the swap in the
    // tolerance test.
    DimToleranceType = 7;
    PaletteLeft = 200;
    LengthReadoutEnabled = 1;
    TextFontName = "Face";
    PartsFolder = "/parts";
    // MoveByCoordinates is run-only. After the factory reset and Apply it reads 0, so the record
    // carried nothing for it.
    MoveByCoordinates = 1;
    CParameterBlock b;
    StoreSettingsInParameters(b);
    // The reset between Store and Apply means every value seen afterwards came from the record
    // alone.
    RestoreFactorySettings();
    ApplyParametersToSettings(b);
    EXPECT_EQ(LineMode, 4);
    EXPECT_EQ(ParallelCount, 7);
    EXPECT_EQ(CircleRadius, 12.5f);
    EXPECT_EQ(RectBasePoint, 2);
    EXPECT_EQ(OffsetDistance, 3.25f);
    EXPECT_EQ(ToleranceValue1[3], 0.125);
    EXPECT_EQ(DimToleranceType, 7);
    EXPECT_EQ(b.DimToleranceType, 3);
    EXPECT_EQ(PaletteLeft, 200);
    EXPECT_EQ(LengthReadoutEnabled, 1);
    EXPECT_EQ(TextFontName, "Face");
    EXPECT_EQ(PartsFolder, "/parts");
    EXPECT_EQ(MoveByCoordinates, 0);
}

TEST(ScaleDenominator, WholePartAndNeverBelowOne)
{
    struct Case {
        double scale;
        int denominator;
    };
    // The whole part is kept, so 50.9 gives 50. Values below 1, zero, negatives and NaN all give
    // 1. 1e12 lies beyond the int range and also gives 1, while 2147483 still fits and is kept.
    for (Case c : {Case{1, 1}, Case{50.9, 50}, Case{0.5, 1}, Case{0.999, 1}, Case{0, 1}, Case{-20, 1},
                   Case{std::nan(""), 1}, Case{1e12, 1}, Case{2147483.0, 2147483}}) {
        EXPECT_EQ(ScaleDenominatorFor(c.scale), c.denominator) << c.scale;
    }
}

