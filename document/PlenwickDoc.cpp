/*
 * Sets up the document's map, changes its size and routes menu commands to their handlers. A new
 * document gets a blank single-layer map and records it as clean. AllocCells and ResizeMap keep
 * m_cells, the layer list and the stored map size in step, and OnOwnCommand is the way in for
 * commands.
 */
#include "document/PlenwickDoc.h"

#include <algorithm>

#include "document/Settings.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Translate.h"
#include "ui/DialogParts.h"
#include "res/Ids.h"

namespace {
// Not owned. The destructor clears it only for the document it points to, and no earlier document
// takes its place.
CPlenwickDoc* g_lastDocument = nullptr;

struct ZoomCommand {
    UINT id;
    double zoom;
};
// One table serves both setting the zoom and marking the menu. A new zoom needs a row here and one
// in OnOwnCommand; without a row here zoomOf gives 1.0.
constexpr ZoomCommand kZooms[] = {
    {ID_ZOOM_50, 0.5}, {ID_ZOOM_100, 1.0}, {ID_ZOOM_150, 1.5}, {ID_ZOOM_200, 2.0}};

double zoomOf(UINT id)
{
    for (const ZoomCommand& z : kZooms)
        if (z.id == id)
            return z.zoom;
    return 1.0;
}
}  // namespace

bool IsValidMapSize(long long width, long long height)
{
    // The sides are tested first, which bounds the product. 65536 × 256 gives 16777216 cells and
    // passes; 65536 × 257 does not.
    return width >= 1 && height >= 1 && width <= kMaxMapSide && height <= kMaxMapSide &&
           width * height <= kMaxMapCells;
}

bool IsValidChipSize(long long width, long long height)
{
    return width >= 1 && height >= 1 && width <= kMaxChipSize && height <= kMaxChipSize;
}

CPlenwickDoc* GetActivePlenwickDoc()
{
    // A frame whose active document is missing or of another type falls through to g_lastDocument,
    // which may be null.
    if (CFrameWnd* frame = AfxGetMainWnd())
        if (auto* doc = dynamic_cast<CPlenwickDoc*>(frame->GetActiveDocument()))
            return doc;
    return g_lastDocument;
}

CPlenwickDoc::CPlenwickDoc() : m_tool(ID_TOOL_SELECT)
{
    m_clip.x = m_clip.y = 0;
    AllocCells(32, 16);
    // Must follow AllocCells: the new grid and layer list carry new versions, so a state recorded
    // earlier would differ and the untouched map would count as modified.
    MarkClean();
    g_lastDocument = this;
}

CPlenwickDoc::~CPlenwickDoc()
{
    // A palette still open at exit goes with the document it belongs to.
    delete m_pParts;
    if (g_lastDocument == this)
        g_lastDocument = nullptr;
}

BOOL CPlenwickDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    MarkClean();
    return TRUE;
}

void CPlenwickDoc::AllocCells(int width, int height)
{
    m_cells = MapGrid(width, height);
    m_mapHeight = height;
    m_mapWidth = width;
    KeepSingleLayer();
}

// A nonzero discard leaves one blank layer; zero keeps every layer and the chips inside both
// sizes. No undo step is taken and no view refreshed here.
void CPlenwickDoc::ResizeMap(int width, int height, int discard)
{
    if (discard) {
        MapGrid grid(width, height);
        m_cells = std::move(grid);
        KeepSingleLayer();
    } else {
        // Every grid is made before any replaces its layer, so a failure changes nothing.
        std::vector<MapGrid> grids;
        grids.reserve(m_layers.size());
        for (int i = 0; i < LayerCount(); ++i)
            grids.push_back(LayerCells(i).Resized(width, height));
        // The current layer's grid goes to m_cells, so its entry keeps the empty grid.
        // LayersChanged is not needed: the resized grids carry new versions.
        for (int i = 0; i < LayerCount(); ++i)
            (i == m_currentLayer ? m_cells : m_layers[std::size_t(i)].cells) = std::move(grids[std::size_t(i)]);
    }
    m_mapWidth = width;
    m_mapHeight = height;
    // The new grids have no selected cell, so no selection restricts the tools.
    m_hasSelection = 0;
}

