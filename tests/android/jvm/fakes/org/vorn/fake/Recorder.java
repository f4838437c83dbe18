package org.vorn.fake;

import java.util.ArrayList;
import java.util.List;

/** What the stand-ins were asked, one line each, oldest first; and the test's settings. */
public final class Recorder {
    private static final List<String> events = new ArrayList<>();
    /** Whether the player has allowed notifications (checkSelfPermission). */
    public static volatile boolean notificationsAllowed = false;

    private Recorder() {}

    public static synchronized void add(String event) {
        events.add(event);
        Recorder.class.notifyAll();
    }

    public static synchronized List<String> take() {
        List<String> out = new ArrayList<>(events);
        events.clear();
        return out;
    }

    /** Waits up to {@code millis} for an event containing {@code text}; whether one came. */
    public static synchronized boolean await(String text, long millis) throws InterruptedException {
        long end = System.currentTimeMillis() + millis;
        while (true) {
            for (String e : events) {
                if (e.contains(text)) return true;
            }
            long left = end - System.currentTimeMillis();
            if (left <= 0) return false;
            Recorder.class.wait(left);
        }
    }
}
