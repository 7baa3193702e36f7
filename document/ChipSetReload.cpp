// Reading the open chip set's file again after another program changed it.
#include <string>

#include "document/PlenwickDoc.h"
#include "platform/Translate.h"
#include "ui/DialogParts.h"

// The same checks as opening a chip set, but a refused picture leaves the open one in
// use: the map's chips still have something to show.
void CPlenwickDoc::ReloadChipSet()
{
    if (!m_chipSet.IsLoaded())
        return;
    // The reload happens unasked, while the user may be drawing: it reports in the main
    // window's message pane and never opens a box.
    const CString path = m_chipSet.m_imagePath;
    CString refusal;
    bool missing = false;
    HBITMAP bitmap = ReadChipSetPicture(path, refusal, missing);
    if (!bitmap)
        return ShowStatus(TranslateFormat(TR("Plenwick", "チップ画像を読み込み直せません: %1"), {Translate(refusal.Str())}).c_str());
    m_chipSet.Replace(path, bitmap);
    // The palette cuts the new picture into chips; its picks and zoom stay.
    if (m_pParts)
        m_pParts->CountChips();
    UpdateAllViews(nullptr, 0, nullptr);
    ShowStatus(TR("Plenwick", "チップ画像を読み込み直しました"));
}
