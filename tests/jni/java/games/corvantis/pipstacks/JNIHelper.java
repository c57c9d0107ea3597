package games.corvantis.pipstacks;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the app's host class with the same static methods and native callbacks: it
 * records every call the game makes, answers from a few fields the test sets, and calls back into
 * the game the way the real host does.
 */
public final class JNIHelper {
    private static final List<String> calls = new ArrayList<>();
    public static boolean adAvailable = true;
    public static float bannerHeight = 90.0f;
    /** Whether showRewardVideo ends with a watched video (and so the completion callback). */
    public static boolean videoWatched = true;

    private JNIHelper() {}

    private static void record(String call) {
        calls.add(call);
    }

    public static boolean isAdAvailable(int kind) {
        record("isAdAvailable(" + kind + ")");
        return adAvailable;
    }

    public static void showBannerAd() {
        record("showBannerAd()");
        handleBannerVisibility(true);
    }

    public static void loadInterstitialAd() {
        record("loadInterstitialAd()");
    }

    public static void showInterstitialAd() {
        record("showInterstitialAd()");
    }

    public static void trackEvent(String name, String params) {
        record("trackEvent(" + name + ", " + params + ")");
    }

    public static void showRewardVideo() {
        record("showRewardVideo()");
        if (videoWatched) handleWatchVideoCompleted();
    }

    public static void showLeaderboard() {
        record("showLeaderboard()");
    }

    public static void setUserScore(int score) {
        record("setUserScore(" + score + ")");
    }

    public static void rateApp() {
        record("rateApp()");
    }

    public static void support() {
        record("support()");
    }

    public static void handleGameExit() {
        record("handleGameExit()");
    }

    public static void updateUserProperty(String name, String value) {
        record("updateUserProperty(" + name + ", " + value + ")");
    }

    public static float getAdBannerHeight() {
        record("getAdBannerHeight()");
        return bannerHeight;
    }

    public static native void handleWatchVideoCompleted();

    public static native void handleBannerVisibility(boolean visible);

    // What the test itself uses to steer the double and to read it.

    /** The calls recorded since the last take, one a line. */
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void setAnswers(boolean available, float height, boolean watched) {
        adAvailable = available;
        bannerHeight = height;
        videoWatched = watched;
    }

    /** Reports a banner change the way the host's banner listener does. */
    public static void bannerChanged(boolean visible) {
        handleBannerVisibility(visible);
    }

    /** Every argument kind the facility converts, echoed back as text. */
    public static String echo(String text, int number, boolean flag, float real, double wide) {
        return text + "|" + number + "|" + flag + "|" + real + "|" + wide;
    }

    public static int twice(int number) {
        return 2 * number;
    }

    public static double half(double number) {
        return number / 2;
    }

    public static String nothing() {
        return null;
    }

    public static boolean fail() {
        throw new IllegalStateException("the host failed on purpose");
    }
}
