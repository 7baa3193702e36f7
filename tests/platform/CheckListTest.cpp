// The check list of tool windows, driven with real mouse and key events.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include "platform/CheckList.h"
#include "tests/platform/Probe.h"

namespace {

// Drives a CCheckList in a shown host window with QTest mouse and key events, then checks the rows
// of its QListWidget and the callbacks that came back. SetUp waits until the host is exposed,
// creates and fills the list, and hooks three callbacks that append a line of text to calls. Tests
// turn a row into a window point with Name or Box, click there, and compare calls and Names() with
// the expected order. Editing a name goes through Editor, which finds the open field, and Press,
// which also runs the event loop.
class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Create(220, 200);
        host.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetClientWidget()));
        ASSERT_TRUE(list.Create(&host, CRect(10, 10, 210, 190)));
        list.SetRows({{L"屋根", true}, {L"Trees", false}, {L"Ground", true}});
        list.onCurrentRowChanged = [this](int row) { calls.push_back("current " + std::to_string(row)); };
        list.onCheckToggled = [this](int row, bool on) {
            calls.push_back("check " + std::to_string(row) + (on ? " on" : " off"));
        };
        list.onRenamed = [this](int row, const CString& name) {
            calls.push_back("rename " + std::to_string(row) + " " + name.ToUtf8());
        };
        view = qobject_cast<QListWidget*>(list.GetWidget());
        ASSERT_NE(view, nullptr);
    }

    // Points of row `row` in the window: on its name, and on its box at the left.
    QPoint Name(int row) const { return At(view->visualItemRect(view->item(row)).center() + QPoint(40, 0)); }
    QPoint Box(int row) const
    {
        // The box starts 3 pixels inside the row's left edge, so half the indicator's width
        // further is its middle: a row at x 0 with a 16 pixel indicator is clicked at x 11.
        const QRect r = view->visualItemRect(view->item(row));
        const int indicator = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
        return At(QPoint(r.left() + 3 + indicator / 2, r.center().y()));
    }
    // Item rectangles are in viewport coordinates, while the clicks go to the top-level window, so
    // points are mapped before use.
    QPoint At(QPoint inViewport) const { return view->viewport()->mapTo(view->window(), inViewport); }
    // Clicks sent to the QWindow let Qt find the widget under the point, as it does for a real
    // mouse.
    QWindow* Window() const { return view->window()->windowHandle(); }
    void Click(QPoint p) { QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, p); }
    void DoubleClick(QPoint p) { QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, p); }
    // The field of the name being edited, null when none is.
    QLineEdit* Editor() const
    {
        // A closed editor is hidden first and deleted later, so the visibility test keeps a
        // finished one from counting as open.
        for (QLineEdit* e : view->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Keys in the field; the list takes what they did once the event loop runs.
    void Press(QLineEdit* editor, Qt::Key key)
    {
        // A null editor is let through, so an edit that failed to open shows as a failed
        // expectation and not as a crash.
        if (editor)
            QTest::keyClick(editor, key);
        QCoreApplication::processEvents();
    }
    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < view->count(); ++i)
            out << view->item(i)->text() + (view->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }

    ProbeWnd host;
    CCheckList list;
    QListWidget* view = nullptr;
    std::vector<std::string> calls;
};

TEST_F(CheckListTest, RowsShowTopFirstAndSettingThemTellsNobody)
{
    EXPECT_EQ(Names(), QStringList({QString::fromUtf8("屋根+"), "Trees-", "Ground+"}));
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(view->parentWidget(), host.GetClientWidget());
    EXPECT_EQ(view->geometry(), QRect(10, 10, 200, 180));
    list.SetCurrentRow(2);
    EXPECT_EQ(list.GetCurrentRow(), 2);
    list.SetRows({{L"One", false}, {L"Two", true}});
    EXPECT_EQ(Names(), QStringList({"One-", "Two+"}));
    // Row 5 is past the two rows now set; the list then has no current row and does not fall back
    // to the last one.
    list.SetCurrentRow(5);
    EXPECT_EQ(list.GetCurrentRow(), -1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CheckListTest, ANameClickMakesTheRowCurrentABoxClickTurnsItOnly)
{
    Click(Name(1));
    EXPECT_EQ(list.GetCurrentRow(), 1);
    Click(Name(1));   // already current
    // Taken once row 1 is current, so a change of the current row cannot account for the
    // difference in the second picture.
    const QImage before = view->viewport()->grab().toImage();
    Click(Box(2));
    EXPECT_EQ(list.GetCurrentRow(), 1);
    EXPECT_NE(view->viewport()->grab().toImage(), before) << "the box is drawn where it was clicked";
    DoubleClick(Box(0));   // two turns, no edit
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"current 1", "check 2 off", "check 0 off", "check 0 on"}));
    EXPECT_EQ(Names(), QStringList({QString::fromUtf8("屋根+"), "Trees-", "Ground-"}));

    // The box clicks left row 1 current, so Down goes to row 2, and Space turns its box, cleared
    // by the click above, on again.
    calls.clear();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(calls, (std::vector<std::string>{"current 2", "check 2 on"}));
}

TEST_F(CheckListTest, ADoubleClickedNameIsEditedAndKeptWithEnterOnly)
{
    // Opens the field of a row and replaces the whole name, but does not finish the edit; the
    // caller ends it by handing the returned field to Press.
    const auto edit = [this](int row, const char* text) {
        DoubleClick(Name(row));
        QLineEdit* editor = Editor();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        return editor;
    };
    Press(edit(1, "Forest"), Qt::Key_Return);
    EXPECT_EQ(view->item(1)->text(), "Forest");
    EXPECT_EQ(Editor(), nullptr);
    Press(edit(2, "Water"), Qt::Key_Escape);
    EXPECT_EQ(view->item(2)->text(), "Ground");
    EXPECT_EQ(Editor(), nullptr);
    // Rows set while a name is edited drop the edit.
    edit(0, "Sky");
    list.SetRows({{L"A", true}, {L"B", true}, {L"C", true}});
    // A rename still waiting in the event queue would arrive here, and would then show up in
    // calls.
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(), QStringList({"A+", "B+", "C+"}));
    // The double click makes its row current before the edit opens. Escape and the dropped edit of
    // row 0 leave no rename entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"current 1", "rename 1 Forest", "current 2", "current 0"}));
}

TEST_F(CheckListTest, AnOwnerThatRefusesANamePutsTheRowsBackFromTheCallback)
{
    int asked = 0;
    // Takes the place of the fixture's handler and sets the rows while the list is still reporting
    // the edit. The count of 1 afterwards shows that doing so does not report a second rename.
    list.onRenamed = [&](int row, const CString& name) {
        ++asked;
        EXPECT_EQ(row, 1);
        EXPECT_TRUE(name.IsEmpty());
        list.SetRows({{L"屋根", true}, {L"Trees", false}, {L"Ground", true}});
    };
    DoubleClick(Name(1));
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // With the whole text selected, Delete empties the field. An empty name is still passed on, so
    // refusing it is up to the owner.
    QTest::keyClick(editor, Qt::Key_Delete);
    Press(editor, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Names(), QStringList({QString::fromUtf8("屋根+"), "Trees-", "Ground+"}));
}

}  // namespace
