#include "model/SaveMessages.h"

#include "base/AtomicWrite.h"
#include "model/Notify.h"

std::string WriteProtectedFileMessage(const std::filesystem::path& file)
{
    return file.string() + "\nは書き込みが禁止されているため、上書き保存できません。\n名前を付けて保存しますか？";
}

std::string InterruptedSaveMessage(const SaveRecovery& recovery)
{
    // A file changed since may have been saved again since: the save cut off
    // was an earlier one, not always the last.
    const bool changed = recovery.outcome == SaveRecoveryOutcome::ChangedSince;
    std::string text = recovery.file.string() + (changed ? "\nの以前の保存は" : "\nの前回の保存は") + "、途中で中断されていました。\n";
    switch (recovery.outcome) {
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
    }
    // Where a whole content of the drawing is, before and after the save;
    // then the rest of what the save left.
    if (!recovery.newCopy.empty()) text += "\n保存しようとした内容は、次のファイルに残っています。\n" + recovery.newCopy.string();
    if (!recovery.oldCopy.empty()) text += "\n保存の前の内容は、次のファイルに残っています。\n" + recovery.oldCopy.string();
    const bool copies = !recovery.newCopy.empty() || !recovery.oldCopy.empty();
    std::string rest;
    for (const std::filesystem::path& kept : recovery.kept)
        if (kept != recovery.newCopy && kept != recovery.oldCopy) rest += "\n" + kept.string();
    if (!rest.empty())
        text += (copies ? "\n保存の途中で作られた次のファイルも、そのまま残してあります。"
                        : "\n保存の途中で作られた次のファイルを、そのまま残してあります。") +
                rest;
    if (!recovery.kept.empty()) text += "\nこれらのファイルを削除するまで、図面を開くたびにこのことをお知らせします。";
    return text;
}

namespace {

int Tell(const std::vector<SaveRecovery>& done)
{
    for (const SaveRecovery& r : done)
        ShowMessage(InterruptedSaveMessage(r),
                    MB_OK | (r.outcome == SaveRecoveryOutcome::RestoredNew || r.outcome == SaveRecoveryOutcome::RestoredOld
                                 ? MB_ICONINFORMATION
                                 : MB_ICONEXCLAMATION));
    return static_cast<int>(done.size());
}

} // namespace

int RecoverInterruptedSavesOf(const std::filesystem::path& file)
{
    return Tell(RecoverInterruptedSaves(file));
}

int RecoverInterruptedSavesInFolder(const std::filesystem::path& folder)
{
    return Tell(RecoverInterruptedSavesIn(folder));
}
