// Whether the map holds changes that its file lacks, derived from versions rather than
// from a flag that every edit would have to raise.
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Frame.h"

namespace {
void showMarker()
{
    if (CFrameWnd* frame = AfxGetMainWnd())
        frame->UpdateModifiedMarker();
}
}  // namespace

SavedState CPlenwickDoc::CurrentSavedState() const
{
    SavedState state;
    state.map = CurrentMapKey();
    state.width = m_mapWidth;
    state.height = m_mapHeight;
    state.chipWidth = g_chipWidth;
    state.chipHeight = g_chipHeight;
    if (m_chipSet.IsLoaded())
        state.chipSetPath = m_chipSet.m_imagePath;
    state.transparentColour = m_transparentColour;
    return state;
}

BOOL CPlenwickDoc::IsModified() const
{
    return !m_savedState || *m_savedState != CurrentSavedState();
}

void CPlenwickDoc::MarkClean()
{
    m_savedState = CurrentSavedState();
    showMarker();
    if (m_onMarkedClean)
        m_onMarkedClean();
}

void CPlenwickDoc::MarkUnsaved()
{
    m_savedState.reset();
    showMarker();
}

void CPlenwickDoc::StartUntitled()
{
    m_path = CString();
    m_partialTmxPath = m_partialTmxParts = CString();
    CDocument::OnNewDocument();
    MarkClean();
}
