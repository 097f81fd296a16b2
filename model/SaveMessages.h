#pragma once
// What a save tells the user, shared by the native save and every export,
// and what the open of a file says about a save of it that was cut off.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SaveRecovery;
struct ShortenedStrings;

// Said when a save meets a file that may not be written, asking whether to
// save under another name.
std::string WriteProtectedFileMessage(const std::filesystem::path& file);

// Said when a file could not be written (error: the system's error number,
// 0 when it is not known): which file, and why in the user's words where
// the system says (a full disk, a folder that may not be written, a
// read-only medium). The file is as it was. An export says its writer's own
// line (firstLine) first; the drawing's save says "ファイルの書き込みに失敗しました。".
std::string WriteFailedMessage(const std::filesystem::path& file, int error,
                               std::string_view firstLine = "ファイルの書き込みに失敗しました。");
// The same for a file found write-protected when it was to be replaced
// (made so after the user chose it).
std::string WriteProtectedFailedMessage(const std::filesystem::path& file, std::string_view firstLine);

// Asked when the name the user chose to save under holds, when the file is
// to be replaced, another file than the one the user agreed to replace
// there (or any, where there was none): another program made or changed it
// since.
std::string ChangedSinceChosenMessage(const std::filesystem::path& file);

// Said when a save could not have the file's lock in time: another program
// (or another instance saving it) holds it. The file is as it was. Where
// the save that stands in the way was made on another computer, what it
// left is named, with what the user may do once it has surely ended. An
// export says its writer's own line (firstLine) first.
std::string FileInUseSaveMessage(const std::filesystem::path& file, std::string_view firstLine = {});
// Shown in the status bar while a save, an export, an open or a read waits
// for the lock of file, which another program (or another instance saving
// it) holds: one line naming the file.
std::string FileWaitMessage(const std::filesystem::path& file);
// Said, with the warning icon, when an open could not have the file's lock
// in time: another program (or another instance saving it) holds it, to
// read or to write, so that it can neither be read whole nor a save of it
// that was cut off be settled. Nothing is opened; the file is as it was.
// What a save on another computer left is named, as for a save.
std::string FileInUseOpenMessage(const std::filesystem::path& file);
// Said once a run for a file whose in-place save left no record in the data
// folder.
std::string SaveRecordLostMessage(const std::filesystem::path& file, const std::filesystem::path& folder);

// What a native file is written for: a save of the drawing, a part of the
// parts library, or a copy of the drawing sent by mail.
enum class NativeWrite { Save, Part, Mail };
// Asked before a native file is written whose texts, font names or layer
// names do not all fit it: how many of each kind, the beginning of the
// first, and whether to write them shortened.
std::string ShortenedStringsMessage(const ShortenedStrings& strings, NativeWrite what = NativeWrite::Save);
// Asks it when anything would be shortened (OK or cancel, cancel being the
// default); true when nothing would be, or the user lets it be.
bool MayShortenStrings(const ShortenedStrings& strings, NativeWrite what = NativeWrite::Save);

// Asked, as a save asks about its strings, before a property dialog keeps a
// string the user changed (code page 932) cut to the limit its entity holds.
std::string ShortenedEntityTextMessage(std::string_view text, std::size_t limit);

// Said after a save that was cut off (the program killed, the machine
// stopped) was found and its file put back, or could not be.
std::string InterruptedSaveMessage(const SaveRecovery& recovery);

// Before a file the user chose is read: settles the saves of it that were
// cut off and tells the user, one message each, what became of the file.
// False when the file is in use by another program and must not be read now
// (the user has been told).
bool RecoverInterruptedSavesOf(const std::filesystem::path& file);
// The same before a settings file is read or changed, which happens many
// times a run: a save that was cut off and whose files stay beside it (the
// user has them to look at) is said once a run, not at every read.
bool RecoverInterruptedSavesOfSettings(const std::filesystem::path& file);
// At start-up: the same for every save whose leftovers lie in folder (the
// spare folder of the saves written in place), and for every save a record
// there names.
int RecoverInterruptedSavesInFolder(const std::filesystem::path& folder);

// At start-up: has the saves tell the user when a save's record could not
// be kept (SaveRecordLostMessage).
void InstallSaveNotices();
