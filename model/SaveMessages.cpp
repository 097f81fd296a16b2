#include "model/SaveMessages.h"

std::string WriteProtectedFileMessage(const std::filesystem::path& file)
{
    return file.string() + "\nは書き込みが禁止されているため、上書き保存できません。\n名前を付けて保存しますか？";
}
