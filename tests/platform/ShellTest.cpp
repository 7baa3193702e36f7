// Paths, extensions, whole-file and piecewise reads, and atomic writes.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "platform/Shell.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Checks the path helpers, the whole-file and piecewise reads and the atomic write, using real
// files in temporary folders. Reads and writes tell success by their return value and fill a
// CString when they fail, while a taker that stops a piecewise read gets false with no message.
// The tests for failed writes share a fixture that first puts an old file in place; each then
// blocks the write in another way and confirms that the old file is still there, whole and alone.
TEST(PathFindExtension, LastPeriodOfTheFileNameOnly)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* ext;
    };
    // A period in a folder name does not count, so /home/u.d/noext has no extension. A name that
    // starts with its only period is all extension, and a trailing period is an extension of one
    // character.
    for (const Case& c : {Case{L"/home/u/map.pwm", L".pwm"}, Case{L"map.PWM", L".PWM"},
                          Case{L"/home/u/noext", L""}, Case{L"/home/u.d/noext", L""},
                          Case{L"/a.b/c.tar.txt", L".txt"}, Case{L".pwm", L".pwm"},
                          Case{L"/x/.pwm", L".pwm"}, Case{L"trailing.", L"."}, Case{L"", L""}}) {
        const wchar_t* ext = PathFindExtensionW(c.path);
        ASSERT_NE(ext, nullptr);
        EXPECT_STREQ(ext, c.ext) << CString(c.path).ToUtf8();
        // The result points into the path itself; no period means its terminating zero.
        EXPECT_EQ(ext, c.path + (std::wcslen(c.path) - std::wcslen(c.ext)));
    }
    // Exact, case-sensitive comparison: map.PWM has no known extension.
    EXPECT_NE(lstrcmpW(PathFindExtensionW(L"map.PWM"), L".pwm"), 0);
    EXPECT_EQ(lstrcmpW(PathFindExtensionW(L"map.pwm"), L".pwm"), 0);
}

TEST(Paths, RelativePathsResolveBesideTheFile)
{
    EXPECT_TRUE(PathIsRelativeW(L"chips.bmp"));
    EXPECT_FALSE(PathIsRelativeW(L"/data/chips.bmp"));
    // The name takes the place of a.pwm in that file's folder; an absolute name, as in the next
    // line, comes back unchanged.
    EXPECT_EQ(PathBesideFile(L"chips.bmp", L"/data/maps/a.pwm"), CString(L"/data/maps/chips.bmp"));
    EXPECT_EQ(PathBesideFile(L"/abs/chips.bmp", L"/data/maps/a.pwm"), CString(L"/abs/chips.bmp"));
    EXPECT_EQ(AnsiToWide(WideToAnsi(L"マップ/画像.bmp")), CString(L"マップ/画像.bmp"));

    TempDir dir;
    WriteFileBytes(dir.Path("here.bmp"), "x");
    EXPECT_TRUE(PathFileExistsW(dir.WPath("here.bmp")));
    EXPECT_FALSE(PathFileExistsW(dir.WPath("gone.bmp")));
}

TEST(WholeFiles, ReadAndWriteRoundTrip)
{
    TempDir dir;
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The 16 bytes are 8 up to the line end, the zero, 6 letters and 0xff.
    const std::string data("line 1\r\n\0binary\xff", 16);
    CString error;
    ASSERT_TRUE(WriteFileAtomically(dir.WPath("a.pwm"), data, error));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(dir.WPath("a.pwm"), back, error));
    EXPECT_EQ(back, data);

    EXPECT_FALSE(ReadWholeFile(dir.WPath("missing.txt"), back, error));
    EXPECT_NE(error.Str().find(dir.Path("missing.txt").toStdWString()), std::wstring::npos);
    // Emptied so that the message checked below must come from the folder case and not from the
    // missing file.
    error = CString();
    EXPECT_FALSE(ReadWholeFile(dir.WPath(""), back, error));  // a folder
    EXPECT_FALSE(error.IsEmpty());
}

