/*
 * Checks a static Java call against its signature, hands it to the installed backend, and turns a
 * failure into a recorded error plus a zero value. The typed callStatic methods all go through
 * JniHelper::call, which parses the signature, compares result and argument kinds, asks the
 * backend and checks the kind of its answer. The backend and the error state are shared by the
 * whole process and have no lock, so calls must stay on one thread.
 */
#include "eng/JniHelper.h"

#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace eng::jni {

namespace {

constexpr const char* kStringType = "Ljava/lang/String;";

// Built on first use, so a backend can be installed even while other static objects are still
// being set up. It holds null until setBackend runs.
std::shared_ptr<Backend>& installedBackend() {
    static std::shared_ptr<Backend> backend;
    return backend;
}

struct ErrorState {
    std::size_t count = 0;
    std::string last;
    bool isLogEnabled = true;
};

ErrorState& errors() {
    static ErrorState state;
    return state;
}

// Count and last message are kept even when logging is off, so tests that silence the output can
// still check both.
void reportError(std::string message) {
    ErrorState& state = errors();
    ++state.count;
    if (state.isLogEnabled) {
#ifdef __ANDROID__
        // The message is an argument and not the format, so a percent sign in a name prints as it
        // stands.
        __android_log_print(ANDROID_LOG_ERROR, "jni", "%s", message.c_str());
#else
        std::fprintf(stderr, "jni: %s\n", message.c_str());
#endif
    }
    // Moved last, because the log lines above still read the message.
    state.last = std::move(message);
}

// Covers the one-letter kinds only; readKind recognises String before coming here. Other letters,
// such as J for long or the L of another class, give nothing.
std::optional<ValueKind> kindForLetter(char letter) {
    switch (letter) {
        case 'V': return ValueKind::VOID;
        case 'I': return ValueKind::INT;
        case 'Z': return ValueKind::BOOL;
        case 'F': return ValueKind::FLOAT;
        case 'D': return ValueKind::DOUBLE;
        default: return std::nullopt;
    }
}

const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::VOID: return "void";
        case ValueKind::INT: return "int";
        case ValueKind::BOOL: return "boolean";
        case ValueKind::FLOAT: return "float";
        case ValueKind::DOUBLE: return "double";
        case ValueKind::STRING: return "String";
    }
    return "?";
}

/// Reads one value kind at `position`, moving past it; nothing for kinds the facility cannot convert.
std::optional<ValueKind> readKind(const std::string& text, std::size_t& position) {
    if (position >= text.size()) return std::nullopt;
    // The bounds check above keeps compare from throwing on a position past the end. A text that
    // is cut short simply fails to match.
    if (text.compare(position, std::char_traits<char>::length(kStringType), kStringType) == 0) {
        position += std::char_traits<char>::length(kStringType);
        return ValueKind::STRING;
    }
    // The position moves on even for an unknown letter, so callers must stop when they get
    // nothing.
    return kindForLetter(text[position++]);
}

// The literal's type picks the variant alternative, so 0.0f and 0.0 are not interchangeable: the
// typed callers read exactly the alternative of the kind they asked for.
Result zeroOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::VOID: return std::monostate{};
        case ValueKind::INT: return 0;
        case ValueKind::BOOL: return false;
        case ValueKind::FLOAT: return 0.0f;
        case ValueKind::DOUBLE: return 0.0;
        case ValueKind::STRING: return std::string();
    }
    return std::monostate{};
}

// Class "a/B", method "run" and signature "()V" give "a/B.run()V", the form used in the error
// messages.
std::string describe(const std::string& classPath, const std::string& method, const std::string& signature) {
    return classPath + "." + method + signature;
}

}  // namespace

std::optional<Signature> parseSignature(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') return std::nullopt;
    Signature parsed;
    std::size_t position = 1;
    while (position < signature.size() && signature[position] != ')') {
        std::optional<ValueKind> kind = readKind(signature, position);
        // Void is valid only as a result, so "(V)V" is refused.
        if (!kind || *kind == ValueKind::VOID) return std::nullopt;
        parsed.parameters.push_back(*kind);
    }
    // The loop also ends when the text runs out, as with "(I", which has no closing parenthesis.
    if (position >= signature.size()) return std::nullopt;
    ++position;
    std::optional<ValueKind> result = readKind(signature, position);
    // The result must be the last thing in the text: "()VV" stops at position 3 of 4 and is
    // refused.
    if (!result || position != signature.size()) return std::nullopt;
    parsed.result = *result;
    return parsed;
}

// The inverse of parseSignature: parameters INT and STRING with result BOOL give
// "(ILjava/lang/String;)Z".
std::string formatSignature(const Signature& signature) {
    auto letters = [](ValueKind kind) -> std::string {
        switch (kind) {
            case ValueKind::VOID: return "V";
            case ValueKind::INT: return "I";
            case ValueKind::BOOL: return "Z";
            case ValueKind::FLOAT: return "F";
            case ValueKind::DOUBLE: return "D";
            case ValueKind::STRING: return kStringType;
        }
        return "";
    };
    std::string text = "(";
    for (ValueKind kind : signature.parameters) text += letters(kind);
    return text + ")" + letters(signature.result);
}

