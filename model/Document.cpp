#include "model/Document.h"

#include "base/AtomicWrite.h"
#include "base/FileStamp.h"
#include "base/LockedRead.h"
#include "model/SaveMessages.h"
#include "base/SideBySide.h"
#include "base/VectorState.h"
#include "model/Cp932Text.h"
#include "model/EditDoor.h"
#include "model/EditProtocol.h"
#include "model/DrawingFile.h"
#include "model/EntityIndex.h"
#include "model/Notify.h"
#include "model/PaperSizes.h"
#include "model/Settings.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

DocumentHost* TheDocumentHost = nullptr;
double OpenProgressDelay = 0.5;
int SettingsLoaded = 0;
CParameterBlock StoredSettings;

namespace {

const char* const WriteProtectedMessage = "この図面は、書きこみ禁止状態になっています。";
const char* const PasswordProtectedMessage = "この図面は、パスワードによって保護されています。";
const char* const ReadFailedMessage = "ファイルの読み込みに失敗しました。";
// Follows the file's path.
const char* const ChangedSinceReadMessage =
    "\nは、この図面を開いた後（または保存した後）に、ほかのプログラムによって変更されています。\n"
    "上書き保存すると、その変更は失われます。上書き保存しますか？";
const char* const NotFiniteMessage =
    "図面に数値として扱えない値（無限大または非数）があるため、保存できません。";
const char* const BeyondRangeMessage =
    "図面に座標が扱える範囲（-9999999999.9 ～ 99999999999.9）を超える図形があるため、保存できません。";

// "無　題" and "名称未設定" in code page 932.
const char* const UntitledDrawingName = "\x96\xb3\x81\x40\x91\xe8";
const char* const UntitledTitle = "\x96\xbc\x8f\xcc\x96\xa2\x90\xdd\x92\xe8";

// Tells the user why an open was refused: a file that cannot be read at all
// is named, one another program holds is said to be in use (with the
// warning a save that meets it gives), one that is not a sound drawing gets
// the reader's message.
void TellOpenFailed(const std::filesystem::path& file, int result)
{
    if (result == DrawingFileNotRegular)
        ShowMessage(file.string() + "\nはファイルではないため開けません。");
    else if (result == DrawingFileUnreadable)
        ShowMessage(file.string() + "\nを読み込めません。");
    else if (result == DrawingFileBusy)
        ShowMessage(FileInUseOpenMessage(file), MB_OK | MB_ICONEXCLAMATION);
    else
        ShowMessage(ReadFailedMessage);
}

std::string LayerName(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "Layer%02d", i);
    return buf;
}

int32_t TodayAsDrawingDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;
    int yy = year >= 2000 ? year - 2000 : year - 1900;
    return yy * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::filesystem::path DataFolderPath()
{
    return std::filesystem::path(DataFolder);
}

} // namespace

COrvikCadDoc::COrvikCadDoc()
{
    snaps.Follow(list);
    LoadParameters();
    if (SettingsLoaded == 0) {
        ApplyParametersToSettings(parameters);
        // The run's settings as the file holds them: as just read, or, in a
        // file this drawing has just made, the start-up values stored there
        // (StoredSettings already), so that what the record gave the run,
        // the window places among it, reaches the file with the next store.
        if (!createdParameterFile) {
            StoredSettings = parameters;
            StoreSettingsInParameters(StoredSettings);
        }
        SettingsLoaded = 1;
    }

    header = DrawingHeader{};
    DrawingHeader::SetFieldText(header.drawingName, UntitledDrawingName);
    header.version = DrawingHeader::CurrentVersion;
    header.paperIndex = static_cast<uint16_t>(parameters.PaperSize);
    header.paperSource = static_cast<uint8_t>(parameters.PaperSource & 0xFF);
    header.createdDate = header.modifiedDate = TodayAsDrawingDate();
    header.scale = static_cast<float>(parameters.DrawingScale);
    title = UntitledTitle;

    for (int i = 0; i < 8; ++i) DrawingSettingsBlock.SetDisplayColor(i, parameters.ScreenColors[i]);
    for (int i = 0; i < MaxLayers; ++i) {
        layerNames[i] = LayerName(i + 1);
        layerStates[i] = 1;
    }
}

