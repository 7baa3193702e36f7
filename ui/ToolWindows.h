#pragma once
// Where the editor's tool windows first open: right of the main window, where they hide
// no part of the map, the palette at its top, the layers halfway down, the overview at
// its bottom.
class CWnd;

namespace ui {

enum class BesideMain { Top, Middle, Bottom };

// Nothing happens while the main window is not shown: there is no place to go beside.
void PlaceBesideMainWindow(CWnd& window, BesideMain where);

}  // namespace ui
