package android.os;

/** The JVM plays the Android version the app targets (36) unless -Dvorn.test.sdk says another. */
public class Build {
    public static class VERSION {
        public static final int SDK_INT = Integer.getInteger("vorn.test.sdk", 36);
    }
}
