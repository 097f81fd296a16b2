#pragma once
// "部品データ登録..." of the view: registers the entities marked in the view's
// drawing as a part file. The dialogs that ask where and how lie above the
// view, so the application installs the command. It answers whether the
// marking ends: not when the user cancels the first dialog. Without it the
// command only ends the marking.

#include <functional>

class COrvikCadDoc;
struct ChosenFile;
class COrvikCadView;

extern std::function<bool(COrvikCadView*)> RegisterPartsCommand;

// Writes the entities of doc marked for a part (state 4) as a JWW file
// measured from (0, 0) at the drawing scale `scale`, through the JWW
// writer's marked-only path, as every export is written (WriteJwwFile).
// False when it was not written (the user has been told why).
bool WritePartsJww(const COrvikCadDoc& doc, const ChosenFile& file, double scale);
