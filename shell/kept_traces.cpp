#include "shell/kept_traces.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/store/key_value_store.h"
#include "shell/trace_png.h"

namespace shell {

namespace {

// A trace is a few kilobytes; anything much longer is not one this game wrote, and is not read
// in full.
constexpr size_t kMaxRecordBytes = 64 * 1024;
constexpr std::string_view kSameAs = "=";
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string_view slotName(TraceSlot slot) {
  switch (slot) {
    case TraceSlot::First: return "First";
    case TraceSlot::Best: return "Best";
    case TraceSlot::Latest: return "Latest";
  }
  return "";
}

// Text, as every store keeps text: the browser's a JSON object, SQLite's a TEXT column.
std::string base64(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
    out += kBase64[n >> 18 & 63];
    out += kBase64[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kBase64[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> unbase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t n = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const size_t v = kBase64.find(c);
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        n <<= 6;
        continue;
      }
      if (v == std::string_view::npos || pad) return std::nullopt;
      n = n << 6 | uint32_t(v);
    }
    out.push_back(uint8_t(n >> 16));
    if (pad < 2) out.push_back(uint8_t(n >> 8));
    if (pad < 1) out.push_back(uint8_t(n));
  }
  return out;
}

// "<stars>|<when>|<base64 of the PNG>"
std::string recordOf(int stars, std::string_view when, const std::vector<uint8_t>& png) {
  return std::to_string(stars) + "|" + std::string(when) + "|" + base64(png);
}

std::optional<KeptTrace> parseRecord(std::string_view record) {
  const size_t bar = record.find('|'), second = bar == std::string_view::npos ? bar : record.find('|', bar + 1);
  if (bar != 1 || second == std::string_view::npos || record[0] < '0' || record[0] > '3') return std::nullopt;
  auto png = unbase64(record.substr(second + 1));
  constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!png || png->size() < sizeof kSignature || !std::equal(kSignature, kSignature + sizeof kSignature, png->begin()))
    return std::nullopt;
  return KeptTrace{record[0] - '0', std::string(record.substr(bar + 1, second - bar - 1)), std::move(*png)};
}

// The three slots' records with every "=Slot" replaced by the record it names (an earlier slot).
std::array<std::string, 3> resolved(const std::array<std::string, 3>& raw) {
  std::array<std::string, 3> out;
  for (size_t k = 0; k < raw.size(); ++k) {
    out[k] = raw[k];
    if (!raw[k].starts_with(kSameAs)) continue;
    out[k].clear();
    for (size_t j = 0; j < k; ++j)
      if (raw[k].substr(kSameAs.size()) == slotName(kTraceSlots[j])) out[k] = out[j];
  }
  return out;
}

std::array<std::string, 3> rawRecords(const engine::KeyValueStore& store, const FamilyDescription& family, int index) {
  std::array<std::string, 3> raw;
  for (size_t k = 0; k < raw.size(); ++k) {
    raw[k] = store.getString(traceKey(family, index, kTraceSlots[k]), kMaxRecordBytes + 1);
    if (raw[k].size() > kMaxRecordBytes) {
      engine::log("traces: %s is longer than a trace; not read", traceKey(family, index, kTraceSlots[k]).c_str());
      raw[k].clear();
    }
  }
  return raw;
}

}  // namespace

std::string_view traceSlotLabel(TraceSlot slot) {
  switch (slot) {
    case TraceSlot::First: return "first";
    case TraceSlot::Best: return "best";
    case TraceSlot::Latest: return "latest";
  }
  return "";
}

std::string traceKey(const FamilyDescription& family, int index, TraceSlot slot) {
  return std::string(kTracePrefix) + family.id + "_" + std::to_string(index) + "_" + std::string(slotName(slot));
}

GlyphTraces keptTraces(const engine::KeyValueStore& store, const FamilyDescription& family, int index) {
  const std::array<std::string, 3> records = resolved(rawRecords(store, family, index));
  GlyphTraces out;
  for (size_t k = 0; k < records.size(); ++k) {
    if (records[k].empty()) continue;
    out.slots[k] = parseRecord(records[k]);
    if (!out.slots[k])
      engine::log("traces: %s does not hold a trace; not shown", traceKey(family, index, kTraceSlots[k]).c_str());
  }
  return out;
}

bool keepTrace(engine::KeyValueStore& store, const FamilyDescription& family, int index, int stars,
               std::string_view when, const engine::Image& picture) {
  const std::string first = traceKey(family, index, TraceSlot::First);
  // A store already refusing writes is not given more to hold in memory.
  if (!store.lastFlushKept()) {
    engine::log("traces: %s not kept: the store is not saving", first.c_str());
    return false;
  }
  if (picture.width != kTraceWidth || picture.height != kTraceHeight || stars < 0 || stars > 3) return false;
  const std::vector<uint8_t> png = encodeTracePng(picture);
  if (png.empty()) return false;
  const std::string record = recordOf(stars, when, png);

  const std::array<std::string, 3> raw = rawRecords(store, family, index);
  std::array<std::string, 3> next = resolved(raw);
  auto starsOf = [](const std::string& r) { return r.empty() ? -1 : r[0] - '0'; };
  if (next[0].empty() || !parseRecord(next[0])) next[0] = record;
  if (next[1].empty() || !parseRecord(next[1]) || stars > starsOf(next[1])) next[1] = record;
  next[2] = record;
  std::array<std::string, 3> stored = next;
  for (size_t k = 1; k < next.size(); ++k)
    for (size_t j = 0; j < k; ++j)
      if (next[k] == next[j]) {
        stored[k] = std::string(kSameAs) + std::string(slotName(kTraceSlots[j]));
        break;
      }

  for (size_t k = 0; k < stored.size(); ++k)
    if (stored[k] != raw[k]) store.setString(traceKey(family, index, kTraceSlots[k]), stored[k]);
  store.flush();
  if (store.lastFlushKept()) return true;
  // Too big for what is left: as it was, so that the next rating's flush can land.
  for (size_t k = 0; k < stored.size(); ++k)
    if (stored[k] != raw[k]) store.setString(traceKey(family, index, kTraceSlots[k]), raw[k]);
  store.flush();
  engine::log("traces: the store is full; the trace of %s was not kept", first.c_str());
  return false;
}

std::optional<engine::Image> tracePicture(const KeptTrace& trace) {
  std::optional<engine::Image> image = engine::decodeImage(trace.png, "a kept trace");
  if (image && (image->width != kTraceWidth || image->height != kTraceHeight)) {
    engine::log("traces: a kept trace is %d x %d, not %d x %d; not shown", image->width, image->height, kTraceWidth,
                kTraceHeight);
    return std::nullopt;
  }
  return image;
}

}  // namespace shell
