package org.vorn.app;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.content.Context;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;
import java.io.File;
import java.io.FileNotFoundException;
import java.util.List;

/**
 * Serves the pictures the app shares (content://&lt;package&gt;.pictures/&lt;name&gt;), read-only,
 * from one folder of the app's cache. Not exported: an app reads a picture only when a share
 * grants it that picture's address. Names are plain file names; anything else is not found.
 */
public final class SharedPictureProvider extends ContentProvider {
    static File folder(Context context) {
        return new File(context.getCacheDir(), "shared");
    }

    static Uri uriFor(Context context, String name) {
        return Uri.parse("content://" + context.getPackageName() + ".pictures/" + Uri.encode(name));
    }

    /** A plain file name: no folder, not hidden, not empty. */
    static boolean isServableName(String name) {
        return name != null && !name.isEmpty() && !name.startsWith(".") && name.indexOf('/') < 0
                && name.indexOf('\\') < 0;
    }

    private File fileFor(Uri uri) {
        List<String> segments = uri.getPathSegments();
        if (segments == null || segments.size() != 1) return null;
        String name = segments.get(0);
        Context context = getContext();
        if (context == null || !isServableName(name)) return null;
        File file = new File(folder(context), name);
        return file.isFile() ? file : null;
    }

    @Override
    public boolean onCreate() {
        return true;
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new FileNotFoundException("read only: " + uri);
        File file = fileFor(uri);
        if (file == null) throw new FileNotFoundException(uri.toString());
        return ParcelFileDescriptor.open(file, ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public String getType(Uri uri) {
        String name = uri.getLastPathSegment();
        if (name == null) return null;
        String lower = name.toLowerCase(java.util.Locale.ROOT);
        if (lower.endsWith(".png")) return "image/png";
        if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) return "image/jpeg";
        return "application/octet-stream";
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] selectionArgs,
                        String sortOrder) {
        File file = fileFor(uri);
        if (file == null) return null;
        String[] columns = {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE};
        MatrixCursor cursor = new MatrixCursor(columns, 1);
        cursor.addRow(new Object[] {file.getName(), file.length()});
        return cursor;
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        throw new UnsupportedOperationException("read only");
    }

    @Override
    public int delete(Uri uri, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("read only");
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("read only");
    }
}
