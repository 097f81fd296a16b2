#pragma once
// What an import of a foreign drawing passed over, kind by kind, and the one
// message that tells the user about it.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Labels of what is not a kind of the file format itself.
inline constexpr const char* PaperSpaceLabel = "ペーパー空間の要素";
inline constexpr const char* MeshLabel = "メッシュ (POLYLINE)";
inline constexpr const char* UnconvertibleLabel = "変換できない文字 (「?」に置換)";
inline constexpr const char* JwwSolidLabel = "ソリッド";
inline constexpr const char* JwwBlockLabel = "ブロック";
inline constexpr const char* OutOfRangeLabel = "座標が扱える範囲を超える図形";
inline constexpr const char* JwwMergedGroupsLabel = "レイヤグループ 8～15 の要素 (レイヤ 127 にまとめた)";

// Entities a reader left out for their values as it read them, counted by
// AddReadRecord (ReadRecord.h).
struct ReadRefusals {
    int notFinite = 0;   // a value that is no finite number
    int outOfRange = 0;  // a point, or the reach of a circle, arc, ellipse or
                         // text, beyond the coordinates a drawing holds
};

struct ImportReport {
    // Label and count, in the order first seen.
    std::vector<std::pair<std::string, int>> items;
    // The file ended before its end mark: the number of its last line (what
    // followed in the whole file was never read); 0 for a file read whole.
    std::size_t endsEarlyAtLine = 0;
    // The file lacks only its end mark: every part of it before was whole.
    bool endMarkMissing = false;

    void Count(std::string_view label, int n = 1);
    int CountOf(std::string_view label) const;
    bool Empty() const { return items.empty() && endsEarlyAtLine == 0 && !endMarkMissing; }
};

// Said of a file that ended before its end mark, where it ended.
std::string EndsEarlyLine(std::size_t line);
// Said of a file that lacks only its end mark.
inline constexpr const char* EndMarkMissingLine = "ファイルの終わりに EOF がありません。";

// What the report says of how the file ended (UTF-8): where it ended and
// that what came before was read, or that it lacks only its end mark;
// empty for a file read whole.
std::string FileEndMessage(const ImportReport& report);

// Shown after the drawing opened when anything was passed over, or the file
// ended early (UTF-8); empty when neither.
std::string ImportReportMessage(const ImportReport& report);
// Shown when a file gave no entity at all: the drawing does not open.
std::string ImportNothingReadMessage(const ImportReport& report);
