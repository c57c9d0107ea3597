/*
 * Tests the application object and what it takes from the system: which instance is current, the
 * drawing context, the language read from the locale and the opening of addresses. The locale and
 * PATH belong to the whole process and the opener is kept by Application itself, so the fixtures
 * set them up before a test and restore or clear them afterwards. Addresses are checked against an
 * opener that records them; the last tests clear it, so that the address goes to an xdg-open
 * program found through PATH.
 */
#include "CaseName.h"
#include "eng/Application.h"

#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <thread>

using eng::Application;

namespace {

// Gives the hooks trivial bodies, as these tests make and destroy the object but do not run it.
class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(ApplicationObject, InstanceIsTheLatestMadeUntilItIsDestroyed) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    auto first = std::make_unique<RecordingApplication>();
    EXPECT_EQ(Application::getInstance(), first.get());
    // The start hook makes the new object before it deletes the one it held.
    auto second = std::make_unique<RecordingApplication>();
    // Destroying the older object must leave the pointer to the newer one alone; a destructor that
    // cleared it regardless would fail the next check.
    first.reset();
    EXPECT_EQ(Application::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ApplicationObject, ContextAttributesAreWhatTheGameDraws) {
    RecordingApplication app;
    const eng::GLContextAttributes attributes = app.getGLContextAttributes();
    EXPECT_EQ(attributes.redBits + attributes.greenBits + attributes.blueBits + attributes.alphaBits, 32);
    EXPECT_EQ(attributes.depthBits, 24);
    EXPECT_EQ(attributes.stencilBits, 8);
    EXPECT_EQ(attributes.multisampleCount, 0);
}

class LocaleEnvironment : public testing::Test {
protected:
    void SetUp() override {
        // Only variables that are set are kept, so TearDown can unset all three and then bring
        // these back; one that was unset stays unset.
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        // The tests start with none of the three set, or the machine's own locale could decide the
        // result.
        for (const char* name : kNames) ::unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : kNames) ::unsetenv(name);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
};

// A null leaves the variable unset, while "" sets it to nothing; these are different inputs, and
// the suite holds both.
struct LanguageCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

class LanguageCode : public LocaleEnvironment, public testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageCode, ComesFromTheLocale) {
    const LanguageCase& c = GetParam();
    if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
    if (c.lcMessages) ::setenv("LC_MESSAGES", c.lcMessages, 1);
    if (c.lang) ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(Application::getCurrentLanguageCode(), c.expected);
}

// LC_ALL goes before LC_MESSAGES and that before LANG, with an empty LC_ALL passed over: "",
// "es_ES", "de_DE" gives es. The code is the part before the first _, . or @ in lower case, so
// PT_br.utf8 gives pt. C, POSIX, digits in place of letters and no variable at all fall back to
// en.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageCode,
                         testing::Values(LanguageCase{nullptr, nullptr, "en_US.UTF-8", "en"},
                                         LanguageCase{nullptr, nullptr, "de_DE", "de"},
                                         LanguageCase{nullptr, nullptr, "PT_br.utf8", "pt"},
                                         LanguageCase{nullptr, nullptr, "sr@latin", "sr"},
                                         LanguageCase{nullptr, nullptr, "fil_PH", "fil"},
                                         LanguageCase{"fr_FR.UTF-8", "es_ES", "de_DE", "fr"},
                                         LanguageCase{"", "es_ES", "de_DE", "es"},
                                         LanguageCase{nullptr, nullptr, "C.UTF-8", "en"},
                                         LanguageCase{nullptr, nullptr, "POSIX", "en"},
                                         LanguageCase{nullptr, nullptr, "12_34", "en"},
                                         LanguageCase{nullptr, nullptr, nullptr, "en"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             // Named by the variable the language comes from (an empty LC_ALL counts as unset).
                             const LanguageCase& c = info.param;
                             if (c.lcAll && *c.lcAll) return casename::fromValue(std::string("LC_ALL_") + c.lcAll);
                             if (c.lcMessages) return casename::fromValue(std::string("LC_MESSAGES_") + c.lcMessages);
                             return c.lang ? casename::fromValue(c.lang) : std::string("Unset");
                         });

