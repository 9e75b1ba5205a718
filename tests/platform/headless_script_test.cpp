#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/app/event_log.h"
#include "platform/app/headless_script.h"

namespace engine::headless {
namespace {

TEST(HeadlessScript, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
  // The comment line, the blank line and the trailing "# lift" give no command, so wait is command
  // 0, move 2, shot 8, resize 9 and cancel 10.
  std::istringstream in("# demo\n\nwait 1.5\ndown 10 20\nmove 11.5 -3\nup 0 0  # lift\nback\n"
                        "background\nforeground\ncontext-lost\nshot home.png\nresize 1920 1080\ncancel 5 6\n");
  const auto r = parseScript(in);
  ASSERT_TRUE(r.ok()) << r.error;
  // This must be an ASSERT: the checks below index up to 10 and would read past the end of a
  // shorter vector.
  ASSERT_EQ(r.commands.size(), 11u);
  EXPECT_EQ(std::get<Resize>(r.commands[9]).width, 1920);
  EXPECT_EQ(std::get<Resize>(r.commands[9]).height, 1080);
  EXPECT_EQ(std::get<TouchLine>(r.commands[10]).kind, TouchLine::Cancel);
  EXPECT_DOUBLE_EQ(std::get<Wait>(r.commands[0]).seconds, 1.5);
  EXPECT_EQ(std::get<TouchLine>(r.commands[2]).kind, TouchLine::Move);
  EXPECT_FLOAT_EQ(std::get<TouchLine>(r.commands[2]).y, -3);
  EXPECT_EQ(std::get<Shot>(r.commands[8]).name, "home.png");
}

TEST(HeadlessScript, ABadLineIsAnErrorNamingItsLineAndNothingRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"wait 1\njump 3\n", "line 2: unknown command"},
      {"down 1\n", "line 1: down takes two numbers"},
      {"wait -1\n", "line 1: wait"},
      {"wait nan\n", "line 1: wait"},
      {"move 1 2 3\n", "line 1: move"},
      {"\n\nshot ../../x.png\n", "line 3: shot"},
      {"shot a/b.png\n", "line 1: shot"},
      {"shot noext\n", "line 1: shot"},
      {"back now\n", "line 1: back"},
      {"up 1e300 0\n", "line 1: up"},
      {"resize 1920\n", "line 1: resize"},
      {"resize 0 1080\n", "line 1: resize"},
      {"resize 1920.5 1080\n", "line 1: resize"},
      {"resize 99999 1080\n", "line 1: resize"},
  };
  for (const auto& [script, want] : cases) {
    std::istringstream in(script);
    const auto r = parseScript(in);
    EXPECT_FALSE(r.ok()) << script;
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(r.error.rfind(want, 0), 0u) << script << " gave " << r.error;
    // In the first case "wait 1" is good, yet it must be dropped along with the bad line after it.
    EXPECT_TRUE(r.commands.empty());
  }
}

