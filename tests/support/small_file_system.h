#pragma once
// A small file system (tmpfs) that a test mounts, fills to the last byte and frees again, to
// see what the game does on a full disk. It is mounted in a mount namespace of the test
// process alone, so nothing else on the machine sees it, and it goes with the process at the
// latest. Where mounting is not allowed, `unavailable()` says why and the test skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& at, const std::string& size) : at_(at) {
    if (!enterMountNamespace()) return;
    std::error_code ec;
    std::filesystem::create_directories(at_, ec);
    if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) != 0) {
      unavailable_ = std::string("mount tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Empty when the file system is mounted.
  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& path() const { return at_; }

  // Writes a filler file until not one more byte fits.
  void fill() {
    const int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  void free() { std::filesystem::remove(at_ / "filler"); }

 private:
  bool enterMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
      // Without the privilege, a user namespace of our own may still give it.
      const uid_t uid = ::geteuid();
      const gid_t gid = ::getegid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        unavailable_ = std::string("cannot make a mount namespace: ") + std::strerror(errno);
        return false;
      }
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
    }
    // Mounts made from here on stay in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      unavailable_ = std::string("cannot make the mounts private: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  std::filesystem::path at_;
  std::string unavailable_;
  bool mounted_ = false;
};

}  // namespace test_support
