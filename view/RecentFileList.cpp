/*
 * Empty paths are never added. The shared list holds four entries, and a save to the profile that
 * fails shows a warning.
 */
#include "view/RecentFileList.h"

#include "platform/Ui.h"

void CRecentFileList::Add(const QString& path)
{
    if (!path.isEmpty()) {
        m_list.add(path);
    }
}

void CRecentFileList::Save()
{
    if (!m_list.save()) {
        platform::messageBox(platform::profileNotWrittenMessage(), QString(), MB_OK | MB_ICONEXCLAMATION);
    }
}

CRecentFileList& RecentFiles()
{
    static CRecentFileList list(4);
    return list;
}
