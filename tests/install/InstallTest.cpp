// make install and make package put the program, its desktop entry, icons, MIME type and
// manual page where the desktop looks, and the desktop's own tools accept them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

// Runs cmake, the packager and the desktop's command-line tools as child processes, then judges
// them by exit status and captured text. Each Install test begins with a fresh install into a
// temporary prefix of its own, while the Package test builds a .deb into a temporary directory.
// Both check one list of prefix-relative paths, so a path added there is expected in the install
// and, under /usr, in the package. PrintTo makes failed QString comparisons readable; it stays
// outside the unnamed namespace, beside QString, so that argument-dependent lookup finds it.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

struct Result {
    // Stays -1 when the program did not start, ran out of time or crashed, so no check for a real
    // exit code passes by accident.
    int status = -1;
    QString out;   // standard output
    QString err;   // standard error
};

Result run(const QString& program, const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Result result;
    // False after two minutes and also when the program could not be started; either way both
    // texts stay empty.
    if (!process.waitForFinished(120000))
        return result;
    // The exit code means something only after a normal exit.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString readText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the caller's search for text fails instead.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Relative to the prefix; the package holds them under /usr.
const QStringList kInstalledFiles = {
    "bin/plenwick",
    "share/applications/plenwick.desktop",
    "share/icons/hicolor/scalable/apps/plenwick.svg",
    "share/icons/hicolor/scalable/mimetypes/application-x-plenwick-map.svg",
    "share/mime/packages/plenwick.xml",
    "share/man/man1/plenwick.1.gz",
};

class Install : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test looks into a
        // half-filled prefix.
        ASSERT_TRUE(prefix.isValid());
        const Result install = run(PLENWICK_CMAKE, {"--install", PLENWICK_BUILD_DIR, "--prefix", prefix.path()});
        ASSERT_EQ(install.status, 0) << install.out.toStdString() << install.err.toStdString();
    }
    QString path(const QString& relative) const { return QDir(prefix.path()).filePath(relative); }

    QTemporaryDir prefix;
};

TEST_F(Install, PutsEveryFileInPlace)
{
    for (const QString& file : kInstalledFiles)
        EXPECT_TRUE(QFileInfo(path(file)).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(path("bin/plenwick")).isExecutable());
}

TEST_F(Install, DesktopEntryIsValidAndOpensMaps)
{
    const Result validate = run("desktop-file-validate", {path("share/applications/plenwick.desktop")});
    EXPECT_EQ(validate.status, 0) << validate.out.toStdString();
    // Both streams are joined because the validator can print hints and still exit with 0.
    EXPECT_EQ(validate.out + validate.err, QString()) << "hints or warnings count as faults";

    const QString entry = readText(path("share/applications/plenwick.desktop"));
    // The optional group lets the type stand anywhere in the list, as in
    // "MimeType=text/plain;application/x-plenwick-map;", and the multiline option ties ^ to the
    // start of a line.
    EXPECT_TRUE(entry.contains(QRegularExpression("^MimeType=(.*;)?application/x-plenwick-map;",
                                                  QRegularExpression::MultilineOption)));
    EXPECT_TRUE(entry.contains(QRegularExpression("^Exec=plenwick %f$", QRegularExpression::MultilineOption)));
}

TEST_F(Install, MimeDatabaseMapsMapFilesToTheEditorsType)
{
    // The same tool the package's trigger runs; it refuses a malformed package file.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Puts the prefix on the search path, since the tool prints a note about a directory outside
    // it.
    env.insert("XDG_DATA_DIRS", path("share"));
    const Result update = run("update-mime-database", {path("share/mime")}, env);
    ASSERT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_EQ(update.err, QString());
    // Lines in globs2 read weight:type:pattern; the search starts at the first colon and leaves
    // the weight open.
    const QString globs = readText(path("share/mime/globs2"));
    EXPECT_TRUE(globs.contains(":application/x-plenwick-map:*.pwm")) << globs.toStdString();
}

TEST_F(Install, ManualPageDocumentsEveryOptionOfTheUsage)
{
    // The path travels as $0, so the shell never parses it. The -P-cbou flags turn off colour,
    // bold, underline and overstrike, whose control codes would otherwise break up the option
    // names searched for below.
    const Result page = run("sh", {"-c", "gzip -dc \"$0\" | groff -man -Tascii -ww -P-cbou",
                                path("share/man/man1/plenwick.1.gz")});
    ASSERT_EQ(page.status, 0);
    EXPECT_EQ(page.err, QString()) << "groff warns: " << page.err.toStdString();

    // The program's own usage names the options; the page must name each of them.
    const Result usage = run(path("bin/plenwick"), {"--export-map"});
    ASSERT_EQ(usage.status, 2);
    QStringList options;
    for (const QRegularExpressionMatch& m : QRegularExpression("--[a-z-]+").globalMatch(usage.err))
        options << m.captured();
    // Without this, a usage text with no options in it would leave the loop below nothing to
    // check.
    EXPECT_TRUE(options.contains("--export-map") && options.contains("--lang")) << usage.err.toStdString();
    for (const QString& option : options)
        EXPECT_TRUE(page.out.contains(option)) << option.toStdString();

    // Both name every kind of file that the conversion reads or writes.
    for (const char* kind : {".pwm", ".tmx", ".txt", ".bmp", ".png", ".gif", ".jpg", ".jpeg", ".webp"}) {
        EXPECT_TRUE(usage.err.contains(kind)) << kind;
        EXPECT_TRUE(page.out.contains(kind)) << kind;
    }
}

// Building the package takes about two seconds, so the test builds a fresh one.
TEST(Package, HoldsTheInstalledFilesUnderUsr)
{
    QTemporaryDir out;
    const Result pack = run(PLENWICK_CPACK, {"--config", QDir(PLENWICK_BUILD_DIR).filePath("CPackConfig.cmake"),
                                          "-B", out.path()});
    ASSERT_EQ(pack.status, 0) << pack.out.toStdString() << pack.err.toStdString();
    const QStringList debs = QDir(out.path()).entryList({"plenwick_*.deb"}, QDir::Files);
    // The directory was empty before, so exactly one match is the package just built, and front()
    // is valid.
    ASSERT_EQ(debs.size(), 1);
    const QString deb = QDir(out.path()).filePath(debs.front());

    const Result contents = run("dpkg-deb", {"-c", deb});
    ASSERT_EQ(contents.status, 0);
    // The leading space and the newline pin the whole path, so a longer name that merely contains
    // it does not count.
    for (const QString& file : kInstalledFiles)
        EXPECT_TRUE(contents.out.contains(" ./usr/" + file + "\n")) << file.toStdString();

    // Asked for several fields, dpkg-deb prefixes each value with its name, which the checks below
    // rely on.
    const Result fields = run("dpkg-deb", {"-f", deb, "Package", "Section", "Depends"});
    EXPECT_TRUE(fields.out.contains("Package: plenwick\n"));
    EXPECT_TRUE(fields.out.contains("Section: graphics\n"));
    EXPECT_TRUE(fields.out.contains("libqt6widgets6")) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains("libqt6svg6"));
}

}  // namespace