ValueKind kindOf(const Argument& argument) {
    // Indexed by the variant's position, so the order must follow the alternatives of Argument;
    // change both together.
    static constexpr ValueKind kinds[] = {ValueKind::INT, ValueKind::BOOL, ValueKind::FLOAT, ValueKind::DOUBLE,
                                          ValueKind::STRING};
    return kinds[argument.index()];
}

ValueKind kindOf(const Result& result) {
    // Follows the alternatives of Result, where the leading monostate shifts each kind one place
    // from the table for Argument.
    static constexpr ValueKind kinds[] = {ValueKind::VOID, ValueKind::INT, ValueKind::BOOL, ValueKind::FLOAT,
                                          ValueKind::DOUBLE, ValueKind::STRING};
    return kinds[result.index()];
}

void JniHelper::setBackend(std::shared_ptr<Backend> backend) { installedBackend() = std::move(backend); }

Backend* JniHelper::getBackend() { return installedBackend().get(); }

// Each return path yields a value of the expected kind, either a zero or an answer whose kind was
// checked. The typed wrappers rely on this: their std::get would throw on another alternative.
Result JniHelper::call(const std::string& classPath, const std::string& method, const std::string& signature,
                       std::vector<Argument> arguments, ValueKind expected) {
    const std::string name = describe(classPath, method, signature);
    std::optional<Signature> parsed = parseSignature(signature);
    if (!parsed) {
        reportError("unusable signature for " + name);
        return zeroOf(expected);
    }
    // A method declared "()I" but called through callStaticBooleanMethod stops here and reads as
    // false, without reaching the backend.
    if (parsed->result != expected) {
        reportError(name + " returns " + kindName(parsed->result) + ", called as " + kindName(expected));
        return zeroOf(expected);
    }
    bool argumentsMatch = parsed->parameters.size() == arguments.size();
    // A size mismatch skips the loop, so parameters is not read past its end. Kinds must be equal,
    // with no conversion: a double passed for "(F)V" is refused.
    for (std::size_t i = 0; argumentsMatch && i < arguments.size(); ++i)
        argumentsMatch = kindOf(arguments[i]) == parsed->parameters[i];
    if (!argumentsMatch) {
        reportError("arguments do not match the signature of " + name);
        return zeroOf(expected);
    }
    // Held for the call, so a backend replaced from inside a call lives until it returns.
    std::shared_ptr<Backend> backend = installedBackend();
    if (!backend) {
        reportError("no host to call " + name);
        return zeroOf(expected);
    }
    StaticCall call{classPath, method, signature, std::move(arguments), expected};
    std::optional<Result> result = backend->callStaticMethod(call);
    if (!result) {
        reportError("call failed: " + name);
        return zeroOf(expected);
    }
    // Backends are free to return any alternative, for instance a scripted int for a boolean
    // method, so the answer is checked as well.
    if (kindOf(*result) != expected) {
        reportError(name + " answered a " + kindName(kindOf(*result)));
        return zeroOf(expected);
    }
    // Moves the value out of the optional, which spares copying a string answer.
    return std::move(*result);
}

void JniHelper::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, std::vector<Argument> arguments) {
    call(classPath, method, signature, std::move(arguments), ValueKind::VOID);
}

bool JniHelper::callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature, std::vector<Argument> arguments) {
    return std::get<bool>(call(classPath, method, signature, std::move(arguments), ValueKind::BOOL));
}

int JniHelper::callStaticIntMethod(const std::string& classPath, const std::string& method,
                                   const std::string& signature, std::vector<Argument> arguments) {
    return std::get<int>(call(classPath, method, signature, std::move(arguments), ValueKind::INT));
}

float JniHelper::callStaticFloatMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, std::vector<Argument> arguments) {
    return std::get<float>(call(classPath, method, signature, std::move(arguments), ValueKind::FLOAT));
}

double JniHelper::callStaticDoubleMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature, std::vector<Argument> arguments) {
    return std::get<double>(call(classPath, method, signature, std::move(arguments), ValueKind::DOUBLE));
}

std::string JniHelper::callStaticStringMethod(const std::string& classPath, const std::string& method,
                                              const std::string& signature, std::vector<Argument> arguments) {
    return std::get<std::string>(call(classPath, method, signature, std::move(arguments), ValueKind::STRING));
}

std::size_t JniHelper::getErrorCount() { return errors().count; }

// Clears the count and the last message but leaves the logging switch as it was set.
void JniHelper::resetErrorCount() {
    errors().count = 0;
    errors().last.clear();
}

std::string JniHelper::getLastError() { return errors().last; }

void JniHelper::setErrorLogEnabled(bool isEnabled) { errors().isLogEnabled = isEnabled; }

bool JniHelper::isErrorLogEnabled() { return errors().isLogEnabled; }

}  // namespace eng::jni
