package android.app;

import android.content.Context;
import android.os.Bundle;
import android.view.View;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.vorn.fake.Recorder;

/** An activity whose UI thread is one Java thread for the JVM ("ui"). */
public class Activity extends Context {
    private static final ExecutorService ui = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "ui");
        t.setDaemon(true);
        return t;
    });
    private volatile boolean finishing;
    private final View content = new View();

    public Activity() {}
    protected void onCreate(Bundle savedInstanceState) {}
    protected void onResume() {}
    protected void onDestroy() {}
    public boolean isFinishing() { return finishing; }
    public void setFinishing(boolean finishing) { this.finishing = finishing; }
    @SuppressWarnings("unchecked")
    public <T extends View> T findViewById(int id) { return id == android.R.id.content ? (T) content : null; }
    public final void runOnUiThread(Runnable action) { ui.execute(action); }
    public final void requestPermissions(String[] permissions, int requestCode) {
        Recorder.add("permission asked " + String.join(",", permissions));
    }

    /** Runs {@code work} on the UI thread and waits for it; its exception is rethrown. */
    public static void onUi(Runnable work) throws Exception {
        Future<?> f = ui.submit(work);
        f.get();
    }
}
