/*
 * Gives the numbers by which the command table, the dialogs and the tests refer to the same thing.
 * All are compile-time constants, so they can stand in constexpr tables such as kRows. A new
 * command must not take 0, which means a separator in the menu rows and a gap on the toolbars.
 */
#pragma once
// Command, resource and control identifiers of the editor.
#include "platform/Types.h"

// Resources
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_PLENWICK_DOC = 129;   // document icon
constexpr UINT IDR_PARTS = 130;          // palette dialog template IDD_PARTS
// The same number as IDR_PARTS, so the two have to be changed together.
constexpr UINT IDD_PARTS = 130;
constexpr UINT IDR_PARTS_MENU = 131;
constexpr UINT IDR_TOOLS = 132;          // tools toolbar
constexpr UINT IDD_MAPSIZE = 134;
constexpr UINT IDD_OVERVIEW = 135;
constexpr UINT IDD_LAYERS = 136;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDC_EDIT_WIDTH = 1000;
constexpr UINT IDC_EDIT_HEIGHT = 1001;
constexpr UINT IDC_ABOUT_VERSION = 1002;
constexpr UINT IDC_ABOUT_LINE2 = 1003;

// File
constexpr UINT ID_FILE_NEW = 57600;
// The command ids from 57600 up have the values MFC gives its standard commands. The editor's own
// run from 32777 to 32867 with gaps, so look through all the groups before giving out a number in
// between.
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
// Edit
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_MAPSIZE = 32835;
constexpr UINT ID_EDIT_CHIPSIZE = 32845;
constexpr UINT ID_EDIT_TRANSPARENT_COLOUR = 32853;
constexpr UINT ID_COUNT_VERTICAL = 32839;
constexpr UINT ID_COUNT_HORIZONTAL = 32840;
// View
constexpr UINT ID_VIEW_TOOLS = 32816;
constexpr UINT ID_VIEW_OVERVIEW = 32851;
constexpr UINT ID_VIEW_LAYERS = 32852;
constexpr UINT ID_ZOOM_50 = 32777;
constexpr UINT ID_ZOOM_100 = 32778;
constexpr UINT ID_ZOOM_150 = 32779;
constexpr UINT ID_ZOOM_200 = 32780;
// Tools
constexpr UINT ID_TOOL_SELECT = 32794;
// The numbers do not follow the order on the toolbar, which kToolButtons sets.
constexpr UINT ID_TOOL_PEN = 32795;
constexpr UINT ID_TOOL_PEN_RECT = 32796;
constexpr UINT ID_TOOL_SELECT_RECT = 32797;
constexpr UINT ID_TOOL_FILL = 32798;
constexpr UINT ID_TOOL_REPLACE = 32799;
constexpr UINT ID_TOOL_DESELECT = 32800;
constexpr UINT ID_TOOL_MOVE = 32802;
constexpr UINT ID_TOOL_EYEDROPPER = 32803;
// Layer
constexpr UINT ID_LAYER_NEW = 32860;
// The ids from ID_LAYER_NEW to ID_LAYER_SHOW_ONLY are also the control ids of the buttons in the
// layer window.
constexpr UINT ID_LAYER_DUPLICATE = 32861;
constexpr UINT ID_LAYER_DELETE = 32862;
constexpr UINT ID_LAYER_RAISE = 32863;
constexpr UINT ID_LAYER_LOWER = 32864;
constexpr UINT ID_LAYER_SHOW_ONLY = 32865;
constexpr UINT ID_LAYER_ABOVE = 32866;
constexpr UINT ID_LAYER_BELOW = 32867;
// Help
constexpr UINT ID_APP_ABOUT = 57664;
// Palette window
constexpr UINT ID_PARTS_CLOSE = 32847;
// Status bar: the cell under the pointer and its chip
constexpr UINT ID_INDICATOR_CELL = 32850;
