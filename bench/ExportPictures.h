#pragma once
// The maps the export bench renders, in memory: a 1024 × 1024 map of 16 × 16 chips (a
// 16384 × 16384 picture) over a 256 × 256 chip set, and the same with three layers above.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "io/MapPicture.h"

constexpr int kSide = 1024, kChip = 16, kSetSide = 256;

// The map and its chip set in memory: chips with some structure, as drawn tiles have,
// and a map of them with holes.
struct Picture {
    MapGrid grid{kSide, kSide};
    std::vector<std::uint8_t> chipSet = std::vector<std::uint8_t>(kSetSide * kSetSide * 4);

    Picture()
    {
        std::mt19937 random(7);
        for (int y = 0; y < kSetSide; ++y)
            for (int x = 0; x < kSetSide; ++x) {
                const int chip = y / kChip * 16 + x / kChip;
                std::uint8_t* p = &chipSet[std::size_t(y * kSetSide + x) * 4];
                p[2] = std::uint8_t(chip * 7 + x % kChip * 3);
                p[1] = std::uint8_t(chip * 13 + y % kChip * 5);
                p[0] = std::uint8_t(chip + int(random() % 4));
            }
        for (std::size_t x = 0; x < grid.size(); ++x)
            for (int& chip : grid.WriteColumn(x))
                chip = random() % 20 == 0 ? -1 : int(random() % 256);
    }
    BitmapExportInput Input() const
    {
        BitmapExportInput in;
        in.layers = {&grid};
        in.mapWidth = in.mapHeight = kSide;
        in.chipWidth = in.chipHeight = kChip;
        in.columns = in.rows = kSetSide / kChip;
        in.chipSet = ChipSetImage::FromPixels(chipSet.data(), kSetSide, kSetSide, kSetSide * 4);
        return in;
    }
};

// A ground layer and three above it, over a chip set as tile sets are drawn: ground chips
// opaque, object chips round with a soft edge, some chips clear. Objects cover 40 %, 25 %
// and 10 % of the cells above the ground, a few of them with ground chips.
struct Layered : Picture {
    std::vector<MapGrid> above;
    std::vector<std::uint8_t> withAlpha = chipSet;

    Layered()
    {
        for (int y = 0; y < kSetSide; ++y)
            for (int x = 0; x < kSetSide; ++x) {
                const int chipRow = y / kChip;   // rows 0-7 ground, 8-14 objects, 15 clear
                const int dx = 2 * (x % kChip) - kChip + 1, dy = 2 * (y % kChip) - kChip + 1;
                const int edge = std::clamp(kChip * kChip - (dx * dx + dy * dy) / 2, 0, 255);
                std::uint8_t* p = &withAlpha[std::size_t(y * kSetSide + x) * 4];
                p[3] = std::uint8_t(chipRow < 8 ? 255 : chipRow < 15 ? edge : 0);
                std::uint8_t* plain = &chipSet[std::size_t(y * kSetSide + x) * 4];
                for (int c = 0; c < 3; ++c)
                    plain[c] = std::uint8_t((p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255);
            }
        std::mt19937 random(11);
        for (const int percent : {40, 25, 10}) {
            MapGrid& layer = above.emplace_back(kSide, kSide);
            for (std::size_t x = 0; x < layer.size(); ++x)
                for (int& chip : layer.WriteColumn(x))
                    chip = int(random() % 100) >= percent ? -1
                           : random() % 8 == 0        ? int(random() % 128)
                                                      : 128 + int(random() % 112);
        }
    }
    BitmapExportInput Input(bool allLayers) const
    {
        BitmapExportInput in = Picture::Input();
        in.chipSet.rowWithAlpha = [this](int y) { return withAlpha.data() + std::size_t(y) * kSetSide * 4; };
        if (allLayers)
            for (const MapGrid& layer : above)
                in.layers.push_back(&layer);
        return in;
    }
};
