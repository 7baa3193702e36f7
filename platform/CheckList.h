#pragma once
// A list of rows, each a check box and a name, for tool windows such as a layers window.
#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

class CWnd;
class QWidget;

struct CheckListRow {
    CString name;      // shown as it is: names are the user's, not translated
    bool checked = false;
};

class CCheckList {
public:
    CCheckList();
    ~CCheckList();
    CCheckList(const CCheckList&) = delete;
    CCheckList& operator=(const CCheckList&) = delete;

    // Creates the list in `parent`'s client area at `rect` (client coordinates).
    BOOL Create(CWnd* parent, const CRect& rect);
    void MoveWindow(const CRect& rect);

    // The rows, top first. Nothing is called back, so the callbacks below may call it;
    // a name being edited is dropped.
    void SetRows(const std::vector<CheckListRow>& rows);
    int GetRowCount() const;
    // The current row (highlighted), -1 for none. Setting it calls nothing back.
    void SetCurrentRow(int row);
    int GetCurrentRow() const;

    // What a person did, told to the owner. Each may be empty.
    // A click on a row's name, or an arrow key, made it the current row.
    std::function<void(int row)> onCurrentRowChanged;
    // A click on a row's box, or Space on the current row, turned it on or off; the
    // current row stays.
    std::function<void(int row, bool checked)> onCheckToggled;
    // A name was edited (double click on it, or F2) and kept with Enter or by leaving the
    // field, changed; Escape keeps the old one. The list shows the new name: an owner
    // that refuses it puts the rows back with SetRows.
    std::function<void(int row, const CString& name)> onRenamed;

    // The widget, for tests; null before Create.
    QWidget* GetWidget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
