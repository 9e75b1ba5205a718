#pragma once
// A folder of the test's own for a store file, removed with everything in it at the end.
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace test_support {

class TempStoreDir {
 public:
  explicit TempStoreDir(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() /
            (name + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempStoreDir() { std::filesystem::remove_all(path_); }
  TempStoreDir(const TempStoreDir&) = delete;
  TempStoreDir& operator=(const TempStoreDir&) = delete;
  std::filesystem::path file() const { return path_ / "progress.db"; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
