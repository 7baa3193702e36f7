// Asking before the map goes: whether to save a modified map, and whether to write over
// a TMX file that held more than the map.
#include "io/SaveQuestions.h"

#include <string>

#include "document/PlenwickDoc.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Translate.h"

SaveChoice AskSaveChanges(const CString& name)
{
    const std::wstring text = TranslateFormat(TR("Plenwick", "%1 への変更を保存しますか?"), {name.Str()});
    switch (AskQuestion(AfxGetMainWnd(), text.c_str(), AfxGetAppName().c_str(),
                        {TR("Plenwick", "保存(&S)"), TR("Plenwick", "保存しない(&N)"), TR("Plenwick", "キャンセル")},
                        0, 2)) {
    case 0: return SaveChoice::Save;
    case 1: return SaveChoice::DontSave;
    default: return SaveChoice::Cancel;
    }
}

OverwriteChoice AskOverwritePartialTmx(const CString& name, const CString& parts)
{
    const std::wstring text = TranslateFormat(
        TR("Plenwick", "%1 には読み込めなかった部分があります (%2)。上書きすると失われます。"), {name.Str(), parts.Str()});
    switch (AskQuestion(AfxGetMainWnd(), text.c_str(), AfxGetAppName().c_str(),
                        {TR("Plenwick", "上書き(&O)"), TR("Plenwick", "名前を付けて保存(&A)"), TR("Plenwick", "キャンセル")},
                        1, 2)) {
    case 0: return OverwriteChoice::Overwrite;
    case 1: return OverwriteChoice::SaveAs;
    default: return OverwriteChoice::Cancel;
    }
}

bool CPlenwickDoc::SaveModified()
{
    // Closing the main window closes the palette too: the map the user let go is not
    // asked about again.
    if (!IsModified() || m_letGo == CurrentSavedState())
        return true;
    switch (AskSaveChanges(GetTitle())) {
    case SaveChoice::Save:
        // Only a map that is now in its own file may go: an export or a failure keeps it.
        return SaveMap(true) && !IsModified();
    case SaveChoice::DontSave:
        m_letGo = CurrentSavedState();
        return true;
    default:
        return false;
    }
}
