// The map's tile layers: which one is current, and the versions that tell them apart.
#include <string>

#include "document/PlenwickDoc.h"
#include "platform/Translate.h"

// The current layer is read from m_cells, since its own entry holds just an empty grid;
// m_layers[layer].cells would show it as blank. layer must be in range.
const MapGrid& CPlenwickDoc::LayerCells(int layer) const
{
    return layer == m_currentLayer ? m_cells : m_layers[std::size_t(layer)].cells;
}

// An index out of range is ignored. LayersChanged is not called: which layer is current is no part
// of CurrentMapKey.
void CPlenwickDoc::SelectLayer(int layer)
{
    if (layer == m_currentLayer || layer < 0 || layer >= LayerCount())
        return;
    // A floating block belongs to the layer it was lifted from.
    DropBlock();
    MapGrid& next = m_layers[std::size_t(layer)].cells;
    next.TakeMarks(m_cells);
    // From layer 0 to 2: this swap parks layer 0's chips in entry 0 and leaves the empty grid in
    // m_cells, then the next puts layer 2's chips in m_cells and the empty grid in entry 2.
    std::swap(m_cells, m_layers[std::size_t(m_currentLayer)].cells);
    std::swap(m_cells, next);
    m_currentLayer = layer;
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::KeepSingleLayer()
{
    // m_cells keeps its chips; the one entry gets the empty grid that goes with a current layer.
    m_layers.assign(1, MapLayer{MapGrid(), DefaultLayerName(0), true});
    m_currentLayer = 0;
    LayersChanged();
}

void CPlenwickDoc::LayersChanged()
{
    m_layersVersion = NextMapVersion();
}

MapKey CPlenwickDoc::CurrentMapKey() const
{
    MapKey key;
    key.grids.reserve(m_layers.size());
    for (int i = 0; i < LayerCount(); ++i)
        key.grids.push_back(LayerCells(i).Version());
    key.layers = m_layersVersion;
    return key;
}

CString CPlenwickDoc::DefaultLayerName(int index)
{
    return CString(TranslateFormat(TR("Plenwick", "レイヤー %1"), {std::to_wstring(index + 1)}).c_str());
}

namespace {
const wchar_t* const kTooManyLayers =
    TR("Plenwick", "レイヤーは 32 個まで、全レイヤーのマスの数は合わせて 67108864 までです。");
}  // namespace

// The count is tested before the product, so the product stays small for a valid map size. Four
// layers of 4096 × 4096 make exactly 67108864 cells and pass; five do not.
bool FitsLayerLimits(long long layers, long long width, long long height)
{
    return layers >= 1 && layers <= kMaxLayers && layers * width * height <= kMaxLayerCells;
}

MapLayer& CPlenwickDoc::LayerAt(int layer)
{
    return m_layers[std::size_t(layer)];
}

// Commands make their checks before this call, so one that is refused or changes nothing leaves no
// undo step.
void CPlenwickDoc::BeginLayerEdit()
{
    DropBlock();
    PushUndo();
}

void CPlenwickDoc::EndLayerEdit()
{
    LayersChanged();
    UpdateAllViews(nullptr, 0, nullptr);
}

// cells must have the map's size, because SelectLayer moves the selection marks into it. The
// insertion can invalidate references into m_layers.
void CPlenwickDoc::InsertLayerAbove(MapGrid cells, const CString& name)
{
    const std::size_t at = std::size_t(m_currentLayer) + 1;
    m_layers.insert(m_layers.begin() + std::ptrdiff_t(at), MapLayer{std::move(cells), name, true});
    SelectLayer(int(at));
}

void CPlenwickDoc::OnLayerNew()
{
    if (!FitsLayerLimits(LayerCount() + 1LL, m_mapWidth, m_mapHeight))
        return ShowError(kTooManyLayers);
    BeginLayerEdit();
    // The first default name no layer has yet.
    int number = LayerCount();
    auto taken = [&](const CString& name) {
        for (const MapLayer& layer : m_layers)
            if (layer.name == name)
                return true;
        return false;
    };
    // The search starts at the layer count: with レイヤー 1 and レイヤー 3 present, number 2 gives レイヤー 3,
    // which is taken, so レイヤー 4 is used.
    while (taken(DefaultLayerName(number)))
        ++number;
    InsertLayerAbove(MapGrid(m_mapWidth, m_mapHeight), DefaultLayerName(number));
    EndLayerEdit();
}

void CPlenwickDoc::OnLayerDuplicate()
{
    if (!FitsLayerLimits(LayerCount() + 1LL, m_mapWidth, m_mapHeight))
        return ShowError(kTooManyLayers);
    BeginLayerEdit();
    const MapLayer& current = LayerAt(m_currentLayer);
    // Name and visibility are copied before the insertion, which can invalidate current.
    const CString name(TranslateFormat(TR("Plenwick", "%1 のコピー"), {current.name.Str()}).c_str());
    const bool visible = current.visible;
    InsertLayerAbove(m_cells.SharedChips(), name);
    // InsertLayerAbove made the copy visible and current; a hidden layer's copy is hidden again
    // here.
    LayerAt(m_currentLayer).visible = visible;
    EndLayerEdit();
}

void CPlenwickDoc::OnLayerDelete()
{
    if (LayerCount() <= 1)
        return;
    BeginLayerEdit();
    const int gone = m_currentLayer;
    // The chips to delete must leave m_cells first. Deleting layer 0 selects 1, which becomes 0
    // after the erase; deleting 2 selects 1, which stays 1.
    SelectLayer(gone > 0 ? gone - 1 : 1);
    m_layers.erase(m_layers.begin() + gone);
    if (m_currentLayer > gone)
        --m_currentLayer;
    EndLayerEdit();
}

void CPlenwickDoc::MoveCurrentLayer(int by)
{
    const int to = m_currentLayer + by;
    if (to < 0 || to >= LayerCount())
        return;
    BeginLayerEdit();
    // m_cells is not touched: the empty grid moves with its entry, and m_currentLayer must follow
    // it.
    std::swap(m_layers[std::size_t(m_currentLayer)], m_layers[std::size_t(to)]);
    m_currentLayer = to;
    EndLayerEdit();
}

void CPlenwickDoc::OnLayerRaise() { MoveCurrentLayer(1); }

void CPlenwickDoc::OnLayerLower() { MoveCurrentLayer(-1); }

void CPlenwickDoc::OnLayerShowOnly()
{
    bool changes = false;
    for (int i = 0; i < LayerCount(); ++i)
        changes = changes || LayerAt(i).visible != (i == m_currentLayer);
    if (!changes)
        return;
    BeginLayerEdit();
    for (int i = 0; i < LayerCount(); ++i)
        LayerAt(i).visible = i == m_currentLayer;
    EndLayerEdit();
}

void CPlenwickDoc::SetLayerVisible(int layer, bool visible)
{
    if (layer < 0 || layer >= LayerCount() || LayerAt(layer).visible == visible)
        return;
    BeginLayerEdit();
    LayerAt(layer).visible = visible;
    EndLayerEdit();
}

void CPlenwickDoc::RenameLayer(int layer, const CString& name)
{
    if (layer < 0 || layer >= LayerCount() || name.IsEmpty() || LayerAt(layer).name == name)
        return;
    BeginLayerEdit();
    LayerAt(layer).name = name;
    EndLayerEdit();
}

void CPlenwickDoc::KeepOnlyLayer(int layer)
{
    // The layer's chips move into m_cells first, since replacing the list destroys what the other
    // entries hold.
    SelectLayer(layer);
    MapLayer kept = std::move(m_layers[std::size_t(layer)]);
    kept.visible = true;
    m_layers.assign(1, std::move(kept));
    m_currentLayer = 0;
    LayersChanged();
}

// Above the top layer the index equals LayerCount(), which SelectLayer ignores.
void CPlenwickDoc::OnLayerAbove() { SelectLayer(m_currentLayer + 1); }

void CPlenwickDoc::OnLayerBelow() { SelectLayer(m_currentLayer - 1); }

void CPlenwickDoc::OnUpdateLayerDelete(CCmdUI* ui) { ui->Enable(LayerCount() > 1); }

void CPlenwickDoc::OnUpdateLayerRaise(CCmdUI* ui) { ui->Enable(m_currentLayer + 1 < LayerCount()); }

void CPlenwickDoc::OnUpdateLayerLower(CCmdUI* ui) { ui->Enable(m_currentLayer > 0); }
