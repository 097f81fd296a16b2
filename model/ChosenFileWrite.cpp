#include "model/ChosenFileWrite.h"

#include "model/Notify.h"
#include "model/SaveMessages.h"

namespace {

// Tries that find the file changed at their last moment, one after another,
// before the write gives up (as many as the drawing's save makes).
constexpr int MostWriteRounds = 8;

} // namespace

ChosenFile ChosenFileAtUsersWord(const std::filesystem::path& path)
{
    return {path, ReadFileStamp(path)};
}

bool WriteChosenFile(const ChosenFile& chosen, std::string_view failedLine, const FileWriter& write)
{
    const std::filesystem::path& file = chosen.path;
    FileWriteTry tried{AtomicWriteResult::Changed, 0, false};
    for (int round = 0; tried.result == AtomicWriteResult::Changed; ++round) {
        if (round == MostWriteRounds) {
            // The file keeps changing under the write faster than it can go.
            ShowMessage(FileInUseSaveMessage(file), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // What the name holds now is what this try may replace: the file
        // the user agreed to, or another one only with the user's yes
        // (asked while no lock is held); nothing where it holds none.
        const std::optional<FileStamp> replaceOnly = ReadFileStamp(file);
        if (replaceOnly && replaceOnly != chosen.agreed &&
            ShowMessage(ChangedSinceChosenMessage(file), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return false;
        // The waits of one try share one deadline.
        const AtomicWriteWaitScope action;
        tried = write(replaceOnly);
    }
    if (tried.told) return false;
    switch (tried.result) {
    case AtomicWriteResult::Ok:
        return true;
    case AtomicWriteResult::Busy:
        ShowMessage(FileInUseSaveMessage(file), MB_OK | MB_ICONEXCLAMATION);
        return false;
    case AtomicWriteResult::WriteProtected:
        ShowMessage(WriteProtectedFailedMessage(file, failedLine));
        return false;
    default:
        ShowMessage(WriteFailedMessage(file, tried.error, failedLine));
        return false;
    }
}

bool WriteChosenFile(const ChosenFile& chosen, std::string_view failedLine,
                     std::initializer_list<std::string_view> pieces)
{
    return WriteChosenFile(chosen, failedLine, [pieces, &chosen](const std::optional<FileStamp>& replaceOnly) {
        AtomicWrite file(chosen.path);
        file.ReplaceOnly(replaceOnly);
        for (std::string_view piece : pieces)
            if (!file.Write(piece)) break;
        const AtomicWriteResult committed = file.Commit();
        return FileWriteTry{committed, file.Error(), false};
    });
}