COrvikCadDoc::~COrvikCadDoc()
{
    // A document whose open or import was refused (loaded -1) was never the
    // user's drawing: it goes without touching the settings file.
    if (loaded >= 0) SaveParameters();
}

int COrvikCadDoc::LoadParameters()
{
    ParameterFileStatus status = ReadParameterFile(DataFolderPath(), parameters, false);
    if (status != ParameterFileStatus::Missing && status != ParameterFileStatus::Unreadable) {
        storedParameters = parameters;
        return 0;
    }

    parameters.SetFactoryDefaults();
    // A file that is there but cannot be read is never written over (the
    // user has been told): the factory values serve this run.
    if (status == ParameterFileStatus::Missing) {
        if (!PartsFolder.empty()) {
            std::error_code ec;
            std::filesystem::create_directory(NativePathFromCp932(PartsFolder), ec);
        }
        createdParameterFile = SaveParameters() == 0;
    }
    parameters.PaletteLeft = 94;
    parameters.PaletteTop = 115;
    parameters.LayerListLeft = 94;
    parameters.LayerListTop = 384;
    parameters.LayerListWidth = 122;
    parameters.LayerListHeight = 225;
    storedParameters = parameters;
    return 1;
}

int COrvikCadDoc::SaveParameters()
{
    // Another drawing, another instance or the settings command may have
    // stored the file since this document read it, and what was read may
    // have been the factory values of a file that could not be read then:
    // only what this drawing and the run changed since goes into the file
    // as it is now. A file that stays busy or cannot be read is not written
    // over from what this holds.
    std::error_code ec;
    if (!DataFolder.empty()) std::filesystem::create_directories(DataFolderPath(), ec);
    CParameterBlock mine = parameters, mineBefore = storedParameters, run = StoredSettings;
    // The run's settings stand in both, so that only the drawing's own
    // fields differ between them.
    StoreSettingsInParameters(mine);
    StoreSettingsInParameters(mineBefore);
    StoreSettingsInParameters(run);
    const bool stored = ChangeParameterFile(DataFolderPath(), mine, [&](CParameterBlock& file) {
        CopyChangedFields(mineBefore, mine, file);
        CopyChangedFields(StoredSettings, run, file);
    });
    if (!stored) return 1;
    storedParameters = parameters;
    StoredSettings = run;
    return 0;
}

bool COrvikCadDoc::RefuseWhenProtected() const
{
    if (ProtectionState == ProtectionWrite) {
        ShowMessage(WriteProtectedMessage);
        return true;
    }
    if (ProtectionState == ProtectionPassword) {
        ShowMessage(PasswordProtectedMessage);
        return true;
    }
    return false;
}

int COrvikCadDoc::AddEntity(const EntityHeader& entityHeader, const int16_t* codes, COLORREF colour,
                            const double* values, std::string_view text, std::string_view font)
{
    EditDoor door(*this, /*keepUndo=*/true);
    if (!door.Enter()) return 2;
    return door.Add(entityHeader, codes, colour, values, text, font) ? 0 : 1;
}

bool COrvikCadDoc::ChangeEntity(CEntity* entity, const std::function<void(CEntity&)>& edit)
{
    if (!entity || !list.Holds(entity)) return false;
    EditDoor door(*this, /*keepUndo=*/true);
    return door.Change(entity, edit);
}

bool COrvikCadDoc::OnNewDocument()
{
    if (!EditDrawingInfo()) return false;
    LoadParameters();
    PenColors = parameters.PenColors;
    PenWidths = parameters.PenWidths;
    if (TheDocumentHost) TheDocumentHost->ReloadPenColors();
    return true;
}

