package android.content;

import android.app.AlarmManager;
import android.app.NotificationManager;
import android.content.pm.ApplicationInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.content.res.Resources;
import java.io.File;
import java.util.HashMap;
import java.util.Map;
import org.vorn.fake.Recorder;

public abstract class Context {
    public static final int MODE_PRIVATE = 0;
    public static final String ALARM_SERVICE = "alarm";
    public static final String NOTIFICATION_SERVICE = "notification";
    /** The app's preferences, by file name: kept for the JVM, as a phone keeps them. */
    private static final Map<String, SharedPreferences> preferences = new HashMap<>();

    public Object getSystemService(String name) {
        if (ALARM_SERVICE.equals(name)) return new AlarmManager();
        if (NOTIFICATION_SERVICE.equals(name)) return new NotificationManager();
        return null;
    }
    public SharedPreferences getSharedPreferences(String name, int mode) {
        synchronized (preferences) {
            return preferences.computeIfAbsent(name, n -> new MemoryPreferences());
        }
    }
    /** Forgets every preference (a fresh install). */
    public static void clearPreferences() {
        synchronized (preferences) {
            preferences.clear();
        }
    }
    public int checkSelfPermission(String permission) {
        return Recorder.notificationsAllowed ? PackageManager.PERMISSION_GRANTED : -1;
    }
    public File getCacheDir() { throw new RuntimeException("not in the test"); }
    public AssetManager getAssets() { throw new RuntimeException("not in the test"); }
    public String getPackageName() { return "org.vorn.app"; }
    public ApplicationInfo getApplicationInfo() { throw new RuntimeException("not in the test"); }
    public PackageManager getPackageManager() { throw new RuntimeException("not in the test"); }
    public Resources getResources() { throw new RuntimeException("not in the test"); }
    public void startActivity(Intent intent) { throw new RuntimeException("not in the test"); }

    private static final class MemoryPreferences implements SharedPreferences {
        private final Map<String, Object> values = new HashMap<>();

        @Override public synchronized boolean contains(String key) { return values.containsKey(key); }
        @Override public synchronized long getLong(String key, long d) { Object v = values.get(key); return v instanceof Long ? (Long) v : d; }
        @Override public synchronized boolean getBoolean(String key, boolean d) { Object v = values.get(key); return v instanceof Boolean ? (Boolean) v : d; }
        @Override public synchronized String getString(String key, String d) { Object v = values.get(key); return v instanceof String ? (String) v : d; }
        @Override public Editor edit() {
            final Map<String, Object> changes = new HashMap<>();
            return new Editor() {
                @Override public Editor putLong(String key, long value) { changes.put(key, value); return this; }
                @Override public Editor putBoolean(String key, boolean value) { changes.put(key, value); return this; }
                @Override public Editor putString(String key, String value) { changes.put(key, value); return this; }
                @Override public void apply() {
                    synchronized (MemoryPreferences.this) {
                        values.putAll(changes);
                    }
                }
            };
        }
    }
}
