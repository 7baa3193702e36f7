/*
 * Keeps the main window's commands in one constant table and turns it into menus, accelerators,
 * prompts, tooltips and icons. RegisterPlenwickResources drives it all: it makes the compiled-in
 * pictures available, lets small builders walk the table, and hands each result to the framework
 * under a resource or command id. Row order is menu order, and a submenu appears where its first
 * row stands. Toolbar order lives apart in two id arrays, and the palette window's menu is built
 * by hand from the same zoom ids.
 */
#include "res/Commands.h"

#include <string>
#include <vector>

#include "platform/Frame.h"
#include "platform/Resources.h"
#include "platform/Translate.h"
#include "res/Ids.h"

namespace {
// Rows are grouped under a menu by comparing this text, so the rows share one constant: a title
// spelled differently in one row would open a second top-level menu. Being constexpr, the strings
// cannot depend on the language chosen at run time.
constexpr const wchar_t* kFile = TR("Plenwick", "ファイル(&F)");
constexpr const wchar_t* kEdit = TR("Plenwick", "編集(&E)");
constexpr const wchar_t* kView = TR("Plenwick", "表示(&V)");
constexpr const wchar_t* kTools = TR("Plenwick", "ツール");
constexpr const wchar_t* kLayer = TR("Plenwick", "レイヤー(&L)");
constexpr const wchar_t* kHelp = TR("Plenwick", "ヘルプ(&H)");
// Submenu titles, matched by text in the same way. kZoom also heads the zoom submenu of the
// palette window.
constexpr const wchar_t* kCount = TR("Plenwick", "カウント方向");
constexpr const wchar_t* kZoom = TR("Plenwick", "拡大・縮小");

// The key shown after the tab in an item's text is only a label; the working accelerator comes
// from the keys column, so change both together (the label "Page Up" goes with the key "PgUp"). A
// key left out is null. The last three rows have no menu and exist for their keys and strings, and
// printing for its toolbar button too. A new toolbar command also needs its id in one of the
// arrays below, since the toolbars are built from those and not from the bar column.
constexpr CommandRow kRows[] = {
    {kFile, nullptr, TR("Plenwick", "新規作成\tCtrl+N(&N)"), ID_FILE_NEW, {L"Ctrl+N"}, Bar::Main, TR("Plenwick", "新規にファイルを作成"), TR("Plenwick", "新規ファイル"), L"new", L"document-new"},
    {kFile, nullptr, TR("Plenwick", "開く...\tCtrl+O(&O)"), ID_FILE_OPEN, {L"Ctrl+O"}, Bar::Main, TR("Plenwick", "既存のファイルを開く"), TR("Plenwick", "開く"), L"open", L"document-open"},
    {kFile, nullptr, TR("Plenwick", "上書き保存\tCtrl+S(&S)"), ID_FILE_SAVE, {L"Ctrl+S"}, Bar::Main, TR("Plenwick", "作業中のファイルを上書きして保存"), TR("Plenwick", "保存"), L"save", L"document-save"},
    {kFile, nullptr, TR("Plenwick", "名前を付けて保存(&A)..."), ID_FILE_SAVE_AS, {}, Bar::None, TR("Plenwick", "作業中のファイルを新しい名前で保存"), TR("Plenwick", "名前をつけて保存"), nullptr, nullptr},
    {kFile, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kFile, nullptr, TR("Plenwick", "最近使ったファイル"), ID_FILE_MRU_FILE1, {}, Bar::None, TR("Plenwick", "指定のファイルを開く"), nullptr, nullptr, nullptr},
    {kFile, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kFile, nullptr, TR("Plenwick", "アプリケーションの終了(&X)"), ID_APP_EXIT, {}, Bar::None, TR("Plenwick", "アプリケーションを終了し、ファイルの保存を指示"), TR("Plenwick", "終了"), nullptr, nullptr},
    {kEdit, nullptr, TR("Plenwick", "元に戻す\tCtrl+Z(&U)"), ID_EDIT_UNDO, {L"Ctrl+Z", L"Alt+Backspace"}, Bar::None, TR("Plenwick", "直前に行った動作を元に戻す"), TR("Plenwick", "元に戻す"), nullptr, nullptr},
    {kEdit, nullptr, TR("Plenwick", "やり直し\tCtrl+Y(&R)"), ID_EDIT_REDO, {L"Ctrl+Y", L"Ctrl+Shift+Z"}, Bar::None, TR("Plenwick", "取り消した動作をやり直す"), TR("Plenwick", "やり直し"), nullptr, nullptr},
    {kEdit, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kEdit, nullptr, TR("Plenwick", "切り取り\tCtrl+X(&T)"), ID_EDIT_CUT, {L"Ctrl+X", L"Shift+Del"}, Bar::Main, TR("Plenwick", "選択範囲を切り取ってクリップボードに保存"), TR("Plenwick", "切り取り"), L"cut", L"edit-cut"},
    {kEdit, nullptr, TR("Plenwick", "コピー\tCtrl+C(&C)"), ID_EDIT_COPY, {L"Ctrl+C", L"Ctrl+Ins"}, Bar::Main, TR("Plenwick", "選択範囲をコピーしてクリップボードに保存"), TR("Plenwick", "保存"), L"copy", L"edit-copy"},
    {kEdit, nullptr, TR("Plenwick", "貼り付け\tCtrl+V(&P)"), ID_EDIT_PASTE, {L"Ctrl+V", L"Shift+Ins"}, Bar::Main, TR("Plenwick", "クリップボードの内容を貼り付け"), TR("Plenwick", "貼り付け"), L"paste", L"edit-paste"},
    {kEdit, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kEdit, nullptr, TR("Plenwick", "マップサイズ変更"), ID_EDIT_MAPSIZE, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kEdit, nullptr, TR("Plenwick", "チップサイズ変更"), ID_EDIT_CHIPSIZE, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kEdit, nullptr, TR("Plenwick", "透過色..."), ID_EDIT_TRANSPARENT_COLOUR, {}, Bar::None, TR("Plenwick", "チップ画像のうち透明として描く色を選ぶ"), TR("Plenwick", "透過色"), nullptr, nullptr},
    {kEdit, kCount, TR("Plenwick", "縦"), ID_COUNT_VERTICAL, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kEdit, kCount, TR("Plenwick", "横"), ID_COUNT_HORIZONTAL, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kView, nullptr, TR("Plenwick", "ツール バー(&T)"), ID_VIEW_TOOLBAR, {}, Bar::None, TR("Plenwick", "ツール バーの 表示/非表示"), TR("Plenwick", "ツール バーの表示切り替え"), nullptr, nullptr},
    {kView, nullptr, TR("Plenwick", "ツール"), ID_VIEW_TOOLS, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kView, nullptr, TR("Plenwick", "レイヤー"), ID_VIEW_LAYERS, {}, Bar::None, TR("Plenwick", "レイヤー ウィンドウの 表示/非表示"), TR("Plenwick", "レイヤー ウィンドウの表示切り替え"), nullptr, nullptr},
    {kView, nullptr, TR("Plenwick", "ステータス バー(&S)"), ID_VIEW_STATUS_BAR, {}, Bar::None, TR("Plenwick", "ステータス バーの 表示/非表示"), TR("Plenwick", "ステータス バーの表示切り替え"), nullptr, nullptr},
    {kView, nullptr, TR("Plenwick", "全体図(&O)"), ID_VIEW_OVERVIEW, {}, Bar::None, TR("Plenwick", "マップ全体の縮図の 表示/非表示"), TR("Plenwick", "全体図の表示切り替え"), nullptr, nullptr},
    {kView, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kView, kZoom, L"50%", ID_ZOOM_50, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kView, kZoom, L"100%", ID_ZOOM_100, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kView, kZoom, L"150%", ID_ZOOM_150, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kView, kZoom, L"200%", ID_ZOOM_200, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kTools, nullptr, TR("Plenwick", "範囲選択"), ID_TOOL_SELECT, {}, Bar::Tools, nullptr, TR("Plenwick", "範囲選択"), L"select", nullptr},
    {kTools, nullptr, TR("Plenwick", "範囲選択（矩形）"), ID_TOOL_SELECT_RECT, {}, Bar::Tools, nullptr, TR("Plenwick", "範囲選択（矩形）"), L"select_rect", nullptr},
    {kTools, nullptr, TR("Plenwick", "ペン"), ID_TOOL_PEN, {}, Bar::Tools, nullptr, TR("Plenwick", "ペン"), L"pen", nullptr},
    {kTools, nullptr, TR("Plenwick", "ペン（矩形）"), ID_TOOL_PEN_RECT, {}, Bar::Tools, nullptr, TR("Plenwick", "ペン（矩形）"), L"pen_rect", nullptr},
    {kTools, nullptr, TR("Plenwick", "塗りつぶし"), ID_TOOL_FILL, {}, Bar::Tools, nullptr, TR("Plenwick", "塗りつぶし"), L"fill", nullptr},
    {kTools, nullptr, TR("Plenwick", "置換"), ID_TOOL_REPLACE, {}, Bar::Tools, nullptr, TR("Plenwick", "置換"), L"replace", nullptr},
    {kTools, nullptr, TR("Plenwick", "スポイト"), ID_TOOL_EYEDROPPER, {}, Bar::Tools, nullptr, TR("Plenwick", "スポイト"), L"eyedropper", nullptr},
    {kTools, nullptr, TR("Plenwick", "移動"), ID_TOOL_MOVE, {}, Bar::Tools, nullptr, TR("Plenwick", "移動"), L"move", nullptr},
    {kTools, nullptr, TR("Plenwick", "選択解除"), ID_TOOL_DESELECT, {}, Bar::Tools, nullptr, TR("Plenwick", "選択解除"), L"deselect", nullptr},
    {kLayer, nullptr, TR("Plenwick", "新規レイヤー\tCtrl+Shift+N(&N)"), ID_LAYER_NEW, {L"Ctrl+Shift+N"}, Bar::None, TR("Plenwick", "現在のレイヤーの上に空のレイヤーを追加"), TR("Plenwick", "新規レイヤー"), nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "レイヤーを複製(&D)"), ID_LAYER_DUPLICATE, {}, Bar::None, TR("Plenwick", "現在のレイヤーを複製して上に追加"), TR("Plenwick", "レイヤーを複製"), nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "レイヤーを削除(&L)"), ID_LAYER_DELETE, {}, Bar::None, TR("Plenwick", "現在のレイヤーを削除"), TR("Plenwick", "レイヤーを削除"), nullptr, nullptr},
    {kLayer, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "レイヤーを上へ(&R)"), ID_LAYER_RAISE, {}, Bar::None, TR("Plenwick", "現在のレイヤーを一つ上へ移動"), TR("Plenwick", "レイヤーを上へ"), nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "レイヤーを下へ(&W)"), ID_LAYER_LOWER, {}, Bar::None, TR("Plenwick", "現在のレイヤーを一つ下へ移動"), TR("Plenwick", "レイヤーを下へ"), nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "このレイヤーだけ表示(&O)"), ID_LAYER_SHOW_ONLY, {}, Bar::None, TR("Plenwick", "現在のレイヤーだけを表示し、他のレイヤーを隠す"), TR("Plenwick", "このレイヤーだけ表示"), nullptr, nullptr},
    {kLayer, nullptr, nullptr, 0, {}, Bar::None, nullptr, nullptr, nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "上のレイヤーを選択\tPage Up(&A)"), ID_LAYER_ABOVE, {L"PgUp"}, Bar::None, TR("Plenwick", "一つ上のレイヤーを現在のレイヤーにする"), TR("Plenwick", "上のレイヤー"), nullptr, nullptr},
    {kLayer, nullptr, TR("Plenwick", "下のレイヤーを選択\tPage Down(&B)"), ID_LAYER_BELOW, {L"PgDown"}, Bar::None, TR("Plenwick", "一つ下のレイヤーを現在のレイヤーにする"), TR("Plenwick", "下のレイヤー"), nullptr, nullptr},
    {kHelp, nullptr, TR("Plenwick", "バージョン情報 Plenwick(&A)..."), ID_APP_ABOUT, {}, Bar::Main, TR("Plenwick", "プログラム情報、バージョン、著作権を表示します。"), TR("Plenwick", "バージョン情報"), L"about", L"help-about"},
    {nullptr, nullptr, nullptr, ID_FILE_PRINT, {L"Ctrl+P"}, Bar::Main, TR("Plenwick", "作業中のファイルを印刷"), TR("Plenwick", "印刷"), L"print", L"document-print"},
    {nullptr, nullptr, nullptr, ID_NEXT_PANE, {L"F6"}, Bar::None, TR("Plenwick", "次のウィンドウに切り替える"), TR("Plenwick", "次のペイン"), nullptr, nullptr},
    {nullptr, nullptr, nullptr, ID_PREV_PANE, {L"Shift+F6"}, Bar::None, TR("Plenwick", "前のウィンドウに切り替える"), TR("Plenwick", "前のペイン"), nullptr, nullptr},
};

