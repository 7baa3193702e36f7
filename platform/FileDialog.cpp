// File dialogs, answered by the test seam when one is installed.
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "platform/Dialog.h"
#include "platform/TestSeam.h"
#include "platform/Translate.h"

namespace {

// One entry of a filter string: Qt's name filter and the extension a save adds for it.
struct NameFilter {
    QString qtFilter;
    QString extension;  // the first pattern's "*.ext"; empty for a wildcard
};

// The text after "*." or "." of a single pattern, when it names one extension.
QString ExtensionOfPattern(QString pattern)
{
    while (pattern.startsWith(u'*') || pattern.startsWith(u'.'))
        pattern.remove(0, 1);
    return pattern.contains(u'*') || pattern.contains(u'?') ? QString() : pattern;
}

// "desc|*.a;*.b|...||" becomes Qt's "desc (*.a *.b)" entries. "*.*" means every file.
std::vector<NameFilter> NameFiltersFromFilterString(const QString& filter)
{
    QStringList parts = filter.split(u'|');
    std::vector<NameFilter> out;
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
        const bool hadParens = trailing.match(desc).hasMatch();
        desc.remove(trailing);
        out.push_back({desc + (hadParens ? QStringLiteral("(") : QStringLiteral(" (")) + patterns.join(u' ') +
                           QStringLiteral(")"),
                       patterns.isEmpty() ? QString() : ExtensionOfPattern(patterns.front())});
    }
    return out;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExt, const wchar_t* fileName, UINT flags,
                         const wchar_t* filter, CWnd*)
    : m_open(openFileDialog != 0),
      m_addExtension(defaultExt != nullptr),
      m_defaultExt(defaultExt ? ExtensionOfPattern(QString::fromWCharArray(defaultExt)).toStdWString() : std::wstring()),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter ? Translate(filter) : std::wstring())
{
}

INT_PTR CFileDialog::DoModal()
{
    const std::vector<NameFilter> filters = NameFiltersFromFilterString(QString::fromStdWString(m_filter.Str()));
    // What a name typed without an extension gets under the filter at this index (0-based).
    const auto extensionFor = [&](qsizetype index) {
        if (!m_addExtension)
            return QString();
        if (index >= 0 && index < qsizetype(filters.size()) && !filters[std::size_t(index)].extension.isEmpty())
            return filters[std::size_t(index)].extension;
        return QString::fromStdWString(m_defaultExt.Str());
    };
    if (ModalResponder* responder = GetModalResponder()) {
        int chosen = 1;  // the first filter is preselected
        std::optional<CString> answer = responder->OnFileDialogWithFilter(m_open, chosen);
        if (!answer)
            return IDCANCEL;
        QString path = QString::fromStdWString(answer->Str());
        const QString extension = extensionFor(chosen - 1);
        if (!extension.isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
            path += u'.' + extension;
        m_path = CString(path.toStdWString());
        return IDOK;
    }
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!m_open && !(m_flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList qtFilters;
    for (const NameFilter& f : filters)
        qtFilters << f.qtFilter;
    if (!qtFilters.isEmpty()) {
        dialog.setNameFilters(qtFilters);
        dialog.selectNameFilter(qtFilters.front());
    }
    // The dialog adds the suffix itself, so that it asks before replacing the file the
    // name becomes rather than the name as typed.
    dialog.setDefaultSuffix(extensionFor(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected,
                     [&](const QString& chosen) { dialog.setDefaultSuffix(extensionFor(qtFilters.indexOf(chosen))); });
    if (!m_fileName.IsEmpty())
        dialog.selectFile(QString::fromStdWString(m_fileName.Str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    m_path = CString(dialog.selectedFiles().front().toStdWString());
    return IDOK;
}
