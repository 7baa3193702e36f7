#pragma once
// What the layer tests share: leaving the one editor as the next test expects it.
#include "document/PlenwickDoc.h"

namespace uitest {

// The steps of a test go with it: later tests count their own.
inline void ForgetSteps(CPlenwickDoc& doc)
{
    doc.m_undo = {};
    doc.m_undoCount = 0;
    doc.m_redo = {};
    doc.m_redoCount = 0;
}

}  // namespace uitest
