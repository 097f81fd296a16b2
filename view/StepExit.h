#pragma once
// What a command that is not the running tool's own does to the step under
// way. One table decides it for every command that changes the tool or the
// view under the tool: the step ends as the Escape key ends it (figures
// erased, marks given back, the tool at its first step and prompt), or it
// is kept and its figures are drawn again where they now lie. A tool may
// keep what such a command leaves standing of its own (CDrawTool::
// KeepsStepOver: the text typed when another row of the text category is
// chosen). A command the table does not name leaves the step alone.

#include <array>
#include <optional>
#include <span>

enum class StepExit { Ends, Keeps };

struct StepExitRow {
    const char* what;  // the command as the menus name it (UTF-8)
    StepExit exit;
    unsigned first;  // its ids: first .. last, and the others that do the same (0 ends)
    unsigned last;
    std::array<unsigned, 3> also;

    bool Holds(unsigned id) const
    {
        if (id >= first && id <= last)
            return true;
        for (unsigned a : also)
            if (a != 0 && a == id)
                return true;
        return false;
    }
};

// Every row, in the order of the menus.
std::span<const StepExitRow> StepExitCommands();
// The exit of a command; none for a command that touches neither the tool
// nor the view under it.
std::optional<StepExit> StepExitOf(unsigned command);
