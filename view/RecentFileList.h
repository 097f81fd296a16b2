#pragma once
// The list of recently used files shown in the file menu (most recent first).
// Load and Save keep it in the profile.

#include "platform/Places.h"

#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4) : m_list(size) {}

    int GetSize() const { return m_list.size(); }
    int GetCount() const { return int(m_list.files().size()); }
    QString operator[](int i) const { return i >= 0 && i < GetCount() ? m_list.files()[i] : QString(); }
    const QStringList& Files() const { return m_list.files(); }

    // Puts path first; an equal entry moves up; the oldest falls off.
    void Add(const QString& path);
    void Remove(int index) { m_list.remove(index); }
    // Forgets the list and what was changed in it.
    void Clear() { m_list = platform::RecentFileList(m_list.size()); }
    void SetSize(int size) { m_list.setSize(size); }

    void Load() { m_list.load(); }
    // Stores what was added and removed here in the list as the profile
    // holds it now; the user is told when it could not be.
    void Save();

private:
    platform::RecentFileList m_list;
};

// The application's list.
CRecentFileList& RecentFiles();
