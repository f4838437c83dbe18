package android.app;

import org.vorn.fake.Recorder;

public class AlarmManager {
    public static final int ELAPSED_REALTIME_WAKEUP = 2;
    public AlarmManager() {}
    public void setAndAllowWhileIdle(int type, long triggerAtMillis, PendingIntent operation) {
        long inSeconds = Math.round((triggerAtMillis - android.os.SystemClock.elapsedRealtime()) / 1000.0);
        Recorder.add("alarm set " + operation.code + " \"" + operation.intent.getStringExtra("org.vorn.app.notification.text") + "\" in " + inSeconds + " s");
    }
    public void cancel(PendingIntent operation) { Recorder.add("alarm cancel " + operation.code); }
}
