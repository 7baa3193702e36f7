/*
 * Lets tests run with nobody at the dialogs and gives them files to work on. A responder takes
 * over the modal calls for as long as it lives, noting what was asked and taking each answer from
 * the front of a queue that the test filled beforehand. An empty queue acts as a cancel, so an
 * unexpected dialog cannot block a run. The file helpers build chip sets whose colours can be
 * computed again from the chip's position.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "platform/Dialog.h"

namespace testing_support {

TempDir::TempDir() = default;

QString TempDir::Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

CString TempDir::WPath(const QString& name) const { return CString(Path(name).toStdWString()); }

// Installing returns the responder that was active, which the destructor puts back; nested
// responders must therefore end in reverse order.
RecordingResponder::RecordingResponder() : m_previous(SetModalResponder(this)) {}

RecordingResponder::~RecordingResponder() { SetModalResponder(m_previous); }

void RecordingResponder::OnMessageBox(const CString& text, const CString& caption)
{
    messages.push_back({text, caption});
}

int RecordingResponder::OnQuestion(const ModalQuestion& question)
{
    questions.push_back(question);
    if (questionAnswers.empty())
        return question.escapeIndex;
    const int answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

bool RecordingResponder::OnProgress(const CString& label, long long, long long)
{
    progressLabels.push_back(label);
    // The labels double as the step counter: with 3 set, steps 1 and 2 return true and step 3
    // returns false.
    return cancelProgressAtStep == 0 || int(progressLabels.size()) < cancelProgressAtStep;
}

std::optional<CString> RecordingResponder::OnFileDialog(bool)
{
    if (filePaths.empty())
        return std::nullopt;
    // The entry may itself be empty, which cancels this one dialog and leaves later answers
    // queued.
    auto answer = filePaths.front();
    filePaths.pop_front();
    return answer;
}

std::optional<CString> RecordingResponder::OnFileDialogWithFilter(bool open, int& filter)
{
    if (!fileFilters.empty()) {
        filter = fileFilters.front();
        fileFilters.pop_front();
    }
    return OnFileDialog(open);
}

int RecordingResponder::OnDialog(CDialog& dialog)
{
    if (dialogAnswers.empty())
        return IDCANCEL;
    // Copied and removed before it runs, so an answer may itself open another dialog or queue more
    // answers.
    auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer(dialog);
}

std::optional<CString> RecordingResponder::OnPrintDialog()
{
    if (printPaths.empty())
        return std::nullopt;
    auto answer = printPaths.front();
    printPaths.pop_front();
    return answer;
}

COLORREF ChipColor(int column, int row)
{
    return RGB(20 + column * 13 % 230, 30 + row * 17 % 220, 40 + (column * 7 + row * 11) % 200);
}

void WriteChipSet(const QString& path, int width, int height, int chipW, int chipH)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string bytes(54 + std::size_t(stride) * height, '\0');
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, std::uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y) {
        // The file stores the bottom row first, so image row 0 goes to the last place.
        char* row = bytes.data() + 54 + std::size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            COLORREF c = ChipColor(x / chipW, y / chipH);
            row[3 * x] = char(GetBValue(c));
            row[3 * x + 1] = char(GetGValue(c));
            row[3 * x + 2] = char(GetRValue(c));
        }
    }
    WriteFileBytes(path, bytes);
}

std::string ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    return std::string(data.constData(), std::size_t(data.size()));
}

void WriteFileBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.data(), qint64(bytes.size()));
}

}  // namespace testing_support
