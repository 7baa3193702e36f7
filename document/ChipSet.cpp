#include "document/ChipSet.h"

#include "document/Settings.h"

namespace {
// A chip size below 1 cuts the image into no chips at all.
int ChipsAcross(int imageSize, int chipSize)
{
    return chipSize >= 1 ? imageSize / chipSize : 0;
}
}  // namespace

ChipSet::ChipSet()
{
    m_memDC.CreateCompatibleDC(nullptr);
}

void ChipSet::Replace(const wchar_t* path, HBITMAP bitmap)
{
    m_imagePath = path;
    m_memDC.SelectBitmap(bitmap);
    const CSize size = m_memDC.GetBitmapSize();
    m_imageWidth = size.cx;
    m_imageHeight = size.cy;
    m_loaded = true;
}

void ChipSet::Clear()
{
    m_imagePath = CString();
    m_memDC.SelectBitmap(nullptr);
    m_imageWidth = m_imageHeight = 0;
    m_loaded = false;
}

int ChipSet::Columns() const
{
    return ChipsAcross(m_imageWidth, g_chipWidth);
}

int ChipSet::Rows() const
{
    return ChipsAcross(m_imageHeight, g_chipHeight);
}