class OpenUrl : public testing::Test {
protected:
    void SetUp() override {
        // The opener holds `this`, so TearDown must clear it before the fixture goes. It returns
        // true, so a false from openURL in these tests means the address was refused.
        Application::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { Application::setUrlOpener({}); }
    std::vector<std::string> opened;
};

struct UrlCase {
    const char* name;
    std::string url;
    bool isOpened;
};

class UrlCheck : public OpenUrl, public testing::WithParamInterface<UrlCase> {};

TEST_P(UrlCheck, OnlyCheckedAddressesReachTheOpener) {
    const UrlCase& c = GetParam();
    // Result and record are checked together: a refused address must give false and also not reach
    // the opener, and an accepted one must arrive once and unchanged.
    EXPECT_EQ(Application::openURL(c.url), c.isOpened);
    EXPECT_EQ(opened, c.isOpened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
}

// A percent sign needs two hex digits after it: %20 passes, %zz and %4 do not. TooLong puts 20
// characters before a run of kMaxUrlLength, so it is 20 over that length.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlCheck,
    testing::Values(
        UrlCase{"Https", "https://example.com/support?from=menu&v=1#top", true},
        UrlCase{"Http", "http://example.com", true},
        UrlCase{"UpperCaseScheme", "HTTPS://example.com/", true},
        UrlCase{"Mailto", "mailto:support@example.com?subject=Pip%20Stacks", true},
        UrlCase{"Market", "market://details?id=games.corvantis.pipstacks", true},
        UrlCase{"Empty", "", false},
        UrlCase{"Space", "https://example.com/a b", false},
        UrlCase{"DoubleQuote", "https://example.com/\"", false},
        UrlCase{"SingleQuote", "https://example.com/'x", false},
        UrlCase{"Backtick", "https://example.com/`id`", false},
        UrlCase{"Semicolon", "https://example.com/;rm", false},
        UrlCase{"Newline", "https://example.com/\nx", false},
        UrlCase{"Tab", "https://example.com/\tx", false},
        UrlCase{"Backslash", "https://example.com\\x", false},
        UrlCase{"AngleBracket", "https://example.com/<script>", false},
        UrlCase{"NonAscii", "https://ex\xc3\xa4mple.com", false},
        UrlCase{"BadPercent", "https://example.com/%zz", false},
        UrlCase{"CutPercent", "https://example.com/%4", false},
        UrlCase{"UnknownScheme", "javascript:alert(1)", false},
        UrlCase{"FileScheme", "file:///etc/passwd", false},
        UrlCase{"NoScheme", "example.com", false},
        UrlCase{"NoHost", "https:///path", false},
        UrlCase{"OnlyScheme", "https://", false},
        UrlCase{"EmptyMailto", "mailto:", false},
        UrlCase{"OptionLike", "--help", false},
        UrlCase{"TooLong", "https://example.com/" + std::string(Application::kMaxUrlLength, 'a'), false}),
    [](const testing::TestParamInfo<UrlCase>& testCase) { return std::string(testCase.param.name); });

// Restores PATH after the xdg-open tests, which point it at folders of their own.
class XdgOpen : public testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("PATH")) savedPath = value;
        // With no opener set, openURL turns to the xdg-open program, which is what these tests are
        // about.
        Application::setUrlOpener({});
    }
    void TearDown() override {
        if (savedPath) ::setenv("PATH", savedPath->c_str(), 1);
        ::unsetenv("PIP_TEST_OPENED_FILE");
    }
    testsupport::ScratchFolder scratch;
    std::optional<std::string> savedPath;
};

TEST_F(XdgOpen, MissingProgramGivesFalse) {
    ::setenv("PATH", scratch.folder().c_str(), 1);
    EXPECT_FALSE(Application::openURL("https://example.com"));
}

TEST_F(XdgOpen, AddressArrivesAsOneArgument) {
    // A stand-in xdg-open that writes each argument it gets on a line of its own.
    const std::string script = scratch / "xdg-open";
    testsupport::writeRaw(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PIP_TEST_OPENED_FILE\"\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const std::string record = scratch / "opened.txt";
    ::setenv("PATH", (scratch.folder() + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("PIP_TEST_OPENED_FILE", record.c_str(), 1);

    // A shell would act on &, $( ) and *. The address must come out on one line exactly as
    // written, which shows that it was neither split nor expanded.
    const std::string url = "https://example.com/a?b=1&c=$(id)*";
    ASSERT_TRUE(Application::openURL(url));
    std::string arguments;
    // openURL may return before the program has written its file, so the test polls for up to 500
    // * 10 ms = 5 seconds and stops at the first content.
    for (int i = 0; i < 500 && arguments.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        arguments = testsupport::readRaw(record);
    }
    EXPECT_EQ(arguments, url + "\n");
}

}  // namespace
