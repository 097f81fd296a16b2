#pragma once
// "部品データ登録..." of the view: registers the entities marked in the view's
// drawing as a part file. The dialogs that ask where and how lie above the
// view, so the application installs the command. It answers whether the
// marking ends: not when the user cancels the first dialog. Without it the
// command only ends the marking.

#include <functional>

class COrvikCadView;

extern std::function<bool(COrvikCadView*)> RegisterPartsCommand;
