/*
 * Makes host calls through JNI, checking everything that can fail before the Java method runs. The
 * signature is compared with the argument count first, then the thread's environment, the class
 * and the method id are fetched in that order, each needing the one before. A miss at any stage
 * logs its own line and returns false, which the base class journals as unhandled.
 */
#include "engine/host/JniHost.h"

#include "engine/base/Log.h"

namespace engine {

// Counts the characters between the parentheses once all are known to be 'I': "(II)V" has its ')'
// at index 3 and gives 2, "()V" gives 0, and "(IF)V" or "(I)I" gives -1.
int JniHost::countIntParameters(const std::string& signature) {
    if (signature.size() < 3 || signature.front() != '(') return -1;
    std::size_t close = signature.find(')');
    if (close == std::string::npos || signature.substr(close) != ")V") return -1;
    for (std::size_t i = 1; i < close; i++)
        if (signature[i] != 'I') return -1;
    return static_cast<int>(close - 1);
}

JNIEnv* JniHost::environment() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    // GetEnv does not attach the thread; on an unattached one it fails, and the caller skips the
    // call.
    if (vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniHost::invoke(const std::string& className, const std::string& method, const std::string& signature,
                     const std::vector<int>& args) {
    // Anything else would hand the JVM arguments of the wrong kind or number.
    int parameters = countIntParameters(signature);
    if (parameters < 0 || static_cast<std::size_t>(parameters) != args.size()) {
        Log::print("host: %s%s not called: the bridge passes %zu int arguments", method.c_str(), signature.c_str(),
                   args.size());
        return false;
    }
    JNIEnv* env = environment();
    if (!env) {
        Log::print("host: %s skipped: this thread is not attached to the Java VM", method.c_str());
        return false;
    }

    jclass hostClass = env->FindClass(className.c_str());
    if (!hostClass) {
        // A failed lookup leaves a Java exception pending, and most JNI functions must not be
        // called until it is cleared.
        env->ExceptionClear();
        Log::print("host: class %s not found; %s skipped", className.c_str(), method.c_str());
        return false;
    }
    jmethodID id = env->GetStaticMethodID(hostClass, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        // Local references are otherwise freed only when native code returns to Java, so a
        // long-running native loop would pile them up.
        env->DeleteLocalRef(hostClass);
        Log::print("host: %s has no static %s%s; call skipped", className.c_str(), method.c_str(), signature.c_str());
        return false;
    }

    std::vector<jvalue> values(args.size());
    // Setting only the int member of the union is enough, because the signature check has admitted
    // int parameters alone.
    for (std::size_t i = 0; i < args.size(); i++) values[i].i = static_cast<jint>(args[i]);
    env->CallStaticVoidMethodA(hostClass, id, values.data());
    if (env->ExceptionCheck()) {
        // A failing host must not leave an exception pending for the next JNI call.
        env->ExceptionClear();
        Log::print("host: %s.%s threw; the game goes on", className.c_str(), method.c_str());
    }
    env->DeleteLocalRef(hostClass);
    // True even if the method threw: the result says that it was found, not that it succeeded.
    return true;
}

} // namespace engine
