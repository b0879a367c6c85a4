/*
 * Forwards each request to a static void method of the host class through one helper. Method names
 * and signatures are plain strings, so a mismatch with the host shows up only at run time.
 */
#include "AndroidCalls.h"

#include "engine/host/HostBridge.h"

#include <utility>
#include <vector>

namespace {

void callHost(const char* method, const char* signature, std::vector<int> args = {}) {
    engine::HostBridge::callStaticVoid(AndroidCalls::HOST_CLASS, method, signature, std::move(args));
}

} // namespace

void AndroidCalls::showBanner() { callHost("showBanner", "()V"); }

void AndroidCalls::hideBanner() { callHost("hideBanner", "()V"); }

void AndroidCalls::showInterstitital() { callHost("showInterstitital", "()V"); }

void AndroidCalls::showLeaderboard() { callHost("showLeaderboard", "()V"); }

void AndroidCalls::clickBackOnMenuScene() { callHost("clickBackOnMenuScene", "()V"); }

void AndroidCalls::updateTopScoreLeaderboard(int score, int board) {
    callHost("updateTopScoreLeaderboard", "(II)V", {score, board});
}
