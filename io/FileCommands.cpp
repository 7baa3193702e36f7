// Open, Save and Save As with dispatch by extension, and the document-facing readers
// and writers of the four file kinds.

#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "document/Messages.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "io/BmpExport.h"
#include "io/DocumentMap.h"
#include "io/GridText.h"
#include "io/MapFile.h"
#include "io/PngExport.h"
#include "io/SaveQuestions.h"
#include "io/Tmx.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Progress.h"
#include "platform/RelativePath.h"
#include "platform/Shell.h"
#include "platform/Translate.h"
#include "ui/DialogParts.h"

namespace {
// Open lists every picture a chip set may come from; Save As only the kinds it writes.
const wchar_t* const kOpenFilter =
    TR("Plenwick", "作業中データ(*.pwm)|*.pwm|TMXマップ(*.tmx)|*.tmx|ビットマップデータ(*.bmp)|*.bmp|画像ファイル(*.png;*.gif;*.jpg;*.jpeg;*.webp)|*.png;*.gif;*.jpg;*.jpeg;*.webp|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||");
const wchar_t* const kSaveFilter =
    TR("Plenwick", "作業中データ(*.pwm)|*.pwm|TMXマップ(*.tmx)|*.tmx|ビットマップデータ(*.bmp)|*.bmp|PNG画像(*.png)|*.png|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||");
const wchar_t* const kLoading = TR("Plenwick", "読み込んでいます…");
const wchar_t* const kSaving = TR("Plenwick", "保存しています…");
const wchar_t* const kExporting = TR("Plenwick", "書き出しています…");
// An untitled map saved before it goes is saved as a map file.
const wchar_t* const kMapFilter = TR("Plenwick", "作業中データ(*.pwm)|*.pwm||");
const wchar_t* const kUnsupported = TR("Plenwick", "ファイル形式が未対応です。");
const wchar_t* const kNoChipSetBmp = TR("Plenwick", "チップ画像が開かれていないため、BMPファイルに書き出せません。");
const wchar_t* const kNoChipSetPng = TR("Plenwick", "チップ画像が開かれていないため、PNGファイルに書き出せません。");
const wchar_t* const kNoChipSetTmx = TR("Plenwick", "チップ画像が開かれていないため、TMXファイルに書き出せません。");

// Hands the file to a reader that takes it piece by piece; the reader may stop the
// reading once it wants no more. False, with the message shown, when it could not be read.
// Long work shows its progress and can be cancelled, which changes nothing and says nothing.
template <class Reader>
bool readInPieces(const wchar_t* path, Reader& reader, CPlenwickDoc& doc)
{
    CProgress progress(AfxGetMainWnd(), kLoading, FileByteCount(path));
    long long done = 0;
    bool stopped = false, cancelled = false;
    CString error;
    const TakeBytes take = [&](std::string_view piece) {
        cancelled = !progress.Step(done += std::ptrdiff_t(piece.size()));
        stopped = cancelled || !reader.Feed(piece);
        return !stopped;
    };
    if (ReadFileInPieces(path, take, error) || (stopped && !cancelled))
        return true;
    if (!cancelled)
        doc.ShowError(error);
    return false;
}

// The safe save of a file that a writer produces piece by piece; the writer's own
// refusal is shown in place of the file's error.
using PieceFill = std::function<bool(const WriteBytes&, std::wstring&)>;
int writeInPieces(const wchar_t* path, const PieceFill& fill, CPlenwickDoc& doc)
{
    CProgress progress(AfxGetMainWnd(), kSaving, 0);
    long long written = 0;
    bool cancelled = false;
    std::wstring ownError;
    CString writeError;
    const auto counted = [&](const WriteBytes& write) {
        return fill([&](const void* data, std::size_t size) {
            cancelled = !progress.Step(written += std::ptrdiff_t(size));
            return !cancelled && write(data, size);
        }, ownError);
    };
    if (WriteFileAtomically(path, counted, writeError))
        return 1;
    if (!cancelled)
        doc.ShowError(ownError.empty() ? writeError : CString(ownError.c_str()));
    return 0;
}

// The one way a loaded map replaces the document's: its layers, bottom first, of one
// size; the bottom one becomes current.
void applyLayers(CPlenwickDoc& doc, std::vector<MapLayer> layers, int width, int height)
{
    doc.m_cells = std::move(layers.front().cells);
    doc.m_layers = std::move(layers);
    doc.m_currentLayer = 0;
    doc.LayersChanged();
    doc.m_mapWidth = width;
    doc.m_mapHeight = height;
    // The loaded grids have no selected cell, so no selection restricts the tools.
    doc.m_hasSelection = 0;
}

void applyGrid(CPlenwickDoc& doc, GridBody& body)
{
    std::vector<MapLayer> layers(1);
    layers.front() = {std::move(body.cells), CPlenwickDoc::DefaultLayerName(0), true};
    applyLayers(doc, std::move(layers), body.width, body.height);
}

// A stored layer name; the bottom layer's default reads in the interface's language.
CString layerName(const std::string& stored, std::size_t index)
{
    return index == 0 && IsDefaultBottomLayerName(stored) ? CPlenwickDoc::DefaultLayerName(0)
                                                          : CString::FromUtf8(stored);
}


// A relative chip-set path that names no file in the current folder is looked for
// next to the map file, so that a map and its chip set can move together.
CString resolveChipSet(const CString& path, const wchar_t* mapFile)
{
    if (path.IsEmpty() || !PathIsRelativeW(path) || PathFileExistsW(path))
        return path;
    CString beside = PathBesideFile(path, mapFile);
    return PathFileExistsW(beside) ? beside : path;
}

// A map file's reader has read everything: only now does its chip set replace the
// palette, counted at the map's chip size. A chip set that cannot be shown leaves the
// map without a palette, as a missing one does.
void openMapChipSet(CPlenwickDoc& doc, const CString& chipSet, int chipWidth, int chipHeight)
{
    if (!doc.OpenPartsImage(chipSet))
        doc.CloseChipSet();
    g_chipWidth = chipWidth;
    g_chipHeight = chipHeight;
    if (doc.m_pParts)
        doc.m_pParts->CountChips();
}

void showWarning(const std::wstring& text)
{
    MessageBoxW(AfxGetMainWnd(), text.c_str(), kWarningCaption, MB_OK);
}

// The readers and writers of the kinds. Each returns 1 when done; on failure it
// has shown a message, returns 0 and has changed nothing.
int LoadTextFile(const wchar_t* path, CPlenwickDoc& doc)
{
    GridBodyReader reader;
    if (!readInPieces(path, reader, doc))
        return 0;
    GridBody body;
    std::wstring error;
    if (!reader.Finish(body, error)) {
        doc.ShowError(error.c_str());
        return 0;
    }
    applyGrid(doc, body);
    doc.UpdateAllViews(nullptr, 0, nullptr);
    return 1;
}

int SaveTextFile(const wchar_t* path, CPlenwickDoc& doc)
{
    if (!writeInPieces(path, [&doc](const WriteBytes& write, std::wstring&) {
            return WriteGridBody(doc.m_cells, doc.m_mapWidth, doc.m_mapHeight, write);
        }, doc))
        return 0;
    if (doc.LayerCount() > 1)
        showWarning(TR("Plenwick", "テキストファイルには現在のレイヤーだけが保存されます"));
    return 1;
}

int LoadMapFile(const wchar_t* path, CPlenwickDoc& doc)
{
    MapFileReader reader;
    if (!readInPieces(path, reader, doc))
        return 0;
    MapFileData data;
    std::wstring error;
    if (!reader.Finish(data, error)) {
        doc.ShowError(error.c_str());
        return 0;
    }
    openMapChipSet(doc, resolveChipSet(AnsiToWide(data.chipSetPath), path), data.chipWidth, data.chipHeight);
    std::vector<MapLayer> layers;
    for (std::size_t i = 0; i < data.layers.size(); ++i)
        layers.push_back({std::move(data.layers[i].body.cells), layerName(data.layers[i].name, i), data.layers[i].visible});
    const GridBody& bottom = data.layers.front().body;
    applyLayers(doc, std::move(layers), bottom.width, bottom.height);
    doc.SetTransparentColour(data.transparentColour);
    doc.UpdateAllViews(nullptr, 0, nullptr);
    return 1;
}

int SaveMapFile(const wchar_t* path, CPlenwickDoc& doc)
{
    return writeInPieces(path, [map = MapFileOf(doc)](const WriteBytes& write, std::wstring& error) {
        return WriteMapFile(map, write, error);
    }, doc);
}

// A tileset names its picture relative to its own file; failing that, the rule of map
// files applies.
CString tilesetPicture(const std::string& source, const wchar_t* tilesetFile, const wchar_t* mapFile)
{
    const CString picture = CString::FromUtf8(source);
    const CString beside = PathBesideFile(picture, tilesetFile);
    return PathFileExistsW(beside) ? beside : resolveChipSet(picture, mapFile);
}


int LoadTmxFile(const wchar_t* path, CPlenwickDoc& doc)
{
    CString tilesetFile(path);
    const TmxTilesetLoader loadTileset = [&](const std::string& source, std::string& tsx, std::wstring& error) {
        tilesetFile = PathBesideFile(CString::FromUtf8(source), path);
        CString message;
        if (ReadWholeFile(tilesetFile, tsx, message))
            return true;
        error = message.Str();
        return false;
    };
    TmxParser parser(loadTileset);
    if (!readInPieces(path, parser, doc))
        return 0;
    TmxMap map;
    std::wstring error;
    if (!parser.Finish(map, error)) {
        doc.ShowError(error.c_str());
        return 0;
    }
    openMapChipSet(doc, tilesetPicture(map.imageSource, tilesetFile, path), map.tileWidth, map.tileHeight);
    int columns = map.declaredColumns;
    int rows = columns > 0 ? (map.declaredTiles + columns - 1) / columns : 0;
    if (doc.m_chipSet.IsLoaded()) {
        columns = doc.m_chipSet.Columns();
        rows = doc.m_chipSet.Rows();
    }
    NumberTmxCells(map, columns, rows, g_countDirection);
    std::vector<MapLayer> layers;
    for (std::size_t i = 0; i < map.layers.size(); ++i) {
        TmxLayer& layer = map.layers[i];
        const CString name = i == 0 && layer.name == kTmxBottomLayerName ? CPlenwickDoc::DefaultLayerName(0)
                                                                         : CString::FromUtf8(layer.name);
        layers.push_back({std::move(layer.body.cells), name, layer.visible});
    }
    const GridBody& bottom = map.layers.front().body;
    applyLayers(doc, std::move(layers), bottom.width, bottom.height);
    doc.SetTransparentColour(map.transparentColour);
    const std::wstring report = TmxLeftOutReport(map.leftOut);
    if (!report.empty())
        showWarning(report);
    doc.m_partialTmxParts = TmxLeftOutList(map.leftOut);
    return 1;
}

// A TMX map holds every layer, hidden ones too, and the transparent colour.
void describeGrids(TmxExportInput& in, const CPlenwickDoc& doc)
{
    for (int i = 0; i < doc.LayerCount(); ++i) {
        const MapLayer& layer = doc.m_layers[std::size_t(i)];
        // The default bottom layer keeps the name TMX files of one layer have always had.
        const bool defaultBottom = i == 0 && IsDefaultBottomLayerName(layer.name.ToUtf8());
        in.layers.push_back({&doc.LayerCells(i), defaultBottom ? kTmxBottomLayerName : layer.name.ToUtf8(), layer.visible});
    }
    in.transparentColour = doc.m_transparentColour;
}

// A picture shows the visible layers.
void describeGrids(BitmapExportInput& in, const CPlenwickDoc& doc)
{
    for (int i = 0; i < doc.LayerCount(); ++i)
        if (doc.m_layers[std::size_t(i)].visible)
            in.layers.push_back(&doc.LayerCells(i));
}

// What every export reads of the map: its grids and size, the chip size, the chip set's
// chip counts and the numbering.
template <class ExportInput>
void describeMap(ExportInput& in, const CPlenwickDoc& doc, const ChipSet& parts)
{
    describeGrids(in, doc);
    in.mapWidth = doc.m_mapWidth;
    in.mapHeight = doc.m_mapHeight;
    in.chipWidth = g_chipWidth;
    in.chipHeight = g_chipHeight;
    in.columns = parts.Columns();
    in.rows = parts.Rows();
    in.countDirection = g_countDirection;
}

int SaveTmxFile(const wchar_t* path, CPlenwickDoc& doc)
{
    // A tileset needs its picture.
    const ChipSet* parts = doc.m_chipSet.IsLoaded() ? &doc.m_chipSet : nullptr;
    if (!parts) {
        doc.ShowError(kNoChipSetTmx);
        return 0;
    }
    TmxExportInput in;
    describeMap(in, doc, *parts);
    const CString image = parts->m_imagePath;
    in.imageSource = PathAsSeenFrom(image, path).ToUtf8();
    std::wstring name = image.Str().substr(image.Str().find_last_of(L'/') + 1);
    name = name.substr(0, name.find_last_of(L'.'));
    in.tilesetName = CString(name).ToUtf8();
    in.imageWidth = parts->m_imageWidth;
    in.imageHeight = parts->m_imageHeight;
    long long writtenEmpty = 0;
    if (!writeInPieces(path, [&](const WriteBytes& write, std::wstring&) { return WriteTmx(in, write, writtenEmpty); }, doc))
        return 0;
    if (writtenEmpty > 0)
        showWarning(TranslateFormat(TR("Plenwick", "パレットにないチップ %1 か所を空のセルとして書き出しました。"), {std::to_wstring(writtenEmpty)}));
    return 1;
}

int OpenChipSet(const wchar_t* path, CPlenwickDoc& doc) { return doc.OpenPartsImage(path); }

using PictureWriter = bool (*)(const BitmapExportInput&, const WriteBytes&, std::wstring&, const ExportProgress&);

// Renders the map into the file through the safe save, a few rows at a time.
int exportPicture(const wchar_t* path, CPlenwickDoc& doc, PictureWriter writer, const wchar_t* noChipSet)
{
    const ChipSet* parts = doc.m_chipSet.IsLoaded() ? &doc.m_chipSet : nullptr;
    if (!parts) {
        doc.ShowError(noChipSet);
        return 0;
    }
    BitmapExportInput in;
    describeMap(in, doc, *parts);
    const CSize size = parts->m_memDC.GetBitmapSize();
    in.chipSet.width = size.cx;
    in.chipSet.height = size.cy;
    in.chipSet.row = [parts](int y) { return parts->m_memDC.GetBitmapRow(y); };
    if (size.cy > 0 && parts->m_memDC.GetBitmapRowWithAlpha(0))
        in.chipSet.rowWithAlpha = [parts](int y) { return parts->m_memDC.GetBitmapRowWithAlpha(y); };
    // Applied here whether or not the surface has it: keying twice with one colour changes nothing.
    in.transparentColour = doc.m_transparentColour;
    CProgress progress(AfxGetMainWnd(), kExporting, 1LL * in.mapHeight * in.chipHeight);
    bool cancelled = false;
    const ExportProgress step = [&](long long rowsDone, long long) { return !(cancelled = !progress.Step(rowsDone)); };
    std::wstring ownError;
    CString writeError;
    if (WriteFileAtomically(path, [&](const WriteBytes& write) { return writer(in, write, ownError, step); }, writeError))
        return 1;
    if (!cancelled)
        doc.ShowError(ownError.empty() ? writeError : CString(ownError.c_str()));
    return 0;
}

int ExportBitmap(const wchar_t* path, CPlenwickDoc& doc)
{
    return exportPicture(path, doc, WriteBitmapFile, kNoChipSetBmp);
}

int ExportPng(const wchar_t* path, CPlenwickDoc& doc)
{
    return exportPicture(path, doc, WritePngFile, kNoChipSetPng);
}

// The kinds of file, told apart by the exact, case-sensitive extension. Only map, TMX
// and text files become the document's path; a picture is the chip set or an export. A
// kind without a save is refused on save as an unknown extension is.
struct FileKind {
    const wchar_t* extension;
    int (*open)(const wchar_t*, CPlenwickDoc&);
    int (*save)(const wchar_t*, CPlenwickDoc&);
    bool isDocumentPath;
};
constexpr FileKind kKinds[] = {
    {L".pwm", LoadMapFile, SaveMapFile, true},
    {L".tmx", LoadTmxFile, SaveTmxFile, true},
    {L".bmp", OpenChipSet, ExportBitmap, false},
    {L".png", OpenChipSet, ExportPng, false},
    {L".gif", OpenChipSet, nullptr, false},
    {L".jpg", OpenChipSet, nullptr, false},
    {L".jpeg", OpenChipSet, nullptr, false},
    {L".webp", OpenChipSet, nullptr, false},
    {L".txt", LoadTextFile, SaveTextFile, true},
};

const FileKind* kindOf(const wchar_t* path)
{
    const wchar_t* ext = PathFindExtensionW(path);
    for (const FileKind& kind : kKinds)
        if (lstrcmpW(ext, kind.extension) == 0)
            return &kind;
    return nullptr;
}

// Runs the open or save of the path's kind; a map or text file done becomes the path.
int dispatch(CPlenwickDoc& doc, const wchar_t* pathArgument, bool save)
{
    // A copy: the caller may pass the document's own m_path, which this replaces.
    const CString path(pathArgument);
    const FileKind* kind = kindOf(path);
    const auto run = kind ? (save ? kind->save : kind->open) : nullptr;
    if (!run) {
        doc.ShowError(kUnsupported);
        return 0;
    }
    // A TMX reader names what it left out; the map that stays after a failed open keeps its own.
    const CString partialBefore = doc.m_partialTmxParts;
    doc.m_partialTmxParts = CString();
    int done = 0;
    try {
        done = run(path, doc);
    } catch (const std::bad_alloc&) {
        // A file too big for memory is refused; the readers parse before they change anything.
        doc.ShowError(kNoMemoryMessage);
    }
    if (!done || save)
        doc.m_partialTmxParts = partialBefore;
    if (!done)
        return 0;
    if (kind->isDocumentPath) {
        // An export is no file of the map's own, so only these record the saved state.
        doc.m_path = path;
        if (!save)
            doc.m_partialTmxPath = doc.m_partialTmxParts.IsEmpty() ? CString() : path;
        doc.MarkClean();
        doc.SetPathName(path);
    } else if (!save) {
        doc.StartUntitled();   // a chip set opened on its own starts a new map
    }
    return 1;
}
}  // namespace

