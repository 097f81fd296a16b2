#pragma once
// Writing a file the user chose in a save chooser (an export of the drawing,
// a part, a picture, a list) as the drawing's own save writes its file:
//
//     const ChosenFile chosen = ChosenFileAtUsersWord(path);   // right after the chooser
//     ... make the content ...
//     WriteChosenFile(chosen, "ＤＸＦファイルの書き込みオープンエラー！", {head, entities});
//
// What the name held at the user's word (the chooser's answer, its question
// whether to replace the file included) is the only file the write may
// replace: a name that held none is written without replacing anything that
// appears there meanwhile, and a file that another program puts there or
// changes after the user's word ends the write untouched and is asked about
// with the save's own question; a yes writes over what the name holds then.
// A write that fails says the writer's own line, then the file, the cause in
// the user's words and that the file at the name is as it was; one that
// another program held past the deadline says its line, then that the file
// is in use.
//
// A content too large to be held whole (a plot) is written as it is made:
//
//     ChosenFileStream out(ChosenFileAtUsersWord(path), failedLine);  // told at once when it cannot be made
//     while (...) out.Write(piece);
//     out.Commit();  // or out.Discard(): the file as it was, nothing beside it

#include "base/AtomicWrite.h"
#include "base/FileStamp.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// A file the user chose, and the stamp of the file its name held at the
// user's word (nothing where it held none).
struct ChosenFile {
    std::filesystem::path path;
    std::optional<FileStamp> agreed;
};

// Takes what the name holds now as what the user agreed to replace: called
// at the user's word, right after the chooser, before anything else waits
// or is made.
ChosenFile ChosenFileAtUsersWord(const std::filesystem::path& path);

// How one try at writing the file ended: the commit's result and the
// system's error number of a failure (0 when not known). told: the writer
// refused the content before anything was written and has told the user
// why; nothing more is said.
struct FileWriteTry {
    AtomicWriteResult result = AtomicWriteResult::Failed;
    int error = 0;
    bool told = false;
};

// One try: makes the content and commits it through an AtomicWrite told
// ReplaceOnly(replaceOnly).
using FileWriter = std::function<FileWriteTry(const std::optional<FileStamp>& replaceOnly)>;

// Writes chosen through write, as described above; true when the file was
// written. Otherwise nothing was replaced and the user has been told why
// (failedLine first, when the write failed), or said no to the question.
bool WriteChosenFile(const ChosenFile& chosen, std::string_view failedLine, const FileWriter& write);
// The same with the content given, its pieces written one after another.
bool WriteChosenFile(const ChosenFile& chosen, std::string_view failedLine,
                     std::initializer_list<std::string_view> pieces);

// A chosen file whose content goes into its temporary piece by piece as it
// is made, and takes the file's place by the rules above at Commit.
class ChosenFileStream {
public:
    // Makes the temporary beside the file at once: a file that cannot be
    // written (a folder that may not be written, a file that may not be
    // replaced, a read-only medium) is told now, failedLine first, and the
    // stream is not open.
    ChosenFileStream(const ChosenFile& chosen, std::string_view failedLine);
    ChosenFileStream(const ChosenFileStream&) = delete;
    ChosenFileStream& operator=(const ChosenFileStream&) = delete;

    bool IsOpen() const { return open_; }
    // Appends bytes; false once a write has failed (told at Commit).
    bool Write(std::string_view bytes) { return open_ && file_->Write(bytes); }
    // Puts the content in the file's place; true when it was. Otherwise the
    // file is as it was, nothing is left beside it and the user has been
    // told why (or said no to the question).
    bool Commit();
    // Gives the content up: the file as it was, nothing left beside it.
    void Discard();

private:
    ChosenFile chosen_;
    std::string failedLine_;
    std::optional<AtomicWrite> file_;
    bool open_ = false;
};
