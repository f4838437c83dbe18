package android.content;

public interface SharedPreferences {
    interface Editor {
        Editor putLong(String key, long value);
        Editor putBoolean(String key, boolean value);
        void apply();
    }
    boolean contains(String key);
    long getLong(String key, long defValue);
    boolean getBoolean(String key, boolean defValue);
    Editor edit();
}
