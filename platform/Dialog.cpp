// Dialogs built from registered templates: modal through QDialog, modeless as a
// top-level window with its own menu and client area.
#include "platform/Dialog.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/ResourceWidgets.h"
#include "platform/TestSeam.h"
#include "platform/WndWidget.h"

namespace {

using platform::ToQString;

// "&&" shows an ampersand, a single "&" marks a mnemonic that a label does not show.
QString StripMnemonic(const QString& text)
{
    QString out;
    // Both cases drop the "&" and keep what follows it, so "&Save && Exit" becomes "Save & Exit".
    // A lone "&" at the very end has nothing after it and is left out.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}

// Dialog units: a quarter of the average character width, an eighth of the line height.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The sample holds 52 letters, so dividing by 26 gives twice the average width, and adding
        // 1 before halving rounds to the nearest pixel: an advance of 364 gives 14, then 15 / 2 =
        // 7.
        baseX = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
        baseY = fm.height();
    }
    // Adding half the divisor rounds instead of truncating. With baseX 7, 50 units are 352 / 4 =
    // 88 pixels; with baseY 16, 14 units are 228 / 8 = 28.
    int X(int units) const { return (units * baseX + 2) / 4; }
    int Y(int units) const { return (units * baseY + 4) / 8; }
    int baseX, baseY;
};

// The face a template names, at its size; a face the machine lacks gives way to the
// Japanese UI font the set-up installs.
QFont TemplateFont(const DialogResource& res)
{
    const QString family = ToQString(res.fontName);
    QFont font(QFontDatabase::hasFamily(family) ? family : QStringLiteral("IPAPGothic"));
    // A template without a size keeps the default size of QFont, as a size of zero or less is not
    // valid there.
    if (res.fontPoints > 0)
        font.setPointSize(res.fontPoints);
    return font;
}

// The modal dialog hands Esc and the close box to the owner's OnCancel.
class ModalDialog : public QDialog {
public:
    ModalDialog(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    // OnCancel ends the dialog through EndDialog and done(), which does not come back here. An
    // override of OnCancel that does not call EndDialog keeps the dialog open.
    void reject() override
    {
        if (m_owner)
            m_owner->OnCancel();
        else
            QDialog::reject();
    }
    CDialog* m_owner;
};

}  // namespace

// State of the window last built. The widgets belong to their Qt parents, and the QPointers turn
// null when those delete them, so a lookup never yields a dead control.
struct CDialog::Impl {
    QPointer<ModalDialog> modal;
    std::map<UINT, QPointer<QWidget>> controls;
    bool ended = false;
    int result = IDCANCEL;
    std::optional<DialogUnits> units;   // of the window last built

    // Lays the template's controls out on `host`; buttons end up in `onButton`.
    void Build(QWidget* host, const DialogResource& res, const DialogUnits& du,
               const std::function<void(UINT)>& onButton)
    {
        // A dialog may be built more than once; ids of an earlier window must not stay in the map.
        controls.clear();
        units = du;
        for (const DialogControl& c : res.controls) {
            QWidget* w = nullptr;
            switch (c.kind) {
            case ControlKind::Button:
            case ControlKind::DefaultButton: {
                auto* button = new QPushButton(ToQString(c.text), host);
                button->setDefault(c.kind == ControlKind::DefaultButton);
                // The handler runs long after this loop and this call, so it holds its own copies
                // of the id and of onButton, not references to them.
                const UINT id = c.id;
                QObject::connect(button, &QPushButton::clicked, host, [onButton, id] { onButton(id); });
                // A button that runs a command has the command's tooltip.
                const std::wstring prompt = c.id ? LoadString(c.id) : std::wstring();
                // Only the part after the first line break is the tooltip: "Save the file\nSave"
                // shows "Save". A prompt without a break gives none.
                if (const std::size_t tip = prompt.find(L'\n'); tip != std::wstring::npos)
                    button->setToolTip(ToQString(prompt.substr(tip + 1)));
                w = button;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(ToQString(c.text), host);
                // The pattern also accepts an empty field, so code reading the text must cope with
                // "". It limits typing only: text put in with setText is not checked.
                if (c.digitsOnly)
                    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
                w = edit;
                break;
            }
            case ControlKind::Static: {
                auto* label = new QLabel(host);
                // Otherwise Qt would guess the format, and a text that looks like markup would be
                // shown as rich text.
                label->setTextFormat(Qt::PlainText);
                label->setText(c.noPrefix ? ToQString(c.text) : StripMnemonic(ToQString(c.text)));
                w = label;
                break;
            }
            case ControlKind::Icon: {
                auto* label = new QLabel(host);
                label->setPixmap(platform::IconFor(c.id).pixmap(32, 32));
                w = label;
                break;
            }
            }
            w->setGeometry(du.X(c.x), du.Y(c.y), du.X(c.cx), du.Y(c.cy));
            // Controls with id 0 are shown but cannot be looked up. If two share an id, the later
            // one in the template is found.
            if (c.id)
                controls[c.id] = w;
        }
    }

