// Reading the open chip set's file again after another program changed it.
#include <string>

#include "document/PlenwickDoc.h"
#include "platform/Dc.h"
#include "platform/Frame.h"
#include "platform/Shell.h"
#include "platform/Translate.h"
#include "ui/DialogParts.h"

namespace {
// The reload happens unasked, while the user may be drawing: it reports in the main
// window's message pane and never opens a box.
void ShowStatus(const std::wstring& text)
{
    CFrameWnd* frame = AfxGetMainWnd();
    if (CStatusBar* bar = frame ? frame->GetMessageBar() : nullptr)
        bar->SetPaneText(bar->CommandToIndex(ID_SEPARATOR), text.c_str());
}

void ShowRefused(const wchar_t* reason)
{
    ShowStatus(TranslateFormat(TR("Plenwick", "チップ画像を読み込み直せません: %1"), {Translate(reason)}));
}
}  // namespace

// The same checks as opening a chip set, but a refused picture leaves the open one in
// use: the map's chips still have something to show.
void CPlenwickDoc::ReloadChipSet()
{
    if (!m_chipSet.IsLoaded())
        return;
    const CString path = m_chipSet.m_imagePath;
    const bool picture = IsPictureFileName(path);
    if (!PathFileExistsW(path))
        return ShowRefused(picture ? TR("Plenwick", "画像ファイルが見つかりません") : TR("Plenwick", "BMPファイルが見つかりません"));
    CString notRegular;
    if (!CheckRegularFile(path, notRegular))
        return ShowRefused(notRegular);
    auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (bitmap == nullptr)
        return ShowRefused(picture ? TR("Plenwick", "画像ファイルを読み込めません") : TR("Plenwick", "BMPファイルを読み込めません"));
    m_chipSet.Replace(path, bitmap);
    // The palette cuts the new picture into chips; its picks and zoom stay.
    if (m_pParts)
        m_pParts->CountChips();
    UpdateAllViews(nullptr, 0, nullptr);
    ShowStatus(Translate(TR("Plenwick", "チップ画像を読み込み直しました")));
}
