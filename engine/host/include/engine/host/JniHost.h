#pragma once
// The host bridge of Android: each call looks the static method up by name
// and signature in the host activity class through JNI. The host class is
// found once, where the app's class loader is at hand (JNI_OnLoad:
// cacheClass); another class is looked up on each call, its local reference
// released. A class or method that cannot be found skips the call (the
// pending Java exception is cleared, the miss logged once). Only "(I...I)V"
// signatures are made: the bridge passes ints and expects nothing back.
#include "engine/host/HostBridge.h"

#include <jni.h>

namespace engine {

class JniHost : public HostBridge {
public:
    // vm: the Java virtual machine; calls are made on threads attached to it.
    explicit JniHost(JavaVM* vm) : vm_(vm) {}
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Finds className now and keeps it for every later call to it. A thread
    // the native code started sees only the system's classes, so the host
    // activity's class is found from JNI_OnLoad's thread. False (and logged)
    // when it is not there.
    bool cacheClass(JNIEnv* env, const std::string& className);

    // The number of int parameters of a "(I...I)V" signature, or -1 for any other.
    static int countIntParameters(const std::string& signature);

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<int>& args, std::string& whyNot) override;

private:
    JNIEnv* environment() const;

    JavaVM* vm_;
    std::string cachedName_;
    jclass cached_ = nullptr; // a global reference
};

} // namespace engine
