/*
 * Builds the Japanese texts that saves, exports and opens show about write failures, locks,
 * shortened strings and interrupted saves, and shows through ShowMessage the ones that need an
 * answer or a notice. Messages about a lock held elsewhere append ElsewhereText when
 * WhoStandsInTheWay reports a save from another computer. The recovery entry points run
 * RecoverInterruptedSaves or RecoverInterruptedSavesIn and hand each SaveRecovery to Tell, which
 * shows InterruptedSaveMessage for it. LeftoverList and WhereTheyAre describe the files a save
 * left, for both of these paths. InstallSaveNotices lets the atomic writer show
 * SaveRecordLostMessage through the hook it sets.
 */
#include "model/SaveMessages.h"

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "model/Cp932Text.h"
#include "model/DrawingFile.h"
#include "model/Notify.h"

#include <cerrno>
#include <functional>
#include <set>

std::string WriteProtectedFileMessage(const std::filesystem::path& file)
{
    return file.string() + "\nは書き込みが禁止されているため、上書き保存できません。\n名前を付けて保存しますか？";
}

std::string WriteFailedMessage(const std::filesystem::path& file, int error, std::string_view firstLine)
{
    // why stays null for any error not listed, including 0 for an unknown one, and the message
    // then has no reason line.
    const char* why = nullptr;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        why = "ディスクの空き容量が足りません。";
        break;
    case EACCES:
    case EPERM:
        why = "このフォルダーには書き込みが許可されていません。";
        break;
    case EROFS:
        why = "書き込みのできない（読み取り専用の）ディスクです。";
        break;
    case ENOENT:
        why = "保存先のフォルダーがありません。";
        break;
    case EFBIG:
        why = "ファイルが大きすぎます。";
        break;
    case EIO:
        why = "ディスクの読み書きでエラーが起きました。";
        break;
    }
    // Example: ENOSPC with the default first line gives four lines: the first line, the path, the
    // full-disk reason and the note that the file is unchanged. With EINVAL the reason line is
    // left out and three lines remain.
    return std::string(firstLine) + "\n" + file.string() + "\n" + (why ? std::string(why) + "\n" : "") +
           "ファイルは変更していません。";
}

std::string WriteProtectedFailedMessage(const std::filesystem::path& file, std::string_view firstLine)
{
    // The reason here is fixed, so no error number is taken.
    return std::string(firstLine) + "\n" + file.string() +
           "\nは書き込みが禁止されているため、保存できません。\nファイルは変更していません。";
}

std::string ChangedSinceChosenMessage(const std::filesystem::path& file)
{
    return file.string() + "\nは、保存先に選んだ後に、ほかのプログラムによって作られたか変更されています。\n"
                           "上書き保存すると、そのファイルの内容は失われます。上書き保存しますか？";
}

namespace {

std::string InUseOpenText(const std::filesystem::path& file)
{
    return file.string() + "\nは、ほかのプログラムが使用しているため、開けませんでした。\n"
                           "しばらく待ってから、もう一度開いて下さい。";
}

std::string ElsewhereText(const std::vector<std::filesystem::path>& files, bool forSave);

// What a save made on another computer left in the way of file, named;
// empty when nothing such stands there.
std::string SaveElsewhere(const std::filesystem::path& file, bool forSave)
{
    // Empty unless the holder of the lock is reported as Elsewhere and has named files, so
    // WhereTheyAre inside ElsewhereText never gets an empty list from here.
    const SaveInTheWay w = WhoStandsInTheWay(file);
    if (w.who != SaveInTheWay::Elsewhere || w.files.empty()) return {};
    return ElsewhereText(w.files, forSave);
}

} // namespace

std::string FileInUseSaveMessage(const std::filesystem::path& file, std::string_view firstLine)
{
    // An empty firstLine drops the leading line entirely instead of leaving a blank one. Any text
    // about another computer follows the advice to wait.
    return (firstLine.empty() ? std::string() : std::string(firstLine) + "\n") + file.string() + "\nは、ほかのプログラムが使用しているため、保存できませんでした。ファイルは変更していません。\n"
                           "しばらく待ってから、もう一度保存して下さい。" +
           SaveElsewhere(file, true);
}

