#pragma once
// Calls of static Java methods by class path, method name and JNI signature.
//
// Every call goes to the installed backend: the real JVM on the phone (and in the JVM contract
// test), the host simulator on desktop, a recorder in tests. Before a call reaches the backend the
// signature is checked against the typed arguments and the result the caller expects; a mismatch,
// a missing class or method, or a Java exception is logged as an error and the call reads as the
// result type's zero value (false, 0, 0.0f, ""), never as a crash. Main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng::jni {

/// One argument of a call: int (I), bool (Z), float (F), double (D) or text (Ljava/lang/String;).
using Argument = std::variant<int, bool, float, double, std::string>;
/// The result of a call; monostate for void methods.
using Result = std::variant<std::monostate, int, bool, float, double, std::string>;

/// The JNI letters of the value kinds the facility converts.
enum class ValueKind { VOID, INT, BOOL, FLOAT, DOUBLE, STRING };

/// A method signature taken apart: the parameter kinds and the result kind.
struct Signature {
    std::vector<ValueKind> parameters;
    ValueKind result = ValueKind::VOID;
};

/// Reads "(ILjava/lang/String;)Z" and the like; nothing for kinds the facility cannot convert.
std::optional<Signature> parseSignature(const std::string& signature);
/// The signature text of `signature`.
std::string formatSignature(const Signature& signature);
/// The kind of `argument`.
ValueKind kindOf(const Argument& argument);
/// The kind of `result`.
ValueKind kindOf(const Result& result);

/// One call as the backend receives it, already checked.
struct StaticCall {
    std::string classPath;
    std::string methodName;
    std::string signature;
    std::vector<Argument> arguments;
    ValueKind resultKind = ValueKind::VOID;
};

/// Where calls go.
class Backend {
public:
    virtual ~Backend() = default;
    /// Runs `call`; nothing when the method could not be called (the facility logs that).
    virtual std::optional<Result> callStaticMethod(const StaticCall& call) = 0;
};

/// The call facility.
class JniHelper {
public:
    JniHelper() = delete;

    /// Installs the backend every call goes to (null: none, so every call fails).
    static void setBackend(std::shared_ptr<Backend> backend);
    /// The backend calls go to now, or null.
    static Backend* getBackend();

    /// Calls a void method.
    static void callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, std::vector<Argument> arguments = {});
    /// Calls a boolean method; false when the call fails.
    static bool callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature, std::vector<Argument> arguments = {});
    /// Calls an int method; 0 when the call fails.
    static int callStaticIntMethod(const std::string& classPath, const std::string& method,
                                   const std::string& signature, std::vector<Argument> arguments = {});
    /// Calls a float method; 0 when the call fails.
    static float callStaticFloatMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, std::vector<Argument> arguments = {});
    /// Calls a double method; 0 when the call fails.
    static double callStaticDoubleMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature, std::vector<Argument> arguments = {});
    /// Calls a String method; "" when the call fails (or Java returned null).
    static std::string callStaticStringMethod(const std::string& classPath, const std::string& method,
                                              const std::string& signature, std::vector<Argument> arguments = {});

    /// How many calls failed since the start (or the last reset), for tests.
    static std::size_t getErrorCount();
    static void resetErrorCount();
    /// The message of the last failure, for tests.
    static std::string getLastError();
    /// Turns the error lines on standard error off (tests that fail calls on purpose).
    static void setErrorLogEnabled(bool isEnabled);
    static bool isErrorLogEnabled();

private:
    static Result call(const std::string& classPath, const std::string& method, const std::string& signature,
                       std::vector<Argument> arguments, ValueKind expected);
};

}  // namespace eng::jni
