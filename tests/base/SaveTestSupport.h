#pragma once
// What the tests of saving share: whole files read and written, a process
// number no process has, work run as an ordinary user, and saves run in a
// child process that is killed, or held, at a stage of its commit.

#include "base/AtomicWrite.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace savetest {

inline std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A process number that no process has (a child that has been reaped).
inline pid_t DeadProcess()
{
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Runs body in a child process as an ordinary user (root becomes nobody, to
// whom folders can be closed) and returns what it returned; -1 when the
// child could not run it.
inline int RunAsOrdinaryUser(const std::function<int()>& body)
{
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline const char* NameOf(AtomicWriteStage stage)
{
    switch (stage) {
    case AtomicWriteStage::Committing: return "Committing";
    case AtomicWriteStage::Renamed: return "Renamed";
    case AtomicWriteStage::BackupMade: return "BackupMade";
    case AtomicWriteStage::JournalWritten: return "JournalWritten";
    case AtomicWriteStage::Overwriting: return "Overwriting";
    case AtomicWriteStage::Overwritten: return "Overwritten";
    case AtomicWriteStage::Truncated: return "Truncated";
    case AtomicWriteStage::JournalRemoved: return "JournalRemoved";
    }
    return "?";
}

// A content of n bytes that differs from every other seed's at every line,
// so that a mixture of two is never taken for either.
inline std::string Content(std::size_t n, char seed)
{
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; s.size() < n; ++i) s += seed + std::to_string(i) + "\n";
    s.resize(n);
    return s;
}

inline std::vector<std::string> Names(const std::filesystem::path& where)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(where)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stage at which the child that saves stops, as a kill would stop it.
inline std::optional<AtomicWriteStage> StopAt;

inline void StopHere(AtomicWriteStage stage)
{
    if (StopAt && *StopAt == stage) ::kill(::getpid(), SIGKILL);
}

// Runs save in a child process that the stage hook kills at stage (or that
// is killed after save returns, when it is not reached); true when the child
// died by the kill.
inline bool SaveKilledAt(std::optional<AtomicWriteStage> stage, const std::function<void()>& save)
{
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        StopAt = stage;
        SetAtomicWriteStageHook(StopHere);
        save();
        if (!stage) ::kill(::getpid(), SIGKILL);
        ::_exit(0); // the stage was never reached
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace savetest