std::string FileWaitMessage(const std::filesystem::path& file)
{
    // Only the file name is used, which keeps the status bar text to one line.
    return file.filename().string() + " は、ほかのプログラムが使用しています。使い終わるのを待っています…";
}

std::string FileInUseOpenMessage(const std::filesystem::path& file)
{
    // forSave false makes the closing advice say that the file can be opened, not saved, once the
    // leftovers are removed.
    return InUseOpenText(file) + SaveElsewhere(file, false);
}

std::string SaveRecordLostMessage(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    return file.string() + "\nは保存しましたが、保存の記録をデータフォルダー\n" + folder.string() +
           "\nに書き込めませんでした。\nこのファイルの保存が途中で中断されたとき、このファイルを別の名前（リンク）で開いても、"
           "中断されたことが分からないことがあります。";
}

namespace {

// How much of a long string the question shows.
constexpr std::size_t ShownBeginningBytes = 40;

std::string ShortenedKindLine(const ShortenedStrings::Kind& kind, const char* what)
{
    // A kind with nothing shortened adds nothing, so ShortenedStringsMessage lists only the kinds
    // that occur.
    if (kind.count == 0) return {};
    // The first shortened string is shown only as far as Cp932Fit keeps it for
    // ShownBeginningBytes, converted to UTF-8. An ellipsis is added only when that kept part is
    // shorter than the whole string.
    const std::string_view beginning = Cp932Fit(kind.first, ShownBeginningBytes);
    // With a count of 3 the line gives the count and labels the quoted string as the first of
    // them. With a count of 1 the label is left out.
    return "\n" + std::to_string(kind.limit) + " バイトを超える" + what + "が " + std::to_string(kind.count) +
           " 個あります。" + (kind.count > 1 ? std::string("最初の") + what + "：" : std::string()) + "\n「" +
           Utf8FromCp932(beginning) + (beginning.size() < kind.first.size() ? "…" : "") + "」";
}

} // namespace

std::string ShortenedStringsMessage(const ShortenedStrings& strings, NativeWrite what)
{
    // Part speaks of part data and registering, Mail of a drawing file and sending, and Save of a
    // drawing file and saving.
    const char* file = what == NativeWrite::Part ? "部品データ" : "図面ファイル";
    const char* act = what == NativeWrite::Part ? "登録" : what == NativeWrite::Mail ? "送信" : "保存";
    return std::string("長すぎて") + file + "に収まらない文字列があります。" +
           ShortenedKindLine(strings.texts, "文字列") + ShortenedKindLine(strings.fonts, "フォント名") +
           ShortenedKindLine(strings.layerNames, "レイヤー名") + "\n" + act +
           "すると、超えた部分は切り捨てられます。\nこのまま" + act + "しますか？";
}

std::string ShortenedEntityTextMessage(std::string_view text, std::size_t limit)
{
    // A single string with a count of 1, so the line quotes it without calling it the first.
    const ShortenedStrings::Kind kind{limit, 1, std::string(text)};
    return "長すぎて図形に収まらない文字列があります。" + ShortenedKindLine(kind, "文字列") +
           "\n実行すると、超えた部分は切り捨てられます。\nこのまま実行しますか？";
}

bool MayShortenStrings(const ShortenedStrings& strings, NativeWrite what)
{
    // When nothing would be shortened there is no question and the write may go on.
    if (!strings.Any()) return true;
    // Cancel is the default button, so pressing Enter declines. Only OK lets the write go on.
    return ShowMessage(ShortenedStringsMessage(strings, what), MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) ==
           IDOK;
}

