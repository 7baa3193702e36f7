#pragma once
// Reading and writing the document's files. Each returns 1 when done; on failure it has
// shown a message with the caption "Error", returns 0 and has changed nothing.
class CPlenwickDoc;

int LoadTextFile(const wchar_t* path, CPlenwickDoc& doc);
int SaveTextFile(const wchar_t* path, CPlenwickDoc& doc);
int LoadMapFile(const wchar_t* path, CPlenwickDoc& doc);
int SaveMapFile(const wchar_t* path, CPlenwickDoc& doc);
int ExportBitmap(CPlenwickDoc& doc, const wchar_t* path);
