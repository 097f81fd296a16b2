// The child process a small-disk test runs its body in ends there, whatever
// the body does: what it throws is told to the parent as a failure and
// never unwinds into the test runner, which would go on with the other
// tests in the child beside its parent.

#include "common/ScratchFolder.h"
#include "common/SmallDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// A child that let an exception out ends here, at once, with this.
constexpr int EscapedTheChild = 77;

TEST(SmallDisk, WhatTheBodyThrowsEndsTheChildAndIsToldToTheParent)
{
    const ScratchFolder scratch("small-disk-throws");
    const struct {
        const char* what;
        std::function<std::string()> body;
        std::string told;
    } cases[] = {
        {"an exception", []() -> std::string { throw std::runtime_error("boom"); }, "the body threw: boom\n"},
        {"anything else", []() -> std::string { throw 42; }, "the body threw something\n"},
    };
    const pid_t parent = ::getpid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool mounted = true;
        std::string said;
        try {
            said = smalldisk::OnASmallDisk(scratch.path(), c.body, mounted);
        } catch (...) {
            if (::getpid() != parent)
                ::_exit(EscapedTheChild);
            throw;
        }
        if (!mounted)
            GTEST_SKIP() << "no mount namespace of its own here";
        EXPECT_EQ(said, c.told + "the child ended " + std::to_string(smalldisk::BodyThrew << 8));
    }
}

} // namespace
