#pragma once
// Opening and saving drawings in other programs' formats. Each reader reads
// a file into a ForeignDrawing; a file it refuses gets its message and
// nothing is kept. The shell builds the new document from what was read
// (COrvikCadDoc::BuildFromForeign). Each export writes the whole drawing.

#include "exchange/ImportReport.h"
#include "model/ChosenFileWrite.h"
#include "model/ForeignDrawing.h"

#include <filesystem>
#include <string>
#include <string_view>

class COrvikCadDoc;

// Shown when a DXF file cannot be opened as a drawing.
inline constexpr const char* DxfReadFailedMessage = "ＤＸＦファイルを読み込めませんでした。";
// The same, with the line a file cut short ended on when the report holds it.
std::string DxfReadFailedText(const ImportReport& report);

// Shown when a JWC file cannot be read at all.
inline constexpr const char* JwcReadFailedMessage = "ＪＷＣファイルを読み込めませんでした。";

// The drawing scale an import takes from a file: a value that is not a
// number or not above 0 becomes 1.
float ImportScale(double scale);

bool ReadDxfDrawing(const std::filesystem::path& file, ForeignDrawing& out);
bool ReadJwwDrawing(const std::filesystem::path& file, ForeignDrawing& out);
bool ReadJwcDrawing(const std::filesystem::path& file, ForeignDrawing& out);

// Told after an export that left out entities whose points, counted from
// the origin, lie beyond the coordinates a drawing holds (its reader would
// pass them over); format names the file ("ＤＸＦ", "ＪＷＷ").
std::string LeftOutOfRangeMessage(int count, std::string_view format);

// Write the whole drawing (scale, extents, coordinates from the origin) into
// the file the user chose, as every export is written (WriteChosenFile: the
// format's message first when it fails, a file at the name as it was), and
// mark it modified. True when written.
bool ExportDxf(COrvikCadDoc& drawing, const ChosenFile& file);
bool ExportJww(COrvikCadDoc& drawing, const ChosenFile& file);