TEST(HeadlessScript, AScriptFileThatCannotBeReadIsAnError) {
  const auto folder = std::filesystem::temp_directory_path();
  struct Case {
    std::filesystem::path path;
    const char* why;
  } cases[] = {
      {folder, "it is a folder"},
      {"/no/such/script.txt", "No such file"},
      {"/proc/self/mem", "Input/output error"},  // opens, but reading fails
  };
  for (const Case& c : cases) {
    const ParseResult r = parseScriptFile(c.path);
    EXPECT_FALSE(r.ok()) << c.path;
    EXPECT_NE(r.error.find("cannot read script: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
  }
  const auto script = folder / ("headless-script-" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is read back.
  std::ofstream(script) << "wait 1\nback\n";
  const ParseResult r = parseScriptFile(script);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.commands.size(), 2u);
  std::filesystem::remove(script);
}

TEST(HeadlessScript, AFileIsHandedOnCommandByCommandAcrossReadsUntilTheSinkStopsOrALineIsBad) {
  const auto script = std::filesystem::temp_directory_path() / ("headless-stream-" + std::to_string(::getpid()) + ".txt");
  // Long enough that lines straddle the reader's 64 KiB reads; the last line has no newline.
  std::string text;
  // This makes 248,890 bytes, which takes at least four reads of 64 KiB.
  for (int i = 0; i < 20000; ++i) text += "move " + std::to_string(i) + " 2\n";
  struct Case {
    const char* what;
    std::string tail;
    size_t stopAfter;  // the sink says stop after this many commands (0: never)
    // In the bad case the 20000 good lines have reached the sink before the error is found,
    // whereas parseScript returns no commands at all.
    size_t handed;
    std::string error;
  } cases[] = {
      {"whole", "back", 0, 20001, ""},
      {"stopped", "back", 7, 7, ""},
      {"bad last line", "jump", 0, 20000, "line 20001: unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(script) << text << c.tail;
    std::vector<Command> handed;
    const std::string error = readScriptFile(script, [&](Command&& command) {
      handed.push_back(std::move(command));
      // The command is stored before the test, so with stopAfter 7 the seventh is still kept: 7 <
      // 7 is false and ends the reading.
      return c.stopAfter == 0 || handed.size() < c.stopAfter;
    });
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // An empty prefix matches any text, so the check above cannot catch an unexpected error; this
    // one does.
    EXPECT_EQ(c.error.empty(), error.empty()) << error;
    ASSERT_EQ(handed.size(), c.handed);
    // The bound leaves out command 20000 of the whole script, a back, on which std::get<TouchLine>
    // would throw.
    for (size_t i = 0; i < std::min<size_t>(handed.size(), 20000); ++i)
      ASSERT_EQ(std::get<TouchLine>(handed[i]).x, float(i)) << i;
  }
  std::filesystem::remove(script);
}

// A line longer than any command (a file of zeros, a runaway generator) is an error naming
// that line, found having read no more than the limit of it; a line at the limit is read.
TEST(HeadlessScript, ALineLongerThanTheLimitIsRefusedAsSoonAsItIsRead) {
  const std::string atLimit = "#" + std::string(4095, 'x');
  for (const bool over : {false, true}) {
    std::istringstream in("wait 1\n" + atLimit + (over ? "x" : "") + "\nback\n");
    const ParseResult r = parseScript(in);
    if (!over) {
      EXPECT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.commands.size(), 2u);
    } else {
      EXPECT_EQ(r.error, "line 2: longer than 4096 bytes");
    }
  }
  EXPECT_EQ(parseScriptFile("/dev/zero").error, "line 1: longer than 4096 bytes");
}

// Through a pipe, whose writer counts what it got rid of: what the pipe still holds was not read.
TEST(HeadlessScript, AnEndlessPipeIsReadNoFurtherThanTheLimit) {
  // The writer is a thread, and like a forked child a new thread does not run under qemu-user
  // on this kind of machine (the ARM runs); the native run covers it.
  if (std::getenv("TRACEGAME_UNDER_EMULATION")) GTEST_SKIP() << "a new thread does not run under qemu-user here";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  signal(SIGPIPE, SIG_IGN);
  std::atomic<size_t> written{0};
  std::thread writer([&] {
    const std::string chunk(512, 'w');
    while (::write(fds[1], chunk.data(), chunk.size()) == ssize_t(chunk.size())) written += chunk.size();
  });
  const ParseResult r = parseScriptFile("/proc/self/fd/" + std::to_string(fds[0]));
  EXPECT_EQ(r.error, "line 1: longer than 4096 bytes");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer fills the pipe again
  int held = 0;
  ASSERT_EQ(ioctl(fds[0], FIONREAD, &held), 0);
  EXPECT_LE(written.load() - size_t(held), 4097u);
  close(fds[0]);
  writer.join();
  close(fds[1]);
}

TEST(EventLog, WritesOneEscapedJsonObjectPerEvent) {
  std::ostringstream out;
  writeEventJson(out, 1.5, "log", {{"tag", std::string("game")}, {"text", std::string("a \"q\"\n\x01")}});
  writeEventJson(out, 0, "host", {{"args", std::vector<TraceScalar>{-1LL, std::string("é"), true, 0.5}}});
  EXPECT_EQ(out.str(),
            "{\"t\":1.5,\"kind\":\"log\",\"tag\":\"game\",\"text\":\"a \\\"q\\\"\\n\\u0001\"}\n"
            "{\"t\":0,\"kind\":\"host\",\"args\":[-1,\"é\",true,0.5]}\n");
}

TEST(EventLog, BytesThatAreNotUtf8AreWrittenAsEscapes) {
  struct Case {
    const char* in;
    const char* json;  // the text as it stands between the quotes
  } cases[] = {
      {"\xff", "\\\\xff"},
      {"caf\xc3", "caf\\\\xc3"},                      // cut short
      {"\xc0\xaf/", "\\\\xc0\\\\xaf/"},           // overlong '/'
      {"\xed\xa0\x80", "\\\\xed\\\\xa0\\\\x80"},  // a surrogate
      {"\xf4\x90\x80\x80", "\\\\xf4\\\\x90\\\\x80\\\\x80"},  // past U+10FFFF
      {"é€😀 ok", "é€😀 ok"},
  };
  // Four backslashes in the C++ literal are two in the output, which a JSON reader turns into one:
  // byte ff comes back as the four characters \xff.
  for (const Case& c : cases) EXPECT_EQ(jsonEscape(c.in), c.json) << c.in;
}

}  // namespace
}  // namespace engine::headless
