#pragma once
// Picture files decoded by the toolkit, for reading their pixels back.
#include <string>

#include <QImage>

// Null when the bytes are no picture of the format.
inline QImage Decoded(const std::string& file, const char* format)
{
    return QImage::fromData(reinterpret_cast<const uchar*>(file.data()), int(file.size()), format)
        .convertToFormat(QImage::Format_ARGB32);
}
