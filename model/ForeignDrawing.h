#pragma once
// A drawing read from another program's file, before it becomes a
// document: the records the reader made and the header values it found.
// The readers live in exchange/; COrvikCadDoc::BuildFromForeign lays the
// drawing out from it in one step.

#include "model/EntityList.h"
#include "model/OpenProgress.h"

#include <array>
#include <cstdint>
#include <string>

struct ForeignDrawing {
    CEntityList list;  // coordinates counted from the drawing origin
    float scale = 1.0f;
    // The scale is the file's own (not a reader's default): the drawing
    // keeps it whenever its entities fit a sheet at it.
    bool scaleClaimed = true;
    std::array<double, 3> extentsMin{0, 0, 0};
    std::array<double, 3> extentsMax{0, 0, 0};
    std::array<double, 3> limitsMin{0, 0, 0};
    std::array<double, 3> limitsMax{0, 0, 0};
    // The extents and limits are only what the file's header claims (DXF):
    // the sheet is laid where one of them, taken as a sheet, holds the
    // entities; else over the entities' own extents.
    bool extentsClaimed = false;
    // The state the file gives each layer that holds something (0 hidden,
    // 1 off-colour, 2 shown); -1 where the file gives none, and the layer
    // then shows what it holds.
    // The layer the drawing opens on, when the file names one (else -1).
    int16_t currentLayer = -1;
    std::array<int8_t, 128> layerStates = [] {
        std::array<int8_t, 128> states{};
        states.fill(-1);
        return states;
    }();
    // What the reader passed over, to be told once the drawing is open
    // (UTF-8); empty when nothing was.
    std::string report;
    // How far the open has come: the reader takes the percentages up to
    // ForeignReadShare, the linking of the records into the drawing (with
    // their snap points) those up to ForeignLinkShare, a large drawing's
    // indexes the rest.
    OpenProgress progress;
};

inline constexpr int ForeignReadShare = 50;
inline constexpr int ForeignLinkShare = 75;
