// Opening a chip set in the palette, and what the document forgets when it closes.
#include <memory>

#include "document/PlenwickDoc.h"
#include "platform/Shell.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"

int CPlenwickDoc::OpenPartsImage(const wchar_t* path)
{
    // A name that says BMP, or no kind at all (a map saved without a chip set), keeps the
    // bitmap wording; any other name, a tileset's .tga or .PNG too, is an image file.
    const wchar_t* extension = PathFindExtensionW(path);
    const bool picture = *extension != L'\0' && lstrcmpW(extension, L".bmp") != 0;
    if (!PathFileExistsW(path)) {
        // The palette that was open has gone, and the document reset, before the message.
        delete m_pParts;
        ShowError(picture ? TR("Plenwick", "画像ファイルが見つかりません") : TR("Plenwick", "BMPファイルが見つかりません"));
        return 0;
    }
    CString notRegular;
    if (!CheckRegularFile(path, notRegular)) {
        ShowError(notRegular);   // the open palette and the map stay
        return 0;
    }
    // The new palette loads first: a file that is no readable picture is refused while
    // the open palette (and with it the map) is still there.
    auto parts = std::make_unique<CDialogParts>(path);
    if (!parts->IsLoaded()) {
        ShowError(picture ? TR("Plenwick", "画像ファイルを読み込めません") : TR("Plenwick", "BMPファイルを読み込めません"));
        return 0;
    }
    delete m_pParts;   // its end resets this document and clears m_pParts
    // From here the palette owns itself and deletes itself when its window closes.
    m_pParts = parts.release();
    return 1;
}

void CPlenwickDoc::OnPartsClosed()
{
    m_pParts = nullptr;
    ClearSelection();
    ClearMap();
    m_clip = ClipBlock{};
    m_tool = ID_TOOL_SELECT;
    UpdateAllViews(nullptr, 0, nullptr);
}
