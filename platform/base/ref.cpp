/*
 * Holds the process-wide release pool and empties it in batches.
 */
#include "platform/base/ref.h"

namespace engine {

ReleasePool& ReleasePool::shared() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::drain() {
  std::vector<RefCounted*> batch;
  // A destructor run below may autorelease more objects, and growing `objects_` would invalidate a
  // loop over it.
  batch.swap(objects_);
  for (RefCounted* o : batch) o->release();
}

}  // namespace engine
