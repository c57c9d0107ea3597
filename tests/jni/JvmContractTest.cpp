// The contract with the host class, checked against a real Java VM running a Java double of it:
// the class path, the method names and signatures the game calls, and the exported symbols of the
// two native callbacks, which the double calls back.
#include <gtest/gtest.h>

#ifdef PIP_JVM_LIBRARY

#include <dlfcn.h>

#include "GameTestFixture.h"
#include "core/StoredKeys.h"
#include "eng/JvmBackend.h"
#include "host/HostBridge.h"

#if defined(__SANITIZE_ADDRESS__)
/// The JVM keeps memory until the process ends and handles SIGSEGV itself (its safepoints and
/// null checks), so the address sanitizer must neither count leaks nor take that signal.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime looks this hook up by its C name as it starts, hence the C linkage;
    // the settings then hold without any environment variable being set.
    return "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:handle_sigbus=0";
}
#endif

namespace {

using eng::jni::JniHelper;
using gametest::ChannelRecorder;

// Both names follow the JNI scheme: Java, the package and class with underscores for slashes, then
// the method. A rename on the Java side has to be repeated here and in the exported functions, or
// the lookup in jvm() comes back null.
constexpr const char* kWatchSymbol = "Java_games_corvantis_pipstacks_JNIHelper_handleWatchVideoCompleted";
constexpr const char* kBannerSymbol = "Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility";

/// The one VM of the process (a process cannot start a second one).
struct Jvm {
    // Null only while no VM runs. A later step of jvm() can fail with the VM already up, so a
    // non-null pointer alone does not mean success; problem must be empty too.
    JavaVM* vm = nullptr;
    std::string problem;
};

// The lambda runs on the first call only, and later tests get the same result, failures included,
// so a start that went wrong is not tried again. The thread that makes the first call becomes
// attached to the VM, and env belongs to that thread.
const Jvm& jvm() {
    static const Jvm started = [] {
        Jvm result;
        // RTLD_NOW resolves the library's symbols here, so an unresolved one shows up as a dlerror
        // text instead of breaking a later call.
        void* library = ::dlopen(PIP_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            result.problem = std::string("cannot load the JVM: ") + ::dlerror();
            return result;
        }
        using CreateVm = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<CreateVm>(::dlsym(library, "JNI_CreateJavaVM"));
        if (!create) {
            result.problem = "the JVM library has no JNI_CreateJavaVM";
            return result;
        }
        // The options hold bare pointers into this string, so it has to stay alive and unchanged
        // until the VM has been created.
        std::string classPath = std::string("-Djava.class.path=") + PIP_HOST_DOUBLE_JAR;
        // The second option makes the VM check the arguments of JNI calls, so misuse that might
        // pass unnoticed is reported. The third reduces the VM's own use of operating system
        // signals.
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = sizeof options / sizeof options[0];
        arguments.options = options;
        // An option the VM does not know makes the start fail instead of being dropped in silence.
        arguments.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        // The pointer is put back to null on failure, since SetUp takes a non-null one for a
        // running VM.
        if (create(&result.vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
            result.vm = nullptr;
            result.problem = "the JVM did not start";
            return result;
        }
        // The VM looks native methods up in the libraries its class loaders loaded; the game is
        // linked into this program instead, so its exported callbacks are found by their names in
        // the program's symbol table and registered under the Java declarations they implement.
        void* watch = ::dlsym(RTLD_DEFAULT, kWatchSymbol);
        void* banner = ::dlsym(RTLD_DEFAULT, kBannerSymbol);
        if (!watch || !banner) {
            result.problem = "the game does not export its host callbacks";
            return result;
        }
        // With no Java code on the stack, FindClass searches the application class path, which is
        // the one set in the options above. A miss leaves a Java exception pending, and it must be
        // cleared before further JNI calls are made.
        jclass host = env->FindClass(kHostClassPath);
        if (!host) {
            env->ExceptionClear();
            result.problem = "the Java double of the host class is not on the class path";
            return result;
        }
        // The descriptors must match the Java declarations exactly: ()V takes nothing and returns
        // nothing, (Z)V takes one boolean. The casts are there because the struct's fields are
        // plain char pointers.
        JNINativeMethod natives[] = {
            {const_cast<char*>("handleWatchVideoCompleted"), const_cast<char*>("()V"), watch},
            {const_cast<char*>("handleBannerVisibility"), const_cast<char*>("(Z)V"), banner},
        };
        if (env->RegisterNatives(host, natives, 2) != JNI_OK) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            result.problem = "the host class declares no native methods matching the callbacks";
        }
        // This thread does not return into Java, which is when local references are freed by
        // themselves, so the reference is released by hand.
        env->DeleteLocalRef(host);
        return result;
    }();
    return started;
}

// The double keeps its state inside the one VM that the tests share, so SetUp puts it back to
// known answers and an empty record before each test body.
class JvmContractTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const Jvm& started = jvm();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // working VM.
        ASSERT_NE(started.vm, nullptr) << started.problem;
        ASSERT_TRUE(started.problem.empty()) << started.problem;
        // This has to come before setAnswers and takeCalls, as both go through JniHelper.
        eng::jni::setJavaVM(started.vm);
        setAnswers(true, 90.0f, true);
        takeCalls();
    }

    static void setAnswers(bool available, float height, bool watched) {
        // The braced values must follow the signature in order and type: boolean, float, boolean.
        JniHelper::callStaticVoidMethod(kHostClassPath, "setAnswers", "(ZFZ)V", {available, height, watched});
    }
    static std::string takeCalls() {
        return JniHelper::callStaticStringMethod(kHostClassPath, "takeCalls", "()Ljava/lang/String;");
    }
};

