#pragma once
// Work that may run on threads of its own.

#include <functional>
#include <vector>

// Runs each of `beside` on a thread of its own (or here, when no thread is
// to be had) and `here` on this thread, and returns when all are done. The
// jobs must share nothing they change. A job's exception is thrown again
// once all are done: the first of `beside`'s, in their order, before that of
// `here`.
void RunSideBySide(const std::vector<std::function<void()>>& beside, const std::function<void()>& here);
