// Files dropped on any of the editor's windows open as File ▸ Open would open them.
#include <string>

#include "document/PlenwickDoc.h"
#include "platform/Shell.h"
#include "platform/Translate.h"

void CPlenwickDoc::OpenDroppedFiles(const std::vector<CString>& paths, int nonLocalCount)
{
    if (paths.empty()) {
        if (nonLocalCount > 0)
            ShowError(TR("Plenwick", "ローカルのファイルではないため開けません。"));
        return;
    }
    const std::size_t dropped = paths.size() + std::size_t(nonLocalCount);
    const CString first = paths.front();
    // Asked first, as Open asks, when the map is modified.
    if (!OnOpenDocument(first) || dropped == 1)
        return;
    const std::wstring name = first.Str().substr(first.Str().find_last_of(L'/') + 1);
    ShowStatus(TranslateFormat(TR("Plenwick", "ドロップされた %1 個のファイルのうち、最初の %2 だけを開きました。"),
                               {std::to_wstring(dropped), name}).c_str());
}
