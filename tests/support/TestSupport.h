#pragma once
// Shared fixtures: scratch folders, a recording modal responder, chip-set bitmaps.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "platform/CString.h"
#include "platform/TestSeam.h"
#include "platform/Types.h"

namespace testing_support {

// A scratch folder removed with the object.
class TempDir {
public:
    TempDir();
    QString Path(const QString& name) const;   // absolute path of a file inside
    CString WPath(const QString& name) const;  // the same as wide text
private:
    QTemporaryDir m_dir;
};

// Records every message box and answers file, size and print dialogs from queues.
class RecordingResponder : public ModalResponder {
public:
    RecordingResponder();    // installs itself
    ~RecordingResponder() override;  // puts back the responder before it

    struct Message { CString text; CString caption; };
    std::vector<Message> messages;
    std::vector<ModalQuestion> questions;                    // every question asked
    std::deque<int> questionAnswers;                         // button indexes; none left: Escape
    std::deque<std::optional<CString>> filePaths;            // answers for file dialogs
    std::deque<int> fileFilters;  // filters picked in them (1-based); none: the preselected
    std::deque<std::function<int(CDialog&)>> dialogAnswers;  // answers for modal dialogs
    std::deque<std::optional<CString>> printPaths;           // PDF files for print dialogs
    std::vector<CString> progressLabels;                     // the label of every step
    int cancelProgressAtStep = 0;                            // 1-based; 0: never cancel

    void OnMessageBox(const CString& text, const CString& caption) override;
    int OnQuestion(const ModalQuestion& question) override;
    std::optional<CString> OnFileDialog(bool open) override;
    std::optional<CString> OnFileDialogWithFilter(bool open, int& filter) override;
    int OnDialog(CDialog& dialog) override;
    std::optional<CString> OnPrintDialog() override;
    bool OnProgress(const CString& label, long long done, long long total) override;

private:
    ModalResponder* m_previous;
};

// The colour a generated chip set uses for chip (column, row): distinct per chip.
COLORREF ChipColor(int column, int row);

// Writes a 24-bit bottom-up BMP of width × height pixels; each pixel of chip
// (x / chipW, y / chipH) gets ChipColor of that chip.
void WriteChipSet(const QString& path, int width, int height, int chipW = 16, int chipH = 16);

// Reads a whole file as bytes.
std::string ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const std::string& bytes);

}  // namespace testing_support
