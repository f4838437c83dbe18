package android.app;

import org.vorn.fake.Recorder;

public class NotificationManager {
    public static final int IMPORTANCE_DEFAULT = 3;
    public NotificationManager() {}
    public void createNotificationChannel(NotificationChannel channel) { throw new RuntimeException("not in the test"); }
    public void notify(int id, Notification notification) { throw new RuntimeException("not in the test"); }
    public void cancel(int id) { Recorder.add("notification cancel " + id); }
}
