package plovarin.test;

import com.pildrax.plovarin.RecordingHost;

/** A host class that has no showBanner at all. */
public final class HostLacking {
    public static void hideBanner() { RecordingHost.record("HostLacking.hideBanner"); }
}
