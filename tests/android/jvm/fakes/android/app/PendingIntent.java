package android.app;

import android.content.Context;
import android.content.Intent;
import android.content.IntentSender;

/** A broadcast of request code {@code code} (the notification id), as the alarms see it. */
public final class PendingIntent {
    public static final int FLAG_UPDATE_CURRENT = 1 << 27;
    public static final int FLAG_IMMUTABLE = 1 << 26;
    public static final int FLAG_MUTABLE = 1 << 25;
    final int code;
    final Intent intent;
    private PendingIntent(int code, Intent intent) { this.code = code; this.intent = intent; }
    public static PendingIntent getBroadcast(Context context, int requestCode, Intent intent, int flags) { return new PendingIntent(requestCode, intent); }
    public static PendingIntent getActivity(Context context, int requestCode, Intent intent, int flags) { return new PendingIntent(requestCode, intent); }
    public IntentSender getIntentSender() { throw new RuntimeException("not in the test"); }
}
