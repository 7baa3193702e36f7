#pragma once
// The one document: the map grid and all editing state.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "document/ChipSet.h"
#include "document/MapGrid.h"
#include "platform/CString.h"
#include "platform/Doc.h"
#include "platform/FileWatch.h"
#include "platform/Types.h"

class CDialogParts;

// The block buffer: chips with -1 holes, and where it floats over the map.
struct ClipBlock {
    std::vector<std::vector<int>> chips;   // [bx][by]; empty when the buffer is empty
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int floating = 0;
};

// One tile layer. The current layer's chips are the document's m_cells (in a step, the
// step's cells); its entry in the list then holds an empty grid beside its name.
struct MapLayer {
    MapGrid cells;
    CString name;
    bool visible = true;
};

// What the layers hold, by version: equal keys mean equal chips, sizes, names, order and
// visibility.
struct MapKey {
    std::vector<std::uint64_t> grids;
    std::uint64_t layers = 0;
    bool operator==(const MapKey&) const = default;
};

// One undo or redo step: every layer's chip numbers (unmarked) with the layer list and the
// map size. Its columns are shared with the map and the other steps wherever they hold
// the same chips.
struct UndoSnapshot {
    MapGrid cells;                  // the current layer's; empty while the slot is empty
    std::vector<MapLayer> layers;   // the current one without its chips
    int currentLayer = 0;
    std::uint64_t layersVersion = 0;
    int width = 0;
    int height = 0;
};

// What the map's file holds, by version: the layers, the map and chip sizes and the chip
// set. Equal states mean the same file contents.
struct SavedState {
    MapKey map;
    int width = 0;
    int height = 0;
    int chipWidth = 0;
    int chipHeight = 0;
    CString chipSetPath;
    std::optional<std::uint32_t> transparentColour;
    bool operator==(const SavedState&) const = default;
};

constexpr int kUndoSteps = 8;
// Largest map: the grid (4 bytes a cell, plus a byte where marked) stays in memory, and
// pixel sizes on screen (side × chip × zoom) stay within 32 bits.
constexpr long long kMaxMapCells = 4096LL * 4096LL;
constexpr long long kMaxMapSide = 65536;
constexpr long long kMaxChipSize = 1024;
// A map holds 1 to kMaxLayers layers of at most kMaxLayerCells cells together.
constexpr int kMaxLayers = 32;
constexpr long long kMaxLayerCells = 67108864;
// A map the editor can hold: 1 to kMaxMapSide a side and at most kMaxMapCells cells.
bool IsValidMapSize(long long width, long long height);
bool IsValidChipSize(long long width, long long height);

