#pragma once
// Writing the entities marked in a drawing (state 4) as a part file of the
// parts library, in the native, DXF or JWW format, through each writer's
// marked-only path; every file is written as every export is
// (model/ChosenFileWrite.h): replaced whole or not at all, and only the file
// the user agreed to replace.

#include "model/ChosenFileWrite.h"

class COrvikCadDoc;

enum class PartFormat { Dxf = 0, Native = 1, Jww = 2 };

// Writes the part into the file the user chose. The native file keeps the
// drawing's header, settings and layers (current layer 0) and takes the
// drawing's extents as its limits too; DXF and JWW measure from (0, 0) at
// the given drawing scale. True when written; else the user has been told
// why (the writer's own line first when the write failed), or said no.
bool SavePartFile(const COrvikCadDoc& doc, const ChosenFile& file, PartFormat format, double scale);
