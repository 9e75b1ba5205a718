package com.social.Web;

import com.social.Google.HostRequests;
import java.net.URI;
import java.net.URISyntaxException;

/** Web pages: only http and https addresses are accepted; others are refused and logged. */
public final class WebOp {
    private WebOp() {}

    public static void openPage(String url) {
        if (url == null || !isWebAddress(url)) {
            HostRequests.add("openPage refused: " + url);
            return;
        }
        HostRequests.add("openPage " + url);
    }

    static boolean isWebAddress(String url) {
        try {
            String scheme = new URI(url).getScheme();
            return "http".equalsIgnoreCase(scheme) || "https".equalsIgnoreCase(scheme);
        } catch (URISyntaxException e) {
            return false;
        }
    }
}
