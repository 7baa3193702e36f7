#pragma once
// Conversion for build pipelines:
//   plenwick --export-map IN OUT [--chip-set BMP] [--count-direction vertical|horizontal]
#include <vector>

#include "platform/CString.h"

bool IsBatchCommandLine(const std::vector<CString>& args);
// Exit status: 0 done, 1 a file could not be converted, 2 a wrong command line.
int RunBatch(const std::vector<CString>& args);
