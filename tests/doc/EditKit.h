#pragma once
// Small maps drawn as text for the editing tests, a real palette, and held keys/buttons.
//
// Chip pictures: one character a cell, '.' empty (-1), '0'-'9' and 'a'-'z' chips 0-35.
// Selection pictures: '#' selected, '.' not.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

namespace edit_kit {

using Picture = std::vector<std::string>;  // [y][x]

inline int ChipOf(char c)
{
    if (c == '.')
        return -1;
    if (c >= '0' && c <= '9')
        return c - '0';
    return c - 'a' + 10;
}

inline char CharOf(int chip)
{
    if (chip == -1)
        return '.';
    if (chip >= 0 && chip <= 9)
        return char('0' + chip);
    if (chip >= 10 && chip < 36)
        return char('a' + chip - 10);
    return '?';
}

// Replaces the map by one of the picture's size and chips, nothing selected.
inline void SetChips(CPlenwickDoc& doc, const Picture& rows)
{
    const int height = int(rows.size());
    const int width = height ? int(rows[0].size()) : 0;
    doc.ResizeMap(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            doc.m_cells.WriteColumn(x)[y] = ChipOf(rows[y][x]);
}

// Marks the '#' cells; raises the selection flag when any cell is marked.
inline void SetSelection(CPlenwickDoc& doc, const Picture& rows)
{
    bool any = false;
    doc.m_cells.ClearMarks();
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            if (rows[y][x] == '#') {
                doc.m_cells.Mark(x, y);
                any = true;
            }
    doc.m_hasSelection = any ? 1 : 0;
}

inline Picture Chips(const CPlenwickDoc& doc)
{
    Picture rows(std::size_t(doc.m_mapHeight), std::string(std::size_t(doc.m_mapWidth), ' '));
    for (int y = 0; y < doc.m_mapHeight; ++y)
        for (int x = 0; x < doc.m_mapWidth; ++x)
            rows[y][x] = CharOf(doc.m_cells[x][y].chip);
    return rows;
}

inline Picture Selection(const CPlenwickDoc& doc)
{
    Picture rows(std::size_t(doc.m_mapHeight), std::string(std::size_t(doc.m_mapWidth), '.'));
    for (int y = 0; y < doc.m_mapHeight; ++y)
        for (int x = 0; x < doc.m_mapWidth; ++x)
            if (doc.m_cells[x][y].selected == 1)
                rows[y][x] = '#';
    return rows;
}

// The block buffer as a picture, [by][bx].
inline Picture Block(const CPlenwickDoc& doc)
{
    Picture rows(std::size_t(doc.m_clip.height), std::string(std::size_t(doc.m_clip.width), ' '));
    for (int by = 0; by < doc.m_clip.height; ++by)
        for (int bx = 0; bx < doc.m_clip.width; ++bx)
            rows[by][bx] = CharOf(doc.m_clip.chips[bx][by]);
    return rows;
}

// A document with a real palette on a 4 × 4 chip set (64 × 64 pixels, vertical order):
// primary at (1, 1) = chip 5, secondary at (0, 2) = chip 2.
constexpr int kPrimary = 5;
constexpr int kSecondary = 2;

class PaletteDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDrawingSettings();
        RegisterPlenwickResources();  // the palette window is built from its template
        const QString path = dir.Path("chips.bmp");
        testing_support::WriteChipSet(path, 64, 64);
        ASSERT_TRUE(doc.OpenPartsImage(dir.WPath("chips.bmp")));
        ASSERT_NE(doc.m_pParts, nullptr);
        doc.m_pParts->m_primary = CPoint(1, 1);
        doc.m_pParts->m_secondary = CPoint(0, 2);
        ASSERT_EQ(doc.m_pParts->PrimaryChip(), kPrimary);
        ASSERT_EQ(doc.m_pParts->SecondaryChip(), kSecondary);
    }

    testing_support::TempDir dir;
    testing_support::RecordingResponder responder;
    CPlenwickDoc doc;
};

// Holds mouse buttons and the Ctrl key the way the toolkit sees them, by sending real
// events to a small window of its own. Everything held is let go on destruction.
class HeldInput {
public:
    HeldInput() : m_widget(std::make_unique<QWidget>())
    {
        m_widget->resize(40, 40);
        m_widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
    }
    ~HeldInput()
    {
        if (m_left)
            Release(Qt::LeftButton);
        if (m_right)
            Release(Qt::RightButton);
        if (m_ctrl)
            CtrlUp();
    }
    void Press(Qt::MouseButton button)
    {
        QTest::mousePress(m_widget.get(), button, Modifiers(), QPoint(10, 10));
        (button == Qt::LeftButton ? m_left : m_right) = true;
    }
    void Release(Qt::MouseButton button)
    {
        QTest::mouseRelease(m_widget.get(), button, Modifiers(), QPoint(10, 10));
        (button == Qt::LeftButton ? m_left : m_right) = false;
    }
    void CtrlDown()
    {
        // The event must carry the modifier itself: the toolkit takes its state from it.
        QTest::keyPress(m_widget.get(), Qt::Key_Control, Qt::ControlModifier);
        m_ctrl = true;
    }
    void CtrlUp()
    {
        QTest::keyRelease(m_widget.get(), Qt::Key_Control, Qt::NoModifier);
        m_ctrl = false;
    }

private:
    Qt::KeyboardModifiers Modifiers() const { return m_ctrl ? Qt::ControlModifier : Qt::NoModifier; }
    std::unique_ptr<QWidget> m_widget;
    bool m_left = false;
    bool m_right = false;
    bool m_ctrl = false;
};

// The client point at the middle of a cell: chips of 16 pixels at zoom 1 give a pitch of 17.
inline CPoint PointOf(int x, int y)
{
    return CPoint(x * 17 + 8, y * 17 + 8);
}

}  // namespace edit_kit
