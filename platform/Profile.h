#pragma once
// Per-user settings beside the recent-file list (under the application's registry key):
// whole numbers by section and entry.
int GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue);
void WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value);
