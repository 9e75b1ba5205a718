#pragma once
// Intrusive reference counting. Objects start with one reference, owned by whoever created
// them; `autorelease` hands that reference to the deferred-release pool, which lets go of it
// at the end of the frame, so a new node lives until then unless a parent adopts it.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  void retain() { ++refs_; }
  void release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
  }
  uint32_t referenceCount() const { return refs_; }
  // Gives the creator's reference to the deferred-release pool.
  void autorelease();

 private:
  uint32_t refs_ = 1;
};

// Holds one reference. Adopt a fresh object (created with one reference) with RefPtr::adopt.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { if (p_) p_->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

  static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

 private:
  T* p_ = nullptr;
};

// The deferred-release pool, drained by the director once per frame.
class ReleasePool {
 public:
  static ReleasePool& shared();
  void add(RefCounted* object) { objects_.push_back(object); }
  // Releases everything added so far; objects autoreleased while draining wait for the next
  // drain.
  void drain();
  size_t size() const { return objects_.size(); }

 private:
  std::vector<RefCounted*> objects_;
};

inline void RefCounted::autorelease() { ReleasePool::shared().add(this); }

}  // namespace engine
