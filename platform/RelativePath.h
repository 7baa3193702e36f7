#pragma once
// How one file names another: relative when it lies in the naming file's folder or
// below, so the two can move together; absolute otherwise.
#include "platform/CString.h"

// path is absolute or relative to the current folder.
CString PathAsSeenFrom(const wchar_t* path, const wchar_t* namingFile);
