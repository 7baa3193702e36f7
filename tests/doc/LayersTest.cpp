// Layers: the current one is what every tool edits, the selection is shared by all of
// them, and every layer command is an undo step among the edits.
#include <gtest/gtest.h>

#include "platform/Dialog.h"
#include "platform/Cmd.h"
#include "res/Ids.h"
#include "tests/doc/EditKit.h"

using namespace edit_kit;

namespace {

// Reads a layer by its index, 0 being the bottom one, whereas Chips reads whichever layer is
// current. All layers share the map's size, so one width and height serve for each of them.
Picture LayerChips(const CPlenwickDoc& doc, int layer)
{
    const MapGrid& cells = doc.LayerCells(layer);
    Picture rows(std::size_t(doc.m_mapHeight), std::string(std::size_t(doc.m_mapWidth), ' '));
    for (int y = 0; y < doc.m_mapHeight; ++y)
        for (int x = 0; x < doc.m_mapWidth; ++x)
            rows[y][x] = CharOf(cells[x][y].chip);
    return rows;
}

// Names in stacking order, from the bottom layer up.
std::vector<std::wstring> Names(const CPlenwickDoc& doc)
{
    std::vector<std::wstring> names;
    for (const MapLayer& layer : doc.m_layers)
        names.push_back(layer.name.Str());
    return names;
}

// With no CCmdUI the command is carried out; Enabled passes one to ask for the command's state
// instead.
void Command(CPlenwickDoc& doc, UINT id) { doc.OnCmdMsg(id, nullptr); }

bool Enabled(CPlenwickDoc& doc, UINT id)
{
    CCmdUI ui(id);
    // Fails when the document does not handle the command at all, so that an unknown id is not
    // mistaken for a disabled one.
    EXPECT_TRUE(doc.OnCmdMsg(id, &ui));
    return ui.m_enabled;
}

class LayersTest : public PaletteDoc {
protected:
    // Ground "1111" on the bottom layer, an empty layer above it, current.
    void SetUp() override
    {
        // The base comes first, as the tools take their chips from its palette. SetChips then
        // leaves a single layer, and the new one goes on top at index 1.
        PaletteDoc::SetUp();
        SetChips(doc, {"1111", "1111"});
        Command(doc, ID_LAYER_NEW);
    }
    // Plays one click of a tool on a cell. The button is really held while the document handles
    // the press and let go before it handles the release. Cell (3, 1) becomes the client point
    // (59, 25).
    void Press(UINT tool, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        doc.OnTool(tool);
        input.Press(button);
        if (button == Qt::LeftButton)
            doc.OnMapLButtonDown(PointOf(x, y));
        else
            doc.OnMapRButtonDown(PointOf(x, y));
        input.Release(button);
        doc.OnMapLButtonUp(PointOf(x, y));
    }
    HeldInput input;
};

}  // namespace

TEST_F(LayersTest, NewLayerGoesAboveTheCurrentOneAndBecomesCurrent)
{
    EXPECT_EQ(doc.LayerCount(), 2);
    EXPECT_EQ(doc.m_currentLayer, 1);
    EXPECT_EQ(Names(doc), (std::vector<std::wstring>{L"レイヤー 1", L"レイヤー 2"}));
    EXPECT_EQ(Chips(doc), (Picture{"....", "...."}));
    // With the bottom layer current, the third layer goes in at index 1, between the other two,
    // and not on top of the stack.
    doc.SelectLayer(0);
    Command(doc, ID_LAYER_NEW);
    EXPECT_EQ(Names(doc), (std::vector<std::wstring>{L"レイヤー 1", L"レイヤー 3", L"レイヤー 2"}));
    EXPECT_EQ(doc.m_currentLayer, 1);
}

TEST_F(LayersTest, ToolsEditOnlyTheCurrentLayer)
{
    Press(ID_TOOL_PEN, 1, 0);
    EXPECT_EQ(Chips(doc), (Picture{".5..", "...."}));
    EXPECT_EQ(LayerChips(doc, 0), (Picture{"1111", "1111"}));

    Press(ID_TOOL_FILL, 3, 1);   // a fill without a selection covers the whole layer
    EXPECT_EQ(Chips(doc), (Picture{"5555", "5555"}));
    EXPECT_EQ(LayerChips(doc, 0), (Picture{"1111", "1111"}));

    // The eyedropper reads the current layer, not what shows below it.
    doc.SelectLayer(0);
    Press(ID_TOOL_EYEDROPPER, 0, 0);
    // Layer 1 holds 5 in this cell and the primary was 5 until now, so a 1 can only have come from
    // layer 0.
    EXPECT_EQ(doc.m_pParts->PrimaryChip(), 1);
}

