package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/**
 * What the app uses of SDL's Java glue: onCreate loads the libraries getLibraries() names, as
 * SDL's glue does (System.loadLibrary, so JNI_OnLoad runs with the app's class loader). The
 * game's thread (SDL_main) is started by the test, not here.
 */
public class SDLActivity extends Activity {
    public SDLActivity() {}
    protected String[] getLibraries() { return new String[0]; }
    @Override
    protected void onCreate(Bundle savedInstanceState) {
        for (String library : getLibraries()) System.loadLibrary(library);
    }
    @Override
    protected void onResume() {}
    @Override
    protected void onDestroy() {}
}
