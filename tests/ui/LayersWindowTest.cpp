// The layers window on the offscreen platform: its rows follow the map's layers, real
// clicks and typing on them change the layers, and its buttons run the Layer commands.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/MainFrame.h"
#include "res/Ids.h"
#include "tests/ui/LayersKit.h"
#include "tests/ui/UiFixture.h"
#include "ui/LayersWindow.h"

using namespace uitest;

namespace {

// Fixture that starts each test with the layers window shown and exposed. Rows() reads what the
// user sees, while the mouse helpers turn a row into a point in the top-level window, so that Qt
// itself picks the widget that gets the event. The tests then compare the list with the document,
// whose layer indices run the other way: row 0 is the topmost layer, index LayerCount() - 1.
class LayersWindowTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        frame = dynamic_cast<CMainFrame*>(ed.frame);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetLayersWindow(), nullptr) << "made when the editor started";
        window = frame->GetLayersWindow();
        window->Show(true);
        list = qobject_cast<QListWidget*>(window->List().GetWidget());
        ASSERT_NE(list, nullptr);
        // Clicks go to the native window from Window(), so it has to exist and be exposed before a
        // test sends the first one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    }
    void TearDown() override
    {
        window->Show(false);
        // Runs before the base teardown, so the undo and redo counts start from zero for whoever
        // uses the editor next.
        ForgetSteps(*ed.doc);
        EditorTest::TearDown();
    }

    // One string per row, top row first: the name, then "+" for a ticked box or "-" for an empty
    // one. A single comparison thus covers names, order and visibility.
    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }
    // Matches the whole caption, read as UTF-8. A caption that is not found is recorded as a
    // failure and gives null, which Click() checks for.
    QPushButton* Button(const char* text) const
    {
        for (QPushButton* b : window->GetClientWidget()->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }
    void Click(const char* text)
    {
        if (QPushButton* b = Button(text))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Points of a row in its window: on the name, and on the box at its left.
    QPoint Name(int row) const { return At(list->visualItemRect(list->item(row)).center() + QPoint(30, 0)); }
    // The middle of the check box, measured from the row's left edge: an indicator 13 pixels wide
    // gives 3 + 6 = 9 pixels in. The width comes from the list's own style, so the point follows
    // the platform's look.
    QPoint Box(int row) const
    {
        const QRect r = list->visualItemRect(list->item(row));
        const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
        return At(QPoint(r.left() + 3 + indicator / 2, r.center().y()));
    }
    // Item rectangles are in viewport coordinates, but events sent to the window need the window's
    // own.
    QPoint At(QPoint inViewport) const { return list->viewport()->mapTo(list->window(), inViewport); }
    QWindow* Window() const { return list->window()->windowHandle(); }

    // Borrowed from the editor; the fixture never deletes them.
    CMainFrame* frame = nullptr;
    CLayersWindow* window = nullptr;
    QListWidget* list = nullptr;
};

}  // namespace

TEST_F(LayersWindowTest, RowsFollowTheLayersTopFirstWithTheCurrentOneMarked)
{
    CPlenwickDoc& doc = *ed.doc;
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("レイヤー 1+")}));
    ed.frame->ExecuteCommand(ID_LAYER_NEW);
    ed.frame->ExecuteCommand(ID_LAYER_NEW);
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("レイヤー 3+"), QString::fromUtf8("レイヤー 2+"),
                                   QString::fromUtf8("レイヤー 1+")}));
    EXPECT_EQ(list->currentRow(), 0);
    // Layer 0 is the bottom one, so among three layers it is row 2.
    doc.SelectLayer(0);
    EXPECT_EQ(list->currentRow(), 2);
    doc.SetLayerVisible(1, false);
    doc.RenameLayer(2, L"木");
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("木+"), QString::fromUtf8("レイヤー 2-"),
                                   QString::fromUtf8("レイヤー 1+")}));
    // Undo puts back the rows of the step, as it puts back the layers.
    ed.frame->ExecuteCommand(ID_EDIT_UNDO);
    // The two undos take back the renaming and the hiding. Layer 0 was selected before either, so
    // row 2 is still current afterwards.
    ed.frame->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("レイヤー 3+"), QString::fromUtf8("レイヤー 2+"),
                                   QString::fromUtf8("レイヤー 1+")}));
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(LayersWindowTest, AClickSelectsABoxHidesAndADoubleClickRenames)
{
    CPlenwickDoc& doc = *ed.doc;
    ed.frame->ExecuteCommand(ID_LAYER_NEW);
    // The new layer is index 1 and takes row 0, which leaves layer 0 in row 1.
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Name(1));
    EXPECT_EQ(doc.m_currentLayer, 0);

    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, Box(0));
    EXPECT_FALSE(doc.m_layers[1].visible);
    EXPECT_EQ(doc.m_currentLayer, 0) << "a box turns its layer only";

    // Opens the row's editor by double click, replaces the whole text and ends with the given key:
    // Return to commit, Escape to drop it.
    auto rename = [&](int row, const QString& text, Qt::Key end) {
        QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, Name(row));
        QLineEdit* editor = list->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Typing an empty string sends no keys and would leave the old name in place, so the
        // selected text is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, end);
        // Lets work still queued by the end of the edit run before the caller checks names and
        // rows.
        QCoreApplication::processEvents();
    };
    rename(0, "Trees", Qt::Key_Return);
    EXPECT_EQ(doc.m_layers[1].name, CString(L"Trees"));
    EXPECT_EQ(doc.m_currentLayer, 1) << "the row renamed was made current by its first click";
    rename(1, "Water", Qt::Key_Escape);
    EXPECT_EQ(doc.m_layers[0].name, CString(L"レイヤー 1"));
    EXPECT_TRUE(window->IsShown()) << "Escape ends the edit, not the window";
    // An empty name is refused: the row shows the layer's name again.
    rename(1, "", Qt::Key_Return);
    EXPECT_EQ(doc.m_layers[0].name, CString(L"レイヤー 1"));
    // "Trees" keeps the "-" from the box click above: renaming leaves visibility alone.
    EXPECT_EQ(Rows(), QStringList({"Trees-", QString::fromUtf8("レイヤー 1+")}));
}

