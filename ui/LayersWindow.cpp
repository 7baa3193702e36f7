/*
 * Keeps a list of the document's layers in step with the document and passes the user's actions
 * back to it. Document updates arrive through Listener and end in Refresh, which compares a small
 * record of what the rows show with the document and refills the list only on a difference.
 * Clicks, checks and renames go from the list's callbacks straight to the document, while the
 * buttons go to the main window as commands. Show is the one way to show or hide the window, as it
 * also keeps the choice and the place in the settings.
 */
#include "ui/LayersWindow.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "document/PlenwickDoc.h"
#include "platform/Doc.h"
#include "platform/Frame.h"
#include "ui/ToolWindows.h"
#include "platform/Profile.h"
#include "res/Ids.h"

namespace {
// Where the shown state and the place are kept in the settings.
constexpr const wchar_t* kSection = L"Layers";
// Used both to pass on clicks and to set the enabled state, so a new layer button has to be added
// here to get either.
constexpr UINT kButtons[] = {ID_LAYER_NEW,   ID_LAYER_DUPLICATE, ID_LAYER_DELETE,
                             ID_LAYER_RAISE, ID_LAYER_LOWER,     ID_LAYER_SHOW_ONLY};
// The list's top left corner below the buttons, in dialog units.
constexpr int kListLeft = 4;
constexpr int kListTop = 40;
}  // namespace

// Hears UpdateAllViews as the map view does; it has no window of its own.
class CLayersWindow::Listener final : public CView {
public:
    Listener(CPlenwickDoc& doc, CLayersWindow& window) : m_doc(doc), m_window(window) { m_doc.AddView(this); }
    ~Listener() override { m_doc.RemoveView(this); }
    void OnDraw(CDC*) override {}
    // The hint is ignored, since Refresh finds out for itself whether the layers changed.
    void OnUpdate(CView*, LPARAM, CObject*) override { m_window.Refresh(); }

private:
    CPlenwickDoc& m_doc;
    CLayersWindow& m_window;
};

CLayersWindow::CLayersWindow(CPlenwickDoc& doc)
    : CDialog(IDD_LAYERS), m_doc(doc), m_listener(std::make_unique<Listener>(doc, *this))
{
    Create(IDD_LAYERS, AfxGetMainWnd());
}

CLayersWindow::~CLayersWindow()
{
    // A hidden window had its place saved when Show hid it.
    if (IsShown())
        SavePlace();
}

BOOL CLayersWindow::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.Create(this, ListRect());
    m_list.onCurrentRowChanged = [this](int row) {
        // Row -1 means no row. With three layers LayerOfRow would turn it into layer 3, one past
        // the top.
        if (row >= 0)
            m_doc.SelectLayer(LayerOfRow(row));
    };
    m_list.onCheckToggled = [this](int row, bool checked) { m_doc.SetLayerVisible(LayerOfRow(row), checked); };
    m_list.onRenamed = [this](int row, const CString& name) {
        m_doc.RenameLayer(LayerOfRow(row), name);
        // A name refused (empty) goes back to the one the layer has.
        m_shown = {};
        Refresh();
    };
    return TRUE;
}

void CLayersWindow::RestoreShownState()
{
    // -1 stands for a setting never written, 1 for shown and 0 for hidden. With 0 the Refresh
    // below does nothing.
    const int shown = GetProfileInt(kSection, L"Shown", -1);
    m_autoShow = shown == -1;
    if (shown == 1)
        Show(true);
    else
        Refresh();
}

