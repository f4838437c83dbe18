package android.net;

import android.os.Parcelable;
import java.util.List;

public abstract class Uri implements Parcelable, Comparable<Uri> {
    public static Uri parse(String uriString) { throw new RuntimeException("Stub!"); }
    public static String encode(String s) { throw new RuntimeException("Stub!"); }
    public abstract List<String> getPathSegments();
    public abstract String getLastPathSegment();
    @Override
    public int compareTo(Uri other) { throw new RuntimeException("Stub!"); }
}