namespace {

// Each file a save left, with what it holds; empty when there is none
// besides those left out.
std::string LeftoverList(const std::vector<std::filesystem::path>& files, const std::filesystem::path& newCopy = {},
                         const std::filesystem::path& oldCopy = {})
{
    // Files equal to newCopy or oldCopy are skipped because InterruptedSaveMessage names them on
    // their own lines. With the default empty paths every file is listed.
    std::string rest;
    for (const std::filesystem::path& kept : files) {
        if (kept == newCopy || kept == oldCopy) continue;
        rest += "\n" + kept.string();
        // Each listed file gets a note of what it holds, from SaveLeftoverKindOf. A file of kind
        // None is listed bare.
        switch (SaveLeftoverKindOf(kept)) {
        case SaveLeftoverKind::NewContent:
            rest += "\n（保存しようとした内容。完全とは限りません）";
            break;
        case SaveLeftoverKind::OldContent:
            rest += "\n（保存の前の内容。完全とは限りません）";
            break;
        case SaveLeftoverKind::Journal:
            rest += "\n（保存の記録）";
            break;
        case SaveLeftoverKind::Marker:
            rest += "\n（保存中の印）";
            break;
        case SaveLeftoverKind::None:
            break;
        }
    }
    return rest;
}

// Every file a save leaves is hidden; the user is told where to look.
std::string WhereTheyAre(const std::vector<std::filesystem::path>& files)
{
    // files must not be empty, since back() is taken, and both callers pass only non-empty lists.
    // The folder is named only when every file lies in the same folder as the last one; otherwise
    // the text says only that the files are hidden.
    const std::filesystem::path folder = files.back().parent_path();
    for (const std::filesystem::path& f : files)
        if (f.parent_path() != folder) return "\nこれらは名前が「.」で始まる隠しファイルです。";
    return "\nこれらは名前が「.」で始まる隠しファイルで、フォルダー\n" + folder.string() + "\nにあります。";
}

std::string ElsewhereText(const std::vector<std::filesystem::path>& files, bool forSave)
{
    std::string text = "\nほかのコンピューター（またはコンテナーなど、このコンピューターの別の環境）で、このファイルの保存が終わっていない可能性があります。"
                       "その保存の次のファイルが残っています。" +
                       LeftoverList(files) + WhereTheyAre(files) +
                       "\nその保存が終わっていないときは、これらのファイルを削除しないで下さい。";
    // markers collects the paths of the marker files, and journal notes whether any journal is
    // among the files. Together they decide which advice follows.
    std::string markers;
    bool journal = false;
    for (const std::filesystem::path& f : files) {
        const SaveLeftoverKind kind = SaveLeftoverKindOf(f);
        if (kind == SaveLeftoverKind::Marker) markers += "\n" + f.string();
        journal = journal || kind == SaveLeftoverKind::Journal;
    }
    // Example: a journal and one marker left give advice to delete only that marker, and the next
    // open or save restores from the rest. A marker alone, or a journal alone, gives advice to
    // delete every file.
    if (journal && !markers.empty()) {
        // The file may be half-written: the journal puts it back once the
        // markers are gone.
        return text + "保存したプログラムが終了していることが確かなときは、保存中の印のファイル" + markers +
               "\nだけを削除して下さい。次に開くか保存するときに、残りのファイルからファイルを元に戻します。";
    }
    // The save never touched the file.
    return text + "保存したプログラムが終了していることが確かなときは、これらのファイルを削除して下さい。" +
           (forSave ? "保存できるようになります。" : "開けるようになります。") +
           "その保存は、まだファイルを変更していません。";
}

} // namespace

