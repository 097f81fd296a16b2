#pragma once
// Lists and trees that choose with the left button only. Qt's item views
// make the row under a right press the current one; a list box or a tree of
// this program leaves the choice as it was and only its window's context
// menu (if any) answers the right button.

class QAbstractItemView;

namespace platform {

// The right button on view's rows no longer changes its current row or
// selection; the context menu event still reaches view and its window.
void chooseWithLeftButtonOnly(QAbstractItemView& view);

} // namespace platform