bool COrvikCadDoc::EditDrawingInfo(bool existingDrawing)
{
    if (!TheDocumentHost) return false;
    DrawingInfo info;
    info.windowTitle = title;
    info.drawingName = DrawingHeader::FieldText({header.drawingName.data(), header.drawingName.size()});
    info.author = DrawingHeader::FieldText({header.author.data(), header.author.size()});
    info.updater = DrawingHeader::FieldText({header.updater.data(), header.updater.size()});
    info.password = DrawingHeader::FieldText({header.password.data(), header.password.size()});
    info.title = title;
    info.createdYear = DrawingDateYear(header.createdDate);
    info.createdMonth = DrawingDateMonth(header.createdDate);
    info.createdDay = DrawingDateDay(header.createdDate);
    info.modifiedYear = DrawingDateYear(header.modifiedDate);
    info.modifiedMonth = DrawingDateMonth(header.modifiedDate);
    info.modifiedDay = DrawingDateDay(header.modifiedDate);
    info.protection = header.protection;
    info.scale = std::isfinite(header.scale) ? static_cast<int>(header.scale) : 1;
    info.paperIndex = header.paperIndex;
    info.orientation = header.orientation;
    info.paperSource = header.paperSource;
    info.printFit = header.printFit;
    info.newDrawing = !existingDrawing;

    if (!TheDocumentHost->RunDrawingInfoDialog(*this, info)) return false;

    DrawingHeader::SetFieldText(header.drawingName, info.drawingName);
    DrawingHeader::SetFieldText(header.author, info.author);
    DrawingHeader::SetFieldText(header.updater, info.updater);
    DrawingHeader::SetFieldText(header.password, info.password);
    header.createdDate = MakeDrawingDate(info.createdYear, info.createdMonth, info.createdDay);
    header.modifiedDate = MakeDrawingDate(info.modifiedYear, info.modifiedMonth, info.modifiedDay);
    header.protection = static_cast<uint8_t>(info.protection);
    ProtectionState = info.protection;
    if (info.scale > 0) header.scale = static_cast<float>(info.scale);
    header.paperIndex = static_cast<uint16_t>(info.paperIndex);
    header.orientation = static_cast<uint16_t>(info.orientation);
    header.paperSource = static_cast<uint8_t>(info.paperSource);
    header.printFit = static_cast<uint16_t>(info.printFit);
    ClientSizeRecord[0] = 594;
    ClientSizeRecord[1] = 420;
    SetTitle(info.title);
    return true;
}

void COrvikCadDoc::PrepareIndexes()
{
    if (list.Size() < PrepareIndexesFrom)
        return;
    // Room for the entities the next edits add (RoomForEdits).
    list.Reserve(RoomForEdits(list.Size()));
    snaps.Reserve(list.SlotCount() + RoomForEdits(list.Size()));
    // Three structures that share nothing but the list, which nobody changes
    // until they are done: each is built on a thread of its own.
    auto index = std::make_unique<EntityIndex>();
    index->Sync(list);
    RunSideBySide({[this] { snaps.PrepareTree(); }, [this] { snaps.PrepareCrossings(); }},
                  [this, &index] { index->Prepare(list); });
    preparedIndex = std::move(index);
}

void COrvikCadDoc::RebuildSnapPoints()
{
    snaps.RemoveAll();
    snaps.Reserve(list.SlotCount());
    for (CEntity* e = list.first; e; e = e->next)
        snaps.AddEntityPoints(e);
}

CDrawingFile COrvikCadDoc::DrawingFileOf() const
{
    CDrawingFile file;
    file.extents.ExtentsMin = ExtentsMin;
    file.extents.ExtentsMax = ExtentsMax;
    file.extents.LimitsMin = LimitsMin;
    file.extents.LimitsMax = LimitsMax;
    file.header = header;
    file.header.currentLayer = currentLayer;
    file.settings = DrawingSettingsBlock;
    file.layers.count = layerCount;
    file.layers.current = currentLayer;
    for (int i = 0; i < layerCount && i < MaxLayers; ++i) {
        file.layers.names[i] = layerNames[i];
        file.layers.states[i] = layerStates[i];
    }
    return file;
}

