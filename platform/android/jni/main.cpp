// The native start-up of the Android build: the library keeps the Java VM,
// puts the JNI host bridge in place, and creates the one application object.
#include "GameApplication.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JniHost.h"

#include <jni.h>
#include <memory>

namespace {

std::unique_ptr<engine::JniHost> jniHost;
std::unique_ptr<GameApplication> application;

} // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    jniHost = std::make_unique<engine::JniHost>(vm);
    engine::HostBridge::setCurrent(jniHost.get());
    return JNI_VERSION_1_6;
}

// Called once by the engine's Java side when the drawing surface is ready.
extern "C" JNIEXPORT void JNICALL Java_com_pildrax_plovarin_AppActivity_nativeInit(JNIEnv* /*env*/, jclass /*cls*/) {
    if (application) return;
    engine::Log::tagged("main", "plovarin native start-up");
    application = std::make_unique<GameApplication>();
}
