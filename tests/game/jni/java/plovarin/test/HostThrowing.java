package plovarin.test;

import com.pildrax.plovarin.RecordingHost;

/** A host whose method fails while it runs. */
public final class HostThrowing {
    public static void showBanner() {
        RecordingHost.record("HostThrowing.showBanner");
        throw new IllegalStateException("no ad network");
    }
}