int COrvikCadDoc::StoreDrawingImage(std::vector<uint8_t>& out) const
{
    return DrawingFileOf().WriteDrawing(out, list.first);
}

namespace {

// Saves that find the file changed at their last moment, one after another,
// before the save gives up.
constexpr int MostSaveRounds = 8;

} // namespace

bool COrvikCadDoc::MayOverwrite(const std::filesystem::path& file, const std::optional<FileStamp>& agreed,
                                std::optional<FileStamp>& replaceOnly) const
{
    // What the user is shown, or what the drawing knows, is what the save
    // may replace: a change after this look ends the save untouched, and a
    // file put where there was none is not replaced unseen.
    replaceOnly = ReadFileStamp(file);
    if (!replaceOnly) return true;
    // The drawing's own file, under this name or another one (a link), is
    // what the drawing last read or wrote; another file, what the user
    // agreed to save over.
    const std::optional<FileStamp> own = seenStamp && !path.empty() ? ReadFileStamp(path) : std::nullopt;
    const bool ownFile = seenStamp && !path.empty() && (file == path || (own && own->SameFile(*replaceOnly)));
    if (replaceOnly == (ownFile ? seenStamp : agreed)) return true;
    return ShowMessage(ownFile ? file.string() + ChangedSinceReadMessage : ChangedSinceChosenMessage(file),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

SaveResult COrvikCadDoc::SaveDocument(const std::filesystem::path& file)
{
    // What the name holds at the user's word is what the user agreed to
    // save over, or none: a file another program changes or puts at the
    // name after that is asked about, never replaced unseen.
    const std::optional<FileStamp> agreed = ReadFileStamp(file);
    ClearUpperVectorState();
    const CDrawingFile drawingFile = DrawingFileOf();
    // No text is cut to fit the file without the user's word: a cancel
    // leaves the file as it was and the drawing modified. Asked before the
    // file's stamp is looked at, which is done after every wait.
    if (!MayShortenStrings(drawingFile.StringsToShorten(list.first))) return SaveResult::Failed;
    const CEntity* image = nullptr;
    std::optional<FileStamp> written;
    int stored = DrawingFileChanged;
    int error = 0;
    // Another program's save of the file since this drawing saw it is not
    // lost without a word: the user is asked before the save, and again
    // when one lands while the save waits for the file or writes it out (the
    // save then ends with the file untouched and holds no lock while the
    // user reads the question).
    for (int round = 0; stored == DrawingFileChanged; ++round) {
        if (round == MostSaveRounds) {
            // The file keeps changing under the save faster than it can go.
            ShowMessage(FileInUseSaveMessage(file), MB_OK | MB_ICONEXCLAMATION);
            return SaveResult::Failed;
        }
        std::optional<FileStamp> replaceOnly;
        if (!MayOverwrite(file, agreed, replaceOnly)) return SaveResult::Failed;
        // The file is made and written piece by piece, straight to the disk;
        // its waits for the file share one deadline.
        const AtomicWriteWaitScope action;
        image = nullptr;
        stored = drawingFile.SaveDrawing(file, list.first, &image, &written, &replaceOnly, &error);
    }
    // An image whose path would not fit its field stops the save: the file
    // keeps what it held, and the user is told which picture to move.
    if (stored == DrawingFileOverlongPath && image) {
        ShowMessage(NativePathFromCp932(image->text).string() + "\n画像ファイルのパスが長すぎるため、図面を保存できません。\n" +
                        "パスが " + std::to_string(CDrawingFile::MaxPathBytes) +
                        " バイト以内の場所に画像を置いて、貼り付け直して下さい。",
                    MB_OK | MB_ICONEXCLAMATION);
        return SaveResult::Failed;
    }
    if (stored == DrawingFileNotFinite) {
        ShowMessage(NotFiniteMessage);
        return SaveResult::Failed;
    }
    if (stored == DrawingFileBeyondRange) {
        ShowMessage(BeyondRangeMessage);
        return SaveResult::Failed;
    }
    if (stored == DrawingFileWriteProtected) {
        return ShowMessage(WriteProtectedFileMessage(file), MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? SaveResult::SaveAs
                                                                                                 : SaveResult::Failed;
    }
    if (stored == DrawingFileBusy) {
        // Another program holds the file: it is as it was, the drawing stays
        // modified, and the user may try again.
        ShowMessage(FileInUseSaveMessage(file), MB_OK | MB_ICONEXCLAMATION);
        return SaveResult::Failed;
    }
    if (stored != DrawingFileOk) {
        ShowMessage(WriteFailedMessage(file, error));
        return SaveResult::Failed;
    }
    path = file;
    // The file this save wrote: another program's save that put a file at
    // the name since is not taken for it.
    seenStamp = written;
    SetModifiedFlag(false);
    return SaveResult::Ok;
}

int COrvikCadDoc::LoadDrawing(std::span<const uint8_t> data)
{
    return LoadDrawingBytes(data, nullptr);
}

int COrvikCadDoc::LoadDrawing(DrawingFileImage&& bytes)
{
    DrawingFileImage owned = std::move(bytes);
    return LoadDrawingBytes(owned, &owned);
}

int COrvikCadDoc::LoadDrawingBytes(std::span<const uint8_t> data, DrawingFileImage* owner)
{
    CDrawingFile file;
    // A long open shows how far it has come instead of a window that seems
    // to hang; a quick one shows nothing.
    const auto start = std::chrono::steady_clock::now();
    int shown = -1;
    // Reading takes the bar to ReadShare percent, the indexes the rest.
    constexpr std::size_t ReadShare = 80;
    auto show = [&](std::size_t percent) {
        if (!TheDocumentHost) return;
        if (shown < 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                             OpenProgressDelay)
            return;
        if (static_cast<int>(percent) == shown) return;
        shown = static_cast<int>(percent);
        TheDocumentHost->ShowOpenProgress(shown);
    };
    file.progress = [&](std::size_t done, std::size_t total) {
        show(total == 0 ? ReadShare : done * ReadShare / total);
    };
    int result = file.ReadDrawing(data, list, snaps);
    if (owner) DrawingFileImage().swap(*owner);
    if (result == DrawingFileOk) {
        PrepareIndexes();
        show(100);
    }
    if (shown >= 0 && TheDocumentHost) TheDocumentHost->ShowOpenProgress(-1);
    if (result != DrawingFileOk) return result;
    ClientSizeRecord[0] = 594;
    ClientSizeRecord[1] = 420;

    ExtentsMin = file.extents.ExtentsMin;
    ExtentsMax = file.extents.ExtentsMax;
    LimitsMin = file.extents.LimitsMin;
    LimitsMax = file.extents.LimitsMax;
    header = file.header;
    ProtectionState = header.protection;
    DrawingSettingsBlock = file.settings;

    if (file.formatVersion >= 3) {
        layerCount = static_cast<int16_t>(file.layers.count);
        for (int i = 0; i < MaxLayers; ++i) {
            layerNames[i] = file.layers.names[i];
            layerStates[i] = file.layers.states[i];
        }
    } else {
        layerCount = 20;
        for (int i = 0; i < 20; ++i) {
            layerNames[i] = LayerName(i + 1);
            layerStates[i] = file.layers.states[i];
        }
    }
    if (layerCount < 1) layerCount = 1;
    if (layerCount > MaxLayers) layerCount = MaxLayers;
    currentLayer = header.currentLayer;
    if (currentLayer < 0 || currentLayer >= layerCount) currentLayer = 0;
    ApplyLoadedDrawing();
    return DrawingFileOk;
}

void COrvikCadDoc::ApplyLoadedDrawing()
{
    loaded = 1;
    ScaleDenominator = ScaleDenominatorFor(header.scale);

    LinkGroupMembers(list);
    // The drawing as read: nothing for an undo to take back.
    FinishRead(list, &snaps);

    for (CEntity* e = list.first; e; e = e->next) {
        int t = e->type;
        bool drawn = t == 10 || (t >= 20 && t <= 27) || (t >= 30 && t <= 33) || t == 40 || t == 41 || t == 50 ||
                     t == 70 || t == 71 || t == 90;
        if (!drawn) continue;
        int pen = e->style % 100;
        if (pen < 0 || pen > 7) pen = 7;
        PenColors[pen] = e->colour;
    }

    if (TheDocumentHost) {
        TheDocumentHost->RepaintScaleReadout();
        TheDocumentHost->FillPenCombo();
    }
    for (CEntity* e = list.first; e; e = e->next) {
        if (e->type != 11) continue;
        GridLineType = static_cast<int16_t>(e->style / 100);
        GridKind = static_cast<int16_t>(e->style % 100);
        int selection = GridKind == 0 ? GridLineType : GridKind == 1 ? 5 : GridKind == 2 ? 6 : -1;
        if (selection >= 0 && TheDocumentHost) TheDocumentHost->SetGridBarSelection(selection);
        break;
    }
}

OpenResult COrvikCadDoc::OnOpenDocument(const std::filesystem::path& file)
{
    const AtomicWriteWaitScope action; // the settling and the read wait one deadline in all
    // A save of this file that was cut off is settled first, and the user
    // told what the file now holds. Where another program holds the file so
    // that it cannot be settled, nothing is read (the user has been told).
    if (!RecoverInterruptedSavesOf(file)) {
        if (loaded == 0) loaded = -1;
        return OpenResult::Failed;
    }
    ClearUpperVectorState();
    // Only a regular file whose header and announced sizes fit is read
    // whole; the reader then adds nothing and changes no field unless the
    // whole file is sound, so a refused file leaves the document as it was.
    // The stamp is the very file read, taken under its lock: a save by
    // another program that lands while the drawing is built is not taken
    // for what this drawing holds.
    DrawingFileImage bytes;
    FileStamp read;
    int result = ReadDrawingFileImage(file, bytes, &read);
    if (result == DrawingFileOk) result = LoadDrawing(std::move(bytes));
    if (result != DrawingFileOk) {
        TellOpenFailed(file, result);
        if (loaded == 0) loaded = -1;
        return OpenResult::Failed;
    }
    path = file;
    seenStamp = read;
    SetModifiedFlag(false);
    return OpenResult::Ok;
}

void COrvikCadDoc::SetModifiedFlag(bool value)
{
    if (modified == value) return;
    modified = value;
    if (TheDocumentHost) TheDocumentHost->DocumentChanged(*this);
}

void COrvikCadDoc::SetTitle(const std::string& cp932Title)
{
    title = cp932Title;
    if (TheDocumentHost) TheDocumentHost->DocumentChanged(*this);
}

int COrvikCadDoc::MatchPaperSize()
{
    const double s = header.scale;
    const double w = ExtentsMax[0];
    const double h = ExtentsMax[1];
    int result = -1;
    for (int turn = 0; turn < 2 && result < 0; ++turn) {
        for (int i = 0; i < PaperSizeCount; ++i) {
            const double pw = turn == 0 ? PaperSizeTable[i].longSide : PaperSizeTable[i].shortSide;
            const double ph = turn == 0 ? PaperSizeTable[i].shortSide : PaperSizeTable[i].longSide;
            if (std::fabs(w - s * pw) < 1.0 && std::fabs(h - s * ph) < 1.0) {
                header.orientation = static_cast<uint16_t>(turn);
                result = i;
                break;
            }
        }
    }
    if (result < 0) {
        ExtentsMax[0] = s * PaperSizeTable[1].longSide;
        ExtentsMax[1] = s * PaperSizeTable[1].shortSide;
        result = 1;
    }
    DrawingOrigin[0] = ExtentsMax[0] / 2.0;
    DrawingOrigin[1] = ExtentsMax[1] / 2.0;
    return result;
}