std::string InterruptedSaveMessage(const SaveRecovery& recovery)
{
    // Busy returns before the switch, so the outcome text below is built only for saves that were
    // settled. With no kept files, only the in-use text is shown.
    if (recovery.outcome == SaveRecoveryOutcome::Busy) {
        // A save made on another computer, whose end cannot be seen from
        // here: its files are named, with what the user may remove once it
        // is over.
        if (recovery.kept.empty()) return InUseOpenText(recovery.file);
        return InUseOpenText(recovery.file) + ElsewhereText(recovery.kept, false);
    }
    // A file changed since may have been saved again since: the save cut off
    // was an earlier one, not always the last.
    const bool changed = recovery.outcome == SaveRecoveryOutcome::ChangedSince;
    // ChangedSince calls the cut-off save an earlier one instead of the last one.
    std::string text = recovery.file.string() + (changed ? "\nの以前の保存は" : "\nの前回の保存は") + "、途中で中断されていました。\n";
    switch (recovery.outcome) {
    // Both restored outcomes return here, so their messages list neither copies nor leftovers.
    case SaveRecoveryOutcome::RestoredNew:
        return text + "図面を、中断された保存の後の内容（保存しようとした内容）に戻しました。";
    case SaveRecoveryOutcome::RestoredOld:
        return text + "保存しようとした内容が残っていなかったため、図面を、中断された保存の前の内容に戻しました。";
    case SaveRecoveryOutcome::NotRestored:
        text += "保存の前の内容も後の内容も元に戻せなかったため、図面が壊れている可能性があります。";
        break;
    case SaveRecoveryOutcome::ChangedSince:
        text += "図面はその後に変更されているため、元に戻していません。";
        break;
    case SaveRecoveryOutcome::Unreadable:
        text += "保存の記録が読めないため、図面を元に戻していません。図面が壊れている可能性があります。";
        break;
    case SaveRecoveryOutcome::Busy:
        break;
    }
    // Where a whole content of the drawing is, before and after the save;
    // then the rest of what the save left, each with what it holds.
    if (!recovery.newCopy.empty()) text += "\n保存しようとした内容は、次のファイルに残っています。\n" + recovery.newCopy.string();
    if (!recovery.oldCopy.empty()) text += "\n保存の前の内容は、次のファイルに残っています。\n" + recovery.oldCopy.string();
    // copies changes the wording of the leftover line so that it says these files are kept as well
    // as the copies.
    const bool copies = !recovery.newCopy.empty() || !recovery.oldCopy.empty();
    const std::string rest = LeftoverList(recovery.kept, recovery.newCopy, recovery.oldCopy);
    if (!rest.empty())
        text += (copies ? "\n保存の途中で作られた次のファイルも、そのまま残してあります。"
                        : "\n保存の途中で作られた次のファイルを、そのまま残してあります。") +
                rest;
    // The location and the warning that this message will repeat are added whenever anything is
    // kept, even when the kept files are only the two copies already named.
    if (!recovery.kept.empty()) {
        text += WhereTheyAre(recovery.kept);
        text += "\nこれらのファイルを削除するまで、図面を開くたびにこのことをお知らせします。";
    }
    return text;
}

namespace {

// Tells each outcome (those for which told says false); false when one was
// Busy (the open must not go on).
bool Tell(const std::vector<SaveRecovery>& done, const std::function<bool(const SaveRecovery&)>& told = nullptr)
{
    // A Busy outcome makes the result false, but the loop goes on, so every outcome is still told.
    bool goOn = true;
    for (const SaveRecovery& r : done) {
        if (r.outcome == SaveRecoveryOutcome::Busy) goOn = false;
        // told returning true means this outcome was already shown, so it is skipped.
        if (told && told(r)) continue;
        const bool restored =
            r.outcome == SaveRecoveryOutcome::RestoredNew || r.outcome == SaveRecoveryOutcome::RestoredOld;
        // Restored outcomes get the information icon; all others, Busy included, get the warning
        // icon.
        ShowMessage(InterruptedSaveMessage(r), MB_OK | (restored ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    }
    return goOn;
}

void TellRecordLost(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    ShowMessage(SaveRecordLostMessage(file, folder), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool RecoverInterruptedSavesOf(const std::filesystem::path& file)
{
    return Tell(RecoverInterruptedSaves(file));
}

bool RecoverInterruptedSavesOfSettings(const std::filesystem::path& file)
{
    // The saves of settings files whose files stay, and have been named once.
    static std::set<std::filesystem::path> named;
    // An outcome is skipped only when it is not Busy, has kept files, and its last kept file is
    // already in named. The set lasts for the whole run, so the first recovery that names that
    // file is shown and later ones are not. Busy outcomes and those with nothing kept are shown
    // every time.
    return Tell(RecoverInterruptedSaves(file), [](const SaveRecovery& r) {
        if (r.kept.empty() || r.outcome == SaveRecoveryOutcome::Busy) return false;
        return !named.insert(r.kept.back()).second;
    });
}

int RecoverInterruptedSavesInFolder(const std::filesystem::path& folder)
{
    // Every outcome is told, but a Busy one does not change the result, which is just the number
    // of saves found.
    const std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(folder);
    Tell(done);
    return static_cast<int>(done.size());
}

void InstallSaveNotices()
{
    // From here on, TellRecordLost shows SaveRecordLostMessage with the warning icon whenever the
    // atomic writer reports through this hook.
    SetAtomicWriteRecordLostHook(TellRecordLost);
}
