// New, the map-size command and the chip-size command.
#include <climits>
#include <cwctype>
#include <new>

#include "document/DialogMapSize.h"
#include "document/Messages.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Frame.h"
#include "platform/Translate.h"
#include "ui/DialogParts.h"

namespace {
// Decimal conversion as the fields are read: leading white space, a sign, the digits up
// to the first other character; no digits gives 0. Saturates instead of overflowing.
long long fieldValue(const CString& text)
{
    const wchar_t* p = text.GetString();
    while (std::iswspace(wint_t(*p)))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        value = value > LLONG_MAX / 100 ? LLONG_MAX / 100 : value * 10 + (*p - L'0');
    return negative ? -value : value;
}

const wchar_t* const kBadMapSize = TR("Plenwick", "マップの幅と高さは 1 から 65536 まで、マスの数は 16777216 までです。");
const wchar_t* const kLayersTooBig = TR("Plenwick", "全レイヤーのマスの数が 67108864 を超えるため、この大きさにできません。");
const wchar_t* const kBadChipSize = TR("Plenwick", "チップの幅と高さは 1 から 1024 までです。");

// Asks for a pair of numbers; false on Cancel.
bool askSize(int width, int height, long long& w, long long& h)
{
    CDialogMapSize dialog(AfxGetMainWnd(), width, height);
    if (dialog.DoModal() != IDOK)
        return false;
    w = fieldValue(dialog.m_strWidth);
    h = fieldValue(dialog.m_strHeight);
    return true;
}
}  // namespace

namespace {
// New (discard 1) and the map-size command (discard 0) differ only in what they keep.
// False when the map stays as it was.
bool resizeFromDialog(CPlenwickDoc& doc, int discard)
{
    long long w = 0, h = 0;
    if (!askSize(doc.m_mapWidth, doc.m_mapHeight, w, h))
        return false;
    if (!IsValidMapSize(w, h)) {
        doc.ShowError(kBadMapSize);
        return false;
    }
    if (!discard && !FitsLayerLimits(doc.LayerCount(), w, h)) {
        doc.ShowError(kLayersTooBig);
        return false;
    }
    try {
        doc.ResizeMap(int(w), int(h), discard);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemoryMessage);
        return false;
    }
    doc.UpdateAllViews(nullptr, 0, nullptr);
    return true;
}
}  // namespace

void CPlenwickDoc::OnNewMap()
{
    if (SaveModified() && resizeFromDialog(*this, 1))
        StartUntitled();
}

void CPlenwickDoc::OnEditMapSize() { resizeFromDialog(*this, 0); }

void CPlenwickDoc::OnEditChipSize()
{
    long long w = 0, h = 0;
    if (!askSize(g_chipWidth, g_chipHeight, w, h))
        return;
    if (!IsValidChipSize(w, h))
        return ShowError(kBadChipSize);
    g_chipWidth = int(w);
    g_chipHeight = int(h);
    if (m_pParts)
        m_pParts->CountChips();
    UpdateAllViews(nullptr, 0, nullptr);
}
