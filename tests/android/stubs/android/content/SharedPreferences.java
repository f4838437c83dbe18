package android.content;

public interface SharedPreferences {
    interface Editor {
        Editor putLong(String key, long value);
        Editor putBoolean(String key, boolean value);
        Editor putString(String key, String value);
        void apply();
    }
    boolean contains(String key);
    long getLong(String key, long defValue);
    boolean getBoolean(String key, boolean defValue);
    String getString(String key, String defValue);
    Editor edit();
}
