package com.tracegame.test;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs a main class in a new JVM with checked JNI and this one's paths and heap options; its output
 * is echoed.
 */
final class ChildJvm {
    final List<String> lines = new ArrayList<>();
    final int status;

    private ChildJvm(List<String> lines, int status) {
        this.lines.addAll(lines);
        this.status = status;
    }

    static ChildJvm run(Class<?> main, String... args) throws Exception {
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-Xcheck:jni",
                "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", System.getProperty("java.class.path")));
        for (String option : java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments())
            if (option.startsWith("-Xms") || option.startsWith("-Xmx") || option.startsWith("-XX:")) command.add(option);
        command.add(main.getName());
        command.addAll(List.of(args));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        // One malloc arena and no per-thread cache: memory one GL thread frees can be handed to
        // the next, as a reused context handle needs.
        builder.environment().put("MALLOC_ARENA_MAX", "1");
        builder.environment().put("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0");
        Process process = builder.start();
        List<String> lines = new ArrayList<>();
        try (BufferedReader in = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
            for (String line; (line = in.readLine()) != null; ) {
                System.out.println("[" + args[0] + "] " + line);
                lines.add(line);
            }
        }
        return new ChildJvm(lines, process.waitFor());
    }
}
