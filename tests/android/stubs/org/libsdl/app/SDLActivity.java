package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/** What the app uses of SDL's Java glue (the class its Android project ships). */
public class SDLActivity extends Activity {
    public SDLActivity() { throw new RuntimeException("Stub!"); }
    protected String[] getLibraries() { throw new RuntimeException("Stub!"); }
    @Override
    protected void onCreate(Bundle savedInstanceState) { throw new RuntimeException("Stub!"); }
    @Override
    protected void onResume() { throw new RuntimeException("Stub!"); }
    @Override
    protected void onDestroy() { throw new RuntimeException("Stub!"); }
}
