package org.vorn.app;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.Context;
import android.content.SharedPreferences;

/**
 * Rankings without a ranking service: the best value of each board is kept on the phone
 * (shared preferences "rankings") and the ranking screen lists them.
 */
public final class LocalRankings implements Rankings {
    private static final String FILE = "rankings";
    private static final String[] BOARDS = {"money", "smile"};
    private static final String[] TITLES = {"お金", "スマイル"};

    @Override
    public void submit(Activity activity, String board, long value) {
        if (board == null || board.isEmpty()) return;
        SharedPreferences prefs = activity.getSharedPreferences(FILE, Context.MODE_PRIVATE);
        String key = "best." + board;
        if (prefs.contains(key) && prefs.getLong(key, 0) >= value) return;
        prefs.edit().putLong(key, value).apply();
    }

    @Override
    public void present(Activity activity) {
        if (activity.isFinishing()) return;
        SharedPreferences prefs = activity.getSharedPreferences(FILE, Context.MODE_PRIVATE);
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < BOARDS.length; ++i) {
            String key = "best." + BOARDS[i];
            if (text.length() > 0) text.append('\n');
            text.append(TITLES[i]).append(": ");
            text.append(prefs.contains(key) ? Long.toString(prefs.getLong(key, 0)) : "-");
        }
        new AlertDialog.Builder(activity)
                .setTitle("ランキング")
                .setMessage(text.toString())
                .setPositiveButton("OK", null)
                .show();
    }
}
