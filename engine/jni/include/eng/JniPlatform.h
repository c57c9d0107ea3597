#pragma once
// The JNI types, from the JDK's or the phone's jni.h when the build has one, or as opaque stand-ins
// so that code declaring native callbacks compiles everywhere. The stand-ins have the same calling
// convention and symbol names as the real types, so callbacks compiled either way link the same.
#if defined(ENG_HAS_JNI) || defined(__ANDROID__)
#include <jni.h>
#define ENG_JNI_TYPES_ARE_REAL 1
#else
#include <cstdint>
struct _JNIEnv;
struct _JavaVM;
class _jobject {};
class _jclass : public _jobject {};
using JNIEnv = _JNIEnv;
using JavaVM = _JavaVM;
using jobject = _jobject*;
using jclass = _jclass*;
using jboolean = std::uint8_t;
using jint = std::int32_t;
#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL
#define ENG_JNI_TYPES_ARE_REAL 0
#endif

/// The hook the phone's start-up glue calls once the library is loaded; the game defines it.
extern "C" void eng_android_app_init(JNIEnv* env);