TEST_F(LayersTest, SelectionIsSharedAndTheClipboardWorksOnAnUpperLayer)
{
    SetSelection(doc, {"##..", "...."});
    doc.SelectLayer(0);
    EXPECT_EQ(Selection(doc), (Picture{"##..", "...."}));
    doc.SelectLayer(1);
    EXPECT_EQ(Selection(doc), (Picture{"##..", "...."}));

    Press(ID_TOOL_PEN, 1, 1);   // outside the selection: nothing
    Press(ID_TOOL_PEN, 0, 0);
    EXPECT_EQ(Chips(doc), (Picture{"5...", "...."}));

    doc.OnEditCut();
    // The empty cell is cut as an empty one; the 1 lying below it on layer 0 is not picked up.
    EXPECT_EQ(Block(doc), (Picture{"5."}));
    EXPECT_EQ(Chips(doc), (Picture{"....", "...."}));
    EXPECT_EQ(LayerChips(doc, 0), (Picture{"1111", "1111"}));
}

TEST_F(LayersTest, MapSizeResizesEveryLayerAndNewLeavesOne)
{
    Press(ID_TOOL_PEN, 0, 0);
    // A last argument of 0 keeps the contents: each layer loses columns 2 and 3 and gains an empty
    // third row. The 1 passed further down starts a new map with one layer.
    doc.ResizeMap(2, 3, 0);
    EXPECT_EQ(LayerChips(doc, 0), (Picture{"11", "11", ".."}));
    EXPECT_EQ(LayerChips(doc, 1), (Picture{"5.", "..", ".."}));
    doc.ResizeMap(2, 2, 1);
    EXPECT_EQ(doc.LayerCount(), 1);
    EXPECT_EQ(doc.m_currentLayer, 0);
    EXPECT_EQ(Chips(doc), (Picture{"..", ".."}));
}

TEST_F(LayersTest, LimitsRefuseALayerTooMany)
{
    for (int i = doc.LayerCount(); i < kMaxLayers; ++i)
        Command(doc, ID_LAYER_NEW);
    EXPECT_EQ(doc.LayerCount(), kMaxLayers);
    // Reaching the limit is allowed without a message; only the layer beyond it is refused.
    EXPECT_TRUE(responder.messages.empty());
    Command(doc, ID_LAYER_DUPLICATE);
    EXPECT_EQ(doc.LayerCount(), kMaxLayers);
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].caption.Str(), L"Error");

    // The limit depends on the map size as well as on the number of layers: four layers of 4096 ×
    // 4096 are 67,108,864 cells and fit, while five do not. 33 layers fail even at one cell each.
    EXPECT_TRUE(FitsLayerLimits(4, 4096, 4096));
    EXPECT_FALSE(FitsLayerLimits(5, 4096, 4096));
    EXPECT_FALSE(FitsLayerLimits(33, 1, 1));
}

TEST_F(LayersTest, DeleteRaiseLowerAndShowOnly)
{
    Press(ID_TOOL_PEN, 0, 0);
    EXPECT_FALSE(Enabled(doc, ID_LAYER_RAISE));
    // The current index follows the moved layer from 1 to 0, so Chips still shows the pen's 5
    // while the ground is now at index 1.
    Command(doc, ID_LAYER_LOWER);
    EXPECT_EQ(doc.m_currentLayer, 0);
    EXPECT_EQ(LayerChips(doc, 1), (Picture{"1111", "1111"}));
    EXPECT_EQ(Chips(doc), (Picture{"5...", "...."}));

    // The layer that stays visible is the current one, here index 0.
    Command(doc, ID_LAYER_SHOW_ONLY);
    EXPECT_TRUE(doc.m_layers[0].visible);
    EXPECT_FALSE(doc.m_layers[1].visible);

    Command(doc, ID_LAYER_DELETE);
    EXPECT_EQ(doc.LayerCount(), 1);
    EXPECT_EQ(Chips(doc), (Picture{"1111", "1111"}));
    EXPECT_FALSE(Enabled(doc, ID_LAYER_DELETE));
    // Sent although the command is disabled: the last layer must stay even then.
    Command(doc, ID_LAYER_DELETE);
    EXPECT_EQ(doc.LayerCount(), 1);
}

