/*
 * Carries the map size as text: the constructor fills both strings, and DoDataExchange ties them
 * to the edit boxes.
 */
#include "document/DialogMapSize.h"

#include "res/Ids.h"

CDialogMapSize::CDialogMapSize(CWnd* owner, int width, int height) : CDialog(IDD_MAPSIZE, owner)
{
    m_strWidth.Format(L"%d", width);
    m_strHeight.Format(L"%d", height);
}

void CDialogMapSize::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_EDIT_WIDTH, m_strWidth);
    DDX_Text(dx, IDC_EDIT_HEIGHT, m_strHeight);
}
