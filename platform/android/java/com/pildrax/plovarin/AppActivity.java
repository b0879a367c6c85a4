package com.pildrax.plovarin;

/**
 * The host activity's face towards the game's native code. The game calls
 * these six static methods by name and signature through JNI; each one hands
 * the request to the {@link Host} that the running activity installed, on the
 * UI thread of that host's choosing. Without a host the requests are dropped,
 * so the game never depends on what the host does with them.
 *
 * An Android activity would implement {@link Host} and call {@link #setHost}
 * in onCreate, and {@code setHost(null)} in onDestroy. There is no such
 * activity in this tree, nor an Android build: this class and the JNI glue
 * are the host bridge only, tested against a desktop JVM.
 */
public final class AppActivity {
    /** What the host activity does for the game. */
    public interface Host {
        void showBanner();
        void hideBanner();
        void showInterstitial();
        void showLeaderboard();
        void clickBackOnMenuScene();
        /** board 0: best score, board 1: targets hit. */
        void updateTopScoreLeaderboard(int score, int board);
    }

    private static volatile Host host;

    private AppActivity() {}

    public static void setHost(Host newHost) {
        host = newHost;
    }

    public static Host getHost() {
        return host;
    }

    public static void showBanner() {
        Host h = host;
        if (h != null) h.showBanner();
    }

    public static void hideBanner() {
        Host h = host;
        if (h != null) h.hideBanner();
    }

    // Spelt as the game's native side calls it.
    public static void showInterstitital() {
        Host h = host;
        if (h != null) h.showInterstitial();
    }

    public static void showLeaderboard() {
        Host h = host;
        if (h != null) h.showLeaderboard();
    }

    public static void clickBackOnMenuScene() {
        Host h = host;
        if (h != null) h.clickBackOnMenuScene();
    }

    public static void updateTopScoreLeaderboard(int score, int board) {
        Host h = host;
        if (h != null) h.updateTopScoreLeaderboard(score, board);
    }
}
