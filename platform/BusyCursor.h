#pragma once
// The busy cursor: shown over every window of the program while it works
// on something the user waits for, so that the user sees it works and has
// not hung.

class QWidget;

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

// A file command the user waits for (an open, a save, an export, a wait for
// a held picture), from its start, right after its chooser, dialog or menu
// closed, to its end: the busy cursor shows, and every window is painted
// afresh before the work begins, so that what closed is gone from the
// screen and the drawing shows as it stands while the program works. One
// within another only keeps the cursor.
class BusyCommand {
public:
    BusyCommand();
    ~BusyCommand();
    BusyCommand(const BusyCommand&) = delete;
    BusyCommand& operator=(const BusyCommand&) = delete;

    // Test seam: told as the outermost command starts (true), once the
    // cursor shows and the windows are painted, and as it ends (false).
    using Hook = void (*)(bool started);
    static void setHook(Hook hook);

private:
    BusyCursor cursor_;
    bool outermost_ = false;
};

// Paints window at once, as soon as the screen shows it: a window just
// shown is waited for until the screen has exposed it (the program's own
// events let in, no input, for at most mostMs milliseconds), so that work
// that holds the program up right after leaves it whole on the screen, not
// blank. Nothing for a window that is not shown.
void paintOnceExposed(QWidget& window, int mostMs = 200);

// Told by the program's own dialogs, choosers and message boxes as they
// close: the window manager takes a closed window's frame off the screen a
// moment later, and the next busy command waits for that before it paints.
void windowClosed();

// While the user is asked something (a message box, a dialog, a chooser) in
// the middle of a busy command, the usual cursor shows.
class UsualCursor {
public:
    UsualCursor();
    ~UsualCursor();
    UsualCursor(const UsualCursor&) = delete;
    UsualCursor& operator=(const UsualCursor&) = delete;

private:
    bool shown_ = false;
};

} // namespace platform
