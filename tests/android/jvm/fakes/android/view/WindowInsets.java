package android.view;

import android.graphics.Insets;
import java.util.HashMap;
import java.util.Map;

/** Insets by type; getInsets of a mask is the largest of its types on each side, as on a phone. */
public final class WindowInsets {
    public static final WindowInsets CONSUMED = new WindowInsets();
    public static final class Type {
        private Type() {}
        public static int statusBars() { return 1; }
        public static int navigationBars() { return 2; }
        public static int captionBar() { return 4; }
        public static int systemBars() { return 1 | 2 | 4; }
        public static int displayCutout() { return 128; }
        public static int ime() { return 8; }
    }
    private final Map<Integer, Insets> byType = new HashMap<>();
    public WindowInsets() {}
    public WindowInsets with(int type, Insets insets) { byType.put(type, insets); return this; }
    public Insets getInsets(int typeMask) {
        int l = 0, t = 0, r = 0, b = 0;
        for (Map.Entry<Integer, Insets> e : byType.entrySet()) {
            if ((e.getKey() & typeMask) == 0) continue;
            Insets i = e.getValue();
            l = Math.max(l, i.left); t = Math.max(t, i.top); r = Math.max(r, i.right); b = Math.max(b, i.bottom);
        }
        return Insets.of(l, t, r, b);
    }
}
