// Which language the interface speaks: --lang over the locale, the locale as usual,
// Japanese for the C locale; the toolkit's own texts follow.
#include <gtest/gtest.h>

#include <map>

#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>

#include "app/LanguageOption.h"
#include "platform/Translate.h"

namespace {

// A variable missing from the map counts as unset, which is not the same as one set to an empty
// string.
struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    Language expected;
};

class LocaleChoice : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LocaleChoice, FollowsTheUsualVariables)
{
    const auto& variables = GetParam().variables;
    // The lookup is passed in as a function, so the cases need not touch the environment of the
    // test process. The pointers it returns stay valid because the map outlives the call.
    const Language chosen = LanguageFromEnvironment([&](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(chosen, GetParam().expected);
}

constexpr Language ja = Language::Japanese;
constexpr Language en = Language::English;

// LC_ALL goes before LC_MESSAGES, and that before LANG; an empty LC_ALL is passed over, so
// LANG=en_US.UTF-8 still gives English. A locale that is neither English nor Japanese, such as
// de_DE, gives Japanese. In LANGUAGE the first language the editor speaks wins: "fr:ja:en" skips
// fr and gives Japanese, "de:en" gives English.
INSTANTIATE_TEST_SUITE_P(Cases, LocaleChoice, ::testing::Values(
    EnvironmentCase{{}, ja},
    EnvironmentCase{{{"LANG", "en_US.UTF-8"}}, en},
    EnvironmentCase{{{"LANG", "en"}}, en},
    EnvironmentCase{{{"LANG", "ja_JP.UTF-8"}}, ja},
    EnvironmentCase{{{"LANG", "C"}}, ja},
    EnvironmentCase{{{"LANG", "POSIX"}}, ja},
    EnvironmentCase{{{"LANG", "C.UTF-8"}}, ja},
    EnvironmentCase{{{"LANG", "de_DE.UTF-8"}}, ja},
    EnvironmentCase{{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, ja},
    EnvironmentCase{{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, en},
    EnvironmentCase{{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, ja},
    EnvironmentCase{{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, ja},
    EnvironmentCase{{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, en},
    // LANGUAGE is a list of preferences, heard only when the locale is not C.
    EnvironmentCase{{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_GB:ja"}}, en},
    EnvironmentCase{{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ja:en"}}, ja},
    EnvironmentCase{{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:en"}}, en},
    EnvironmentCase{{{"LANG", "C"}, {"LANGUAGE", "en"}}, ja},
    EnvironmentCase{{{"LANGUAGE", "en"}}, ja}));

TEST(LanguageOption, IsTakenOutOfTheArguments)
{
    // The option and its value are removed from the list itself, leaving the file name as if they
    // had not been given.
    std::vector<CString> args{L"--lang", L"en", L"map.pwm"};
    std::optional<Language> language;
    ASSERT_TRUE(TakeLanguageOption(args, language));
    EXPECT_EQ(language, en);
    EXPECT_EQ(args, std::vector<CString>{L"map.pwm"});

    // The option may stand after other arguments and may be repeated; the last one counts, so en
    // followed by ja gives Japanese.
    args = {L"--export-map", L"a.txt", L"b.pwm", L"--lang", L"en", L"--lang", L"ja"};
    language.reset();
    ASSERT_TRUE(TakeLanguageOption(args, language));
    EXPECT_EQ(language, ja);
    EXPECT_EQ(args, (std::vector<CString>{L"--export-map", L"a.txt", L"b.pwm"}));

    args = {L"map.pwm"};
    // Cleared so that an earlier result cannot pass for this one: without the option, language has
    // to stay empty.
    language.reset();
    ASSERT_TRUE(TakeLanguageOption(args, language));
    EXPECT_FALSE(language);

    // Refused are a missing value, an unknown language and the wrong case. The loop copies each
    // list because the function may change it.
    for (std::vector<CString> bad : {std::vector<CString>{L"--lang"}, {L"--lang", L"fr"}, {L"--lang", L"EN"}}) {
        language.reset();
        EXPECT_FALSE(TakeLanguageOption(bad, language)) << bad.back().ToUtf8();
    }
}

// The real program: a batch run fails on a file kind it does not know and says so.
struct ProgramCase {
    // Arguments placed ahead of the export arguments, which are the same for each case.
    QStringList args;
    std::map<QString, QString> variables;
    QString expectedError;
};

class ProgramLanguage : public ::testing::TestWithParam<ProgramCase> {};

const QString kJapanese = "Error: ファイル形式が未対応です。\n";
const QString kEnglish = "Error: This file format is not supported.\n";

TEST_P(ProgramLanguage, ChoosesTheMessagesLanguage)
{
    QProcess process;
    // The program inherits the rest of the environment, but the four language variables are taken
    // out first, so the locale of whoever runs the tests has no influence.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(name);
    for (const auto& [name, value] : GetParam().variables)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    // The test creates neither file; the expected message is about the kind of file, not about a
    // missing one.
    process.start(PLENWICK_BINARY, GetParam().args + QStringList{"--export-map", "in.unknown", "out.pwm"});
    // Also false when the program could not be started, so the checks below see a run that has
    // ended.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    // The whole of standard error is compared, so one more line of output there fails the case.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).toStdString(),
              GetParam().expectedError.toStdString());
}

// The option beats the locale both ways: --lang en gives English under LC_ALL=C, and --lang ja
// gives Japanese under an English LANG.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramLanguage, ::testing::Values(
    ProgramCase{{}, {}, kJapanese},
    ProgramCase{{}, {{"LANG", "en_US.UTF-8"}}, kEnglish},
    ProgramCase{{}, {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, kJapanese},
    ProgramCase{{}, {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}}, kEnglish},
    ProgramCase{{"--lang", "en"}, {{"LC_ALL", "C"}}, kEnglish},
    ProgramCase{{"--lang", "ja"}, {{"LANG", "en_US.UTF-8"}}, kJapanese}));

TEST(ProgramLanguage, RefusesAnUnknownLanguage)
{
    QProcess process;
    process.start(PLENWICK_BINARY, {"--lang", "fr", "map.pwm"});
    ASSERT_TRUE(process.waitForFinished(30000));
    // A refused option ends with 2, unlike the 1 of a failed export.
    EXPECT_EQ(process.exitCode(), 2);
    // The environment is left as it is here, so just the beginning of the message is compared and
    // not its wording.
    EXPECT_TRUE(process.readAllStandardError().startsWith("Error: --lang"));
}

// Asks a real button box, which is never shown, for the text Qt gives its standard button.
QString toolkitCancel()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

TEST(Language, EditorAndToolkitTextsFollowTheChoice)
{
    SetLanguage(Language::English);
    EXPECT_EQ(CurrentLanguage(), en);
    EXPECT_EQ(Translate(L"レディ"), L"Ready");
    // The Japanese text is the key, taken whole with its tab, shortcut and & mark; the English
    // text puts the & where it suits the English word.
    EXPECT_EQ(Translate(L"新規作成\tCtrl+N(&N)"), L"&New\tCtrl+N");
    // A text without a translation comes back unchanged.
    EXPECT_EQ(Translate(L"Plenwick Version 2.1"), L"Plenwick Version 2.1");
    EXPECT_EQ(toolkitCancel(), "Cancel");

    // Switching back must work too, and leaves Japanese set for later tests.
    SetLanguage(Language::Japanese);
    EXPECT_EQ(CurrentLanguage(), ja);
    EXPECT_EQ(Translate(L"レディ"), L"レディ");
    EXPECT_EQ(toolkitCancel(), "キャンセル");
}

}  // namespace
