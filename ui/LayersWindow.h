#pragma once
// The layers window: a tool window of the main window listing the map's layers top first,
// each with its visible box and name, and buttons for the Layer menu's commands.
#include <cstdint>
#include <memory>

#include "platform/CheckList.h"
#include "platform/Dialog.h"

class CPlenwickDoc;

class CLayersWindow : public CDialog {
public:
    // Made hidden, following the document, which outlives it.
    explicit CLayersWindow(CPlenwickDoc& doc);
    ~CLayersWindow() override;

    // Shows it where it was last (or beside the main window) or hides it; either is kept
    // in the settings. The keyboard stays with the main window.
    void Show(bool show);
    bool IsShown() const { return IsWindowVisible(); }
    // As the last run left it. Never chosen, it shows by itself once a map has a second layer.
    void RestoreShownState();

    // The rows again when the layers, their names, visibility or the current one changed.
    void Refresh();
    CCheckList& List() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    // The close box and Esc hide the window; View > Layers shows it again.
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

private:
    class Listener;
    // The layer shown in a row: rows are top first, layers bottom first.
    int LayerOfRow(int row) const;
    CRect ListRect() const;
    void SavePlace() const;

    CPlenwickDoc& m_doc;
    std::unique_ptr<Listener> m_listener;
    CCheckList m_list;
    // What the rows show: a new version, current layer or count puts them up again.
    struct Shown {
        std::uint64_t version = 0;
        int current = -1;
        int count = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown m_shown;
    bool m_placed = false;     // placed once in a run, then where the user leaves it
    bool m_autoShow = false;   // never shown or hidden by the user: shows with a second layer
};
