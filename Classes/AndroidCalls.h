#pragma once
// The actual calls into the host activity: each one a static void method of
// the host class, looked up by name and signature on every call.
class AndroidCalls {
public:
    // The host activity class, in the JNI form of its name.
    static constexpr const char* HOST_CLASS = "com/pildrax/plovarin/AppActivity";

    static void showBanner();
    static void hideBanner();
    static void showInterstitital();
    static void showLeaderboard();
    static void clickBackOnMenuScene();
    static void updateTopScoreLeaderboard(int score, int board);

    AndroidCalls() = delete;
};
