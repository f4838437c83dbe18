package android.util;

import org.vorn.fake.Recorder;

public final class Log {
    public static int i(String tag, String msg) { Recorder.add("log I " + tag + ": " + msg); return 0; }
    public static int w(String tag, String msg) { Recorder.add("log W " + tag + ": " + msg); return 0; }
    public static int e(String tag, String msg) { Recorder.add("log E " + tag + ": " + msg); return 0; }
    public static int e(String tag, String msg, Throwable tr) { Recorder.add("log E " + tag + ": " + msg + ": " + tr); return 0; }
}