// Each id other than the gaps has a row above with an icon; an id without one would get no picture
// registered.
constexpr UINT kMainButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                 ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT};
// Listed in the order the buttons stand, which is not the numeric order of the ids: 32797 comes
// between 32794 and 32795.
constexpr UINT kToolButtons[] = {ID_TOOL_SELECT, ID_TOOL_SELECT_RECT, ID_TOOL_PEN, ID_TOOL_PEN_RECT, ID_TOOL_FILL,
                                 ID_TOOL_REPLACE, ID_TOOL_EYEDROPPER, ID_TOOL_MOVE, ID_TOOL_DESELECT};

// Accelerators in the order the keys are listed in the table: first keys, then alternates.
std::vector<Accelerator> accelerators()
{
    std::vector<Accelerator> table;
    // The outer loop runs over the slots, not the rows, which puts the alternates last. Ctrl+Z is
    // added in the first pass, but its alternate Alt+Backspace only after Shift+F6, the first key
    // of the last row. A row with one key is skipped in the second pass, and a row without keys in
    // both.
    for (int slot = 0; slot < 2; ++slot)
        for (const CommandRow& row : kRows)
            if (row.keys[slot])
                table.push_back({row.keys[slot], row.id});
    return table;
}

// Finds the submenu with this text or appends a new one. The reference points into items, so it is
// good only until something is next added to that vector.
MenuItem& childMenu(std::vector<MenuItem>& items, const wchar_t* text)
{
    // An item without children is not taken for a submenu, even if its text matches. A submenu
    // just created is still empty, so the caller has to add its first child before asking again,
    // or a second submenu of the same name would be appended.
    for (MenuItem& item : items)
        if (!item.children.empty() && item.text == text)
            return item;
    items.push_back(MenuItem{text, 0, {}, false});
    return items.back();
}