TEST_F(LayersWindowTest, ButtonsRunTheLayerCommandsAndGreyWithThem)
{
    CPlenwickDoc& doc = *ed.doc;
    EXPECT_FALSE(Button("削除")->isEnabled()) << "the last layer stays";
    EXPECT_FALSE(Button("上へ")->isEnabled());
    EXPECT_FALSE(Button("下へ")->isEnabled());
    EXPECT_FALSE(Button("新規")->toolTip().isEmpty());

    Click("新規");
    // The copy lands above its source and becomes current. It is then the top layer, so 上へ is
    // disabled.
    Click("複製");
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("レイヤー 2 のコピー+"), QString::fromUtf8("レイヤー 2+"),
                                   QString::fromUtf8("レイヤー 1+")}));
    EXPECT_FALSE(Button("上へ")->isEnabled());
    // The moved layer stays current: its index goes from 2 to 1, and with three layers that is
    // also row 1.
    Click("下へ");
    EXPECT_EQ(doc.m_currentLayer, 1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("レイヤー 2 のコピー"));
    Click("上へ");
    EXPECT_EQ(doc.m_currentLayer, 2);
    // Only the current layer, the copy on top, stays visible.
    Click("単独表示");
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("レイヤー 2 のコピー+"), QString::fromUtf8("レイヤー 2-"),
                                   QString::fromUtf8("レイヤー 1-")}));
    // Deletes the copy, then レイヤー 2. The remaining layer is still hidden, as deleting the others
    // does not turn it back on.
    Click("削除");
    Click("削除");
    EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("レイヤー 1-")}));
    EXPECT_FALSE(Button("削除")->isEnabled());
    // A disabled button ignores the click, so the count stays at 1.
    Click("削除");
    EXPECT_EQ(doc.LayerCount(), 1);
}

// View > Layers shows and hides it with a check mark, kept in the settings; the main
// window's keys work while it is active.
TEST_F(LayersWindowTest, ViewMenuTogglesItAndKeysStillWork)
{
    // SetUp has shown the window, so the first toggle hides it and the second brings it back.
    ed.frame->ExecuteCommand(ID_VIEW_LAYERS);
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(ed.frame->QueryCommandUI(ID_VIEW_LAYERS).m_checked);
    EXPECT_EQ(QSettings().value("Layers/Shown").toInt(), 0);
    ed.frame->ExecuteCommand(ID_VIEW_LAYERS);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(ed.frame->QueryCommandUI(ID_VIEW_LAYERS).m_checked);
    EXPECT_EQ(QSettings().value("Layers/Shown").toInt(), 1);

    QWidget* top = window->GetTopWidget();
    top->activateWindow();
    // Activation may arrive later through the event loop, and the keys below are meant to be
    // pressed while this window is the active one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == top; }, 2000));
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ed.doc->LayerCount(), 2);
    // Page Down goes one layer down, from the new layer 1 to layer 0, which is row 1 of two.
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(ed.doc->m_currentLayer, 0);
    EXPECT_EQ(list->currentRow(), 1);
}

// Never shown or hidden by the user, it comes up by itself once the map has a second layer.
TEST_F(LayersWindowTest, NeverChosenItShowsWithASecondLayer)
{
    window->Show(false);
    // Without the stored value the editor is back in the state where the user has made no choice,
    // and restoring leaves the window hidden.
    QSettings().remove("Layers/Shown");
    frame->RestoreLayersWindow();
    EXPECT_FALSE(window->IsShown());
    // Changing the map while it has a single layer does not bring the window up.
    ed.doc->ResizeMap(10, 10, 0);
    EXPECT_FALSE(window->IsShown());
    ed.frame->ExecuteCommand(ID_LAYER_NEW);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(QApplication::activeWindow(), ed.frame->GetTopWidget()) << "the keyboard stays with the map";

    // Once hidden by the user, it stays hidden.
    window->Show(false);
    // This adds a third layer; the window does not come up again for it.
    ed.frame->ExecuteCommand(ID_LAYER_NEW);
    EXPECT_FALSE(window->IsShown());
}
