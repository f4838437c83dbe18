package org.vorn.app;

/**
 * The services behind the activity's static methods. An advertising or social network is
 * plugged in by giving its implementation of the interface here (see docs/android.md); each
 * default needs no network.
 */
public final class Services {
    public VideoAds videos = VideoAds.NONE;
    public InterstitialAds interstitials = InterstitialAds.NONE;
    public BannerAds banners = BannerAds.NONE;
    public Sharing sharing = new SystemShareSheet();
    public Rankings rankings = new LocalRankings();
    public Notifications notifications = new AlarmNotifications();
    public Alerts alerts = new DialogAlerts();

    /** The app's services: the defaults, with any network plugged in. */
    public static Services defaults() {
        Services s = new Services();
        // Plug networks in here, e.g.: s.videos = new MyNetworkVideos("app id");
        return s;
    }
}
