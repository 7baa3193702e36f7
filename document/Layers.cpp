// The map's tile layers: which one is current, and the versions that tell them apart.
#include <string>

#include "document/PlenwickDoc.h"
#include "platform/Translate.h"

const MapGrid& CPlenwickDoc::LayerCells(int layer) const
{
    return layer == m_currentLayer ? m_cells : m_layers[std::size_t(layer)].cells;
}

void CPlenwickDoc::SelectLayer(int layer)
{
    if (layer == m_currentLayer || layer < 0 || layer >= LayerCount())
        return;
    MapGrid& next = m_layers[std::size_t(layer)].cells;
    next.TakeMarks(m_cells);
    std::swap(m_cells, m_layers[std::size_t(m_currentLayer)].cells);
    std::swap(m_cells, next);
    m_currentLayer = layer;
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::KeepSingleLayer()
{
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
