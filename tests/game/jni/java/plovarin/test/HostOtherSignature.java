package plovarin.test;

import com.pildrax.plovarin.RecordingHost;

/** A host class whose methods have the expected names but other signatures. */
public final class HostOtherSignature {
    public static void updateTopScoreLeaderboard(long score, int board) {
        RecordingHost.record("HostOtherSignature.updateTopScoreLeaderboard(J,I)");
    }
    public static void showBanner(int unused) { RecordingHost.record("HostOtherSignature.showBanner(I)"); }
    /** Not static: a static lookup must not find it. */
    public void hideBanner() { RecordingHost.record("HostOtherSignature.hideBanner"); }
}
