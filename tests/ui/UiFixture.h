#pragma once
// The real editor (application, main window, map view) shared by the window tests,
// and helpers to read what its windows paint.
#include <gtest/gtest.h>

#include <ostream>

#include <QImage>
#include <QRect>
#include <QString>

#include "document/PlenwickDoc.h"
#include "platform/Frame.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"
#include "ui/PlenwickView.h"

// Readable failure messages for the layer's value types.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << " x " << s.cy; }

namespace uitest {

struct Editor {
    CFrameWnd* frame;
    CPlenwickDoc* doc;
    CPlenwickView* view;
};

// Started on first use and kept for the whole test program.
Editor& TheEditor();

// Lets posted deletions and repaints run.
void Settle();

// Resizes the main window until the view's client area (bars excluded) has this size.
void SetViewClientSize(int width, int height);

// What the window paints now; `area` in client coordinates paints only that part.
QImage Grab(CWnd& window, const QRect& area = QRect());
COLORREF PixelAt(const QImage& image, int x, int y);

// Scrolls with the window's own bar, as a click on its arrows or trough would.
void PageDown(CWnd& window, int bar, int times);
void LineDown(CWnd& window, int bar, int times);
void LineUp(CWnd& window, int bar, int times);

// A menu item of a window's own menu, found by its text.
class QAction* MenuAction(CWnd& window, const QString& text);

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;

// Every test starts from a new 32 × 16 map at 100 %, unscrolled, no palette, start
// settings, a view client of 640 × 400, and a responder that records messages.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a generated chip set; fails the test when no palette opens.
    CDialogParts* OpenChipSet(int width, int height, const QString& name = "chips.bmp");

    Editor& ed = TheEditor();
    testing_support::TempDir dir;
    testing_support::RecordingResponder responder;
};

}  // namespace uitest
