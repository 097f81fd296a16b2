#include "model/ChosenFileRead.h"

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "model/Notify.h"
#include "model/SaveMessages.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

template <class Bytes>
WholeFileRead ReadSettled(const std::filesystem::path& file, std::uint64_t maxBytes, Bytes& out)
{
    const AtomicWriteWaitScope action; // the settling and the read wait one deadline in all
    out.clear();
    // A file another program holds so that its save cannot be settled is
    // not read (the user has been told).
    if (!RecoverInterruptedSavesOf(file)) return WholeFileRead::Busy;
    const WholeFileRead read = ReadWholeFile(file, maxBytes, out);
    if (read == WholeFileRead::Busy) TellFileInUse(file);
    return read;
}

} // namespace

void TellFileInUse(const std::filesystem::path& file)
{
    ShowMessage(FileInUseOpenMessage(file), MB_OK | MB_ICONEXCLAMATION);
}

void TellUnreadableOnce(const std::filesystem::path& file, std::string_view message)
{
    // Only the thread of the user's actions tells the user anything.
    static std::vector<std::pair<std::filesystem::path, std::optional<FileStamp>>> told;
    std::pair<std::filesystem::path, std::optional<FileStamp>> now{file, ReadFileStamp(file)};
    if (std::find(told.begin(), told.end(), now) != told.end()) return;
    told.push_back(std::move(now));
    ShowMessage(message, MB_OK | MB_ICONEXCLAMATION);
}

WholeFileRead ReadChosenFile(const std::filesystem::path& file, std::uint64_t maxBytes, std::string& out)
{
    return ReadSettled(file, maxBytes, out);
}

WholeFileRead ReadChosenFile(const std::filesystem::path& file, std::uint64_t maxBytes, std::vector<std::uint8_t>& out)
{
    return ReadSettled(file, maxBytes, out);
}
