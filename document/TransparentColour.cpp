// Which colour of the chip set draws as transparent: asked, then set in the one place.
#include <array>
#include <cstdio>
#include <string>

#include "document/PlenwickDoc.h"
#include "platform/ColorDialog.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Translate.h"

namespace {
std::wstring Hex(std::uint32_t rgb)
{
    // Room for "#", six digits and the terminator, which is why the value is masked to 24 bits.
    std::array<wchar_t, 8> text{};
    std::swprintf(text.data(), text.size(), L"#%06X", unsigned(rgb & 0xFFFFFF));
    return text.data();
}
}  // namespace

void CPlenwickDoc::OnEditTransparentColour()
{
    if (!m_chipSet.IsLoaded())
        return;
    const std::uint32_t corner = RgbFromColorRef(m_chipSet.m_memDC.GetPixel(0, 0));
    const std::wstring now = m_transparentColour ? Hex(*m_transparentColour) : Translate(TR("Plenwick", "なし"));
    const std::wstring text = TranslateFormat(
        TR("Plenwick", "チップ画像のうち透明として描く色を選んでください。\n今の透過色: %1\n左上の色: %2"),
        {now, Hex(corner)});
    // In the order of the button labels below, since the switch matches the answer against these
    // values; keep both in step.
    enum { kNone, kCorner, kPick, kCancel };
    const int answer = AskQuestion(AfxGetMainWnd(), text.c_str(), TR("Plenwick", "透過色"),
                                   {TR("Plenwick", "なし(&N)"), TR("Plenwick", "左上の色(&T)"),
                                    TR("Plenwick", "色を選ぶ(&P)..."), TR("Plenwick", "キャンセル")},
                                   kCorner, kCancel);
    // Empty is itself an answer, no transparent colour, so cancelling has to return instead of
    // leaving this empty.
    std::optional<std::uint32_t> colour;
    switch (answer) {
    case kNone:
        break;
    case kCorner:
        colour = corner;
        break;
    case kPick: {
        // The picker opens on the current colour, or on the corner's when none is set.
        CColorDialog dialog(ColorRefFromRgb(m_transparentColour.value_or(corner)), AfxGetMainWnd());
        if (dialog.DoModal() != IDOK)
            return;
        colour = RgbFromColorRef(dialog.GetColor());
        break;
    }
    default:
        return;
    }
    // Choosing the present colour again changes nothing. An empty optional differs from black (0),
    // so going from none to black still counts as a change.
    if (colour != m_transparentColour)
        SetTransparentColour(colour);
}

void CPlenwickDoc::OnUpdateEditTransparentColour(CCmdUI* ui) { ui->Enable(m_chipSet.IsLoaded()); }
