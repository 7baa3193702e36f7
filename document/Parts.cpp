// Opening a chip set, shown in the palette, and what the document forgets when it closes.
#include "document/PlenwickDoc.h"
#include "platform/Dc.h"
#include "platform/Shell.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"

HBITMAP ReadChipSetPicture(const CString& path, CString& refusal, bool& missing)
{
    // A name that says BMP, or no kind at all (a map saved without a chip set), keeps the
    // bitmap wording; any other name, a tileset's .tga or .PNG too, is an image file.
    const wchar_t* extension = PathFindExtensionW(path);
    const bool picture = *extension != L'\0' && lstrcmpW(extension, L".bmp") != 0;
    missing = !PathFileExistsW(path);
    if (missing) {
        refusal = picture ? TR("Plenwick", "画像ファイルが見つかりません") : TR("Plenwick", "BMPファイルが見つかりません");
        return nullptr;
    }
    if (!CheckRegularFile(path, refusal))
        return nullptr;
    auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (bitmap == nullptr)
        refusal = picture ? TR("Plenwick", "画像ファイルを読み込めません") : TR("Plenwick", "BMPファイルを読み込めません");
    return bitmap;
}

int CPlenwickDoc::OpenPartsImage(const wchar_t* pathArgument)
{
    // A copy: the caller may pass the chip set's own path, which this replaces.
    const CString path(pathArgument);
    CString refusal;
    bool missing = false;
    // The new picture is read first: a file that is no readable picture is refused while
    // the open chip set (and with it the map) is still there.
    HBITMAP bitmap = ReadChipSetPicture(path, refusal, missing);
    if (!bitmap) {
        // A chip set that is not there at all: the open one has gone, and the document
        // reset, before the message.
        if (missing)
            CloseChipSet();
        ShowError(refusal);
        return 0;
    }
    CloseChipSet();
    m_chipSet.Replace(path, bitmap);
    // From here the palette owns itself and deletes itself when its window closes.
    if (m_showsPalette) {
        m_pParts = new CDialogParts(m_chipSet);
        m_chipSetWatch.Watch(path);
    }
    return 1;
}

void CPlenwickDoc::CloseChipSet()
{
    if (m_pParts)
        delete m_pParts;   // its end resets this document
    else if (m_chipSet.IsLoaded())
        OnPartsClosed();
}

// The one place the colour changes: the chip set's surface draws with it from here on.
void CPlenwickDoc::SetTransparentColour(std::optional<std::uint32_t> colour)
{
    m_transparentColour = colour;
    m_chipSet.SetTransparentColour(colour);
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnPartsClosed()
{
    m_pParts = nullptr;
    m_chipSetWatch.Stop();
    m_chipSet.Clear();
    SetTransparentColour(std::nullopt);
    ClearSelection();
    ClearMap();
    m_clip = ClipBlock{};
    m_tool = ID_TOOL_SELECT;
    // The emptied map is a new one: a later Save must not write it over the old file.
    StartUntitled();
    UpdateAllViews(nullptr, 0, nullptr);
}
