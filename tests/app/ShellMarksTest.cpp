// What a person sees of the shell: radio marks, the message pane of items without a
// prompt, raised and flat toolbars, and the tool buttons' tooltips.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "res/Commands.h"
#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"

namespace {

class ShellMarks : public AppFixture {
protected:
    QMenu* TopMenu(const QString& title)
    {
        for (QAction* action : window->menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }
    static QAction* Item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // The check column of an item as the open menu paints it.
    static QImage Mark(QMenu* menu, QAction* item)
    {
        const QRect r = menu->actionGeometry(item);
        return menu->grab(QRect(r.left(), r.top(), 18, 18)).toImage();
    }
    // From the menu bar, as a click on its title opens it (status tips then reach the
    // status bar); a submenu from its item.
    void Open(QMenu* menu)
    {
        if (menu->parentWidget() == window->menuBar())
            window->menuBar()->setActiveAction(menu->menuAction());
        else
            menu->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    }
    QLabel* Idle() { return window->statusBar()->findChild<QLabel*>("idleMessage"); }
};

// The zooms, the count directions and the tools carry a radio mark, unlike the check
// box of a toggle: a checked radio item's mark is painted like any other's, and not
// like a checked toggle's.
TEST_F(ShellMarks, RadioItemsShowARadioMark)
{
    openChipSet();   // the tools are enabled, as the toggle is
    QMenu* view = TopMenu("表示(&V)");
    ASSERT_NE(view, nullptr);
    Open(view);
    QAction* toolbarToggle = Item(view, "ツール バー(&T)");
    ASSERT_TRUE(toolbarToggle && toolbarToggle->isChecked());
    const QImage check = Mark(view, toolbarToggle);
    QMenu* zoom = Item(view, "拡大・縮小")->menu();
    Open(zoom);
    QAction* hundred = Item(zoom, "100%");
    ASSERT_TRUE(hundred && hundred->isChecked());
    const QImage zoomMark = Mark(zoom, hundred);
    zoom->hide();
    view->hide();

    QMenu* tools = TopMenu("ツール");
    Open(tools);
    QAction* select = Item(tools, "範囲選択");
    ASSERT_TRUE(select && select->isChecked() && select->isEnabled());
    const QImage toolMark = Mark(tools, select);
    tools->hide();

    EXPECT_NE(zoomMark, check) << "a zoom painted as a check box";
    EXPECT_NE(toolMark, check) << "a tool painted as a check box";
    // Choosing another radio item moves the mark; the items stay radio items.
    frame->ExecuteCommand(ID_ZOOM_200);
    frame->UpdateCommandUI();
    EXPECT_FALSE(hundred->isChecked());
    EXPECT_TRUE(Item(zoom, "200%")->isChecked());
    EXPECT_FALSE(frame->ActionFor(ID_TOOL_DESELECT)->isChecked());
}

// Highlighting an item without a prompt empties the message pane; one with a prompt
// shows it; closing the menu brings the idle text back.
TEST_F(ShellMarks, ItemWithoutPromptShowsAnEmptyMessagePane)
{
    QMenu* edit = TopMenu("編集(&E)");
    ASSERT_NE(edit, nullptr);
    Open(edit);
    auto hover = [&](const QString& text) {
        QTest::mouseMove(edit, edit->actionGeometry(Item(edit, text)).center());
    };
    hover("マップサイズ変更");
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
    EXPECT_EQ(Idle()->text(), QString());
    hover("切り取り\tCtrl+X(&T)");
    EXPECT_EQ(window->statusBar()->currentMessage(), QString("選択範囲を切り取ってクリップボードに保存"));
    hover("チップサイズ変更");
    EXPECT_EQ(Idle()->text(), QString());
    edit->hide();
    EXPECT_EQ(Idle()->text(), QString("レディ"));
    EXPECT_TRUE(Idle()->isVisible());

    // A tool button without a prompt leaves the idle text alone.
    QWidget* pen = frame->m_wndToolsBar.ButtonFor(ID_TOOL_PEN);
    QTest::mouseMove(pen, pen->rect().center());
    const QPointF at = pen->rect().center();
    QEnterEvent enter(at, at, pen->mapToGlobal(at));
    QApplication::sendEvent(pen, &enter);
    QTest::mouseMove(window, QPoint(400, 300));
    EXPECT_EQ(Idle()->text(), QString("レディ"));
}

// The tools toolbar has raised buttons and the main toolbar flat ones; each tool button
// shows its tool's name as its tooltip.
TEST_F(ShellMarks, ToolbarsAndToolTooltips)
{
    for (QToolButton* button : window->findChild<QToolBar*>("mainToolBar")->findChildren<QToolButton*>())
        if (button->defaultAction()) {
            EXPECT_TRUE(button->autoRaise()) << button->defaultAction()->text().toStdString();
        }
    int tools = 0;
    for (const CommandRow& row : MainCommandTable()) {
        if (row.bar != Bar::Tools)
            continue;
        auto* button = qobject_cast<QToolButton*>(frame->m_wndToolsBar.ButtonFor(row.id));
        ASSERT_NE(button, nullptr) << row.id;
        EXPECT_FALSE(button->autoRaise()) << row.id;
        const QPoint at = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &help);
        EXPECT_EQ(QToolTip::text(), QString::fromWCharArray(row.text)) << row.id;
        QToolTip::hideText();
        ++tools;
    }
    EXPECT_EQ(tools, 9);
}

}  // namespace
