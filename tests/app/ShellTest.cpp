// The whole program started for real: menus, toolbars and keys built from the command
// table, every command reaching its handler, enabling, the View toggles.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/Dialog.h"
#include "res/Commands.h"
#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"
#include "ui/DialogParts.h"

namespace {

// Compares the live menus, toolbars and shortcuts with the command table, then runs commands and
// looks at the state they leave. The builtMenus and buttonsOf helpers flatten the Qt objects into
// lists in display order, which the first test walks in step with the table. In the Routes tests a
// switch prepares document state, queued answers and a check for one command id; fire then sends
// the command, and the check runs last. Answers must be queued before the command, since its
// dialogs take them while it runs. The other tests follow enabling, bar visibility, recent files
// and the print preview through the fixture's frame, doc and window.
QString qt(const wchar_t* text) { return text ? QString::fromWCharArray(text) : QString(); }

// One menu entry in comparable form. A separator has id 0 and empty text, matching a table row
// with id 0; submenu is empty for an entry directly in a top menu.
struct BuiltItem {
    QString menu, submenu, text;
    UINT id;
    QList<QKeySequence> keys;
    QString prompt;
};

// Walks depth first, so the result has the order in which a user reads the menus. A submenu's own
// entry is not recorded, just its title on the items inside it.
std::vector<BuiltItem> builtMenus(QMainWindow* window)
{
    std::vector<BuiltItem> items;
    // A std::function, because the lambda has to call itself by name. On going deeper the top
    // title stays and sub becomes the title of the menu entered.
    std::function<void(QMenu*, const QString&, const QString&)> walk = [&](QMenu* menu, const QString& top,
                                                                           const QString& sub) {
        for (QAction* action : menu->actions()) {
            // The order of these tests matters: a submenu is entered before its visibility is
            // looked at, and a separator is recorded even when hidden, while a hidden plain item
            // is left out.
            if (action->menu())
                walk(action->menu(), top, action->text());
            else if (action->isSeparator())
                items.push_back({top, sub, QString(), 0, {}, QString()});
            else if (action->isVisible())
                items.push_back({top, sub, action->text(), action->data().toUInt(), action->shortcuts(), action->statusTip()});
        }
    };
    for (QAction* top : window->menuBar()->actions())
        walk(top->menu(), top->text(), QString());
    return items;
}

// Gives the ids in bar order with 0 for a separator, the form the toolbar tables use. The name is
// the Qt object name and must belong to an existing toolbar.
std::vector<UINT> buttonsOf(QMainWindow* window, const char* name)
{
    std::vector<UINT> ids;
    for (QAction* action : window->findChild<QToolBar*>(name)->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
    return ids;
}

class Shell : public AppFixture {};

TEST_F(Shell, MenusToolbarsAndKeysFollowTheCommandTable)
{
    const std::vector<BuiltItem> built = builtMenus(window);
    // Index of the next unmatched menu entry. Separator rows and rows with a menu move it on by
    // one; a row without a menu leaves it, so one missing or extra entry shifts the comparisons
    // after it.
    std::size_t next = 0;
    for (const CommandRow& row : MainCommandTable()) {
        // Separator rows have no action to look up, so they are matched by position alone and
        // leave the loop early.
        if (row.id == 0) {
            ASSERT_LT(next, built.size());
            EXPECT_EQ(built[next].id, 0u) << "separator expected in " << qt(row.menu).toStdString();
            EXPECT_TRUE(built[next++].text.isEmpty());
            continue;
        }
        QAction* action = frame->ActionFor(row.id);
        ASSERT_NE(action, nullptr) << row.id;
        QList<QKeySequence> keys;
        // Unused key slots are null and are skipped. The list keeps the table's order, and the
        // comparison below is sensitive to it, so the first key must also be the action's first
        // shortcut.
        for (const wchar_t* key : row.keys)
            if (key)
                keys.append(QKeySequence(qt(key), QKeySequence::PortableText));
        EXPECT_EQ(action->shortcuts(), keys) << row.id;
        // An action without this property yields an empty string, and qt turns a null tooltip into
        // one too, so a row without a tooltip still compares equal.
        EXPECT_EQ(action->property("plenwickTip").toString(), qt(row.tooltip)) << row.id;
        // Such a command has no entry in the walked menus, so its prompt is checked here and next
        // stays where it is.
        if (!row.menu) {
            EXPECT_EQ(action->statusTip(), qt(row.prompt)) << row.id;
            continue;
        }
        ASSERT_LT(next, built.size());
        const BuiltItem& item = built[next++];
        EXPECT_EQ(item.menu, qt(row.menu)) << row.id;
        EXPECT_EQ(item.submenu, qt(row.submenu)) << row.id;
        EXPECT_EQ(item.text, qt(row.text)) << row.id;
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.prompt, qt(row.prompt)) << row.id;
    }
    // The loop proves that each menu row has its entry; this proves that the menus hold nothing
    // beyond the table.
    EXPECT_EQ(next, built.size());
    const std::vector<UINT> mainButtons(MainToolbarButtons().begin(), MainToolbarButtons().end());
    const std::vector<UINT> toolButtons(ToolsToolbarButtons().begin(), ToolsToolbarButtons().end());
    EXPECT_EQ(buttonsOf(window, "mainToolBar"), mainButtons);
    EXPECT_EQ(buttonsOf(window, "toolsToolBar"), toolButtons);

    // A few texts checked literally, so a wrong table cannot pass by agreeing with itself.
    QStringList tops;
    for (QAction* top : window->menuBar()->actions())
        tops << top->text();
    EXPECT_EQ(tops, QStringList({"ファイル(&F)", "編集(&E)", "表示(&V)", "ツール", "レイヤー(&L)", "ヘルプ(&H)"}));
    EXPECT_EQ(frame->ActionFor(ID_APP_EXIT)->statusTip(), "アプリケーションを終了し、ファイルの保存を指示");
    EXPECT_EQ(frame->ActionFor(ID_EDIT_UNDO)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
    EXPECT_EQ(frame->ActionFor(ID_EDIT_REDO)->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    // Index 1 is the Edit menu, as the list of titles checked above shows.
    const QList<QAction*> edit = window->menuBar()->actions()[1]->menu()->actions();
    ASSERT_GE(edit.size(), 2);
    EXPECT_EQ(edit[0]->data().toUInt(), ID_EDIT_UNDO);
    EXPECT_EQ(edit[1]->data().toUInt(), ID_EDIT_REDO);
    EXPECT_EQ(edit[1]->text(), "やり直し\tCtrl+Y(&R)");
    EXPECT_EQ(edit[1]->statusTip(), "取り消した動作をやり直す");
    EXPECT_EQ(edit[1]->property("plenwickTip").toString(), "やり直し");
    EXPECT_EQ(frame->ActionFor(ID_FILE_PRINT)->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_P)}));
    EXPECT_EQ(frame->ActionFor(ID_EDIT_COPY)->property("plenwickTip").toString(), "保存");
    EXPECT_EQ(frame->GetWindowText(), CString(L"無題 - Plenwick"));
    EXPECT_EQ(window->statusBar()->findChild<QLabel*>("idleMessage")->text(), "レディ");
}

