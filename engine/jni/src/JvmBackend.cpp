/*
 * Runs an already checked static call in a Java VM through JNI. setJavaVM stores the VM and
 * installs a JvmBackend for it, which JNI_OnLoad triggers when the library loads. A call then gets
 * the thread's environment, looks up class and method, converts the arguments and uses the JNI
 * function that fits the result kind. Exceptions are cleared between steps, because most JNI
 * functions must not run while one is pending.
 */
#include "eng/JvmBackend.h"

#include <cstdio>

namespace eng::jni {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

JavaVM*& rememberedVM() {
    static JavaVM* vm = nullptr;
    return vm;
}

/// Clears a pending Java exception (printing it while errors are logged); true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    // Has to come before the clear, as it prints the exception that is still pending.
    if (JniHelper::isErrorLogEnabled()) env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

/// Deletes the local references of one call when it ends, whichever way it ends.
class LocalReferences {
public:
    // A native thread that stays attached may not return to Java for long, so references left to
    // the VM would pile up.
    explicit LocalReferences(JNIEnv* env) : env(env) {}
    ~LocalReferences() {
        for (jobject reference : references) env->DeleteLocalRef(reference);
    }
    // A copy would delete the same references a second time.
    LocalReferences(const LocalReferences&) = delete;
    LocalReferences& operator=(const LocalReferences&) = delete;
    template <class T>
    T keep(T reference) {
        // Null is not stored but still returned, so the caller can wrap a JNI call and test its
        // result.
        if (reference) references.push_back(reference);
        return reference;
    }

private:
    JNIEnv* env;
    std::vector<jobject> references;
};

std::string copyString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string copy(chars);
    // The characters belong to the VM until released, so they are copied first.
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

}  // namespace

// Asks for the environment on each call because it is valid only for its own thread. A thread
// attached here stays attached afterwards.
JNIEnv* JvmBackend::environment() {
    void* env = nullptr;
    jint status = vm->GetEnv(&env, kJniVersion);
    if (status == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    // After a successful attach the status still reads JNI_EDETACHED, so that value passes;
    // others, such as an unsupported version, give null.
    if (status != JNI_OK && status != JNI_EDETACHED) return nullptr;
    return static_cast<JNIEnv*>(env);
}

std::optional<Result> JvmBackend::callStaticMethod(const StaticCall& call) {
    JNIEnv* env = environment();
    if (!env) return std::nullopt;
    LocalReferences locals(env);
    jclass type = locals.keep(env->FindClass(call.classPath.c_str()));
    // The exception check comes first so that it runs even when the class is null; a failed lookup
    // leaves an exception pending.
    if (clearException(env) || !type) return std::nullopt;
    jmethodID method = env->GetStaticMethodID(type, call.methodName.c_str(), call.signature.c_str());
    if (clearException(env) || !method) return std::nullopt;

    // jvalue is a union, so the member written must fit the signature's letter; JniHelper::call
    // has already compared the kinds.
    std::vector<jvalue> values(call.arguments.size());
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        const Argument& argument = call.arguments[i];
        if (const int* number = std::get_if<int>(&argument)) values[i].i = *number;
        else if (const bool* flag = std::get_if<bool>(&argument)) values[i].z = *flag ? JNI_TRUE : JNI_FALSE;
        else if (const float* real = std::get_if<float>(&argument)) values[i].f = *real;
        else if (const double* wide = std::get_if<double>(&argument)) values[i].d = *wide;
        else {
            // Java reads modified UTF-8: plain text and the game's UTF-8 pass unchanged.
            values[i].l = locals.keep(env->NewStringUTF(std::get<std::string>(argument).c_str()));
            if (clearException(env) || !values[i].l) return std::nullopt;
        }
    }
    const jvalue* arguments = values.empty() ? nullptr : values.data();

    // Starts as monostate, which is already the right answer for a void method.
    Result result;
    switch (call.resultKind) {
        case ValueKind::VOID: env->CallStaticVoidMethodA(type, method, arguments); break;
        case ValueKind::INT: result = static_cast<int>(env->CallStaticIntMethodA(type, method, arguments)); break;
        case ValueKind::BOOL: result = env->CallStaticBooleanMethodA(type, method, arguments) != JNI_FALSE; break;
        case ValueKind::FLOAT: result = static_cast<float>(env->CallStaticFloatMethodA(type, method, arguments)); break;
        case ValueKind::DOUBLE: result = static_cast<double>(env->CallStaticDoubleMethodA(type, method, arguments)); break;
        case ValueKind::STRING: {
            auto text = static_cast<jstring>(locals.keep(env->CallStaticObjectMethodA(type, method, arguments)));
            // The exception is checked before the string is read. If there was one, the result
            // stays monostate, which JniHelper::call rejects as the wrong kind, so the caller gets
            // "".
            if (!clearException(env)) result = copyString(env, text);
            break;
        }
    }
    if (clearException(env)) return std::nullopt;
    return result;
}

void setJavaVM(JavaVM* vm) {
    rememberedVM() = vm;
    // A null VM removes the backend, and later calls then fail with an error instead of reaching a
    // VM.
    JniHelper::setBackend(vm ? std::make_shared<JvmBackend>(vm) : nullptr);
}

JavaVM* getJavaVM() { return rememberedVM(); }

}  // namespace eng::jni

/// The phone's VM hands itself over when the game's library is loaded.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::jni::setJavaVM(vm);
    // The VM reads this as the JNI version the library needs and refuses to load it if the version
    // is unsupported.
    return eng::jni::kJniVersion;
}
