#pragma once
// A disk that is really full or read-only, or a folder its user may really
// not write, for a test of what a save or an export says then: the work runs
// in a child process with a small file system of its own (a tmpfs mounted in
// a mount namespace of the child), so that nothing outside the test sees it.
// Root may write every folder, so a folder that may not be written is the
// small disk's own folder once the child has become nobody (BecomeNobody).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace smalldisk {

// The child's exit when it could not have a mount of its own, and when
// its body threw.
inline constexpr int NoMountHere = 10;
inline constexpr int BodyThrew = 13;

// Runs body in a child process in which disk is a tmpfs of 256 KiB (mode
// 0755, root's). What body returns comes back, or what it threw and the
// child's end when it did not return; the child ends with _exit whatever
// body does. mounted is false when the child could have no mount of its
// own (the caller skips).
inline std::string OnASmallDisk(const std::filesystem::path& disk, const std::function<std::string()>& body,
                                bool& mounted)
{
    mounted = true;
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no child";
    if (child == 0) {
        ::close(pipe[0]);
        const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        if (!own) ::_exit(NoMountHere);
        // Nothing thrown may leave the child: it would unwind into the test
        // runner, which would go on with the other tests in the child.
        std::string said;
        int end = 0;
        try {
            said = body();
        } catch (const std::exception& e) {
            said = std::string("the body threw: ") + e.what() + "\n";
            end = BodyThrew;
        } catch (...) {
            said = "the body threw something\n";
            end = BodyThrew;
        }
        const bool sent = ::write(pipe[1], said.data(), said.size()) == ssize_t(said.size());
        ::_exit(sent ? end : 11);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "the child was lost";
    if (WIFEXITED(status) && WEXITSTATUS(status) == NoMountHere) mounted = false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return said + "the child ended " + std::to_string(status);
    return said;
}

// Fills what is left of the small disk.
inline void Fill(const std::filesystem::path& disk)
{
    const std::string block(64 * 1024, 'x');
    if (FILE* f = std::fopen((disk / "filler").c_str(), "wb")) {
        for (int i = 0; i < 8; ++i) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
}

// Makes the child nobody, to whom the small disk's folder is closed; false
// when it could not.
inline bool BecomeNobody()
{
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

} // namespace smalldisk
