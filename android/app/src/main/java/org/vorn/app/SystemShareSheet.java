package org.vorn.app;

import android.app.Activity;
import android.app.PendingIntent;
import android.content.BroadcastReceiver;
import android.content.ClipData;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Sharing through the system share sheet, for either network type. The picture is copied
 * where {@link SharedPictureProvider} serves it, and the chosen app is granted reading it.
 *
 * <p>The sheet does not tell whether a post was made; it tells which app the player chose. A
 * share counts as done when an app was chosen, and as cancelled when the player came back
 * without choosing one. The answer is given when the activity is in front again.
 */
public final class SystemShareSheet implements Sharing {
    private static final String TAG = "VornShare";
    /** Set by {@link Chosen} when the player picked an app in the sheet. */
    private static final AtomicBoolean chosen = new AtomicBoolean();

    private Listener pending;
    private boolean sheetShown;

    @Override
    public void share(Activity activity, int type, String text, String url, String picture,
                      Listener listener) {
        // One sheet at a time: an open request is answered as cancelled first.
        finishPending(false);
        Intent send = new Intent(Intent.ACTION_SEND);
        String body = text == null ? "" : text;
        if (url != null && !url.isEmpty()) body = body.isEmpty() ? url : body + "\n" + url;
        send.putExtra(Intent.EXTRA_TEXT, body);
        Uri pictureUri = picture == null || picture.isEmpty() ? null : stage(activity, picture);
        if (pictureUri != null) {
            send.setType("image/png");
            send.putExtra(Intent.EXTRA_STREAM, pictureUri);
            send.setClipData(ClipData.newRawUri("", pictureUri));
            send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        } else {
            send.setType("text/plain");
        }
        // The sheet reports the chosen app to Chosen (explicit, so the intent may be mutable).
        Intent report = new Intent(activity, Chosen.class);
        PendingIntent onChosen = PendingIntent.getBroadcast(
                activity, 0, report, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_MUTABLE);
        chosen.set(false);
        pending = listener;
        sheetShown = false;
        try {
            activity.startActivity(Intent.createChooser(send, null, onChosen.getIntentSender()));
            sheetShown = true;
        } catch (RuntimeException e) {
            Log.e(TAG, "no share sheet", e);
            finishPending(false);
        }
    }

    @Override
    public void onResume(Activity activity) {
        // The activity is in front again: the sheet (and the app chosen in it) are done.
        if (sheetShown) finishPending(chosen.get());
    }

    private void finishPending(boolean shared) {
        Listener l = pending;
        pending = null;
        sheetShown = false;
        if (l != null) l.finished(shared);
    }

    /**
     * Copies the picture (a file, or an asset of the package) to the provider's folder and
     * returns its address there; null (logged) when it cannot be read.
     */
    private static Uri stage(Activity activity, String picture) {
        String name = new File(picture).getName();
        if (!SharedPictureProvider.isServableName(name)) return null;
        File folder = SharedPictureProvider.folder(activity);
        if (!folder.isDirectory() && !folder.mkdirs()) {
            Log.e(TAG, "cannot create " + folder);
            return null;
        }
        File target = new File(folder, name);
        try (InputStream in = picture.startsWith("/") ? new FileInputStream(picture)
                                                      : activity.getAssets().open(picture);
             OutputStream out = new FileOutputStream(target)) {
            byte[] buf = new byte[16384];
            int n;
            while ((n = in.read(buf)) > 0) out.write(buf, 0, n);
        } catch (IOException e) {
            Log.e(TAG, "cannot copy the picture " + picture, e);
            return null;
        }
        return SharedPictureProvider.uriFor(activity, name);
    }

    /** Hears from the share sheet which app was chosen. Declared in the manifest, not exported. */
    public static final class Chosen extends BroadcastReceiver {
        @Override
        public void onReceive(Context context, Intent intent) {
            chosen.set(true);
        }
    }
}