// Builds the menu bar in a single pass over the rows, creating each top-level menu when its first
// row turns up.
MenuResource mainMenu()
{
    MenuResource menu;
    for (const CommandRow& row : kRows) {
        if (!row.menu)
            continue;
        // Looked up afresh for each row, because adding a top-level menu can move the earlier ones
        // in memory and leave an old pointer dangling. For the same reason the pointer to a new
        // menu is taken after the push_back.
        MenuItem* top = nullptr;
        for (MenuItem& item : menu.menus)
            if (item.text == row.menu)
                top = &item;
        if (!top) {
            menu.menus.push_back(MenuItem{row.menu, 0, {}, false});
            top = &menu.menus.back();
        }
        // The row "50%" names the view menu and kZoom, so childMenu appends the zoom submenu there
        // and the item goes inside it; "100%" then finds that submenu, which now has a child. A
        // row without a submenu goes straight under its top-level menu.
        std::vector<MenuItem>& items = row.submenu ? childMenu(top->children, row.submenu).children : top->children;
        // A separator row arrives here as empty text with id 0. The last field is true just for
        // the row of recently used files.
        items.push_back(MenuItem{row.text ? row.text : L"", row.id, {}, row.id == ID_FILE_MRU_FILE1});
    }
    return menu;
}

// The palette window's own menu: one item to close it, and the zoom steps. The steps carry the
// same command ids as those in the main window's view menu, so a new step has to be added in both
// places.
MenuResource partsMenu()
{
    MenuResource menu;
    menu.menus.push_back(MenuItem{TR("Plenwick", "ファイル"), 0, {MenuItem{TR("Plenwick", "閉じる"), ID_PARTS_CLOSE, {}, false}}, false});
    MenuItem zoom{kZoom, 0, {}, false};
    // Naming std::pair in the first entry fixes the element type for the braced ones after it. The
    // text decays to a pointer there, so "50%" and the longer "100%" fit the same type.
    for (auto [text, id] : {std::pair{L"50%", ID_ZOOM_50}, {L"100%", ID_ZOOM_100}, {L"150%", ID_ZOOM_150},
                            {L"200%", ID_ZOOM_200}})
        zoom.children.push_back(MenuItem{text, id, {}, false});
    menu.menus.push_back(MenuItem{TR("Plenwick", "表示"), 0, {zoom}, false});
    return menu;
}
}  // namespace