enum class Way { Menu, Button, Key };

// One way to give one command. The name becomes part of the test's name, and key matters just for
// Way::Key.
struct Route {
    const char* name;
    UINT id;
    Way way;
    QKeySequence key;
    // Opens a chip set before the command. The drawing tools are disabled without one, and the
    // chip size check reads the palette's columns and rows.
    bool needsPalette;
};

class Routes : public AppFixture, public ::testing::WithParamInterface<Route> {
protected:
    // Sends the command as a user would. A failed assertion in here leaves this helper but not the
    // test, which goes on to its check.
    void fire(const Route& r)
    {
        QAction* action = frame->ActionFor(r.id);
        ASSERT_NE(action, nullptr);
        // Brings enabling up to date with the state the test has just prepared. Undo, for one,
        // starts disabled, and a disabled action ignores its trigger, its button and its key.
        frame->UpdateCommandUI();
        switch (r.way) {
        case Way::Menu:
            action->trigger();
            break;
        case Way::Button: {
            // The id range picks the toolbar, so a tool with a button route needs an id between
            // these two; otherwise its button is sought on the main bar.
            QWidget* button = r.id >= ID_TOOL_SELECT && r.id <= ID_TOOL_EYEDROPPER ? frame->m_wndToolsBar.ButtonFor(r.id)
                                                                                     : frame->m_wndToolBar.ButtonFor(r.id);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        case Way::Key:
            QTest::keySequence(window, r.key);
            break;
        }
        QApplication::processEvents();
    }
};

// Types a size into a dialog's two boxes and answers OK. New, map size and chip size share it, as
// their dialogs use the same control ids.
int answerSize(CDialog& dialog, const wchar_t* w, const wchar_t* h)
{
    dialog.SetDlgItemText(IDC_EDIT_WIDTH, w);
    dialog.SetDlgItemText(IDC_EDIT_HEIGHT, h);
    return IDOK;
}

TEST_P(Routes, CommandReachesItsHandler)
{
    const Route r = GetParam();
    if (r.needsPalette)
        openChipSet();
    const QString txt = dir.Path("map.txt");
    // The header says 4 wide and 3 high, but one row with two values follows. The open route
    // expects width 4 and chip 2 in column 1, row 0.
    testing_support::WriteFileBytes(dir.Path("in.txt"), "4, 3\r\n1, 2\r\n");
    // Filled in by the switch and called after fire. It captures by reference, so it sees the
    // state the command left, not the state at this point.
    std::function<bool()> check;
    switch (r.id) {
    case ID_FILE_NEW:
        responder.dialogAnswers.push_back([](CDialog& d) { return answerSize(d, L"5", L"4"); });
        check = [&] { return doc->m_mapWidth == 5 && doc->m_mapHeight == 4; };
        break;
    case ID_FILE_OPEN:
        responder.filePaths.push_back(dir.WPath("in.txt"));
        check = [&] { return doc->m_mapWidth == 4 && doc->m_cells[1][0].chip == 2; };
        break;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        // Plain Save takes a queued path as well, since the new document has not been given a
        // file. Nothing before the command creates map.txt, so its existence shows the save.
        responder.filePaths.push_back(CString(txt.toStdWString()));
        check = [&] { return QFile::exists(txt); };
        break;
    case ID_EDIT_UNDO:
        // The step is taken before the cell changes, so it holds the fresh cell's -1. Undo must
        // bring -1 back over the 9 and use up the one step.
        doc->PushUndo();
        doc->m_cells.WriteColumn(0)[0] = 9;
        check = [&] { return doc->m_cells[0][0].chip == -1 && doc->m_undoCount == 0; };
        break;
    case ID_EDIT_REDO:
        doc->PushUndo();
        doc->m_cells.WriteColumn(0)[0] = 9;
        // Undo is called directly, so the route under test is redo alone. The 9 must return and
        // the step move back: redo count 0, undo count 1.
        doc->OnEditUndo();
        check = [&] { return doc->m_cells[0][0].chip == 9 && doc->m_redoCount == 0 && doc->m_undoCount == 1; };
        break;
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
        // Nothing is selected, so the handler's sign of life is its single message asking for a
        // range.
        check = [&] { return responder.messages.size() == 1 && responder.messages[0].text == CString(L"範囲を設定してください"); };
        break;
    case ID_EDIT_PASTE:
        // Paste shows itself by switching to the move tool with the clip floating.
        check = [&] { return doc->m_tool == ID_TOOL_MOVE && doc->m_clip.floating == 1; };
        break;
    case ID_EDIT_MAPSIZE:
        responder.dialogAnswers.push_back([](CDialog& d) { return answerSize(d, L"10", L"20"); });
        check = [&] { return doc->m_mapWidth == 10 && doc->m_mapHeight == 20; };
        break;
    case ID_EDIT_CHIPSIZE:
        responder.dialogAnswers.push_back([](CDialog& d) { return answerSize(d, L"32", L"32"); });
        // At 32 pixels a chip, 8 columns by 4 rows correspond to an image of 256 by 128 pixels.
        check = [&] { return g_chipWidth == 32 && doc->m_pParts->m_columns == 8 && doc->m_pParts->m_rows == 4; };
        break;
    case ID_COUNT_HORIZONTAL:
        check = [] { return g_countDirection == 1; };
        break;
    case ID_ZOOM_200:
        check = [&] { return doc->m_zoom == 2.0; };
        break;
    case ID_VIEW_TOOLBAR:
        // The other bar must stay visible, so two swapped toggle handlers would fail here and in
        // the next case.
        check = [&] { return !frame->m_wndToolBar.IsVisible() && frame->m_wndToolsBar.IsVisible(); };
        break;
    case ID_VIEW_TOOLS:
        check = [&] { return frame->m_wndToolBar.IsVisible() && !frame->m_wndToolsBar.IsVisible(); };
        break;
    case ID_VIEW_STATUS_BAR:
        check = [&] { return window->statusBar()->isHidden(); };
        break;
    case ID_TOOL_DESELECT:
        doc->m_cells.Mark(1, 1);
        doc->m_hasSelection = 1;
        // The document's flag and the cell's own mark are separate state, and both must be
        // cleared.
        check = [&] { return doc->m_hasSelection == 0 && doc->m_cells[1][1].selected == 0; };
        break;
    case ID_APP_ABOUT:
        responder.dialogAnswers.push_back([](CDialog& d) {
            return d.TemplateId() == IDD_ABOUTBOX && d.GetDlgItemText(IDC_ABOUT_VERSION) == CString(L"Plenwick Version 2.1")
                       ? IDOK : IDCANCEL;
        });
        // An empty queue means that a dialog opened and took the answer.
        check = [&] { return responder.dialogAnswers.empty(); };
        break;
    case ID_FILE_PRINT:
        responder.printPaths.push_back(dir.WPath("print.pdf"));
        // QFile reports size 0 for a missing file, so this fails both when nothing was written and
        // when the file is empty.
        check = [&] { return QFile(dir.Path("print.pdf")).size() > 0; };
        break;
    case ID_APP_EXIT:
        check = [&] { return !window->isVisible(); };
        break;
    default:   // the tools
        // Select is the tool at the start, so a route for it would pass here even if the command
        // did nothing.
        check = [&] { return doc->m_tool == r.id; };
        break;
    }
    fire(r);
    EXPECT_TRUE(check()) << r.name;
}

const Route kRoutes[] = {
    {"NewByKey", ID_FILE_NEW, Way::Key, QKeySequence("Ctrl+N"), false},
    {"NewByButton", ID_FILE_NEW, Way::Button, {}, false},
    {"OpenByKey", ID_FILE_OPEN, Way::Key, QKeySequence("Ctrl+O"), false},
    {"OpenByButton", ID_FILE_OPEN, Way::Button, {}, false},
    {"SaveByKey", ID_FILE_SAVE, Way::Key, QKeySequence("Ctrl+S"), false},
    {"SaveByButton", ID_FILE_SAVE, Way::Button, {}, false},
    {"SaveAsByMenu", ID_FILE_SAVE_AS, Way::Menu, {}, false},
    {"UndoByKey", ID_EDIT_UNDO, Way::Key, QKeySequence("Ctrl+Z"), false},
    {"UndoByAltBackspace", ID_EDIT_UNDO, Way::Key, QKeySequence("Alt+Backspace"), false},
    {"UndoByMenu", ID_EDIT_UNDO, Way::Menu, {}, false},
    {"RedoByKey", ID_EDIT_REDO, Way::Key, QKeySequence("Ctrl+Y"), false},
    {"RedoByCtrlShiftZ", ID_EDIT_REDO, Way::Key, QKeySequence("Ctrl+Shift+Z"), false},
    {"RedoByMenu", ID_EDIT_REDO, Way::Menu, {}, false},
    {"CutByKey", ID_EDIT_CUT, Way::Key, QKeySequence("Ctrl+X"), false},
    {"CutByShiftDelete", ID_EDIT_CUT, Way::Key, QKeySequence("Shift+Del"), false},
    {"CutByButton", ID_EDIT_CUT, Way::Button, {}, false},
    {"CopyByKey", ID_EDIT_COPY, Way::Key, QKeySequence("Ctrl+C"), false},
    {"CopyByCtrlInsert", ID_EDIT_COPY, Way::Key, QKeySequence("Ctrl+Ins"), false},
    {"CopyByButton", ID_EDIT_COPY, Way::Button, {}, false},
    {"PasteByKey", ID_EDIT_PASTE, Way::Key, QKeySequence("Ctrl+V"), false},
    {"PasteByShiftInsert", ID_EDIT_PASTE, Way::Key, QKeySequence("Shift+Ins"), false},
    {"PasteByButton", ID_EDIT_PASTE, Way::Button, {}, false},
    {"MapSizeByMenu", ID_EDIT_MAPSIZE, Way::Menu, {}, false},
    {"ChipSizeByMenu", ID_EDIT_CHIPSIZE, Way::Menu, {}, true},
    {"CountByMenu", ID_COUNT_HORIZONTAL, Way::Menu, {}, false},
    {"ZoomByMenu", ID_ZOOM_200, Way::Menu, {}, false},
    {"ToolbarToggle", ID_VIEW_TOOLBAR, Way::Menu, {}, false},
    {"ToolsToggle", ID_VIEW_TOOLS, Way::Menu, {}, false},
    {"StatusBarToggle", ID_VIEW_STATUS_BAR, Way::Menu, {}, false},
    {"SelectRectByButton", ID_TOOL_SELECT_RECT, Way::Button, {}, true},
    {"PenByMenu", ID_TOOL_PEN, Way::Menu, {}, true},
    {"PenRectByButton", ID_TOOL_PEN_RECT, Way::Button, {}, true},
    {"FillByMenu", ID_TOOL_FILL, Way::Menu, {}, true},
    {"ReplaceByButton", ID_TOOL_REPLACE, Way::Button, {}, true},
    {"EyedropperByMenu", ID_TOOL_EYEDROPPER, Way::Menu, {}, true},
    {"MoveByButton", ID_TOOL_MOVE, Way::Button, {}, true},
    {"DeselectByButton", ID_TOOL_DESELECT, Way::Button, {}, false},
    {"AboutByButton", ID_APP_ABOUT, Way::Button, {}, false},
    {"AboutByMenu", ID_APP_ABOUT, Way::Menu, {}, false},
    {"PrintByKey", ID_FILE_PRINT, Way::Key, QKeySequence("Ctrl+P"), false},
    {"PrintByButton", ID_FILE_PRINT, Way::Button, {}, false},
    {"ExitByMenu", ID_APP_EXIT, Way::Menu, {}, false},
};

// The route names are test name suffixes, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllCommands, Routes, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shell, ToolsNeedAPaletteAndUndoNeedsAStep)
{
    // Deselect is left out on purpose of the check below: it stays enabled without a palette.
    const UINT tools[] = {ID_TOOL_SELECT, ID_TOOL_SELECT_RECT, ID_TOOL_PEN, ID_TOOL_PEN_RECT,
                          ID_TOOL_FILL, ID_TOOL_REPLACE, ID_TOOL_EYEDROPPER, ID_TOOL_MOVE};
    frame->UpdateCommandUI();
    for (UINT id : tools)
        EXPECT_FALSE(frame->ActionFor(id)->isEnabled()) << id;
    EXPECT_TRUE(frame->ActionFor(ID_TOOL_DESELECT)->isEnabled());
    EXPECT_TRUE(frame->ActionFor(ID_TOOL_SELECT)->isChecked());
    EXPECT_FALSE(frame->ActionFor(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(frame->ActionFor(ID_NEXT_PANE)->isEnabled());
    EXPECT_FALSE(frame->ActionFor(ID_PREV_PANE)->isEnabled());

    // Ctrl+Z with an empty history does nothing; the command is not run either way.
    frame->ExecuteCommand(ID_EDIT_UNDO);
    QTest::keySequence(window, QKeySequence("Ctrl+Z"));
    // The count shows that neither the direct call nor the key moved the history below its empty
    // state.
    EXPECT_EQ(doc->m_undoCount, 0);

    openChipSet();
    frame->UpdateCommandUI();
    for (UINT id : tools)
        EXPECT_TRUE(frame->ActionFor(id)->isEnabled()) << id;
    doc->PushUndo();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->ActionFor(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(frame->ActionFor(ID_EDIT_REDO)->isEnabled());

    // Redo is enabled while a step is held, and a map-size change ends the line.
    QTest::keySequence(window, QKeySequence("Ctrl+Z"));
    frame->UpdateCommandUI();
    // Undo moved the single step across, so the undo count is now 0 and the redo count 1.
    EXPECT_TRUE(frame->ActionFor(ID_EDIT_REDO)->isEnabled());
    responder.dialogAnswers.push_back([](CDialog& d) { return answerSize(d, L"32", L"16"); });
    frame->ExecuteCommand(ID_EDIT_MAPSIZE);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->ActionFor(ID_EDIT_REDO)->isEnabled());
    QTest::keySequence(window, QKeySequence("Ctrl+Y"));   // not run: disabled
    // Had redo run, the step would have moved back and this count would be 1, as in the redo
    // routes.
    EXPECT_EQ(doc->m_undoCount, 0);
    EXPECT_EQ(doc->m_redoCount, 0);

    doc->m_pParts->DestroyWindow();
    // The pointer may be cleared after DestroyWindow returns, so the event loop gets up to two
    // seconds before enabling is refreshed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_pParts == nullptr; }, 2000));
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->ActionFor(ID_TOOL_PEN)->isEnabled());
}

TEST_F(Shell, ViewTogglesHideAndShowTheirBarWithACheckMark)
{
    QAction* tools = frame->ActionFor(ID_VIEW_TOOLS);
    frame->UpdateCommandUI();
    EXPECT_TRUE(tools->isChecked());
    tools->trigger();
    // The check mark is read after a refresh, so it reflects the bar's state as the command
    // handler reports it.
    frame->UpdateCommandUI();
    EXPECT_FALSE(tools->isChecked());
    EXPECT_FALSE(frame->m_wndToolsBar.IsVisible());
    EXPECT_TRUE(frame->m_wndToolBar.IsVisible());
    tools->trigger();
    frame->UpdateCommandUI();
    EXPECT_TRUE(tools->isChecked());
    EXPECT_TRUE(frame->m_wndToolsBar.IsVisible());
    // A bar shown again has to return to the top area, not just become visible somewhere.
    EXPECT_EQ(window->toolBarArea(static_cast<QToolBar*>(frame->m_wndToolsBar.GetWidget())), Qt::TopToolBarArea);
}

TEST_F(Shell, OpenedFilesJoinTheRecentListAndTheTitle)
{
    // The maps differ in width, 2 against 3, so the width alone tells later which file is open.
    testing_support::WriteFileBytes(dir.Path("a.txt"), "2, 2\r\n1, 1\r\n1, 1\r\n");
    testing_support::WriteFileBytes(dir.Path("b.txt"), "3, 1\r\n4, 4, 4\r\n");
    ASSERT_EQ(doc->OpenByExtension(dir.WPath("a.txt")), 1);
    ASSERT_EQ(doc->OpenByExtension(dir.WPath("b.txt")), 1);
    EXPECT_EQ(frame->GetWindowText(), CString(L"b.txt - Plenwick"));
    // Guards the two indexed reads below; more entries than these two are allowed. The newest file
    // comes first.
    ASSERT_GE(app->RecentFiles().size(), 2u);
    EXPECT_EQ(app->RecentFiles()[0], dir.WPath("b.txt"));
    EXPECT_EQ(app->RecentFiles()[1], dir.WPath("a.txt"));
    // The second entry of the File menu's list opens a.txt again.
    frame->ExecuteCommand(ID_FILE_MRU_FILE1 + 1);
    // Width 2 belongs to a.txt; b.txt, open until now, is 3 wide.
    EXPECT_EQ(doc->m_mapWidth, 2);
    EXPECT_EQ(frame->GetWindowText(), CString(L"a.txt - Plenwick"));
}

}  // namespace

namespace {

TEST_F(Shell, PrintPreviewShowsTheMapOnAPage)
{
    // Stays -1 if the preview has no page widget, which then fails the comparison with 1.
    int pages = -1;
    QString title;
    // The preview is modal and holds up ExecuteCommand until it closes, so a timer running in its
    // event loop has to inspect and close it. The timer lives on the heap and deletes itself once
    // it has found the dialog.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        // Before the preview is up there is no modal widget or one of another type; the cast gives
        // null and the next tick tries again.
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        // Stopped before events are processed below, or another tick could enter this handler
        // again while it is still at work.
        timer->stop();
        timer->deleteLater();
        // Lets pending layout and painting run before the pages are counted.
        QApplication::processEvents();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            pages = widget->pageCount();
        title = preview->windowTitle();
        // Ends the modal loop, so ExecuteCommand returns and the captured locals can be checked.
        // Page count and title are read before this.
        preview->reject();
    });
    // Must start before the command, because the next line does not return while the preview is
    // open.
    timer->start();
    frame->ExecuteCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(title.isEmpty());
}

}  // namespace
