#pragma once
// The document as the one map value that the map-file writer takes.
#include "io/MapFile.h"

class CPlenwickDoc;

// Every layer's chips share the map's columns: a table of columns a layer, never the chips.
MapFileData MapFileOf(const CPlenwickDoc& doc);
