// Message boxes and questions, answered by the test seam when one is installed.
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/TestSeam.h"
#include "platform/Translate.h"

namespace {

// Without an owner, or with one that has no top widget, the active window becomes the parent; that
// can be null too, and the box then has no parent.
QWidget* OwnerWidget(CWnd* owner)
{
    QWidget* w = owner ? owner->GetTopWidget() : nullptr;
    return w ? w : QApplication::activeWindow();
}

QString Shown(const CString& text) { return QString::fromStdWString(text.Str()); }

}  // namespace

int MessageBoxW(CWnd* owner, const wchar_t* text, const wchar_t* caption, UINT)
{
    // Translated before the branch, so that a responder gets the same words a user would read;
    // null texts become empty.
    const CString message(Translate(text ? text : L"")), title(Translate(caption ? caption : L""));
    if (ModalResponder* responder = GetModalResponder()) {
        responder->OnMessageBox(message, title);
        return IDOK;
    }
    QMessageBox box(QMessageBox::NoIcon, Shown(title), Shown(message), QMessageBox::Ok, OwnerWidget(owner));
    box.exec();
    return IDOK;
}

int AfxMessageBox(const wchar_t* text, UINT type)
{
    return MessageBoxW(nullptr, text, AfxGetAppName().c_str(), type);
}

int AskQuestion(CWnd* owner, const wchar_t* text, const wchar_t* caption,
                std::initializer_list<const wchar_t*> buttons, int defaultIndex, int escapeIndex)
{
    const int count = int(buttons.size());
    // The escape index must name a real button, because it is the fallback answer; the default may
    // also be -1 for none. With three buttons, 0 to 2 and -1 to 2 pass.
    if (count == 0 || escapeIndex < 0 || escapeIndex >= count || defaultIndex < -1 || defaultIndex >= count)
        return -1;
    ModalQuestion question{CString(Translate(text ? text : L"")), CString(Translate(caption ? caption : L"")),
                           {}, defaultIndex, escapeIndex};
    for (const wchar_t* label : buttons)
        question.buttons.emplace_back(Translate(label ? label : L""));
    if (ModalResponder* responder = GetModalResponder()) {
        const int answer = responder->OnQuestion(question);
        // An index outside the list counts as escaping, so the result is a valid index here too.
        return answer >= 0 && answer < count ? answer : escapeIndex;
    }

    QMessageBox box(QMessageBox::NoIcon, Shown(question.caption), Shown(question.text), QMessageBox::NoButton,
                    OwnerWidget(owner));
    // One role for all: the button box keeps buttons of a role in the order they came,
    // whatever the desktop's convention for accept and reject buttons.
    std::vector<QPushButton*> shown;
    // shown[i] stays the button of label i; the calls below and the search for the answer rely on
    // that.
    for (const CString& label : question.buttons)
        shown.push_back(box.addButton(Shown(label), QMessageBox::ActionRole));
    if (defaultIndex >= 0)
        box.setDefaultButton(shown[std::size_t(defaultIndex)]);
    // Among several buttons of the action role Qt picks no escape button itself, and Escape and
    // the close box would then do nothing.
    box.setEscapeButton(shown[std::size_t(escapeIndex)]);
    box.exec();
    for (int i = 0; i < count; ++i)
        if (box.clickedButton() == shown[std::size_t(i)])
            return i;
    return escapeIndex;
}