class CPlenwickDoc : public CDocument {
public:
    CPlenwickDoc();
    ~CPlenwickDoc() override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const wchar_t* path) override;
    BOOL OnSaveDocument(const wchar_t* path) override;

    // Grid (PlenwickDoc.cpp)
    void AllocCells(int width, int height);
    void ResizeMap(int width, int height, int discard);
    void ClearSelection();
    void ClearMap();
    void OnZoom(UINT id);
    void OnUpdateZoom(CCmdUI* ui);
    void OnCountDirection(UINT id);
    void OnUpdateCountDirection(CCmdUI* ui);

    // Tools and pointer input (Tools.cpp)
    CPoint CellFromPoint(CPoint point);
    void OnMapLButtonDown(CPoint point);
    void OnMapLButtonUp(CPoint point);
    void OnMapRButtonDown(CPoint point);
    void OnMapMouseMove(CPoint point);
    void SelectRect(int x1, int y1, int x2, int y2);
    void PenRect(int x1, int y1, int x2, int y2);
    void MoveToolPress(int px, int py);
    void OnTool(UINT id);
    void OnUpdateTool(CCmdUI* ui);
    void OnToolDeselect();

    // Fill and replace (Fill.cpp)
    void FloodFill(int x, int y);
    void ReplaceChip(int x, int y);

    // Block buffer (Clip.cpp)
    void AllocBlock(int width, int height);
    void CutSelection();
    void CopySelection();
    void PasteAtCursor();
    void DropBlock();
    void LiftSelection();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();

    // Undo and redo (Undo.cpp)
    void PushUndo();
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnEditRedo();
    void OnUpdateEditRedo(CCmdUI* ui);
    // True while a redo step is held; forgets the steps once the grid has changed
    // other than by Undo or Redo.
    bool HasRedo();

    // Layers (Layers.cpp). The current layer's grid is m_cells; the selection marks sit
    // in it and move along when another layer becomes current.
    int LayerCount() const { return int(m_layers.size()); }
    const MapGrid& LayerCells(int layer) const;
    void SelectLayer(int layer);
    // One layer holding m_cells under the default name, as a new or loaded map has.
    void KeepSingleLayer();
    // A new version of the layer list, after a change of names, order, count or visibility.
    void LayersChanged();
    MapKey CurrentMapKey() const;
    static CString DefaultLayerName(int index);
    MapLayer& LayerAt(int layer);
    // Layer commands: each is one undo step, and a floating block is set down first.
    void OnLayerNew();
    void OnLayerDuplicate();
    void OnLayerDelete();
    void OnLayerRaise();
    void OnLayerLower();
    void OnLayerShowOnly();
    void SetLayerVisible(int layer, bool visible);
    void RenameLayer(int layer, const CString& name);
    // Drops every layer but one, which stays shown: what an export of that layer writes.
    void KeepOnlyLayer(int layer);
    void OnLayerAbove();
    void OnLayerBelow();
    void OnUpdateLayerDelete(CCmdUI* ui);
    void OnUpdateLayerRaise(CCmdUI* ui);
    void OnUpdateLayerLower(CCmdUI* ui);

    // Chip set and palette (Parts.cpp)
    int OpenPartsImage(const wchar_t* path);
    // Closes the palette, or without one forgets the chip set; either resets the map.
    void CloseChipSet();
    void SetTransparentColour(std::optional<std::uint32_t> colour);
    // Edit > Transparent colour: none, the chip set's top-left pixel or a colour picked
    // (TransparentColour.cpp).
    void OnEditTransparentColour();
    void OnUpdateEditTransparentColour(CCmdUI* ui);
    void OnPartsClosed();
    // Reads the open chip set's file again in place, keeping the map and every state of
    // the editing; a picture that cannot be read changes nothing (ChipSetReload.cpp).
    void ReloadChipSet();

    // Size commands (SizeCommands.cpp)
    void OnNewMap();
    void OnEditMapSize();
    void OnEditChipSize();

    // Saved state (SavedState.cpp): modified means the map differs from what was last
    // opened or saved, so an undo back to that point makes it clean again.
    BOOL IsModified() const override;
    SavedState CurrentSavedState() const;
    // The map as it is now is what its file holds.
    void MarkClean();
    // The map holds changes that no file has (a restored recovery copy).
    void MarkUnsaved();
    // A new map: untitled and clean, so the next Save asks for a name.
    void StartUntitled();

    // File commands (io/FileCommands.cpp). The framework's open (recent files, the
    // command line) asks before a modified map goes; OpenByExtension never asks.
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    int OpenByExtension(const wchar_t* path);
    // Opens the first dropped file; says so when there were several (io/Drops.cpp).
    void OpenDroppedFiles(const std::vector<CString>& paths, int nonLocalCount);
    // Opens a map file as the unsaved map of another file (empty: of none), as a
    // recovery copy is restored.
    int OpenCopyOf(const wchar_t* copy, const wchar_t* original);
    // Save and Save As; true once the file is written. ownFormat offers map files alone,
    // for a map saved before it goes.
    bool SaveMap(bool ownFormat);
    bool SaveMapAs(bool ownFormat);
    // Asks before a modified map is replaced or emptied (io/SaveQuestions.cpp); false
    // when it must stay: Cancel, or a save that failed or was cancelled.
    bool SaveModified();

    // A message box with the caption "Error", owned by the main window.
    void ShowError(const wchar_t* text);
    // A line in the status bar's message pane, when there is a main window.
    void ShowStatus(const wchar_t* text);

    MapGrid m_cells;
    std::vector<MapLayer> m_layers;   // bottom first, at least one
    int m_currentLayer = 0;
    std::uint64_t m_layersVersion = 0;
    ChipSet m_chipSet;
    // The chip set's colour (0xRRGGBB) drawn as transparent; a map file keeps it.
    std::optional<std::uint32_t> m_transparentColour;
    CFileWatch m_chipSetWatch{[this] { ReloadChipSet(); }};   // follows the open chip set's file
    bool m_showsPalette = true;   // false without windows: a chip set opens without a palette
    ClipBlock m_clip;
    int m_hasSelection = 0;
    int m_mapWidth = 0;
    int m_mapHeight = 0;
    CDialogParts* m_pParts = nullptr;   // the palette owns itself; see OpenPartsImage
    double m_zoom = 1.0;
    UINT m_tool;
    int m_leftDown = 0;
    int m_rightDown = 0;
    CPoint m_anchor;
    CPoint m_cursor;
    CPoint m_prevCursor;
    CString m_path;
    std::array<UndoSnapshot, kUndoSteps> m_undo;
    int m_undoCount = 0;
    std::array<UndoSnapshot, kUndoSteps> m_redo;   // slot m_redoCount - 1 is redone first
    int m_redoCount = 0;
    MapKey m_redoKey;   // the map that the redo steps follow
    std::optional<SavedState> m_savedState;   // none: no file holds this map
    std::optional<SavedState> m_letGo;        // the map as it was when Don't Save was chosen
    // Told whenever a saved state is recorded (open, save, new map).
    std::function<void()> m_onMarkedClean;
    // A TMX file this map was read from with parts left out, and those parts: its first
    // save over that file asks first.
    CString m_partialTmxPath;
    CString m_partialTmxParts;

protected:
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

private:
    void BeginLayerEdit();
    void EndLayerEdit();
    void InsertLayerAbove(MapGrid cells, const CString& name);
    void MoveCurrentLayer(int by);
};

// Reads a chip-set picture through the checks of Open: null with the reason for the user
// otherwise, and whether the file is not there at all.
HBITMAP ReadChipSetPicture(const CString& path, CString& refusal, bool& missing);

// True for a count of layers of that size that a map may hold.
bool FitsLayerLimits(long long layers, long long width, long long height);

// The program's one document: the main frame's active document, or without a frame
// (batch tools, tests) the most recently constructed one.
CPlenwickDoc* GetActivePlenwickDoc();