    QWidget* Control(UINT id) const
    {
        auto it = controls.find(id);
        return it == controls.end() ? nullptr : it->second.data();
    }
};

// The flag gives the direction: true copies control to member, as on OK, and false copies member
// to control, as when the dialog opens.
void DDX_Text(CDataExchange* dx, int controlId, CString& value)
{
    if (!dx || !dx->m_pDlgWnd)
        return;
    if (dx->m_bSaveAndValidate)
        value = dx->m_pDlgWnd->GetDlgItemText(controlId);
    else
        dx->m_pDlgWnd->SetDlgItemText(controlId, value);
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_impl(std::make_unique<Impl>()), m_templateId(templateId), m_parent(parent)
{
}

CDialog::~CDialog() = default;

// Builds the dialog on the stack, fills it from the members, and returns once EndDialog has
// recorded a result. A template id that is not registered gives -1, which is neither IDOK nor
// IDCANCEL.
INT_PTR CDialog::DoModal()
{
    const DialogResource* res = FindDialog(m_templateId);
    if (!res)
        return -1;
    QWidget* parent = m_parent ? m_parent->GetTopWidget() : QApplication::activeWindow();
    ModalDialog dialog(this, parent);
    dialog.setWindowTitle(ToQString(res->caption));
    dialog.setFont(TemplateFont(*res));
    // The units are measured after the font is set, because every position and size below scales
    // with it.
    const DialogUnits du(dialog.font());
    m_impl->Build(&dialog, *res, du, [this](UINT id) {
        if (id == IDOK)
            OnOK();
        else if (id == IDCANCEL)
            OnCancel();
        else
            OnCmdMsg(id, nullptr);
    });
    if (res->resizable)
        dialog.resize(du.X(res->cx), du.Y(res->cy));
    else
        dialog.setFixedSize(du.X(res->cx), du.Y(res->cy));
    // Set before OnInitDialog, so that an EndDialog called from there finds a modal dialog and
    // does not take the modeless path.
    m_impl->modal = &dialog;
    m_impl->ended = false;
    m_impl->result = IDCANCEL;

    UpdateData(FALSE);
    OnInitDialog();
    // If OnInitDialog has already ended the dialog, it is never shown and its result stands.
    if (!m_impl->ended) {
        if (ModalResponder* responder = GetModalResponder()) {
            // The answer goes through OnOK or OnCancel like a real click, so data exchange and
            // overrides still run. The dialog is not shown here, so EndDialog only records the
            // result.
            if (responder->OnDialog(*this) == IDOK)
                OnOK();
            else
                OnCancel();
        } else {
            dialog.exec();
        }
    }
    const INT_PTR result = m_impl->ended ? m_impl->result : IDCANCEL;
    // The controls die with the local dialog on return. From here on, item calls find nothing, and
    // values are read from the members that OnOK filled.
    m_impl->modal = nullptr;
    m_impl->controls.clear();
    return result;
}

// Unlike DoModal this returns at once, with the window built but not shown. It is allocated on the
// heap because it must outlast the call.
BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    m_parent = parent;
    const DialogResource* res = FindDialog(templateId);
    if (!res)
        return FALSE;
    // An owned modeless window is a tool window: it stays above its owner, goes with it
    // when that is minimised, and the owner's shortcuts keep working while it is active.
    QWidget* owner = parent ? parent->GetTopWidget() : nullptr;
    auto* top = new QWidget(owner, owner ? Qt::Tool : Qt::Window);
    top->setAttribute(Qt::WA_QuitOnClose, false);  // the main window alone ends the program
    top->setWindowTitle(ToQString(res->caption));
    top->setFont(TemplateFont(*res));
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    CreateClient(top, top);
    platform::WndState& st = platform::StateOf(*this);
    st.ownsTop = true;
    st.closeMeansEscape = true;
    QPointer<platform::WndWidget> client = st.client;
    auto run = [this, client](UINT id) {
        if (client && client->Owner())  // not after the window is gone
            OnCmdMsg(id, nullptr);
    };
    int menuHeight = 0;
    if (const MenuResource* menu = res->menuId ? FindMenu(res->menuId) : nullptr) {
        auto* bar = new QMenuBar(top);
        // Makes one menu action, owned by its menu. The item's id is copied into the handler,
        // which does not depend on the template afterwards.
        auto command = [run](QMenu* target, const MenuItem& item) {
            auto* action = new QAction(ToQString(item.text), target);
            action->setEnabled(!item.greyed);
            QObject::connect(action, &QAction::triggered, target, [run, id = item.id] { run(id); });
            return action;
        };
        for (const MenuItem& item : menu->menus)
            platform::FillMenu(bar->addMenu(ToQString(item.text)), item.children, command);
        layout->setMenuBar(bar);
        // The menu bar takes its height from the top of the window; adding it to the height below
        // leaves the client area the template's full size.
        menuHeight = bar->sizeHint().height();
    }
    layout->addWidget(client);

    const DialogUnits du(top->font());
    m_impl->Build(client, *res, du, [this, run](UINT id) {
        if (id == IDOK)
            OnOK();
        else if (id == IDCANCEL)
            OnCancel();
        else
            run(id);
    });
    top->resize(du.X(res->cx), du.Y(res->cy) + menuHeight);
    top->move(0, 0);
    // Applies the layout now and not at the first show, so OnInitDialog already sees the client
    // area at its final size.
    layout->activate();

    m_impl->ended = false;
    UpdateData(FALSE);
    OnInitDialog();
    return TRUE;
}

