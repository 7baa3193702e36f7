// File dialogs, answered by the test seam when one is installed.
#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

#include "platform/Dialog.h"
#include "platform/TestSeam.h"
#include "platform/Translate.h"

namespace {

// "desc|*.a;*.b|...||" becomes Qt's "desc (*.a *.b)" entries. "*.*" means every file.
QStringList NameFiltersFromFilterString(const QString& filter)
{
    QStringList parts = filter.split(u'|');
    QStringList out;
    // Takes description and pattern in pairs: "Text (*.txt)|*.txt|All|*.*||" gives "Text (*.txt)"
    // and "All (*)". An empty pair ends the list, and a last part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        if (desc.isEmpty() && parts[i + 1].isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QStringLiteral("*.*"))
                p = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses; keep a description's own
        // "(...)" text out of the way by replacing it with the real patterns.
        static const QRegularExpression trailing(QStringLiteral("\\([^()]*\\)\\s*$"));
        // Looked up before the removal, which keeps the space ahead of the parentheses: "Text "
        // needs only "(", while "All" needs " (".
        const bool hadParens = trailing.match(desc).hasMatch();
        desc.remove(trailing);
        out << desc + (hadParens ? QStringLiteral("(") : QStringLiteral(" (")) + patterns.join(u' ') +
                   QStringLiteral(")");
    }
    return out;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExt, const wchar_t* fileName, UINT flags,
                         const wchar_t* filter, CWnd*)
    : m_open(openFileDialog != 0),
      m_defaultExt(defaultExt),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter ? Translate(filter) : std::wstring())
{
}

// m_path is set only when a file is chosen, so after a cancel GetPathName still returns what it
// held before.
INT_PTR CFileDialog::DoModal()
{
    if (ModalResponder* responder = GetModalResponder()) {
        std::optional<CString> answer = responder->OnFileDialog(m_open);
        if (!answer)
            return IDCANCEL;
        m_path = *answer;
        return IDOK;
    }
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening accepts only a file that exists; saving also accepts a new name.
    dialog.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!m_open && !(m_flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFiltersFromFilterString(QString::fromStdWString(m_filter.Str()));
    // An empty filter string splits into a single part, which makes no pair, so the list is empty
    // and Qt's own default stays.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    // A default extension such as "*.*" names no particular suffix.
    QString suffix = QString::fromStdWString(m_defaultExt.Str());
    // "*.pwm" and ".pwm" both become "pwm", while "*.*" is stripped to nothing and sets no suffix.
    while (suffix.startsWith(u'*') || suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    // A "*" further in, as in "a*", is a pattern and not a usable suffix.
    if (!suffix.isEmpty() && !suffix.contains(u'*'))
        dialog.setDefaultSuffix(suffix);
    if (!m_fileName.IsEmpty())
        dialog.selectFile(QString::fromStdWString(m_fileName.Str()));
    // Checking the list as well guards the front() below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    m_path = CString(dialog.selectedFiles().front().toStdWString());
    return IDOK;
}
