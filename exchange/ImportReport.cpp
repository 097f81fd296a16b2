// The import report's counts and its message.

#include "exchange/ImportReport.h"

void ImportReport::Count(std::string_view label, int n)
{
    // Counts of zero or less are ignored, so a label enters the list only with a positive count.
    if (n <= 0) return;
    // A repeated label adds to its first entry, and labels keep the order in which they were first
    // seen.
    for (auto& item : items) {
        if (item.first == label) {
            item.second += n;
            return;
        }
    }
    items.emplace_back(std::string(label), n);
}

int ImportReport::CountOf(std::string_view label) const
{
    for (const auto& item : items)
        if (item.first == label) return item.second;
    // A label that was never counted reads as 0.
    return 0;
}

namespace {

std::string Lines(const ImportReport& report)
{
    std::string out;
    // Each item goes on its own line, indented two spaces, as "label : count".
    for (const auto& [label, count] : report.items) out += "\n  " + label + " : " + std::to_string(count);
    return out;
}

} // namespace

std::string EndsEarlyLine(std::size_t line)
{
    // The line number is inserted in decimal into the fixed sentence.
    return "ファイルが " + std::to_string(line) + " 行目で途中で終わっています（EOF がありません）。";
}

std::string FileEndMessage(const ImportReport& report)
{
    // An early end takes precedence over a missing end mark. A line of 0 means the file did not
    // end early.
    if (report.endsEarlyAtLine > 0) return EndsEarlyLine(report.endsEarlyAtLine) + "そこまでを読み込みました。";
    if (report.endMarkMissing) return EndMarkMissingLine;
    return {};
}

std::string ImportReportMessage(const ImportReport& report)
{
    std::string out = FileEndMessage(report);
    if (!report.items.empty()) {
        // A newline separates the file-end text from the list, but only when both are present.
        if (!out.empty()) out += "\n";
        out += "読み込めなかったものがあります。" + Lines(report);
    }
    return out;
}

std::string ImportNothingReadMessage(const ImportReport& report)
{
    // This message is never empty, even when the report holds nothing.
    std::string out = "読み込める図形がありません。図面は開きません。";
    if (report.endsEarlyAtLine > 0)
        out += "\n" + EndsEarlyLine(report.endsEarlyAtLine);
    else if (report.endMarkMissing)
        out += std::string("\n") + EndMarkMissingLine;
    if (!report.items.empty()) out += "\n読み込めなかったもの:" + Lines(report);
    return out;
}