void CPlenwickDoc::ClearSelection()
{
    // Marks sit in m_cells alone, since SelectLayer moves them along, so clearing one grid clears
    // the whole selection.
    m_cells.ClearMarks();
    m_hasSelection = 0;
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::ClearMap()
{
    // Undo steps keep their chips, because shared columns are replaced. The map size stays, but
    // KeepSingleLayer then drops the other layers.
    m_cells.ClearChips();
    KeepSingleLayer();
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnZoom(UINT id)
{
    m_zoom = zoomOf(id);
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnUpdateZoom(CCmdUI* ui)
{
    ui->SetRadio(m_zoom == zoomOf(ui->m_nID));
}

void CPlenwickDoc::OnCountDirection(UINT id)
{
    // Ids other than vertical give 1. OnUpdateCountDirection repeats this mapping and must match
    // it.
    g_countDirection = id == ID_COUNT_VERTICAL ? 0 : 1;
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnUpdateCountDirection(CCmdUI* ui)
{
    ui->SetRadio(g_countDirection == (ui->m_nID == ID_COUNT_VERTICAL ? 0 : 1));
}

void CPlenwickDoc::ShowError(const wchar_t* text)
{
    MessageBoxW(AfxGetMainWnd(), text, L"Error", MB_OK);
}

void CPlenwickDoc::ShowStatus(const wchar_t* text)
{
    CFrameWnd* frame = AfxGetMainWnd();
    // Without a main window or a status bar the text is dropped.
    if (CStatusBar* bar = frame ? frame->GetMessageBar() : nullptr)
        bar->SetPaneText(0, Translate(text).c_str());
}

bool CPlenwickDoc::OnOwnCommand(UINT id, CCmdUI* ui)
{
    using D = CPlenwickDoc;
    // Commands of one group share a handler that receives the id. Layer Above uses the update
    // handler of Raise, since both need a layer over the current one; Below and Lower pair
    // likewise.
    static constexpr CommandEntry table[] = {
        OnCommand<&D::OnFileOpen>(ID_FILE_OPEN),
        OnCommand<&D::OnFileSave>(ID_FILE_SAVE),
        OnCommand<&D::OnFileSaveAs>(ID_FILE_SAVE_AS),
        OnCommand<&D::OnNewMap>(ID_FILE_NEW),
        OnCommand<&D::OnEditMapSize>(ID_EDIT_MAPSIZE),
        OnCommand<&D::OnEditChipSize>(ID_EDIT_CHIPSIZE),
        OnCommand<&D::OnEditTransparentColour, &D::OnUpdateEditTransparentColour>(ID_EDIT_TRANSPARENT_COLOUR),
        OnCommand<&D::OnZoom, &D::OnUpdateZoom>(ID_ZOOM_50),
        OnCommand<&D::OnZoom, &D::OnUpdateZoom>(ID_ZOOM_100),
        OnCommand<&D::OnZoom, &D::OnUpdateZoom>(ID_ZOOM_150),
        OnCommand<&D::OnZoom, &D::OnUpdateZoom>(ID_ZOOM_200),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_SELECT),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_SELECT_RECT),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_PEN),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_PEN_RECT),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_FILL),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_REPLACE),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_EYEDROPPER),
        OnCommand<&D::OnTool, &D::OnUpdateTool>(ID_TOOL_MOVE),
        OnCommand<&D::OnToolDeselect>(ID_TOOL_DESELECT),
        OnCommand<&D::OnEditCut>(ID_EDIT_CUT),
        OnCommand<&D::OnEditCopy>(ID_EDIT_COPY),
        OnCommand<&D::OnEditPaste>(ID_EDIT_PASTE),
        OnCommand<&D::OnEditUndo, &D::OnUpdateEditUndo>(ID_EDIT_UNDO),
        OnCommand<&D::OnEditRedo, &D::OnUpdateEditRedo>(ID_EDIT_REDO),
        OnCommand<&D::OnCountDirection, &D::OnUpdateCountDirection>(ID_COUNT_VERTICAL),
        OnCommand<&D::OnCountDirection, &D::OnUpdateCountDirection>(ID_COUNT_HORIZONTAL),
        OnCommand<&D::OnLayerNew>(ID_LAYER_NEW),
        OnCommand<&D::OnLayerDuplicate>(ID_LAYER_DUPLICATE),
        OnCommand<&D::OnLayerDelete, &D::OnUpdateLayerDelete>(ID_LAYER_DELETE),
        OnCommand<&D::OnLayerRaise, &D::OnUpdateLayerRaise>(ID_LAYER_RAISE),
        OnCommand<&D::OnLayerLower, &D::OnUpdateLayerLower>(ID_LAYER_LOWER),
        OnCommand<&D::OnLayerShowOnly>(ID_LAYER_SHOW_ONLY),
        OnCommand<&D::OnLayerAbove, &D::OnUpdateLayerRaise>(ID_LAYER_ABOVE),
        OnCommand<&D::OnLayerBelow, &D::OnUpdateLayerLower>(ID_LAYER_BELOW),
    };
    // Ids that the table does not handle go on to the base class.
    return DispatchCommand(table, id, ui) || CDocument::OnOwnCommand(id, ui);
}
