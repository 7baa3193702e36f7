// The undo and redo history: up to eight steps of the layers each way. A step shares
// every column it has in common with the map, so it costs the columns edited since.
#include <algorithm>
#include <new>
#include <utility>

#include "document/PlenwickDoc.h"
#include "document/Messages.h"

namespace {

// Records `cells` as the newest step of a stack of `count` steps; a full stack lets its
// oldest step fall off. The step is built before anything moves, so a failure leaves
// the stack as it was; false after the message.
bool Record(CPlenwickDoc& doc, std::array<UndoSnapshot, kUndoSteps>& steps, int& count)
{
    UndoSnapshot step;
    try {
        step.cells = doc.m_cells.SharedChips();
        step.layers.reserve(doc.m_layers.size());
        for (int i = 0; i < doc.LayerCount(); ++i) {
            const MapLayer& layer = doc.m_layers[std::size_t(i)];
            step.layers.push_back({i == doc.m_currentLayer ? MapGrid() : layer.cells.SharedChips(), layer.name,
                                   layer.visible});
        }
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemoryMessage);
        return false;
    }
    step.currentLayer = doc.m_currentLayer;
    step.layersVersion = doc.m_layersVersion;
    step.width = doc.m_mapWidth;
    step.height = doc.m_mapHeight;
    if (count >= kUndoSteps) {
        // The oldest step falls off; the others move down by their records.
        std::move(steps.begin() + 1, steps.end(), steps.begin());
        count = kUndoSteps - 1;
    }
    steps[std::size_t(count)] = std::move(step);
    ++count;
    return true;
}

// Puts the newest step of a stack in place of the map and takes it off the stack.
void Restore(CPlenwickDoc& doc, std::array<UndoSnapshot, kUndoSteps>& steps, int& count)
{
    UndoSnapshot& step = steps[std::size_t(count - 1)];
    doc.m_cells = std::move(step.cells);
    doc.m_layers = std::move(step.layers);
    doc.m_currentLayer = step.currentLayer;
    doc.m_layersVersion = step.layersVersion;
    doc.m_mapWidth = step.width;
    doc.m_mapHeight = step.height;
    step = UndoSnapshot{};
    --count;
    // The restored grid has no selected cell.
    doc.m_hasSelection = 0;
    doc.m_redoKey = doc.CurrentMapKey();
}

void Forget(std::array<UndoSnapshot, kUndoSteps>& steps, int& count)
{
    steps = {};
    count = 0;
}

}  // namespace

void CPlenwickDoc::PushUndo()
{
    // A recorded operation starts a new line of edits: what was undone cannot come back.
    if (Record(*this, m_undo, m_undoCount))
        Forget(m_redo, m_redoCount);
}

void CPlenwickDoc::OnEditUndo()
{
    if (m_undoCount <= 0)
        return;
    const bool redoable = HasRedo();
    DropBlock();
    // The map as it stands becomes the newest redo step. Any other change of the grid
    // since the last Undo or Redo has already ended the redo line. Short of memory for
    // the step, Undo still works, as it needs none, and the redo line ends.
    if (!redoable)
        Forget(m_redo, m_redoCount);
    if (!Record(*this, m_redo, m_redoCount))
        Forget(m_redo, m_redoCount);
    Restore(*this, m_undo, m_undoCount);
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnUpdateEditUndo(CCmdUI* ui)
{
    ui->Enable(m_undoCount != 0);
}

void CPlenwickDoc::OnEditRedo()
{
    if (!HasRedo())
        return;
    DropBlock();
    if (!Record(*this, m_undo, m_undoCount))
        return;
    Restore(*this, m_redo, m_redoCount);
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnUpdateEditRedo(CCmdUI* ui)
{
    ui->Enable(HasRedo());
}

bool CPlenwickDoc::HasRedo()
{
    if (m_redoCount > 0 && CurrentMapKey() != m_redoKey)
        Forget(m_redo, m_redoCount);
    return m_redoCount > 0;
}