MapFileData MapFileOf(const CPlenwickDoc& doc)
{
    MapFileData map;
    map.chipSetPath = doc.m_chipSet.IsLoaded() ? WideToAnsi(doc.m_chipSet.m_imagePath) : std::string();
    map.chipWidth = g_chipWidth;
    map.chipHeight = g_chipHeight;
    for (int i = 0; i < doc.LayerCount(); ++i) {
        const MapLayer& layer = doc.m_layers[std::size_t(i)];
        map.layers.push_back({layer.name.ToUtf8(), layer.visible,
                              GridBody{doc.m_mapWidth, doc.m_mapHeight, doc.LayerCells(i).SharedChips()}});
    }
    map.transparentColour = doc.m_transparentColour;
    return map;
}

int CPlenwickDoc::OpenByExtension(const wchar_t* path) { return dispatch(*this, path, false); }

BOOL CPlenwickDoc::OnSaveDocument(const wchar_t* path) { return dispatch(*this, path, true); }

int CPlenwickDoc::OpenCopyOf(const wchar_t* copyArgument, const wchar_t* originalArgument)
{
    const CString copy(copyArgument), original(originalArgument);
    try {
        if (!LoadMapFile(copy, *this))
            return 0;
    } catch (const std::bad_alloc&) {
        ShowError(kNoMemoryMessage);
        return 0;
    }
    m_path = original;
    m_partialTmxPath = m_partialTmxParts = CString();
    if (original.IsEmpty())
        CDocument::OnNewDocument();
    else
        SetPathName(original, FALSE);
    MarkUnsaved();
    return 1;
}

