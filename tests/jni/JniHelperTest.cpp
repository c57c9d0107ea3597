/*
 * Checks the helper that carries static Java calls from C++ to a backend, beginning with the
 * reader for JNI signatures on which its checks rest. A call is checked against its signature
 * first, then passed to the backend, and the answer is checked against the kind the caller
 * expects. A failure at any of these steps raises the error count by one and yields a zero value,
 * so the tests read the count together with the recorded calls to tell where a call stopped.
 * Backend, error count and log switch are static, so the fixture sets and restores them around
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "eng/JniHelper.h"
#include "eng/RecordingJniBackend.h"

namespace {

using eng::jni::Argument;
using eng::jni::JniHelper;
using eng::jni::Result;
using eng::jni::ValueKind;

constexpr const char* kClass = "games/example/Host";

// The last row puts all five parameter kinds into one signature, which shows that the reader finds
// where each ends, including the semicolon after a class name.
TEST(JniSignatureTest, ReadsTheKindsItConverts) {
    struct Case {
        const char* text;
        std::vector<ValueKind> parameters;
        ValueKind result;
    };
    const Case cases[] = {
        {"()V", {}, ValueKind::VOID},
        {"(I)Z", {ValueKind::INT}, ValueKind::BOOL},
        {"()F", {}, ValueKind::FLOAT},
        {"(Ljava/lang/String;Ljava/lang/String;)V", {ValueKind::STRING, ValueKind::STRING}, ValueKind::VOID},
        {"(IZFDLjava/lang/String;)Ljava/lang/String;",
         {ValueKind::INT, ValueKind::BOOL, ValueKind::FLOAT, ValueKind::DOUBLE, ValueKind::STRING},
         ValueKind::STRING},
    };
    for (const Case& c : cases) {
        auto parsed = eng::jni::parseSignature(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->parameters, c.parameters) << c.text;
        EXPECT_EQ(parsed->result, c.result) << c.text;
        // Writing the parsed form back must give the same text, so nothing is lost or put into
        // another order on the way.
        EXPECT_EQ(eng::jni::formatSignature(*parsed), c.text);
    }
}

TEST(JniSignatureTest, RefusesWhatItCannotConvert) {
    // Broken forms: no brackets, an open bracket, no result or two, void as a parameter, a class
    // name without its semicolon. The others are valid JNI, but use long, arrays or classes other
    // than String, which the helper doesn't convert.
    for (const char* text : {"", "V", "(I", "()", "()VV", "(V)V", "(J)V", "([I)V", "(Ljava/lang/Object;)V",
                             "(Ljava/lang/String)V", "()J", "(I)Ljava/lang/Integer;"})
        EXPECT_FALSE(eng::jni::parseSignature(text)) << text;
}

class JniHelperTest : public ::testing::Test {
protected:
    // Clears what an earlier test left in the static error count, so the exact counts below hold
    // in whatever order the tests run.
    void SetUp() override {
        JniHelper::setBackend(host);
        JniHelper::resetErrorCount();
        JniHelper::setErrorLogEnabled(false);
    }
    void TearDown() override {
        JniHelper::setBackend(nullptr);
        JniHelper::setErrorLogEnabled(true);
    }
    // Created anew for each test, as gtest builds a new fixture each time, so no calls or scripted
    // answers carry over. The fixture shares ownership, so the recorder can still be read after
    // the backend is removed.
    std::shared_ptr<eng::jni::RecordingJniBackend> host = std::make_shared<eng::jni::RecordingJniBackend>();
};

TEST_F(JniHelperTest, CallsReachTheBackendWithTheirArguments) {
    // One argument of each kind. The suffix in 1.5f matters: it makes a float for F, while 2.5 is
    // a double for D, and the two are not interchangeable.
    JniHelper::callStaticVoidMethod(kClass, "say", "(Ljava/lang/String;IZFD)V",
                                    {std::string("hi"), 3, true, 1.5f, 2.5});
    ASSERT_EQ(host->getCalls().size(), 1u);
    const eng::jni::StaticCall& call = host->getCalls()[0];
    EXPECT_EQ(call.classPath, kClass);
    EXPECT_EQ(call.methodName, "say");
    EXPECT_EQ(call.signature, "(Ljava/lang/String;IZFD)V");
    EXPECT_EQ(call.arguments, (std::vector<Argument>{std::string("hi"), 3, true, 1.5f, 2.5}));
    EXPECT_EQ(call.resultKind, ValueKind::VOID);
    EXPECT_EQ(JniHelper::getErrorCount(), 0u);
}

TEST_F(JniHelperTest, TheRecorderAnswersFromItsScript) {
    host->queueAnswer("count", 5);
    host->queueAnswer("count", 6);
    // Set after the queue was filled, yet used last: queued answers go first, in order, and the
    // standing one serves from then on, here for the third and fourth call.
    host->setAnswer("count", 9);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kClass, "count", "()I"), 5);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kClass, "count", "()I"), 6);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kClass, "count", "()I"), 9);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kClass, "count", "()I"), 9);
    // A method without a script is no failure: it reads as false or empty text and the error count
    // stays at 0. Only setMissing() makes a call fail.
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kClass, "unscripted", "()Z"));
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "name", "()Ljava/lang/String;"), "");
    host->setAnswer("name", std::string("pip"));
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "name", "()Ljava/lang/String;"), "pip");
    host->setAnswer("ratio", 0.25);
    EXPECT_DOUBLE_EQ(JniHelper::callStaticDoubleMethod(kClass, "ratio", "()D"), 0.25);
    EXPECT_EQ(host->countOf("count"), 4u);
    EXPECT_EQ(JniHelper::getErrorCount(), 0u);
}

TEST_F(JniHelperTest, MismatchesAreRefusedBeforeTheHostIsCalled) {
    struct Case {
        const char* what;
        const char* signature;
        std::vector<Argument> arguments;
    };
    // No value is converted, even where C++ would do so silently: an int isn't accepted for a
    // boolean, nor a float for a double.
    const Case cases[] = {
        {"a text for an int", "(I)V", {std::string("1")}},
        {"an int for a bool", "(Z)V", {1}},
        {"a float for a double", "(D)V", {1.0f}},
        {"too few", "(II)V", {1}},
        {"too many", "()V", {1}},
        {"no signature", "", {}},
        {"a kind it cannot convert", "(J)V", {1}},
    };
    for (const Case& c : cases) {
        // Back to zero for each row, so that each must raise exactly one error of its own.
        JniHelper::resetErrorCount();
        JniHelper::callStaticVoidMethod(kClass, "m", c.signature, c.arguments);
        EXPECT_EQ(JniHelper::getErrorCount(), 1u) << c.what;
    }
    // Checked once after the loop: had a single row got through, its call would be recorded here.
    EXPECT_TRUE(host->getCalls().empty());
}

TEST_F(JniHelperTest, AResultOfTheWrongKindReadsAsZero) {
    host->setAnswer("flag", true);
    // The signature already contradicts the expected result, so the call is refused and the host
    // hears nothing.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kClass, "flag", "()Z"), 0) << "called as int, declared boolean";
    EXPECT_EQ(JniHelper::getErrorCount(), 1u);
    EXPECT_TRUE(host->getCalls().empty());
    // Here the signature fits and the call goes out; the scripted answer is a boolean, so the
    // mismatch is found only on the way back. The true is not turned into 1.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kClass, "flag", "()I"), 0) << "the host answered a boolean";
    EXPECT_EQ(JniHelper::getErrorCount(), 2u);
}

TEST_F(JniHelperTest, FailedCallsReadAsZero) {
    host->setMissing("gone");
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kClass, "gone", "()Z"));
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod(kClass, "gone", "()F"), 0);
    EXPECT_EQ(JniHelper::getErrorCount(), 2u);
    // The message contains the method's name, which tells a maintainer what to look for when
    // nothing but a zero came back.
    EXPECT_NE(JniHelper::getLastError().find("gone"), std::string::npos);

    JniHelper::setBackend(nullptr);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kClass, "name", "()Ljava/lang/String;"), "");
    // The count goes on from 2, since it belongs to the helper and not to the backend that was
    // just removed.
    EXPECT_EQ(JniHelper::getErrorCount(), 3u);
}

}  // namespace
