package games.corvantis.pipstacks.harness;

import games.corvantis.pipstacks.JNIHelper;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Loads the game's library into this VM as the app does and plays it headless from the assets
 * archive: System.loadLibrary("main") runs the library's JNI_OnLoad, which makes this VM the
 * game's host, so every host call the game makes lands in the JNIHelper double. This thread is
 * the game's thread, so the two native callbacks are called from here, as the host must call them.
 *
 * <pre>java -Djava.library.path=DIRS -cp JAR games.corvantis.pipstacks.harness.Harness ARCHIVE</pre>
 *
 * The game writes into a fresh folder of its own, removed at the end.
 *
 * Prints what it checked; the exit status is 0 when everything held, 1 when something did not.
 */
public final class Harness {
    /** What a completed video in the free-coins place grants (the game's reward). */
    private static final int VIDEO_REWARD = 250;

    private static final List<String> failures = new ArrayList<>();

    private Harness() {}

    private static native boolean hasEntry();

    private static native boolean start(String dataFolder, String archive);

    private static native void advance(double seconds);

    private static native double gameTime();

    private static native int coins();

    private static native boolean finish();

    private static void check(boolean holds, String what) {
        System.out.println((holds ? "ok    " : "FAILED ") + what);
        if (!holds) failures.add(what);
    }

    /** The method names of the recorded calls, in order ("trackEvent(a, b)" gives "trackEvent"). */
    private static List<String> names(String calls) {
        List<String> names = new ArrayList<>();
        for (String call : calls.split("\n")) {
            if (!call.isEmpty()) names.add(call.substring(0, call.indexOf('(')));
        }
        return names;
    }

    /** Whether `wanted` appear in `calls` in this order (other calls may come between). */
    private static boolean inOrder(List<String> calls, String... wanted) {
        int next = 0;
        for (String call : calls) {
            if (next < wanted.length && call.equals(wanted[next])) next++;
        }
        return next == wanted.length;
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 1) {
            System.err.println("usage: Harness ARCHIVE");
            System.exit(2);
        }
        String archive = args[0];
        Path data = Files.createTempDirectory("pip-harness");

        System.loadLibrary("main");
        System.loadLibrary("pipharness");
        check(hasEntry(), "the library exports SDL_main and JNI_OnLoad");

        // The host has ads to show; no video comes back until this thread says so.
        JNIHelper.setAnswers(true, 120.0f, false);
        check(start(data.toString(), archive), "the game starts from the archive " + archive);
        advance(8.0);
        check(gameTime() >= 8.0, "eight seconds of game time passed (" + gameTime() + ")");
        String startCalls = JNIHelper.takeCalls();
        System.out.println("host calls while starting:\n  " + startCalls.replace("\n", "\n  "));
        List<String> started = names(startCalls);
        check(inOrder(started, "updateUserProperty", "getAdBannerHeight"),
              "the game told the host its cohort, then asked the banner's height");
        check(started.stream().allMatch(name -> Arrays.asList(KNOWN_CALLS).contains(name)),
              "every call is one the host class has");

        int before = coins();
        JNIHelper.handleWatchVideoCompleted();
        advance(2.0);
        check(coins() == before + VIDEO_REWARD,
              "a completed video granted its coins (" + before + " before, " + coins() + " after)");
        String videoCalls = JNIHelper.takeCalls();
        check(videoCalls.startsWith("trackEvent(video_first, "), "the first video's milestone was tracked (" + videoCalls + ")");

        JNIHelper.handleBannerVisibility(false);
        advance(1.0);
        JNIHelper.handleBannerVisibility(true);
        advance(1.0);
        String bannerCalls = JNIHelper.takeCalls();
        check(inOrder(names(bannerCalls), "getAdBannerHeight"),
              "the banner's return made the game ask its height again (" + bannerCalls.replace("\n", ", ") + ")");

        check(finish(), "the game saved everything on its way out");
        Path settings = data.resolve("UserDefault.xml");
        check(Files.isRegularFile(settings), "the settings were saved in " + settings);
        if (Files.isRegularFile(settings)) {
            String text = Files.readString(settings, StandardCharsets.UTF_8);
            check(text.contains("<plist") && text.contains("KEY_COINS"), "the saved settings hold the coins");
        }
        check(Files.isDirectory(data.resolve("GamesData")), "the game's folder of saves is there");

        removeAll(data);
        if (failures.isEmpty()) {
            System.out.println("the library ran in the JVM as the app runs it");
            System.exit(0);
        }
        System.out.println(failures.size() + " check(s) failed");
        System.exit(1);
    }

    private static void removeAll(Path folder) throws IOException {
        try (var paths = Files.walk(folder)) {
            for (Path path : paths.sorted(java.util.Comparator.reverseOrder()).toList()) Files.delete(path);
        }
    }

    /** The static methods of the host class the game may call. */
    private static final String[] KNOWN_CALLS = {
        "isAdAvailable", "showBannerAd", "loadInterstitialAd", "showInterstitialAd", "trackEvent",
        "showRewardVideo", "showLeaderboard", "setUserScore", "rateApp", "support", "handleGameExit",
        "updateUserProperty", "getAdBannerHeight",
    };
}
