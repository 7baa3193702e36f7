#pragma once
// Private to the layer: what a bitmap handle holds.
#include <QImage>

// Always Format_RGB32, so rows read as blue, green, red, unused.
struct BitmapData {
    QImage image;
};
