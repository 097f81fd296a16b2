#pragma once
// JWW drawings of the outside CAD program Jw_cad: a fixed header of settings,
// then an object list in the archive form of JwwArchive.h. The reader takes
// the scale, the paper and the ten pen colours from the header and makes
// lines, circles, arcs, ellipses, points and texts (dimension members as
// plain lines, texts and points); solids, blocks and lists are read and
// dropped. The writer saves a drawing at format version 230, its hidden
// layers hidden and its current layer the one the file is written on.
// Nothing here talks to the user but the writing of a file, which goes the
// way every export goes (model/ChosenFileWrite.h); the rest goes back to the
// caller.

#include "exchange/ImportReport.h"
#include "exchange/JwwArchive.h"
#include "model/ChosenFileWrite.h"
#include "model/EntityList.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

inline constexpr const char* JwwOpenErrorMessage = "JWW FileOpen ERROR!";
inline constexpr const char* JwwOldVersionMessage = "未対応の JwwCad Data Version2.3 以下のファイルです。";
inline constexpr const char* JwwNotJwwMessage = "JWWファイルではありません。";
inline constexpr const char* JwwReadError1Message = "JWW Read ERROR! #0001";
inline constexpr const char* JwwReadError2Message = "JWW Read ERROR! #0002";
inline constexpr const char* JwwWriteOpenErrorMessage = "JWW File WriteOpen ERROR!";

// ReadJwwHeader results besides a version below 230.
inline constexpr int JwwHeaderOk = 0;
inline constexpr int JwwHeaderNotJww = 1;

class CJwwReader {
public:
    double CoordFactor = 1.0;              // the scale of layer group 0
    double AreaMin[3] = {0.0, 0.0, 0.0};
    double AreaMax[3] = {0.0, 0.0, 0.0};
    uint32_t FileVersion = 0;
    uint32_t PaperCode = 0;
    COLORREF JwwPenColors[10] = {};
    // What stopped the object list early: empty, or the message to show.
    std::string message;
    // Entities left out for their values: not finite, or beyond the range
    // of coordinates a drawing holds.
    ReadRefusals Refused;
    // What was read and dropped: solids, blocks, entities of layer groups
    // 8 to 15 (kept, but on layer 127).
    ImportReport Report;
    // Told now and then how far the object list has come: bytes read of the
    // archive's total.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // The state of each of our layers that the object list put something
    // on, from the file's layer and layer group states: 0 hidden, 1 shown
    // off-colour (display only), 2 shown; -1 where nothing came.
    std::array<int8_t, 128> LayerStates = Filled<int8_t, 128>(-1);
    // Our layer for the file's write layer (the layer of state 3 in the
    // group of state 3); -1 when the header marks none.
    int16_t WriteLayer = -1;

    // 0 after the whole header, JwwHeaderNotJww without the magic (or for
    // versions 0 to 10), the version itself when it is below 230. The end
    // of the data inside the header gives JwwHeaderNotJww too.
    int ReadJwwHeader(ArchiveReader& archive);
    // Reads the object list into list (appending). A broken stream stops it
    // with `message` set; the entities read before stay.
    void ReadJwwEntities(ArchiveReader& archive, CEntityList& list);

    static std::string ReadJwwString(ArchiveReader& archive) { return archive.String(); }
    // Class index of a declared class name: 0 line, 1 circle, 2 point,
    // 3 text, 4 dimension, 5 solid, 6 block, 7 list, -1 unknown.
    static int ReadJwwClassName(std::string_view name);

    // One object each (common prefix included); false when the data ended.
    bool ReadJwwSen(ArchiveReader& a, CEntityList& list);
    bool ReadJwwEnko(ArchiveReader& a, CEntityList& list);
    bool ReadJwwTen(ArchiveReader& a, CEntityList& list);
    bool ReadJwwMoji(ArchiveReader& a, CEntityList& list);
    bool ReadJwwSunpou(ArchiveReader& a, CEntityList& list);
    bool ReadJwwSolid(ArchiveReader& a);
    bool ReadJwwBlock(ArchiveReader& a);
    bool ReadJwwList(ArchiveReader& a);

private:
    struct Prefix {
        int16_t style = 0;
        COLORREF colour = 0;
        int16_t layer = 0;
        uint16_t colourNumber = 0;
    };
    Prefix ReadPrefix(ArchiveReader& a);
    int16_t LayerOf(uint16_t group, uint16_t layer);

