// Opening a chip set in the palette, and what the document forgets when it closes.
#include <memory>

#include "doc/PlenwickDoc.h"
#include "platform/Dc.h"
#include "platform/Shell.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"

namespace {
const wchar_t* const kUnreadable = L"BMPファイルを読み込めません";
}  // namespace

int CPlenwickDoc::OpenPartsImage(const wchar_t* path)
{
    const bool exists = PathFileExistsW(path);
    // A file that is no readable bitmap is refused before the open palette (and with it
    // the map) is given up.
    if (exists) {
        HBITMAP probe = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!probe) {
            ShowError(kUnreadable);
            return 0;
        }
        DeleteObject(probe);
    }
    if (m_pParts != nullptr) {
        // The palette's destructor resets this document and clears m_pParts.
        delete m_pParts;
        m_pParts = nullptr;
    }
    if (!exists) {
        ShowError(L"BMPファイルが見つかりません");
        return 0;
    }
    auto parts = std::make_unique<CDialogParts>(path);
    if (!parts->IsLoaded()) {
        parts.reset();
        ShowError(kUnreadable);
        return 0;
    }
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