// Every layer command and every edit is one step; undo walks back through them all in
// order, and redo forward again.
TEST_F(LayersTest, UndoAndRedoWalkThroughLayerCommandsMixedWithEdits)
{
    // What a step has to bring back. The selection is not part of the comparison.
    struct State {
        std::vector<std::wstring> names;
        std::vector<bool> visible;
        std::vector<Picture> chips;
        int current;
    };
    // Captures the document by reference, so each call records it as it is at that moment.
    auto state = [&] {
        State s{Names(doc), {}, {}, doc.m_currentLayer};
        for (int i = 0; i < doc.LayerCount(); ++i) {
            s.visible.push_back(doc.m_layers[std::size_t(i)].visible);
            s.chips.push_back(LayerChips(doc, i));
        }
        return s;
    };
    auto same = [](const State& a, const State& b) {
        return a.names == b.names && a.visible == b.visible && a.chips == b.chips && a.current == b.current;
    };
    // The starting state and one after each of the seven steps below, so states[i] is what step i
    // left. Seven steps stay within the eight that the history holds.
    std::vector<State> states{state()};
    Press(ID_TOOL_PEN, 2, 0);
    states.push_back(state());
    Command(doc, ID_LAYER_DUPLICATE);
    states.push_back(state());
    doc.RenameLayer(2, L"木");
    states.push_back(state());
    doc.SetLayerVisible(0, false);
    states.push_back(state());
    Press(ID_TOOL_PEN, 3, 1);
    states.push_back(state());
    Command(doc, ID_LAYER_LOWER);
    states.push_back(state());
    Command(doc, ID_LAYER_DELETE);
    states.push_back(state());

    // The first undo leads from states[7] to states[6], the last one to states[0]. The index is
    // unsigned, so the loop stops before it could pass zero.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        Command(doc, ID_EDIT_UNDO);
        ASSERT_TRUE(same(state(), states[i - 1])) << "after undo back to state " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        Command(doc, ID_EDIT_REDO);
        ASSERT_TRUE(same(state(), states[i])) << "after redo to state " << i;
    }
    // A layer command after an undo ends the redo line, as an edit does.
    Command(doc, ID_EDIT_UNDO);
    doc.RenameLayer(0, L"地面");
    EXPECT_FALSE(Enabled(doc, ID_EDIT_REDO));
}

TEST_F(LayersTest, PageKeysMoveTheCurrentLayerAndKeepTheSelection)
{
    SetSelection(doc, {"#...", "...."});
    Command(doc, ID_LAYER_BELOW);
    EXPECT_EQ(doc.m_currentLayer, 0);
    // There is nothing below the bottom layer to move to.
    EXPECT_FALSE(Enabled(doc, ID_LAYER_BELOW));
    Command(doc, ID_LAYER_ABOVE);
    EXPECT_EQ(doc.m_currentLayer, 1);
    EXPECT_EQ(Selection(doc), (Picture{"#...", "...."}));
    EXPECT_EQ(doc.m_hasSelection, 1);
}

TEST_F(LayersTest, MapSizeThatWouldPassTheLayerLimitIsRefused)
{
    // Five layers are the fewest that a 4096 × 4096 map cannot hold; with four the new size would
    // be accepted.
    for (int i = doc.LayerCount(); i < 5; ++i)
        Command(doc, ID_LAYER_NEW);
    // Stands in for the user: types the size and presses OK. It has to be queued before the
    // command that opens the dialog.
    responder.dialogAnswers.push_back([](CDialog& dialog) {
        dialog.SetDlgItemText(IDC_EDIT_WIDTH, L"4096");
        dialog.SetDlgItemText(IDC_EDIT_HEIGHT, L"4096");
        return IDOK;
    });
    Command(doc, ID_EDIT_MAPSIZE);
    ASSERT_EQ(responder.messages.size(), 1u);
    // The refusal comes before any change: the old width and all five layers are still there.
    EXPECT_EQ(doc.m_mapWidth, 4);
    EXPECT_EQ(doc.LayerCount(), 5);
}
