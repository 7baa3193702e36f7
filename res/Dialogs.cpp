/*
 * Describes the editor's five dialogs as plain data and registers each under its id. The map size
 * and about boxes are complete as written and passed on directly. The palette, overview and layer
 * windows are built in a variable first, because their flags are set after construction and must
 * be in place before the call that registers them.
 */
#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "platform/Translate.h"
#include "res/Ids.h"

void RegisterDialogResources()
{
    // The order of the controls matters: a test reads controls[1] and expects the cancel button
    // there. The labels share id 0, as nothing needs to address them.
    RegisterDialog(IDD_MAPSIZE, DialogResource{
        TR("Plenwick", "マップサイズ変更"), 186, 90, L"MS Shell Dlg", 8,
        {
            {ControlKind::DefaultButton, IDOK, L"OK", 129, 22, 50, 14},
            {ControlKind::Button, IDCANCEL, TR("Plenwick", "キャンセル"), 129, 47, 50, 14},
            {ControlKind::Edit, IDC_EDIT_WIDTH, L"", 52, 23, 52, 16, true},
            {ControlKind::Edit, IDC_EDIT_HEIGHT, L"", 52, 49, 52, 16, true},
            {ControlKind::Static, 0, TR("Plenwick", "幅"), 7, 24, 35, 16},
            {ControlKind::Static, 0, TR("Plenwick", "高さ"), 7, 49, 35, 16},
        }});
    RegisterDialog(IDD_ABOUTBOX, DialogResource{
        TR("Plenwick", "バージョン情報 Plenwick"), 235, 55, L"MS UI Gothic", 9,
        {
            {ControlKind::Icon, IDR_MAINFRAME, L"", 11, 17, 20, 20},
            {ControlKind::Static, IDC_ABOUT_VERSION, L"Plenwick Version 2.1", 40, 10, 119, 8, false, true},
            {ControlKind::Static, IDC_ABOUT_LINE2, TR("Plenwick", "タイル マップ エディタ"), 40, 25, 119, 8},
            {ControlKind::DefaultButton, IDOK, L"OK", 178, 7, 50, 16},
        }});
    // No controls at all: the palette's template supplies just the frame, its menu and the scroll
    // bars.
    DialogResource parts{TR("Plenwick", "パーツ画像"), 212, 188, L"MS Shell Dlg", 8, {}};
    parts.menuId = IDR_PARTS_MENU;
    parts.resizable = true;
    parts.scrollBars = true;
    RegisterDialog(IDD_PARTS, parts);
    DialogResource overview{TR("Plenwick", "全体図"), 150, 120, L"MS Shell Dlg", 8, {}};
    overview.resizable = true;
    RegisterDialog(IDD_OVERVIEW, overview);
    // The buttons carry the Layer menu's command ids and with them its tooltips.
    DialogResource layers{TR("Plenwick", "レイヤー"), 144, 150, L"MS Shell Dlg", 8,
        {
            {ControlKind::Button, ID_LAYER_NEW, TR("Plenwick", "新規"), 4, 4, 44, 14},
            {ControlKind::Button, ID_LAYER_DUPLICATE, TR("Plenwick", "複製"), 50, 4, 44, 14},
            {ControlKind::Button, ID_LAYER_DELETE, TR("Plenwick", "削除"), 96, 4, 44, 14},
            {ControlKind::Button, ID_LAYER_RAISE, TR("Plenwick", "上へ"), 4, 21, 44, 14},
            {ControlKind::Button, ID_LAYER_LOWER, TR("Plenwick", "下へ"), 50, 21, 44, 14},
            {ControlKind::Button, ID_LAYER_SHOW_ONLY, TR("Plenwick", "単独表示"), 96, 21, 44, 14},
        }};
    // The buttons form two rows of three. The last column ends at 96 + 44 = 140 of 144, leaving
    // the margin of 4 found on the left; the lower row ends at 21 + 14 = 35 of 150, and the rest
    // of the height is free of controls.
    layers.resizable = true;
    RegisterDialog(IDD_LAYERS, layers);
}