TEST_F(JvmContractTest, EveryBridgeFunctionReachesItsJavaMethod) {
    RGame* g = game();
    g->setSessionAdTimer(200);
    // Built from the game's own cohort, so the expectation holds whichever one was assigned;
    // cohort 2 gives {"cohort": "cohort_2"}.
    const std::string cohort = "{\"cohort\": \"cohort_" + std::to_string(g->getCohort()) + "\"}";

    EXPECT_TRUE(PCIsAdAvailable(2));
    PCLoadFullscreenAd();
    PCShowFullscreenAd("leave_board", true);
    PCTrackEvent("level_up", "{\"level\": \"level_3\"}", 1);
    PCShowLeaderboard();
    PCSetUserScore(1234);
    PCRateApp();
    PCSupport();
    PCHandleGameExit();
    PCUpdateUserProperty("cohort", "cohort_2");
    EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 90.0f);

    // The single PCShowFullscreenAd call accounts for three lines: isAdAvailable(1),
    // showInterstitialAd() and the interstitial_call event. Its own arguments do not appear in the
    // record, nor does the last argument of PCTrackEvent.
    const std::string expected = "isAdAvailable(2)\n"
                                 "loadInterstitialAd()\n"
                                 "isAdAvailable(1)\n"
                                 "showInterstitialAd()\n"
                                 "trackEvent(interstitial_call, " + cohort + ")\n"
                                 "trackEvent(level_up, {\"level\": \"level_3\"})\n"
                                 "showLeaderboard()\n"
                                 "setUserScore(1234)\n"
                                 "rateApp()\n"
                                 "support()\n"
                                 "handleGameExit()\n"
                                 "updateUserProperty(cohort, cohort_2)\n"
                                 "getAdBannerHeight()";
    // Comparing the whole text also catches a wrong order and calls that should not have been
    // made.
    EXPECT_EQ(takeCalls(), expected);
    EXPECT_EQ(JniHelper::getErrorCount(), 0u) << JniHelper::getLastError();
}

TEST_F(JvmContractTest, AWatchedVideoComesBackThroughTheExportedCallback) {
    RGame* g = game();
    PCWatchVideoAd(kDefaultRewardedVideo);
    EXPECT_EQ(g->getCoinsCount(), 750);
    EXPECT_EQ(g->getUserDataIntForKey(keys::kVideoWatchCount, 0), 1);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the event's parameters open.
    EXPECT_EQ(takeCalls().rfind("showRewardVideo()\ntrackEvent(video_first, ", 0), 0u);

    setAnswers(true, 90.0f, false);
    PCWatchVideoAd(kDefaultRewardedVideo);
    EXPECT_EQ(g->getCoinsCount(), 750) << "a video not watched grants nothing";
    EXPECT_EQ(JniHelper::getErrorCount(), 0u) << JniHelper::getLastError();
}