// These three return views of constant arrays that live as long as the program, so the caller owns
// and frees nothing. The rows include the separators, which all share id 0, so a search by id must
// not look for 0.
std::span<const CommandRow> MainCommandTable() { return kRows; }
std::span<const UINT> MainToolbarButtons() { return kMainButtons; }
std::span<const UINT> ToolsToolbarButtons() { return kToolButtons; }

// Defined in res/Dialogs.cpp and called as the last step of the registration below.
void RegisterDialogResources();

// Generated with the pictures; a static library must call it or the linker drops them.
int qInitResources_plenwick();

// One id may name resources of several kinds: IDR_MAINFRAME stands for a menu, an accelerator
// table, a toolbar, a string and an icon at once.
void RegisterPlenwickResources()
{
    // Has to run before a path beginning with ":/icons/" is opened, as those paths lead into the
    // compiled-in resources.
    qInitResources_plenwick();
    RegisterMenu(IDR_MAINFRAME, mainMenu());
    RegisterMenu(IDR_PARTS_MENU, partsMenu());
    RegisterAccelerators(IDR_MAINFRAME, accelerators());
    RegisterToolbar(IDR_MAINFRAME, {std::vector<UINT>(std::begin(kMainButtons), std::end(kMainButtons))});
    RegisterToolbar(IDR_TOOLS, {std::vector<UINT>(std::begin(kToolButtons), std::end(kToolButtons))});
    // Separators carry no prompt, tooltip or icon, so nothing is ever registered under id 0.
    for (const CommandRow& row : kRows) {
        // Prompt and tooltip share one string, split by a newline that is there even when one half
        // is missing. The pen tool has no prompt and gives "\nペン"; the recent-files row has no
        // tooltip and ends in the newline.
        if (row.prompt || row.tooltip)
            RegisterString(row.id, std::wstring(row.prompt ? row.prompt : L"") + L"\n" + (row.tooltip ? row.tooltip : L""));
        // ID_FILE_NEW gives the theme name "document-new" and the path ":/icons/new.svg". The pen
        // has no theme name, so its first part is empty and its picture is ":/icons/pen.svg".
        if (row.icon)
            RegisterIcon(row.id, {row.themeIcon ? row.themeIcon : L"", std::wstring(L":/icons/") + row.icon + L".svg"});
    }
    // Seven fields told apart by position, as in an MFC document template string. The second,
    // fourth and fifth are empty, and their newlines must stay or the later fields would shift.
    RegisterString(IDR_MAINFRAME, L"Plenwick\n\nPlenwick\n\n\nPlenwick.Document\nPlenwick.Document");
    RegisterString(AFX_IDS_APP_TITLE, L"Plenwick");
    RegisterString(AFX_IDS_IDLEMESSAGE, TR("Plenwick", "レディ"));
    RegisterIcon(IDR_MAINFRAME, {L"", L":/icons/plenwick.svg"});
    RegisterIcon(IDR_PLENWICK_DOC, {L"", L":/icons/document.svg"});
    // By now IDR_PARTS_MENU, which the palette's dialog names as its menu, is registered.
    RegisterDialogResources();
}
