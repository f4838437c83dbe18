package org.vorn.app;

import android.app.Notification;
import android.app.NotificationChannel;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.os.Build;

/** Posts a local notification when its alarm goes off; touching it opens the game. */
public final class NotificationReceiver extends BroadcastReceiver {
    static final String EXTRA_ID = "org.vorn.app.notification.id";
    static final String EXTRA_TEXT = "org.vorn.app.notification.text";
    private static final String CHANNEL = "reminders";

    @Override
    public void onReceive(Context context, Intent intent) {
        NotificationManager manager =
                (NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
        if (manager == null) return;
        int id = intent.getIntExtra(EXTRA_ID, 0);
        String text = intent.getStringExtra(EXTRA_TEXT);
        if (text == null || text.isEmpty()) return;

        Intent open = new Intent(context, VornActivity.class)
                              .setFlags(Intent.FLAG_ACTIVITY_NEW_TASK | Intent.FLAG_ACTIVITY_SINGLE_TOP);
        PendingIntent onTouch = PendingIntent.getActivity(
                context, id, open, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
        CharSequence title = context.getApplicationInfo().loadLabel(context.getPackageManager());
        // The monochrome icon of the status bar; the app's icon if it is missing.
        int icon = context.getResources().getIdentifier("ic_notification", "drawable",
                                                        context.getPackageName());
        if (icon == 0) icon = context.getApplicationInfo().icon;

        Notification.Builder b;
        if (Build.VERSION.SDK_INT >= 26) {
            manager.createNotificationChannel(new NotificationChannel(
                    CHANNEL, "お知らせ", NotificationManager.IMPORTANCE_DEFAULT));
            b = new Notification.Builder(context, CHANNEL);
        } else {
            b = legacyBuilder(context);
        }
        b.setSmallIcon(icon)
                .setContentTitle(title)
                .setContentText(text)
                .setAutoCancel(true)
                .setContentIntent(onTouch);
        manager.notify(id, b.build());
    }

    @SuppressWarnings("deprecation")  // the only builder before channels (Android 8)
    private static Notification.Builder legacyBuilder(Context context) {
        return new Notification.Builder(context);
    }
}
