// Open, Save and Save As with dispatch by extension, and the document-facing readers
// and writers of the three file kinds.
#include "io/FileCommands.h"

#include <new>
#include <string>

#include "doc/PlenwickDoc.h"
#include "doc/Settings.h"
#include "io/BmpExport.h"
#include "io/GridText.h"
#include "io/MapFile.h"
#include "platform/Dialog.h"
#include "platform/Shell.h"
#include "ui/DialogParts.h"

namespace {
const wchar_t* const kFilter =
    L"作業中データ(*.pwm)|*.pwm|ビットマップデータ(*.bmp)|*.bmp|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||";
const wchar_t* const kUnsupported = L"ファイル形式が未対応です。";
const wchar_t* const kNoMemory = L"メモリが不足しています。";
const wchar_t* const kNoChipSet = L"チップ画像が開かれていないため、BMPファイルに書き出せません。";
const wchar_t* const kBadChipSize = L"チップサイズが不正です。";
const wchar_t* const kPathNotStorable = L"チップ画像のパスをマップファイルに書き込めません。";

enum class Kind { Map, Bitmap, Text, Other };

Kind kindOf(const wchar_t* path)
{
    const wchar_t* ext = PathFindExtensionW(path);
    if (lstrcmpW(ext, L".pwm") == 0)
        return Kind::Map;
    if (lstrcmpW(ext, L".bmp") == 0)
        return Kind::Bitmap;
    if (lstrcmpW(ext, L".txt") == 0)
        return Kind::Text;
    return Kind::Other;
}

bool readFile(const wchar_t* path, std::string& bytes, CPlenwickDoc& doc)
{
    CString error;
    if (ReadWholeFile(path, bytes, error))
        return true;
    doc.ShowError(error);
    return false;
}

int writeFile(const wchar_t* path, const std::string& bytes, CPlenwickDoc& doc)
{
    CString error;
    if (WriteFileAtomically(path, bytes, error))
        return 1;
    doc.ShowError(error);
    return 0;
}

void applyGrid(CPlenwickDoc& doc, GridBody& body)
{
    doc.m_cells = std::move(body.cells);
    doc.m_mapWidth = body.width;
    doc.m_mapHeight = body.height;
    // The loaded grid has no selected cell, so no selection restricts the tools.
    doc.m_hasSelection = 0;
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
}  // namespace

int LoadTextFile(const wchar_t* path, CPlenwickDoc& doc)
{
    try {
        std::string bytes;
        if (!readFile(path, bytes, doc))
            return 0;
        GridBody body;
        std::wstring error;
        if (!ParseGridBody(bytes, body, error)) {
            doc.ShowError(error.c_str());
            return 0;
        }
        applyGrid(doc, body);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemory);
        return 0;
    }
    doc.UpdateAllViews(nullptr, 0, nullptr);
    return 1;
}

int SaveTextFile(const wchar_t* path, CPlenwickDoc& doc)
{
    try {
        return writeFile(path, WriteGridBody(doc.m_cells, doc.m_mapWidth, doc.m_mapHeight), doc);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemory);
        return 0;
    }
}

int LoadMapFile(const wchar_t* path, CPlenwickDoc& doc)
{
    try {
        std::string bytes;
        if (!readFile(path, bytes, doc))
            return 0;
        MapFileData data;
        std::wstring error;
        if (!ParseMapFile(bytes, data, error)) {
            doc.ShowError(error.c_str());
            return 0;
        }
        if (!IsValidChipSize(data.chipWidth, data.chipHeight)) {
            doc.ShowError(kBadChipSize);
            return 0;
        }
        // Everything is read: only now does the chip set replace the palette.
        doc.OpenPartsImage(resolveChipSet(AnsiToWide(data.chipSetPath), path));
        g_chipWidth = data.chipWidth;
        g_chipHeight = data.chipHeight;
        if (CDialogParts* parts = doc.m_pParts) {
            parts->m_columns = parts->m_imageWidth / g_chipWidth;
            parts->m_rows = parts->m_imageHeight / g_chipHeight;
        }
        applyGrid(doc, data.body);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemory);
        return 0;
    }
    doc.UpdateAllViews(nullptr, 0, nullptr);
    return 1;
}

int SaveMapFile(const wchar_t* path, CPlenwickDoc& doc)
{
    const std::string chipSet = doc.m_pParts ? WideToAnsi(doc.m_pParts->GetImagePath()) : std::string();
    if (!ChipSetPathFitsMapFile(chipSet)) {
        doc.ShowError(kPathNotStorable);
        return 0;
    }
    try {
        return writeFile(path, WriteMapFile(chipSet, g_chipWidth, g_chipHeight, doc.m_cells, doc.m_mapWidth,
                                            doc.m_mapHeight), doc);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemory);
        return 0;
    }
}

int ExportBitmap(CPlenwickDoc& doc, const wchar_t* path)
{
    CDialogParts* parts = doc.m_pParts;
    if (!parts) {
        doc.ShowError(kNoChipSet);
        return 0;
    }
    BitmapExportInput in;
    in.cells = &doc.m_cells;
    in.mapWidth = doc.m_mapWidth;
    in.mapHeight = doc.m_mapHeight;
    in.chipWidth = g_chipWidth;
    in.chipHeight = g_chipHeight;
    in.columns = parts->m_columns;
    in.rows = parts->m_rows;
    in.countDirection = g_countDirection;
    const CSize size = parts->m_memDC.GetBitmapSize();
    in.chipSet.width = size.cx;
    in.chipSet.height = size.cy;
    in.chipSet.row = [parts](int y) { return parts->m_memDC.GetBitmapRow(y); };
    try {
        std::string bytes;
        std::wstring error;
        if (!BuildBitmapFile(in, bytes, error)) {
            doc.ShowError(error.c_str());
            return 0;
        }
        return writeFile(path, bytes, doc);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemory);
        return 0;
    }
}

int CPlenwickDoc::OpenByExtension(const wchar_t* path)
{
    switch (kindOf(path)) {
    case Kind::Map:
        if (!LoadMapFile(path, *this))
            return 0;
        break;
    case Kind::Bitmap:
        return OpenPartsImage(path);
    case Kind::Text:
        if (!LoadTextFile(path, *this))
            return 0;
        break;
    case Kind::Other:
        ShowError(kUnsupported);
        return 0;
    }
    m_path = CString(path);
    SetPathName(path);
    return 1;
}

BOOL CPlenwickDoc::OnSaveDocument(const wchar_t* path)
{
    switch (kindOf(path)) {
    case Kind::Map:
        if (!SaveMapFile(path, *this))
            return 0;
        break;
    case Kind::Bitmap:
        return ExportBitmap(*this, path);
    case Kind::Text:
        if (!SaveTextFile(path, *this))
            return 0;
        break;
    case Kind::Other:
        ShowError(kUnsupported);
        return 0;
    }
    m_path = CString(path);
    SetPathName(path);
    return 1;
}

void CPlenwickDoc::OnFileOpen()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_READONLY, kFilter);
    if (dialog.DoModal() == IDOK)
        OpenByExtension(dialog.GetPathName());
}

void CPlenwickDoc::OnFileSaveAs()
{
    CFileDialog dialog(FALSE, L"*.*", nullptr, OFN_OVERWRITEPROMPT, kFilter);
    if (dialog.DoModal() == IDOK)
        OnSaveDocument(dialog.GetPathName());
}

void CPlenwickDoc::OnFileSave()
{
    if (m_path.IsEmpty())
        OnFileSaveAs();
    else
        OnSaveDocument(m_path);
}
