// Every text the user can see has an English translation: texts are marked, the
// translation file knows every marked text, and every entry in it is finished.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace with
// QString, not in the unnamed one below.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join('\n').toStdString(); }

namespace {

const char* const kHowToFix = "mark the text with TR(\"Plenwick\", \"...\"), run `make translations` "
                              "and translate it in translations/plenwick_en.ts (see platform/README.md)";

QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened reads as empty, so callers must not take an empty result for
    // success.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The build compiles the translation file and keeps lrelease's report.
TEST(Translations, EveryEntryIsFinished)
{
    const QString report = QString::fromUtf8(readBytes(PLENWICK_LRELEASE_LOG));
    const QRegularExpressionMatch counts =
        QRegularExpression(R"(Generated (\d+) translation\(s\) \((\d+) finished and (\d+) unfinished\))").match(report);
    // This must stop the test: without a match the captures are empty and convert to 0, which
    // would pass as no unfinished entries.
    ASSERT_TRUE(counts.hasMatch()) << report.toStdString();
    EXPECT_GT(counts.captured(1).toInt(), 0);
    EXPECT_EQ(counts.captured(3).toInt(), 0) << report.toStdString() << kHowToFix;
    // lrelease reports texts without a translation on a line of their own, outside the counts
    // above.
    EXPECT_FALSE(report.contains("untranslated")) << report.toStdString() << kHowToFix;
}

// Collecting the marked texts again changes nothing: no marked text is missing from the file.
TEST(Translations, FileKnowsEveryMarkedText)
{
    const QString source = QDir(PLENWICK_SOURCE_DIR).filePath("translations/plenwick_en.ts");
    QTemporaryDir dir;
    // The script rewrites the file it is given, so it gets a copy and the source tree stays as it
    // was.
    const QString copy = dir.filePath("plenwick_en.ts");
    ASSERT_TRUE(QFile::copy(source, copy));
    QProcess update;
    update.start(QDir(PLENWICK_SOURCE_DIR).filePath("tools/update-translations.sh"), {copy});
    ASSERT_TRUE(update.waitForFinished(60000));
    ASSERT_EQ(update.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(update.readAllStandardError()), QString()) << "lupdate complains";
    // Compared inside EXPECT_TRUE so that a failure prints the hint and not both whole files.
    EXPECT_TRUE(readBytes(copy) == readBytes(source)) << "translations/plenwick_en.ts is behind the sources: "
                                                      << kHowToFix;
}

// A line's Japanese string literals, with marked texts and comments taken out.
QStringList unmarkedJapanese(QString line)
{
    // Tested first, because the exemption is itself a comment and would be removed below. It
    // covers the whole line.
    if (line.contains("// not translated"))
        return {};
    static const QRegularExpression marked(R"re(TR\("Plenwick", "(?:[^"\\]|\\.)*"\))re");
    static const QRegularExpression comment(R"(//.*$)");
    static const QRegularExpression literal(R"re("(?:[^"\\]|\\.)*")re");
    // Marked texts go before comments, so that slashes inside a marked text cannot cut it in half.
    // From x = TR("Plenwick", "幅"); y = "高さ"; only the second literal is left to find.
    line.remove(marked).remove(comment);
    QStringList found;
    for (const QRegularExpressionMatch& m : literal.globalMatch(line)) {
        const QString text = m.captured();
        // Any character beyond ASCII counts, not just Japanese ones. The captured text keeps its
        // quotation marks, which is why the expected strings below include them.
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; }))
            found << text;
    }
    return found;
}

TEST(Translations, ScanFindsUnmarkedTexts)
{
    EXPECT_EQ(unmarkedJapanese(R"x(ShowError(L"範囲を設定してください");)x"), QStringList{R"x("範囲を設定してください")x"});
    EXPECT_EQ(unmarkedJapanese(R"x(x = TR("Plenwick", "幅"); y = "高さ";)x"), QStringList{R"x("高さ")x"});
    // Nothing is left to report here: the marked text and the comment are removed, and "Ctrl+N" is
    // plain ASCII.
    EXPECT_EQ(unmarkedJapanese(R"x({TR("Plenwick", "新規作成\tCtrl+N(&N)"), L"Ctrl+N"},  // 新規)x"), QStringList());
    EXPECT_EQ(unmarkedJapanese(R"x(SetRegistryKey(L"名前");  // not translated: a folder name)x"), QStringList());
}

TEST(Translations, NoJapaneseTextEscapesTheMark)
{
    QStringList faults;
    // The tests folder is not in the list, since its expected texts are unmarked Japanese.
    for (const char* folder : {"app", "document", "io", "platform", "res", "ui"}) {
        QDirIterator it(QDir(PLENWICK_SOURCE_DIR).filePath(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Each line is scanned alone, so a mark must fit on one line: a text moved to the line
            // after TR( would be reported.
            const QStringList lines = QString::fromUtf8(readBytes(path)).split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i)
                for (const QString& text : unmarkedJapanese(lines[i]))
                    faults << QString("%1:%2: %3").arg(QDir(PLENWICK_SOURCE_DIR).relativeFilePath(path)).arg(i + 1).arg(text);
        }
    }
    // Comparing the whole list shows all faults in one run, one per line through PrintTo().
    EXPECT_EQ(faults, QStringList()) << kHowToFix;
}

}  // namespace
