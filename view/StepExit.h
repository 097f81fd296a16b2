#pragma once
// Where a step ends. The step under way (the running tool's points so far,
// its figures, the entities it picked or marked, a text being typed) either
// ends as the Escape key ends it (figures erased, marks given back, the tool
// at its first step and prompt) or is kept, its figures drawn again where
// they now lie. Besides the tool's own input (Escape, キャンセル, the right
// button, the click that completes it) a step meets these, and each is
// decided here, in StepExit.cpp:
//
//   - a command that is not the running tool's own: the table of commands
//     (a command the table does not name leaves the step alone); a tool may
//     keep what such a command leaves standing of its own
//     (CDrawTool::KeepsStepOver: the text typed when another row of the
//     text category is chosen);
//   - 元に戻す and やり直し (the tool's Undo);
//   - a new layer table (the layer list window, the layer commands);
//   - the drawing's window closing, and another drawing's window becoming
//     the active one.
//
// The view and the tool ask here and end the step (COrvikCadView::
// OnToolReset) when the answer is Ends.

#include "model/Settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class COrvikCadView;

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
// The exit of a command as the table has it; none for a command that
// touches neither the tool nor the view under it.
std::optional<StepExit> StepExitOf(unsigned command);

// ---- the ways out, as the view meets them ----

// A command on its way to the view: the table's exit, unless the running
// tool keeps its step over it; none for a command the table does not name.
std::optional<StepExit> StepExitOfCommand(COrvikCadView& view, unsigned command);
// 元に戻す or やり直し in the middle of a step, before the drawing's undo
// runs; movesStepPiece: the undo takes back or brings back exactly the
// step's own piece (CDrawTool::UndoMovesStepPiece).
StepExit StepExitOfUndo(bool movesStepPiece);
// The layer table of the view is to become `states` with `current` the
// current layer (command 108). The step ends when it holds an entity (a
// pick, a mark) on a layer that goes out of sight or into its off-colour;
// another current layer by itself keeps it.
StepExit StepExitOfLayers(const COrvikCadView& view, const SettingsLayerStates& states, int current);
// The drawing window of the view closes, or another drawing's window
// becomes the active one (closing: false).
StepExit StepExitOfWindow(const COrvikCadView& view, bool closing);
