package com.social.Web;

import com.tracegame.test.Recorder;

public final class WebOp {
    private WebOp() {}

    public static void openPage(String url) { Recorder.record("WebOp.openPage(" + url + ")"); }
}
