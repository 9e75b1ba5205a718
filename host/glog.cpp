#include "host/glog.h"

#include "platform/base/log.h"

void GLog(const char* message) {
  if (!message) return;
  engine::platformLog(engine::LogPriority::Debug, "game", message);
}