BOOL CPlenwickDoc::OnOpenDocument(const wchar_t* path)
{
    return SaveModified() && OpenByExtension(path);
}

void CPlenwickDoc::OnFileOpen()
{
    if (!SaveModified())
        return;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_READONLY, kOpenFilter);
    if (dialog.DoModal() == IDOK)
        OpenByExtension(dialog.GetPathName());
}

void CPlenwickDoc::OnFileSaveAs() { SaveMapAs(false); }

void CPlenwickDoc::OnFileSave() { SaveMap(false); }

namespace {
// The first save over a TMX file that held more than the map asks first; once answered,
// not again for this map.
OverwriteChoice confirmOverwrite(CPlenwickDoc& doc, const CString& path)
{
    if (doc.m_partialTmxPath.IsEmpty() || path != doc.m_partialTmxPath)
        return OverwriteChoice::Overwrite;
    const OverwriteChoice choice = AskOverwritePartialTmx(doc.GetTitle(), doc.m_partialTmxParts);
    if (choice != OverwriteChoice::Cancel)
        doc.m_partialTmxPath = doc.m_partialTmxParts = CString();
    return choice;
}
}  // namespace

bool CPlenwickDoc::SaveMapAs(bool ownFormat)
{
    for (;;) {
        // A name typed without an extension takes the chosen filter's, a map's under "every file".
        CFileDialog dialog(FALSE, L"pwm", nullptr, OFN_OVERWRITEPROMPT, ownFormat ? kMapFilter : kSaveFilter);
        if (dialog.DoModal() != IDOK)
            return false;
        const CString path = dialog.GetPathName();
        switch (confirmOverwrite(*this, path)) {
        case OverwriteChoice::Overwrite: return OnSaveDocument(path) != 0;
        case OverwriteChoice::SaveAs: continue;
        default: return false;
        }
    }
}

bool CPlenwickDoc::SaveMap(bool ownFormat)
{
    if (m_path.IsEmpty())
        return SaveMapAs(ownFormat);
    switch (confirmOverwrite(*this, m_path)) {
    case OverwriteChoice::Overwrite: return OnSaveDocument(m_path) != 0;
    case OverwriteChoice::SaveAs: return SaveMapAs(ownFormat);
    default: return false;
    }
}
