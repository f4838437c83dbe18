package android.view;

import org.vorn.fake.Recorder;

public class View {
    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View v, WindowInsets insets);
    }
    public OnApplyWindowInsetsListener insetsListener;
    public View() {}
    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) { insetsListener = listener; }
    public void setPadding(int left, int top, int right, int bottom) {
        Recorder.add("padding " + left + " " + top + " " + right + " " + bottom);
    }
    public void requestApplyInsets() { Recorder.add("insets requested"); }
}
