#pragma once
// Writing the entities marked in a drawing (state 4) as a part file of the
// parts library, in the native, DXF or JWW format, through each writer's
// marked-only path; every file is replaced whole or not at all.

#include <filesystem>
#include <string>

class COrvikCadDoc;

enum class PartFormat { Dxf = 0, Native = 1, Jww = 2 };

struct PartSaveResult {
    bool saved = false;
    std::string message;  // UTF-8; the writer's message when the file was not written
    bool busy = false;    // another program held the file (the message says so, with a warning)
};

// Writes the part. The native file keeps the drawing's header, settings and
// layers (current layer 0) and takes the drawing's extents as its limits
// too; DXF and JWW measure from (0, 0) at the given drawing scale.
PartSaveResult SavePartFile(const COrvikCadDoc& doc, const std::filesystem::path& path, PartFormat format,
                            double scale);