void CLayersWindow::Show(bool show)
{
    // Showing by itself goes through here too, so it counts as a choice for the next run. Clearing
    // the flag first also keeps the Refresh at the end from calling Show again.
    m_autoShow = false;
    WriteProfileInt(kSection, L"Shown", show ? 1 : 0);
    if (!show) {
        // Has to come before the hiding, after which IsShown is false.
        if (IsShown())
            SavePlace();
        ShowWindow(SW_HIDE);
        return;
    }
    const bool place = !m_placed;
    ShowWindow(SW_SHOW);
    // Placed once it shows, when the size of its decoration is known.
    if (place) {
        m_placed = true;
        // A size of 0 means no place was kept. Left and Top aren't tested, as they may rightly be
        // 0 or negative on a second monitor.
        const int width = GetProfileInt(kSection, L"Width", 0), height = GetProfileInt(kSection, L"Height", 0);
        if (width > 0 && height > 0)
            SetWindowPos(nullptr, GetProfileInt(kSection, L"Left", 0), GetProfileInt(kSection, L"Top", 0), width,
                         height, SWP_NOZORDER);
        else
            ui::PlaceBesideMainWindow(*this, ui::BesideMain::Middle);
    }
    // Forgetting what the rows show makes Refresh fill them and set the buttons even if no layer
    // changed while hidden.
    m_shown = {};
    Refresh();
    // SW_SHOW activates the main window again, which gives the keyboard back to it.
    if (CFrameWnd* frame = AfxGetMainWnd())
        frame->ShowWindow(SW_SHOW);
}

void CLayersWindow::SavePlace() const
{
    if (!m_placed)
        return;
    CRect place;
    GetWindowRect(&place);
    WriteProfileInt(kSection, L"Left", place.left);
    WriteProfileInt(kSection, L"Top", place.top);
    WriteProfileInt(kSection, L"Width", place.Width());
    WriteProfileInt(kSection, L"Height", place.Height());
}

// Called on every change of the document, so it costs nothing unless the layers changed.
void CLayersWindow::Refresh()
{
    const int count = m_doc.LayerCount();
    if (!IsShown()) {
        // Show calls Refresh itself once the window is visible, so there is nothing left to do
        // after it.
        if (m_autoShow && count > 1)
            Show(true);
        return;
    }
    const Shown now{m_doc.m_layersVersion, m_doc.m_currentLayer, count};
    if (now == m_shown)
        return;
    // Recorded before the list is touched, so a call that leads back here from the list finds no
    // difference and returns.
    m_shown = now;
    std::vector<CheckListRow> rows;
    rows.reserve(std::size_t(count));
    for (int layer = count - 1; layer >= 0; --layer)
        rows.push_back({m_doc.m_layers[std::size_t(layer)].name, m_doc.m_layers[std::size_t(layer)].visible});
    m_list.SetRows(rows);
    // Row 0 is the top layer: of three layers, layer 0 is in row 2.
    m_list.SetCurrentRow(count - 1 - m_doc.m_currentLayer);
    if (CFrameWnd* frame = AfxGetMainWnd())
        for (UINT id : kButtons)
            EnableDlgItem(int(id), frame->QueryCommandUI(id).m_enabled);
}

int CLayersWindow::LayerOfRow(int row) const { return m_doc.LayerCount() - 1 - row; }

CRect CLayersWindow::ListRect() const
{
    // An empty rectangle at the list's corner, used to turn dialog units into pixels; its left
    // then serves as the right and bottom margin too.
    CRect client, corner(kListLeft, kListTop, kListLeft, kListTop);
    GetClientRect(&client);
    MapDialogRect(&corner);
    // The limits stop the list from turning inside out in a small window: with the corner at (8,
    // 70) and a client height of 60, the bottom is 70 and not 52.
    return CRect(corner.left, corner.top, std::max(corner.left, client.right - corner.left),
                 std::max(corner.top, client.bottom - corner.left));
}

// Hides without destroying, so the list and the listener live on.
void CLayersWindow::OnCancel() { Show(false); }

void CLayersWindow::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    m_list.MoveWindow(ListRect());
}

// The buttons run the Layer menu's commands, enabled as the menu's items are.
bool CLayersWindow::OnOwnCommand(UINT id, CCmdUI* ui)
{
    // A null ui means the command is to be run; a question about its state goes to the base class.
    if (ui == nullptr && std::find(std::begin(kButtons), std::end(kButtons), id) != std::end(kButtons)) {
        if (CFrameWnd* frame = AfxGetMainWnd())
            frame->ExecuteCommand(id);
        return true;
    }
    return CDialog::OnOwnCommand(id, ui);
}