TEST_F(JvmContractTest, BannerChangesComeBackThroughTheExportedCallback) {
    game();
    // Listening starts before PCShowBannerAd, because the first of the three expected events comes
    // from that call and the other two from the false and true sent by the double.
    ChannelRecorder channel(*stage);
    PCShowBannerAd();
    JniHelper::callStaticVoidMethod(kHostClassPath, "bannerChanged", "(Z)V", {false});
    JniHelper::callStaticVoidMethod(kHostClassPath, "bannerChanged", "(Z)V", {true});
    EXPECT_EQ(channel.names(), (std::vector<std::string>{kEventBannerShown, kEventBannerHide, kEventBannerShown}));
    EXPECT_EQ(JniHelper::getErrorCount(), 0u) << JniHelper::getLastError();
}

TEST_F(JvmContractTest, TheFacilityConvertsEveryKindBothWays) {
    // The two-byte letter shows that text survives both directions as UTF-8. 1.5 and 2.25 are
    // exact in binary, so their printed form is exact as well.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kHostClassPath, "echo", "(Ljava/lang/String;IZFD)Ljava/lang/String;",
                                                {std::string("W\xC3\xBCrfel"), -7, true, 1.5f, 2.25}),
              "W\xC3\xBCrfel|-7|true|1.5|2.25");
    EXPECT_EQ(JniHelper::callStaticIntMethod(kHostClassPath, "twice", "(I)I", {21}), 42);
    EXPECT_DOUBLE_EQ(JniHelper::callStaticDoubleMethod(kHostClassPath, "half", "(D)D", {5.0}), 2.5);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kHostClassPath, "nothing", "()Ljava/lang/String;"), "");
    // JNI guarantees room for only 16 local references, so 2000 calls in a row would pile them up
    // if the helper did not release its own.
    for (int i = 0; i < 2000; ++i)
        JniHelper::callStaticStringMethod(kHostClassPath, "echo", "(Ljava/lang/String;IZFD)Ljava/lang/String;",
                                          {std::string("again"), i, false, 0.5f, 0.25});
    EXPECT_EQ(JniHelper::getErrorCount(), 0u) << JniHelper::getLastError();
}

TEST_F(JvmContractTest, WrongNamesAndJavaExceptionsFailQuietly) {
    JniHelper::setErrorLogEnabled(false);
    struct Case {
        const char* what;
        const char* classPath;
        const char* method;
        const char* signature;
        std::vector<eng::jni::Argument> arguments;
    };
    // The cases fail at successive stages: finding the class, the method name, the signature, and
    // running the method. SetUp made the double answer true for availability, so a false in the
    // third case cannot be its answer.
    const Case cases[] = {
        {"a class that is not there", "games/corvantis/pipstacks/Missing", "isAdAvailable", "(I)Z", {1}},
        {"a method that is not there", kHostClassPath, "isAdReady", "(I)Z", {1}},
        {"the wrong signature", kHostClassPath, "isAdAvailable", "(Z)Z", {true}},
        {"an exception in Java", kHostClassPath, "fail", "()Z", {}},
    };
    for (const Case& c : cases) {
        JniHelper::resetErrorCount();
        EXPECT_FALSE(JniHelper::callStaticBooleanMethod(c.classPath, c.method, c.signature, c.arguments)) << c.what;
        // The count is reset for each case, so exactly one error per failed call is required.
        EXPECT_EQ(JniHelper::getErrorCount(), 1u) << c.what;
        // An exception left pending by the failed call would spoil this one.
        EXPECT_EQ(JniHelper::callStaticIntMethod(kHostClassPath, "twice", "(I)I", {4}), 8)
            << "the next call works after " << c.what;
    }
    JniHelper::setErrorLogEnabled(true);
}

}  // namespace

#else

// Takes the suite's place when PIP_JVM_LIBRARY is not defined, so the report shows a skipped test
// instead of none.
TEST(JvmContractTest, NeedsAJdk) {
    GTEST_SKIP() << "no JDK (jni.h, libjvm and javac) was found when this was built; the JVM contract test is skipped";
}

#endif
