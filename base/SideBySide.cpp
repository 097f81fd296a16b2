/*
 * Runs each job of beside on its own thread and here on this one, catching every exception into a
 * per-job slot, then joins all and rethrows beside's first, in order, before here's.
 */
#include "base/SideBySide.h"

#include <exception>
#include <system_error>
#include <thread>

void RunSideBySide(const std::vector<std::function<void()>>& beside, const std::function<void()>& here)
{
    // Sized once and never resized, so each thread's reference to its slot stays valid.
    std::vector<std::exception_ptr> failed(beside.size());
    auto guarded = [](std::exception_ptr& failure, const std::function<void()>& job) {
        return [&failure, &job] {
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
        };
    };
    std::vector<std::thread> threads;
    threads.reserve(beside.size());
    for (std::size_t i = 0; i < beside.size(); ++i) {
        auto job = guarded(failed[i], beside[i]);
        try {
            threads.emplace_back(job);
        } catch (const std::system_error&) {
            // Runs inline when the thread cannot be started.
            job();  // no thread to be had: run here
        }
    }
    std::exception_ptr own;
    try {
        here();
    } catch (...) {
        own = std::current_exception();
    }
    // Must come before any rethrow: the threads still refer to failed and beside.
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& f : failed)
        if (f) std::rethrow_exception(f);
    if (own) std::rethrow_exception(own);
}