TEST(FilesInPieces, TheFileComesInOrderInPiecesOfAtMostOneMiB)
{
    TempDir dir;
    // 5 × 524288 + 3 = 2621443 bytes, two and a half MiB and a little more. With pieces of at most
    // 1 MiB this needs at least three, and the last cannot be a full one.
    std::string data(5 * (1 << 19) + 3, '\0');
    // The pattern repeats every 251 bytes, which does not divide 1 MiB, so full pieces joined in
    // the wrong order would not give the same data.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 131 % 251);
    WriteFileBytes(dir.Path("big.pwm"), data);
    WriteFileBytes(dir.Path("empty.txt"), "");
    std::string joined;
    std::vector<std::size_t> sizes;
    const TakeBytes take = [&](std::string_view piece) {
        joined += piece;
        sizes.push_back(piece.size());
        return true;
    };
    CString error;
    ASSERT_TRUE(ReadFileInPieces(dir.WPath("big.pwm"), take, error));
    EXPECT_EQ(joined, data);
    EXPECT_GE(sizes.size(), 3u);
    for (std::size_t size : sizes)
        EXPECT_LE(size, std::size_t(1) << 20);

    // An empty file is read with success, but the taker is not called, not even with an empty
    // piece.
    sizes.clear();
    ASSERT_TRUE(ReadFileInPieces(dir.WPath("empty.txt"), take, error));
    EXPECT_TRUE(sizes.empty());
}

TEST(FilesInPieces, ATakerThatStopsEndsTheReadingWithoutAMessage)
{
    TempDir dir;
    WriteFileBytes(dir.Path("big.txt"), std::string(3 << 20, 'x'));
    int pieces = 0;
    CString error;
    // The taker returns true for the first piece and false for the second. The file of 3 MiB holds
    // at least one piece more, so a count of 2 shows that reading stopped at once.
    EXPECT_FALSE(ReadFileInPieces(dir.WPath("big.txt"), [&pieces](std::string_view) { return ++pieces < 2; }, error));
    EXPECT_EQ(pieces, 2);
    // The empty message is how a caller tells a stop it asked for from a read that failed; both
    // return false.
    EXPECT_TRUE(error.IsEmpty());

    const TakeBytes never = [](std::string_view) {
        ADD_FAILURE() << "no piece of a file that cannot be read";
        return true;
    };
    EXPECT_FALSE(ReadFileInPieces(dir.WPath("missing.txt"), never, error));
    EXPECT_NE(error.Str().find(dir.Path("missing.txt").toStdWString()), std::wstring::npos);
    error = CString();
    EXPECT_FALSE(ReadFileInPieces(dir.WPath(""), never, error));  // a folder
    EXPECT_FALSE(error.IsEmpty());
}

class FailedWrites : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(dir.Path("map.pwm"), "old contents"); }
    // Hidden names are listed as well, so a leftover whose name starts with a period would also be
    // found. Folders are not listed.
    void ExpectOldFileIntact()
    {
        EXPECT_EQ(ReadFileBytes(dir.Path("map.pwm")), "old contents");
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.Path("")).entryList(QDir::Files | QDir::Hidden), QStringList{"map.pwm"});
    }
    TempDir dir;
    CString error;
};

TEST_F(FailedWrites, DiskFullPartWayLeavesTheOldFile)
{
    // A file-size limit makes the write fail part way, even for root.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write over the limit return an
    // error, so this must come before the limit is set.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights. At 4096 bytes, the 100000 to be written cannot fit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process and must
    // be lifted before anything else writes a file.
    const bool ok = WriteFileAtomically(dir.WPath("map.pwm"), std::string(100000, 'n'), error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.Str().find(dir.Path("map.pwm").toStdWString()), std::wstring::npos);
    ExpectOldFileIntact();
}

TEST_F(FailedWrites, TargetIsAFolderOrItsFolderIsMissing)
{
    ASSERT_TRUE(QDir(dir.Path("")).mkdir("folder.pwm"));
    EXPECT_FALSE(WriteFileAtomically(dir.WPath("folder.pwm"), "new", error));
    // The failed write must not have replaced the folder that bears the target's name.
    EXPECT_TRUE(QFileInfo(dir.Path("folder.pwm")).isDir());
    EXPECT_FALSE(WriteFileAtomically(dir.WPath("nowhere/map.pwm"), "new", error));
    QDir(dir.Path("")).rmdir("folder.pwm");
    ExpectOldFileIntact();
}

TEST_F(FailedWrites, UnwritableFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the disk-full case covers this path";
    // Without write permission on the folder no new file can be made in it or renamed into place.
    // Read and execute stay, so its files can still be reached.
    QFile::setPermissions(dir.Path(""), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(WriteFileAtomically(dir.WPath("map.pwm"), "new", error));
    // Write permission comes back before the checks, since removing the folder's files at the end
    // needs it.
    QFile::setPermissions(dir.Path(""), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ExpectOldFileIntact();
}

}  // namespace