// A visible modal dialog leaves exec() through done(); one not yet shown only has its result noted
// for DoModal. A modeless window is hidden, not destroyed, so it can be shown again with its
// controls intact.
void CDialog::EndDialog(int result)
{
    m_impl->ended = true;
    m_impl->result = result;
    if (m_impl->modal) {
        if (m_impl->modal->isVisible())
            m_impl->modal->done(result);
    } else {
        ShowWindow(SW_HIDE);
    }
}

void CDialog::OnOK()
{
    // The members must be filled before EndDialog, since DoModal's caller reads them afterwards.
    // OnCancel skips this step and leaves them as they were.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Runs DoDataExchange in the direction asked for. The result is TRUE whatever the exchange did.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx;
    dx.m_bSaveAndValidate = saveAndValidate != 0;
    dx.m_pDlgWnd = this;
    DoDataExchange(&dx);
    return TRUE;
}

// An unknown id gives a null widget, which fails every cast and yields an empty text. A button's
// text comes back with its "&" marks, while a label built from the template has already lost them.
CString CDialog::GetDlgItemText(int id) const
{
    QWidget* w = m_impl->Control(UINT(id));
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    return CString(text.toStdWString());
}

// A null text clears the control, and an unknown id is ignored. Labels get the text as given,
// without StripMnemonic.
void CDialog::SetDlgItemText(int id, const wchar_t* text)
{
    QWidget* w = m_impl->Control(UINT(id));
    const QString value = QString::fromWCharArray(text ? text : L"");
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(value);
}

void CDialog::EnableDlgItem(int id, BOOL enable)
{
    if (QWidget* w = m_impl->Control(UINT(id)))
        w->setEnabled(enable != 0);
}

void CDialog::MapDialogRect(CRect* rect) const
{
    // Before any window is built there is no font to measure, and the rectangle stays in dialog
    // units. The units outlive a modal dialog, so later calls use its font.
    if (!rect || !m_impl->units)
        return;
    // Each edge is converted by itself: with baseX 7 and baseY 16, (4, 8, 54, 22) becomes (7, 16,
    // 95, 44).
    const DialogUnits& du = *m_impl->units;
    *rect = CRect(du.X(rect->left), du.Y(rect->top), du.X(rect->right), du.Y(rect->bottom));
}