    template <class T, std::size_t N> static constexpr std::array<T, N> Filled(T value)
    {
        std::array<T, N> a{};
        a.fill(value);
        return a;
    }
    // The header's states as ours (0, 1 or 2): each layer group's, and each
    // layer's within its group (hidden when it or its group is). Shown until
    // a header says otherwise.
    std::array<uint8_t, 16> groupStates_ = Filled<uint8_t, 16>(2);
    std::array<uint8_t, 256> layerStates_ = Filled<uint8_t, 256>(2);
};

class CJwwWriter {
public:
    int32_t SelectedOnly = 0;
    int32_t PaperCode = 0;
    double OriginX = 0.0;
    double OriginY = 0.0;
    double Scale = 1.0;
    COLORREF ColorTable[32] = {};
    // The drawing's layers as the file is to show them. A layer of state 0
    // (hidden) is written hidden and every other one shown, in its own
    // colours; CurrentLayer is written as the file's write layer, in its
    // group written as the write group, and so shown: the drawing opens on
    // it, here and in the file's program, with the same layers hidden.
    // Every layer shown, and layer 0 current, unless the caller says more.
    std::array<uint8_t, 128> LayerStates = ShownLayers();
    int16_t CurrentLayer = 0;

    // The whole file from the chain that starts at first.
    void WriteJwwFile(ArchiveWriter& archive, const CEntity* first);
    void WriteJwwHeader(ArchiveWriter& archive);
    void WriteJwwEntities(ArchiveWriter& archive, uint32_t count, const CEntity* first);

    // A part of what an entity of a kind becomes in the file: the pass it is
    // written in (lines first, then leader lines, circles and ellipses, arcs
    // and elliptic arcs, points, texts last), the objects it gives and its
    // writer. Kinds the format holds (KindAllows::Jww) have one part or more.
    struct Part {
        int16_t type;
        int pass;
        uint32_t (*objects)(const CEntity& e);
        void (CJwwWriter::*write)(ArchiveWriter& a, const CEntity& e) const;
    };
    static std::span<const Part> Parts();
    static constexpr int Passes = 6;

    // Fills ColorTable: the colours in use, most used first.
    void RankColours(const CEntity* first);
    // Objects the chain gives.
    uint32_t CountObjects(const CEntity* first) const;
    // Entities left out because a point of theirs, counted from the origin,
    // lies beyond the coordinates a drawing holds (the reader would pass
    // them over).
    int CountBeyondRange(const CEntity* first) const;

private:
    static std::array<uint8_t, 128> ShownLayers()
    {
        std::array<uint8_t, 128> states{};
        states.fill(2);
        return states;
    }
    bool Skipped(const CEntity& e) const;
    bool BeyondRange(const CEntity& e) const;
    void Prefix(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwSen(ArchiveWriter& a, const CEntity& e, double x1, double y1, double x2, double y2) const;
    void WriteJwwEnko(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwEllipse(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwTen(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwMoji(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwSpline(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwLine(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwPolygon(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwLeaderLines(ArchiveWriter& a, const CEntity& e) const;
    void WriteJwwLeaderMoji(ArchiveWriter& a, const CEntity& e) const;
};

// Path-level entry points. ReadJwwFile reads a whole .jww file into list:
// the result is JwwHeaderOk (entities read; reader.message may still say
// the stream broke off), or the header's refusal. A file that cannot be
// read gives -1, one that a save of it (or another program) held past the
// deadline JwwFileBusy.
inline constexpr int JwwFileBusy = -2;
int ReadJwwFile(const std::filesystem::path& path, CJwwReader& reader, CEntityList& list);
// Writes the chain into the file the user chose, as every export is
// written (WriteChosenFile, its failure told with JwwWriteOpenErrorMessage
// first). False when it was not written: the user has been told why, and a
// file at the name is as it was.
bool WriteJwwFile(const ChosenFile& file, CJwwWriter& writer, const CEntity* first);

// The JWW paper code of a drawing's paper index: JWW knows no A5, A6 or B
// sizes, so those take the nearest A size it has; an unknown index A3.
int JwwPaperCode(int paperIndex);
