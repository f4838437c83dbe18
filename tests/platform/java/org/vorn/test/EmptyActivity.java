package org.vorn.test;

/**
 * An activity class without the bridge's methods or native entries: the JNI tests bind the
 * bridge to it to see that every call is skipped and a query answers false.
 */
public class EmptyActivity {
    public static void unrelated() {}
}
