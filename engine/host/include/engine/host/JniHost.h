#pragma once
// The host bridge of Android: each call looks the static method up by name
// and signature in the host activity class through JNI, on every call. A
// class or method that cannot be found skips the call (the pending Java
// exception is cleared and the miss logged); the local class reference is
// always released. Only "(I...I)V" signatures are made: the bridge passes
// ints and expects nothing back.
#include "engine/host/HostBridge.h"

#include <jni.h>

namespace engine {

class JniHost : public HostBridge {
public:
    // vm: the Java virtual machine; calls are made on threads attached to it.
    explicit JniHost(JavaVM* vm) : vm_(vm) {}

    // The number of int parameters of a "(I...I)V" signature, or -1 for any other.
    static int countIntParameters(const std::string& signature);

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<int>& args) override;

private:
    JNIEnv* environment() const;

    JavaVM* vm_;
};

} // namespace engine
