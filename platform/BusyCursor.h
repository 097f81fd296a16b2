#pragma once
// The busy cursor: shown over every window of the program while it works
// on something the user waits for, so that the user sees it works and has
// not hung.

namespace platform {

// Shows the busy cursor for as long as it lives (one within another changes
// nothing more).
class BusyCursor {
public:
    BusyCursor() { show(true); }
    ~BusyCursor() { show(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The same in two calls: each true is followed by a false.
    static void show(bool busy);
    // Whether the busy cursor is shown now.
    static bool shown();
};

} // namespace platform
