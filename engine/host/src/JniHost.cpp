/*
 * Carries bridge calls into Java through JNI. invoke checks the signature against the arguments,
 * gets the thread's environment, picks the cached class or looks one up, resolves the method and
 * calls it; each early exit fills whyNot for the bridge's log line. Java exceptions are cleared at
 * the step that raised them, because most JNI calls are not allowed while one is pending.
 */
#include "engine/host/JniHost.h"

#include "engine/base/Log.h"

namespace engine {

int JniHost::countIntParameters(const std::string& signature) {
    if (signature.size() < 3 || signature.front() != '(') return -1;
    std::size_t close = signature.find(')');
    // Comparing the whole tail refuses other return types and trailing text. For "(II)V" close is
    // 3, so the result is 2; "()V" gives 0.
    if (close == std::string::npos || signature.substr(close) != ")V") return -1;
    for (std::size_t i = 1; i < close; i++)
        if (signature[i] != 'I') return -1;
    return static_cast<int>(close - 1);
}

JniHost::~JniHost() {
    if (JNIEnv* env = cached_ ? environment() : nullptr) env->DeleteGlobalRef(cached_);
}

bool JniHost::cacheClass(JNIEnv* env, const std::string& className) {
    jclass local = env ? env->FindClass(className.c_str()) : nullptr;
    if (!local) {
        if (env) env->ExceptionClear();
        Log::print("host: class %s not found; its calls will be looked up one by one", className.c_str());
        return false;
    }
    if (cached_) env->DeleteGlobalRef(cached_);
    // A local reference dies when its native call returns and belongs to one thread; the global
    // one lasts across both.
    cached_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    cachedName_ = className;
    return cached_ != nullptr;
}

JNIEnv* JniHost::environment() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    // GetEnv does not attach the thread, it only reports whether it already is.
    if (vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniHost::invoke(const std::string& className, const std::string& method, const std::string& signature,
                     const std::vector<int>& args, std::string& whyNot) {
    // Anything else would hand the JVM arguments of the wrong kind or number.
    int parameters = countIntParameters(signature);
    if (parameters < 0 || static_cast<std::size_t>(parameters) != args.size()) {
        whyNot = "the bridge passes " + std::to_string(args.size()) + " int arguments";
        return false;
    }
    JNIEnv* env = environment();
    if (!env) {
        whyNot = "this thread is not attached to the Java VM";
        return false;
    }

    // Names are compared as text, so className must be spelt exactly as it was given to
    // cacheClass.
    const bool cached = cached_ && className == cachedName_;
    jclass hostClass = cached ? cached_ : env->FindClass(className.c_str());
    if (!hostClass) {
        env->ExceptionClear();
        whyNot = "class " + className + " not found";
        return false;
    }
    // The cached class is a global reference kept for later calls, so only a class looked up here
    // is released.
    auto release = [&] {
        if (!cached) env->DeleteLocalRef(hostClass);
    };
    jmethodID id = env->GetStaticMethodID(hostClass, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        release();
        whyNot = className + " has no static " + method + signature;
        return false;
    }

    // The JVM reads as many values as the signature declares and cannot check the array's length;
    // the count check at the top makes the two agree.
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); i++) values[i].i = static_cast<jint>(args[i]);
    env->CallStaticVoidMethodA(hostClass, id, values.data());
    if (env->ExceptionCheck()) {
        // A failing host must not leave an exception pending for the next JNI call.
        env->ExceptionClear();
        Log::print("host: %s.%s threw; the game goes on", className.c_str(), method.c_str());
    }
    release();
    // A method that threw still counts as handled: it was found and run, so the bridge does not
    // report it as skipped.
    return true;
}

} // namespace engine
