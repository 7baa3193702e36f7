/*
 * Gets a colour from the installed responder or, without one, from Qt's dialog, and stores it only
 * when one was chosen, so cancelling keeps the earlier colour.
 */
#include "platform/ColorDialog.h"

#include <QApplication>
#include <QColorDialog>

#include "platform/Dialog.h"
#include "platform/TestSeam.h"
#include "platform/Wnd.h"

// The mask keeps the red, green and blue bytes and drops the top one.
CColorDialog::CColorDialog(COLORREF initial, CWnd* parent) : m_color(initial & 0xFFFFFF), m_parent(parent) {}

int CColorDialog::DoModal()
{
    if (ModalResponder* responder = GetModalResponder()) {
        const std::optional<COLORREF> chosen = responder->OnColorDialog(m_color);
        if (!chosen)
            return IDCANCEL;
        m_color = *chosen & 0xFFFFFF;
        return IDOK;
    }
    QWidget* owner = m_parent ? m_parent->GetTopWidget() : QApplication::activeWindow();
    const QColor picked =
        QColorDialog::getColor(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)), owner);
    // Qt reports a cancelled dialog as an invalid colour.
    if (!picked.isValid())
        return IDCANCEL;
    m_color = RGB(picked.red(), picked.green(), picked.blue());
    return IDOK;
}
