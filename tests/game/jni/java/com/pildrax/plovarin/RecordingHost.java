package com.pildrax.plovarin;

import java.util.ArrayList;
import java.util.List;

/** A host activity that writes down every request, for the native tests to read back. */
public final class RecordingHost implements AppActivity.Host {
    private static final List<String> calls = new ArrayList<>();

    public static void install() {
        calls.clear();
        AppActivity.setHost(new RecordingHost());
    }

    public static void uninstall() {
        AppActivity.setHost(null);
    }

    public static void record(String call) {
        calls.add(call);
    }

    /** Every call since the last drain, separated by ';'. */
    public static String drain() {
        String all = String.join(";", calls);
        calls.clear();
        return all;
    }

    @Override public void showBanner() { record("showBanner"); }
    @Override public void hideBanner() { record("hideBanner"); }
    @Override public void showInterstitial() { record("showInterstitial"); }
    @Override public void showLeaderboard() { record("showLeaderboard"); }
    @Override public void clickBackOnMenuScene() { record("clickBackOnMenuScene"); }
    @Override public void updateTopScoreLeaderboard(int score, int board) {
        record("updateTopScoreLeaderboard(" + score + "," + board + ")");
    }
}
