#pragma once
// Documents and views.
#include <vector>

#include "platform/CString.h"
#include "platform/Cmd.h"
#include "platform/Wnd.h"

class CView;
class CFrameWnd;
class CDC;
class CPrintInfo;
using LPARAM = std::intptr_t;
class CObject;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    // The framework's own opening (command line, recent files); reads nothing by default.
    virtual BOOL OnOpenDocument(const wchar_t* path);
    virtual BOOL OnSaveDocument(const wchar_t* path);

    // Tells every view but the sender (OnUpdate); they repaint when the event loop runs.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // Whether the document holds changes its file lacks; one that keeps no saved state
    // never does.
    virtual BOOL IsModified() const { return FALSE; }

    const CString& GetTitle() const { return m_title; }
    void SetTitle(const wchar_t* title);
    // The title becomes the path's file name; the path joins the recent-file list.
    void SetPathName(const wchar_t* path, BOOL addToRecent = TRUE);

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_views; }

private:
    std::vector<CView*> m_views;
    CString m_title;
};

class QPrinter;
class CPrintInfo {
public:
    bool m_bPreview = false;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;
    QPrinter* m_printer = nullptr;  // chosen by DoPreparePrinting
};

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* dc) = 0;
    // Window creation hook: the view asks for its scroll bars here.
    virtual void PreCreateWindow(bool& wantsScrollBars) { wantsScrollBars = false; }

    // For the framework: builds the view's widget inside the frame.
    void CreateView(CFrameWnd* frame, CDocument* document);

    // The document changed: by default the whole view is invalidated.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);

protected:
    // The framework's print dialog; a view may ask for other settings first.
    virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    // The standard print dialog; false when the user cancels.
    BOOL DoPreparePrinting(CPrintInfo* info);

    void OnPaint() override;
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

    void OnFilePrint();
    void OnFilePrintPreview();

private:
    CDocument* m_pDocument = nullptr;
};
