// The folder keeper on a disk that fills: a report that does not fit leaves no file behind,
// not even a partial one, and the next one, with room again, is kept whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/log.h"
#include "platform/share/picture_keeper.h"
#include "support/small_file_system.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(PictureKeeper, AReportThatDoesNotFitLeavesNoFileAndTheNextOneIsKeptWhole) {
  char pattern[] = "/tmp/picture-keeper-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  {
    test_support::SmallFileSystem disk(dir / "disk", "256k");
    if (!disk.unavailable().empty()) GTEST_SKIP() << "no small file system to fill: " << disk.unavailable();
    const fs::path folder = disk.path() / "reports";
    fs::create_directories(folder);
    auto keeper = engine::makeFolderPictureKeeper(folder);
    const std::vector<uint8_t> png(64 * 1024, 0x42);
    engine::setLogToStderr(false);

    disk.fill();
    EXPECT_EQ(keeper->keep("progress-report-full.png", png), "");
    EXPECT_TRUE(filesIn(folder).empty()) << testing::PrintToString(filesIn(folder));

    disk.free();
    const std::string where = keeper->keep("progress-report-room.png", png);
    engine::setLogToStderr(true);
    EXPECT_EQ(where, (folder / "progress-report-room.png").string());
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"progress-report-room.png"});
    std::ifstream in(where, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), png);
  }
  fs::remove_all(dir);
}

}  // namespace
