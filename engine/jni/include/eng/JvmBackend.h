#pragma once
// The real backend of the call facility: a Java VM reached through JNI. Built only when the JDK's
// (or the phone's) jni.h is there.
#include "eng/JniHelper.h"
#include "eng/JniPlatform.h"

namespace eng::jni {

/// Calls static Java methods in a running Java VM.
class JvmBackend : public Backend {
public:
    explicit JvmBackend(JavaVM* vm) : vm(vm) {}
    /// Finds the class and the static method, converts the arguments, calls, checks for an
    /// exception (clearing it) and releases every local reference it made.
    std::optional<Result> callStaticMethod(const StaticCall& call) override;

private:
    /// The calling thread's JNI environment, attaching the thread when it is not yet attached.
    JNIEnv* environment();
    JavaVM* vm;
};

/// Remembers `vm` and sends every later call to it (JNI_OnLoad does this on the phone; a program
/// that starts its own VM, like the JVM contract test, calls it itself).
void setJavaVM(JavaVM* vm);
/// The VM given to setJavaVM, or null.
JavaVM* getJavaVM();

}  // namespace eng::jni
