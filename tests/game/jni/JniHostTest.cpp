// The JNI host bridge against a real Java VM: every game call reaches the
// host activity class, and a host that lacks a method, has it with another
// signature, or fails inside it costs the game nothing.
#include "AndroidCalls.h"
#include "ThirdPartyManager.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JniHost.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>

// The JVM catches its own SIGSEGVs (null checks, safepoints) and keeps memory
// alive for the life of the process; the sanitizers must let it.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
// Each entry hides leak reports whose call stack passes through that library; leaks with neither
// library in the stack are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjli.so\n"; }

// The Android library's load hook (platform/android/jni/main.cpp).
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// Creates the VM on the first call and hands out the same pointer afterwards, because a process
// can have just one. A failed start is remembered as null as well. The creating thread is attached
// to the VM, which is why SetUp() can simply ask for its environment.
JavaVM* startJvm() {
    static JavaVM* vm = [] {
        // The option below points into this string, so it has to stay alive until the VM has been
        // created.
        std::string classPath = std::string("-Djava.class.path=") + PLOVARIN_HOST_CLASSPATH;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        // Any misuse of JNI by the bridge (a call with an exception pending) is reported.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being ignored.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// Shares one VM between tests but gives each its own bridge. Game calls go through HostBridge to
// Java, where RecordingHost notes them. A test then compares the two ends: the journal on the
// native side and received() on the Java side.
class JniHostTest : public ::testing::Test {
protected:
    // The order matters: the VM gives the environment and the bridge, the bridge must be current
    // before any game call, and the recorder is installed last. A fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        vm = startJvm();
        ASSERT_NE(vm, nullptr) << "the Java VM did not start";
        ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        host = std::make_unique<engine::JniHost>(vm);
        engine::HostBridge::setCurrent(host.get());
        engine::HostBridge::clearJournal();
        callJava("com/pildrax/plovarin/RecordingHost", "install");
    }

    // HostBridge is handed a bare pointer while the fixture owns the object, so it is withdrawn
    // before host is destroyed.
    void TearDown() override { engine::HostBridge::setCurrent(nullptr); }

    // Calls a static Java method without arguments. The return type has to be void because the
    // fatal checks return from the function; they leave this helper, not the calling test.
    void callJava(const char* className, const char* method) {
        jclass cls = env->FindClass(className);
        ASSERT_NE(cls, nullptr) << className;
        jmethodID id = env->GetStaticMethodID(cls, method, "()V");
        ASSERT_NE(id, nullptr) << method;
        env->CallStaticVoidMethod(cls, id);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(cls);
    }

    // What the Java side received since the last look.
    std::string received() {
        jclass cls = env->FindClass("com/pildrax/plovarin/RecordingHost");
        jmethodID id = env->GetStaticMethodID(cls, "drain", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
        // JNI allows few calls while an exception is pending, so it is printed and cleared first.
        // The returned marker matches no expected text, so the comparison in the test fails
        // visibly.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            return "<drain failed>";
        }
        // The characters belong to the VM, so they are copied into result before being released.
        const char* chars = env->GetStringUTFChars(text, nullptr);
        std::string result(chars);
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
        return result;
    }

    // Needs at least one journalled call, since back() on an empty journal is undefined.
    bool lastCallHandled() const { return engine::HostBridge::journal().back().handled; }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::unique_ptr<engine::JniHost> host;
};

// Sends one of each call and expects them in order, joined by semicolons. A score's identifier
// becomes a number: the one ending in ".score" gives 0, the other two give 1. The negative score
// passes through unchanged.
TEST_F(JniHostTest, EveryGameCallReachesTheHostActivityWithItsArguments) {
    ThirdPartyManager::showBanner();
    ThirdPartyManager::hideBanner();
    ThirdPartyManager::showInterstitial();
    ThirdPartyManager::showLeaderBoard();
    ThirdPartyManager::alertOnClickBack();
    ThirdPartyManager::submitScore(1200, "com.pildrax.plovarin.score");
    ThirdPartyManager::submitScore(37, "com.pildrax.plovarin");
    ThirdPartyManager::submitScore(-50, "anything else");

    EXPECT_EQ(received(),
              "showBanner;hideBanner;showInterstitial;showLeaderboard;clickBackOnMenuScene;"
              "updateTopScoreLeaderboard(1200,0);updateTopScoreLeaderboard(37,1);updateTopScoreLeaderboard(-50,1)");
    for (const auto& call : engine::HostBridge::journal()) EXPECT_TRUE(call.handled) << call.method;
    EXPECT_FALSE(env->ExceptionCheck());
}

// Checks both ends: nothing is journalled on the native side and nothing arrives in Java.
TEST_F(JniHostTest, TheStartUpCallsTouchNoHost) {
    ThirdPartyManager::createIntertitial();
    ThirdPartyManager::createBanner();
    ThirdPartyManager::loginGameCenter();
    ThirdPartyManager::checkShowBanner();
    EXPECT_TRUE(engine::HostBridge::journal().empty());
    EXPECT_EQ(received(), "");
}

// The class name uses slashes and the signature the JNI form, in which (II)V means two ints and no
// result.
struct SkippedCall {
    const char* className;
    const char* method;
    const char* signature;
};

// Each case is followed by a call that the host can take, which shows that the failure left
// nothing behind to disturb it.
TEST_F(JniHostTest, ACallTheHostCannotTakeIsSkippedAndTheNextOneStillArrives) {
    const SkippedCall cases[] = {
        {"plovarin/test/HostLacking", "showBanner", "()V"},                         // no such method
        {"plovarin/test/HostOtherSignature", "updateTopScoreLeaderboard", "(II)V"}, // (JI)V only
        {"plovarin/test/HostOtherSignature", "showBanner", "()V"},                  // (I)V only
        {"plovarin/test/HostOtherSignature", "hideBanner", "()V"},                  // not static
        {"plovarin/test/NoSuchHost", "showBanner", "()V"},                          // no such class
    };
    for (const auto& c : cases) {
        // Two ints are passed when the signature starts with an int, so the argument count fits
        // and the host remains the cause of the refusal.
        engine::HostBridge::callStaticVoid(c.className, c.method, c.signature,
                                           c.signature[1] == 'I' ? std::vector<int>{1, 2} : std::vector<int>{});
        EXPECT_FALSE(lastCallHandled()) << c.className << "." << c.method;
        // A failed class or method lookup in JNI raises a Java exception; left pending, it would
        // upset the next call.
        EXPECT_FALSE(env->ExceptionCheck()) << "pending exception after " << c.className << "." << c.method;
        EXPECT_EQ(received(), "") << c.className << "." << c.method;

        // The game goes on: the next call is made as usual.
        engine::HostBridge::callStaticVoid("plovarin/test/HostLacking", "hideBanner", "()V");
        EXPECT_TRUE(lastCallHandled());
        EXPECT_EQ(received(), "HostLacking.hideBanner");
    }
}

// Clears the log before each case, so exactly one line must come from that call, naming the reason
// and the word "skipped".
TEST_F(JniHostTest, ASkippedCallIsLoggedOnceWithWhatKeptIt) {
    const struct {
        const char* className;
        const char* method;
        std::vector<int> args;
        const char* reason;
    } cases[] = {
        {"plovarin/test/HostLacking", "showBanner", {}, "has no static showBanner()V"},
        {"plovarin/test/NoSuchHost", "showBanner", {}, "class plovarin/test/NoSuchHost not found"},
        {AndroidCalls::HOST_CLASS, "updateTopScoreLeaderboard", {1}, "the bridge passes 1 int arguments"},
    };
    for (const auto& c : cases) {
        engine::Log::clear();
        // The third case passes one argument for a two-int signature to a class that does exist,
        // so the reason logged is the argument count.
        const char* signature = c.args.empty() ? "()V" : "(II)V";
        engine::HostBridge::callStaticVoid(c.className, c.method, signature, c.args);
        ASSERT_EQ(engine::Log::lines().size(), 1u) << c.className << "." << c.method;
        EXPECT_NE(engine::Log::lines()[0].find(c.reason), std::string::npos) << engine::Log::lines()[0];
        EXPECT_NE(engine::Log::lines()[0].find("skipped"), std::string::npos) << engine::Log::lines()[0];
    }
}

// Calls the hook directly, as the VM would on loading the library. It must replace the fixture's
// bridge with a JniHost of its own, hence the check that the two pointers differ.
TEST_F(JniHostTest, TheLibrarysLoadHookPutsTheBridgeInPlaceWithTheHostClassFound) {
    ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    engine::HostBridge* loaded = engine::HostBridge::current();
    ASSERT_NE(loaded, host.get());
    ASSERT_NE(dynamic_cast<engine::JniHost*>(loaded), nullptr);
    // Many calls through the class found once: each arrives, none leaks a reference.
    for (int i = 0; i < 20000; i++) ThirdPartyManager::hideBanner();
    ThirdPartyManager::submitScore(5, "com.pildrax.plovarin.score");
    EXPECT_FALSE(env->ExceptionCheck());
    const std::string got = received();
    // Each hideBanner is followed by a separator because another call comes after it: 20000 × 11 +
    // 30 = 220030 characters. The text after the last semicolon must be the score call.
    EXPECT_EQ(got.size(),
              std::string("hideBanner;").size() * 20000 + std::string("updateTopScoreLeaderboard(5,0)").size());
    EXPECT_EQ(got.substr(got.rfind(';') + 1), "updateTopScoreLeaderboard(5,0)");
}

// The host records the call before it throws, so the text still arrives. The exception has to be
// cleared by the bridge, or the hideBanner call after it could not go through.
TEST_F(JniHostTest, AHostMethodThatThrowsLeavesNoExceptionPending) {
    engine::HostBridge::callStaticVoid("plovarin/test/HostThrowing", "showBanner", "()V");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(received(), "HostThrowing.showBanner");
    ThirdPartyManager::hideBanner();
    EXPECT_EQ(received(), "hideBanner");
}

// Handled means that the Java method was found and called, not that it had an effect: the call
// succeeds, yet nothing is recorded. SetUp() installs the recorder again for the next test.
TEST_F(JniHostTest, WithoutAnInstalledHostTheActivityDropsTheRequests) {
    callJava("com/pildrax/plovarin/RecordingHost", "uninstall");
    ThirdPartyManager::showBanner();
    EXPECT_TRUE(lastCallHandled());
    EXPECT_EQ(received(), "");
}

TEST_F(JniHostTest, ManyCallsDoNotExhaustLocalReferences) {
    // Each call frees its class reference; without that a native frame of
    // this length would run out of local references.
    for (int i = 0; i < 20000; i++)
        engine::HostBridge::callStaticVoid("plovarin/test/HostLacking", "hideBanner", "()V");
    EXPECT_FALSE(env->ExceptionCheck());
    // The last entry has no separator after it, hence the minus one: 20000 × 23 - 1 = 459999.
    EXPECT_EQ(received().size(), std::string("HostLacking.hideBanner;").size() * 20000 - 1);
}

// Zero and -1 mean different things: "()V" is a valid call without arguments, while -1 rejects the
// signature. Rejected here are a non-void result, parameters other than int, a missing opening
// bracket and empty text. No VM is needed, so this is a plain TEST without the fixture.
TEST(JniHostSignatureTest, OnlyIntArgumentsAndVoidResultsAreMade) {
    EXPECT_EQ(engine::JniHost::countIntParameters("()V"), 0);
    EXPECT_EQ(engine::JniHost::countIntParameters("(II)V"), 2);
    EXPECT_EQ(engine::JniHost::countIntParameters("(I)I"), -1);
    EXPECT_EQ(engine::JniHost::countIntParameters("(Ljava/lang/String;)V"), -1);
    EXPECT_EQ(engine::JniHost::countIntParameters("(JI)V"), -1);
    EXPECT_EQ(engine::JniHost::countIntParameters("II)V"), -1);
    EXPECT_EQ(engine::JniHost::countIntParameters(""), -1);
}

// The signature promises two ints and one is given. The bridge must refuse before calling Java,
// because the method would otherwise read an argument that was not supplied.
TEST_F(JniHostTest, ArgumentsThatDoNotMatchTheSignatureAreNeverPassed) {
    engine::HostBridge::callStaticVoid(AndroidCalls::HOST_CLASS, "updateTopScoreLeaderboard", "(II)V", {1});
    EXPECT_FALSE(lastCallHandled());
    EXPECT_EQ(received(), "");
}

} // namespace
