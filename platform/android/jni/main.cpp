// The native side of the Android host bridge, and only that: when the
// library is loaded, the JNI host bridge is put in place and the host
// activity's class is found once (FindClass from a native thread would see
// only the system's classes). Nothing here runs the game: there is no
// Android runner or build in this tree (see ../README.md for what a port
// adds). The file is compiled, and JNI_OnLoad called, by the JNI host test.
#include "AndroidCalls.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JniHost.h"

#include <jni.h>
#include <memory>

namespace {

std::unique_ptr<engine::JniHost> jniHost;

} // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jniHost = std::make_unique<engine::JniHost>(vm);
    jniHost->cacheClass(env, AndroidCalls::HOST_CLASS);
    engine::HostBridge::setCurrent(jniHost.get());
    return JNI_VERSION_1_6;
}
