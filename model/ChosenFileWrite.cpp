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

namespace {

// Tells the user why a write of file ended unwritten.
void TellUnwritten(const std::filesystem::path& file, std::string_view failedLine, AtomicWriteResult result,
                   int error)
{
    switch (result) {
    case AtomicWriteResult::Ok:
        return;
    case AtomicWriteResult::Busy:
    case AtomicWriteResult::Changed:
        ShowMessage(FileInUseSaveMessage(file, failedLine), MB_OK | MB_ICONEXCLAMATION);
        return;
    case AtomicWriteResult::WriteProtected:
        ShowMessage(WriteProtectedFailedMessage(file, failedLine));
        return;
    case AtomicWriteResult::Failed:
        ShowMessage(WriteFailedMessage(file, error, failedLine));
        return;
    }
}

} // namespace

bool WriteChosenFile(const ChosenFile& chosen, std::string_view failedLine, const FileWriter& write)
{
    const std::filesystem::path& file = chosen.path;
    FileWriteTry tried{AtomicWriteResult::Changed, 0, false};
    for (int round = 0; tried.result == AtomicWriteResult::Changed; ++round) {
        // A file that keeps changing under the write faster than it can go
        // is in use.
        if (round == MostWriteRounds) break;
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
    TellUnwritten(file, failedLine, tried.result, tried.error);
    return tried.result == AtomicWriteResult::Ok;
}

bool WriteChosenFile(const ChosenFile& chosen, std::string_view failedLine,
                     std::initializer_list<std::string_view> pieces)
{
    ChosenFileStream file(chosen, failedLine);
    for (std::string_view piece : pieces)
        if (!file.Write(piece)) break;
    return file.Commit();
}

ChosenFileStream::ChosenFileStream(const ChosenFile& chosen, std::string_view failedLine)
    : chosen_(chosen), failedLine_(failedLine)
{
    {
        // A save of the file that was cut off is settled first, within one
        // deadline.
        const AtomicWriteWaitScope action;
        file_.emplace(chosen_.path);
    }
    // The content is made once: a file that changes before it takes the
    // name gets the question, and a yes puts the same content there.
    file_->KeepWhenChanged();
    open_ = file_->IsOpen() && file_->Status() == AtomicWriteResult::Ok;
    if (!open_) {
        TellUnwritten(chosen_.path, failedLine_, file_->Status(), file_->Error());
        file_->Discard();
    }
}

bool ChosenFileStream::Commit()
{
    if (!open_) return false;
    open_ = false;
    // A content the disk refused on its way is told as it is.
    if (file_->Status() != AtomicWriteResult::Ok) {
        TellUnwritten(chosen_.path, failedLine_, file_->Status(), file_->Error());
        file_->Discard();
        return false;
    }
    const bool written = WriteChosenFile(chosen_, failedLine_, [this](const std::optional<FileStamp>& replaceOnly) {
        file_->ReplaceOnly(replaceOnly);
        const AtomicWriteResult committed = file_->Commit();
        return FileWriteTry{committed, file_->Error(), false};
    });
    file_->Discard();
    return written;
}

void ChosenFileStream::Discard()
{
    open_ = false;
    file_->Discard();
}
