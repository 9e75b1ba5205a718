/*
 * Walks a font's tables the way the rasteriser would and stops at the first structure that does
 * not fit. checkFont() reads the directory into Tables, then checks the character map, the
 * metrics, one kind of outline and the kerning. Reads go through Bytes windows, and a failed check
 * throws Damage, which the two public functions catch and turn into a message or an empty result.
 * The glyph count from 'maxp' sets how much the metrics, outline and positioning checks demand.
 */
#include "platform/render/font_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace engine {
namespace {

// Raised inside the check only; findFontDamage turns it into its answer.
struct Damage {
  std::string what;
};

[[noreturn]] void damaged(std::string what) { throw Damage{std::move(what)}; }

// A window on the file (a table, or the rest of one from some offset); every read is checked
// against the window, so nothing the rasteriser would follow can leave its table.
class Bytes {
 public:
  // Holds a view, not a copy, so the font's bytes must outlive it. The name only prefixes
  // messages, and sub-windows inherit it.
  Bytes(std::span<const uint8_t> bytes, std::string name) : b_(bytes), name_(std::move(name)) {}
  size_t size() const { return b_.size(); }
  // Compares the length with what is left after the offset instead of adding the two, so huge
  // values cannot wrap round. In a window of 10 bytes, offset 8 with length 4 fails because 4 > 2,
  // while offset 10 with length 0 passes.
  void need(uint64_t offset, uint64_t length, const char* what) const {
    if (offset > b_.size() || length > b_.size() - offset) damaged(name_ + ": " + what + " lies outside the table");
  }
  uint8_t u8(uint64_t o) const {
    need(o, 1, "a field");
    return b_[o];
  }
  uint16_t u16(uint64_t o) const {
    need(o, 2, "a field");
    return uint16_t(b_[o] << 8 | b_[o + 1]);
  }
  uint32_t u32(uint64_t o) const {
    need(o, 4, "a field");
    return uint32_t(b_[o]) << 24 | uint32_t(b_[o + 1]) << 16 | uint32_t(b_[o + 2]) << 8 | b_[o + 3];
  }
  Bytes sub(uint64_t o, uint64_t n, const char* what) const {
    need(o, n, what);
    return Bytes(b_.subspan(o, n), name_);
  }
  // An offset past the end gets length 0 here and is then refused by need(). One exactly at the
  // end gives an empty window, whose first read fails.
  Bytes from(uint64_t o, const char* what) const { return sub(o, b_.size() - std::min<uint64_t>(o, b_.size()), what); }

 private:
  std::span<const uint8_t> b_;
  std::string name_;
};

// Packs the letters most significant first, the order in which u32() reads a tag from the file, so
// "OTTO" becomes 0x4F54544F.
constexpr uint32_t tagOf(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// Composite glyphs nest; the rasteriser recurses once per level and copies every point.
constexpr int kMaxGlyphNesting = 16;
constexpr uint64_t kMaxGlyphPoints = 1 << 20;

struct Tables {
  struct Entry {
    FontTable where;
    Bytes bytes;
  };
  std::map<uint32_t, Entry> byTag;  // the first entry of each tag
  // The pointer refers into byTag, so it is good only as long as this Tables object lives.
  const Bytes* find(const char* tag) const {
    auto it = byTag.find(tagOf(tag));
    return it == byTag.end() ? nullptr : &it->second.bytes;
  }
  const Bytes& require(const char* tag) const {
    const Bytes* t = find(tag);
    if (!t) damaged(std::string("the required table '") + tag + "' is missing");
    return *t;
  }
};

Tables readDirectory(std::span<const uint8_t> file) {
  const Bytes all(file, "table directory");
  const uint32_t version = all.u32(0);
  if (version != 0x00010000 && version != tagOf("true") && version != tagOf("OTTO"))
    damaged("not a single TrueType or OpenType font");
  const uint16_t count = all.u16(4);
  // A 12-byte header and 16 bytes for each table: ten tables end at byte 172. The 64-bit sum is
  // checked once, before the loop reads any entry.
  const uint64_t directoryEnd = 12 + 16 * uint64_t(count);
  all.need(0, directoryEnd, "the directory");
  Tables tables;
  for (uint16_t i = 0; i < count; ++i) {
    const uint64_t entry = 12 + 16 * uint64_t(i);
    const uint32_t tag = all.u32(entry), offset = all.u32(entry + 8), length = all.u32(entry + 12);
    char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    if (offset < directoryEnd) damaged(std::string("table '") + name + "' overlaps the directory");
    all.need(offset, length, (std::string("table '") + name + "'").c_str());
    // emplace leaves an existing entry alone, which keeps the first table of a repeated tag. Later
    // duplicates must still lie inside the file, since the checks above run before this.
    tables.byTag.emplace(tag, Tables::Entry{{offset, length}, Bytes(file.subspan(offset, length), std::string("table '") + name + "'")});
  }
  return tables;
}

// ---- character map -------------------------------------------------------------------------

void checkCharacterMap(const Bytes& cmap) {
  const uint16_t count = cmap.u16(2);
  cmap.need(4, 8 * uint64_t(count), "the encoding records");
  // The rasteriser takes the last Unicode subtable it finds.
  std::optional<uint32_t> chosen;
  for (uint16_t i = 0; i < count; ++i) {
    const uint64_t record = 4 + 8 * uint64_t(i);
    const uint16_t platform = cmap.u16(record), encoding = cmap.u16(record + 2);
    // Platform 0 is Unicode, and platform 3 is Windows, where encodings 1 and 10 are its Unicode
    // ones. Overwriting the choice on each match leaves the last, and only that subtable is
    // checked.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = cmap.u32(record + 4);
  }
  if (!chosen) damaged("no Unicode character map");
  const Bytes map = cmap.from(*chosen, "the Unicode subtable");
  const uint16_t format = map.u16(0);
  switch (format) {
    case 0:
      // The stated length includes the 6-byte header, so a smaller figure is raised to 6.
      map.need(0, std::max<uint16_t>(map.u16(2), 6), "the byte map");
      break;
    case 4: {
      // The field holds twice the number of segments, so it must be even and at least 2.
      const uint16_t segX2 = map.u16(6);
      if (segX2 < 2 || segX2 % 2) damaged("character map: bad segment count");
      const uint32_t segments = segX2 / 2;
      // Finds the largest power of two that is no more than the segment count. For 39 segments
      // that is 32 with log2 5, so the three fields must read 64, 5 and 14.
      uint32_t power = 1, log2 = 0;
      while (power * 2 <= segments) power *= 2, ++log2;
      // The lookup trusts these three fields for its binary search.
      if (map.u16(8) != 2 * power || map.u16(10) != log2 || map.u16(12) != 2 * (segments - power))
        damaged("character map: search fields disagree with the segment count");
      // 14 bytes of header, 2 of padding and four arrays of 2 bytes per segment: end codes, start
      // codes, deltas and range offsets.
      map.need(0, 16 + 8 * uint64_t(segments), "the segments");
      for (uint32_t s = 0; s < segments; ++s) {
        const uint16_t end = map.u16(14 + 2 * s), start = map.u16(16 + 2 * segments + 2 * s);
        const uint64_t rangeOffsetAt = 16 + 6 * uint64_t(segments) + 2 * s;
        const uint16_t rangeOffset = map.u16(rangeOffsetAt);
        // A range offset counts from its own position in the file, not from the subtable's start.
        // Codes 65 to 90 need 26 ids, 52 bytes from there. With offset 0 the glyph comes from the
        // delta and there is no array to check.
        if (rangeOffset && start <= end) map.need(rangeOffsetAt + rangeOffset, 2 * (uint64_t(end - start) + 1), "a glyph id range");
      }
      break;
    }
    case 6:
      map.need(10, 2 * uint64_t(map.u16(8)), "the trimmed map");
      break;
    case 12:
    case 13:
      // Both formats have a 16-byte header and 12-byte groups. The count is a full 32 bits, so the
      // product is formed in 64.
      map.need(16, 12 * uint64_t(map.u32(12)), "the groups");
      break;
    default:
      damaged("character map format " + std::to_string(format) + " is not supported");
  }
}

// ---- TrueType outlines ---------------------------------------------------------------------

struct GlyphOutline {
  uint64_t points = 0;               // of a simple glyph
  std::vector<uint16_t> components;  // of a composite one
};

// Has to decode the flags to learn how long the glyph is, because the size of its coordinates is
// not stored. Called with at least one contour, so there is at least one point.
GlyphOutline checkSimpleGlyph(const Bytes& g, int16_t contours) {
  const uint64_t endsAt = 10;
  // The extra 2 bytes are the instruction length that follows the contour ends.
  g.need(endsAt, 2 * uint64_t(contours) + 2, "the contour ends");
  std::vector<uint32_t> starts{0};
  // Starting at -1 lets the first contour end at point 0. Ends of 3 and 7 give starts 0, 4 and 8,
  // and 8 points; the final start is the point count itself and is dropped further down.
  int32_t previous = -1;
  for (int16_t c = 0; c < contours; ++c) {
    const uint16_t end = g.u16(endsAt + 2 * uint64_t(c));
    if (int32_t(end) <= previous) damaged("glyph: contour ends out of order");
    previous = end;
    starts.push_back(end + 1u);
  }
  const uint32_t n = uint32_t(previous) + 1;
  uint64_t pos = endsAt + 2 * uint64_t(contours);
  pos += 2 + g.u16(pos);  // instructions
  std::vector<uint8_t> flags(n);
  uint8_t flag = 0, repeat = 0;
  // Flags are run-length coded: bit 8 says that the next byte gives the number of further points
  // sharing the flag, so a repeat of 3 covers four points. Decoding stops at the last point even
  // if a repeat would run on.
  for (uint32_t i = 0; i < n; ++i) {
    if (repeat == 0) {
      flag = g.u8(pos++);
      if (flag & 8) repeat = g.u8(pos++);
    } else {
      --repeat;
    }
    flags[i] = flag;
  }
  uint64_t coordinates = 0;
  // For x, bit 2 means one byte; without it, bit 16 means the value is unchanged and takes none,
  // otherwise two. Bits 4 and 32 do the same for y. Flag 0x12 thus takes 1 + 2 = 3 bytes.
  for (uint8_t f : flags) coordinates += ((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2);
  g.need(pos, coordinates, "the coordinates");
  // A contour that starts off the curve looks at its next point; the last point has none.
  starts.pop_back();
  for (uint32_t s : starts)
    if (s == n - 1 && !(flags[s] & 1)) damaged("glyph: the last contour is a lone control point");
  return {n, {}};
}

// Lists the glyphs this one is built from without following them; OutlineCheck does that once all
// outlines are known.
GlyphOutline checkCompositeGlyph(const Bytes& g, uint16_t numGlyphs) {
  GlyphOutline outline;
  uint64_t pos = 10;
  for (bool more = true; more;) {
    const uint16_t flags = g.u16(pos), glyph = g.u16(pos + 2);
    pos += 4;
    if (!(flags & 2)) damaged("glyph: a component placed by matching points");
    if (glyph >= numGlyphs) damaged("glyph: a component names a glyph that does not exist");
    // Two offsets, as words or bytes, then a scale of one, two or four 16-bit numbers, or none.
    // Flags 0x23 give 4 + 4 = 8 bytes with another component to follow. Each round moves on by at
    // least 6 bytes, so the loop ends at the window's edge at the latest.
    pos += (flags & 1) ? 4 : 2;
    if (flags & 8) pos += 2;
    else if (flags & 64) pos += 4;
    else if (flags & 128) pos += 8;
    g.need(0, pos, "a component");
    outline.components.push_back(glyph);
    more = flags & 32;
  }
  return outline;
}

class OutlineCheck {
 public:
  // The constructor is the whole check. It parses all the outlines first and totals their points
  // afterwards, because a composite may name a glyph with a higher number.
  OutlineCheck(const Bytes& loca, const Bytes& glyf, int locaFormat, uint16_t numGlyphs)
      : outlines_(numGlyphs), total_(numGlyphs, kUnknown) {
    const uint64_t entry = locaFormat == 0 ? 2 : 4;
    // One location more than there are glyphs, since each glyph ends where the next begins. The
    // short format stores half the offset, so 150 means byte 300.
    loca.need(0, entry * (uint64_t(numGlyphs) + 1), "the glyph locations");
    auto at = [&](uint32_t i) -> uint64_t { return locaFormat == 0 ? uint64_t(loca.u16(2 * i)) * 2 : loca.u32(4 * i); };
    for (uint32_t i = 0; i < numGlyphs; ++i) {
      const uint64_t start = at(i), end = at(i + 1);
      if (end < start) damaged("glyph locations out of order");
      // Equal locations mark a glyph with no outline, such as a space; it has no header to read.
      if (end == start) continue;
      const Bytes g = glyf.sub(start, end - start, "a glyph");
      g.need(0, 10, "a glyph header");
      const auto contours = int16_t(g.u16(0));
      if (contours > 0) outlines_[i] = checkSimpleGlyph(g, contours);
      else if (contours < 0) outlines_[i] = checkCompositeGlyph(g, numGlyphs);
    }
    for (uint16_t i = 0; i < numGlyphs; ++i) points(i, 0);
  }

 private:
  // Markers at the top of the range, far above any total that passes the point limit.
  static constexpr uint64_t kUnknown = ~uint64_t(0), kVisiting = kUnknown - 1;

  // Adds up a glyph's points with those of its components, once per glyph: a stored total is
  // returned straight away. If glyph 5 contains 6 and 6 contains 5, the second visit to 5 finds
  // kVisiting and stops the recursion.
  uint64_t points(uint16_t glyph, int depth) {
    uint64_t& total = total_[glyph];
    if (total == kVisiting) damaged("glyph: a composite glyph contains itself");
    if (total != kUnknown) return total;
    if (depth > kMaxGlyphNesting) damaged("glyph: composite glyphs nest too deeply");
    total = kVisiting;
    uint64_t sum = outlines_[glyph].points;
    for (uint16_t c : outlines_[glyph].components) {
      sum += points(c, depth + 1);
      // Tested after each component, so the sum cannot grow far past the limit. A component used
      // twice counts twice.
      if (sum > kMaxGlyphPoints) damaged("glyph: a composite glyph has too many points");
    }
    return total_[glyph] = sum;
  }

  std::vector<GlyphOutline> outlines_;
  std::vector<uint64_t> total_;
};

// ---- CFF outlines --------------------------------------------------------------------------

struct CffIndex {
  uint64_t end = 0;
  std::vector<std::pair<uint64_t, uint64_t>> entries;  // [start, end) in the CFF table
};

// Reads a count, an offset size, count + 1 offsets and then the data. The end is returned because
// several CFF indexes are located only by the end of the one before.
CffIndex readCffIndex(const Bytes& cff, uint64_t pos) {
  CffIndex index;
  const uint16_t count = cff.u16(pos);
  // An empty index is just its 2-byte count, with no offset size or offsets.
  if (count == 0) {
    index.end = pos + 2;
    return index;
  }
  const uint8_t offSize = cff.u8(pos + 2);
  if (offSize < 1 || offSize > 4) damaged("CFF: bad offset size");
  auto offsetAt = [&](uint32_t i) {
    uint64_t v = 0;
    for (int k = 0; k < offSize; ++k) v = v << 8 | cff.u8(pos + 3 + uint64_t(i) * offSize + k);
    return v;
  };
  // Offsets are counted from the byte before the data, which is why the first must be 1. At
  // position 100 with two entries and 1-byte offsets, the offsets take 103 to 105, base is 105 and
  // the data starts at 106.
  const uint64_t base = pos + 3 + (uint64_t(count) + 1) * offSize - 1;
  uint64_t previous = offsetAt(0);
  if (previous != 1) damaged("CFF: an index does not start at offset 1");
  for (uint32_t i = 1; i <= count; ++i) {
    const uint64_t next = offsetAt(i);
    if (next < previous) damaged("CFF: index offsets out of order");
    index.entries.emplace_back(base + previous, base + next);
    previous = next;
  }
  index.end = base + previous;
  // The offsets never decrease, so fitting the end of the last entry fits them all.
  cff.need(pos, index.end - pos, "an index");
  return index;
}

// The first occurrence of each operator with its integer operands (reals are kept as none).
using CffDict = std::map<int, std::vector<std::optional<int64_t>>>;

// Operands come before their operator, so they are collected until one arrives and then stored
// under it.
CffDict readCffDict(const Bytes& dict) {
  CffDict out;
  std::vector<std::optional<int64_t>> operands;
  for (uint64_t pos = 0; pos < dict.size();) {
    const uint8_t b0 = dict.u8(pos++);
    if (b0 >= 32 && b0 <= 246) {
      operands.push_back(int64_t(b0) - 139);
    } else if (b0 >= 247 && b0 <= 250) {
      // Two-byte numbers go on where the single-byte ones stop at 107: bytes 247, 0 give 108 and
      // 250, 255 give 1131. The next branch mirrors this for -108 to -1131.
      operands.push_back((int64_t(b0) - 247) * 256 + dict.u8(pos++) + 108);
    } else if (b0 >= 251 && b0 <= 254) {
      operands.push_back(-(int64_t(b0) - 251) * 256 - dict.u8(pos++) - 108);
    } else if (b0 == 28) {
      operands.push_back(dict.u16(pos));  // unsigned, as the rasteriser reads it
      pos += 2;
    } else if (b0 == 29) {
      operands.push_back(int64_t(dict.u32(pos)));
      pos += 4;
    } else if (b0 == 30) {
      // A real number is packed two digits to a byte and ends at the first half-byte of 0xF. Its
      // value is dropped, but an empty operand keeps the later ones in their places.
      while (true) {
        const uint8_t v = dict.u8(pos++);
        if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
      }
      operands.push_back(std::nullopt);
    } else if (b0 == 31 || b0 == 255) {
      damaged("CFF: a reserved byte in a dictionary");
    } else {
      // Byte 12 introduces a two-byte operator. Setting 0x100 keeps these apart from the one-byte
      // ones, so 12 followed by 36 is looked up as 0x100 | 36.
      const int op = b0 == 12 ? 0x100 | dict.u8(pos++) : b0;
      out.emplace(op, std::move(operands));
      // emplace may leave the operands untouched when the operator is already there, so they are
      // cleared for the next one either way.
      operands.clear();
    }
  }
  return out;
}

// The integer operands of an operator, when it is there with at least `count` of them.
std::optional<std::vector<uint64_t>> cffInts(const CffDict& dict, int op, size_t count) {
  auto it = dict.find(op);
  if (it == dict.end() || it->second.size() < count) return std::nullopt;
  std::vector<uint64_t> values;
  for (size_t i = 0; i < count; ++i) {
    const auto& v = it->second[i];
    if (!v || *v < 0) damaged("CFF: an offset or size is not a whole number");
    values.push_back(uint64_t(*v));
  }
  return values;
}

Bytes cffRange(const Bytes& cff, std::pair<uint64_t, uint64_t> range) {
  return cff.sub(range.first, range.second - range.first, "a dictionary");
}

// Operator 18 gives the private dictionary's size first and its offset second. Without it, or with
// either at 0, there is nothing to check.
void checkCffPrivate(const Bytes& cff, const CffDict& fontDict) {
  const auto priv = cffInts(fontDict, 18, 2);
  if (!priv || (*priv)[0] == 0 || (*priv)[1] == 0) return;
  const uint64_t size = (*priv)[0], offset = (*priv)[1];
  const CffDict privateDict = readCffDict(cff.sub(offset, size, "the private dictionary"));
  // Local subroutines are placed relative to the private dictionary: one at 1000 with operand 40
  // has its index at 1040.
  if (const auto subrs = cffInts(privateDict, 19, 1); subrs && (*subrs)[0]) readCffIndex(cff, offset + (*subrs)[0]);
}

void checkCff(const Bytes& cff, uint16_t numGlyphs) {
  const uint8_t headerSize = cff.u8(2);
  // The name, top dictionary, string and global subroutine indexes follow each other without
  // pointers. The names and strings are not used here, but they must be read to find what comes
  // after.
  const CffIndex names = readCffIndex(cff, headerSize);
  const CffIndex topDicts = readCffIndex(cff, names.end);
  if (topDicts.entries.empty()) damaged("CFF: no top dictionary");
  const CffDict top = readCffDict(cffRange(cff, topDicts.entries[0]));
  const CffIndex strings = readCffIndex(cff, topDicts.end);
  readCffIndex(cff, strings.end);  // global subroutines
  checkCffPrivate(cff, top);
  // The operator may be absent, which the format defines as Type 2.
  if (const auto type = cffInts(top, 0x100 | 6, 1); type && (*type)[0] != 2) damaged("CFF: not Type 2 charstrings");
  const auto charStrings = cffInts(top, 17, 1);
  if (!charStrings || (*charStrings)[0] == 0) damaged("CFF: no charstrings");
  if (readCffIndex(cff, (*charStrings)[0]).entries.size() < numGlyphs) damaged("CFF: fewer charstrings than glyphs");
  const auto fdArray = cffInts(top, 0x100 | 36, 1);
  // Only fonts with several font dictionaries go on from here. Each of those has its own private
  // dictionary, and a selector maps glyphs to them.
  if (!fdArray || (*fdArray)[0] == 0) return;
  const auto fdSelect = cffInts(top, 0x100 | 37, 1);
  if (!fdSelect || (*fdSelect)[0] == 0) damaged("CFF: font dictionaries without a selector");
  const CffIndex fontDicts = readCffIndex(cff, (*fdArray)[0]);
  for (const auto& range : fontDicts.entries) checkCffPrivate(cff, readCffDict(cffRange(cff, range)));
  const uint64_t select = (*fdSelect)[0];
  const uint8_t format = cff.u8(select);
  // Format 0 has one byte per glyph. Format 3 has 3-byte ranges and a closing 2-byte glyph number,
  // so four ranges need 14 bytes after the count.
  if (format == 0) cff.need(select + 1, numGlyphs, "the font selector");
  else if (format == 3) cff.need(select + 3, 3 * uint64_t(cff.u16(select + 1)) + 2, "the font selector");
  else damaged("CFF: font selector format " + std::to_string(format));
}

// ---- metrics and kerning -------------------------------------------------------------------

void checkKerning(const Bytes& kern) {
  if (kern.u16(2) < 1 || kern.u16(8) != 1) return;  // the rasteriser reads nothing further
  // The pairs start after 18 bytes of headers and take 6 bytes each: two glyph ids and a value.
  kern.need(18, 6 * uint64_t(kern.u16(10)), "the kerning pairs");
}

// The largest coverage index a glyph below numGlyphs can be given; -1 when none.
int64_t largestCoverageIndex(const Bytes& coverage, uint16_t numGlyphs) {
  const uint16_t format = coverage.u16(0);
  if (format == 1) {
    const uint16_t count = coverage.u16(2);
    coverage.need(4, 2 * uint64_t(count), "a coverage table");
    // Here a glyph's index is its place in the list, so the largest is count - 1, or -1 for an
    // empty list.
    return int64_t(count) - 1;
  }
  if (format != 2) return -1;
  const uint16_t ranges = coverage.u16(2);
  coverage.need(4, 6 * uint64_t(ranges), "a coverage table");
  int64_t largest = -1;
  for (uint16_t r = 0; r < ranges; ++r) {
    const uint16_t start = coverage.u16(4 + 6 * r), end = coverage.u16(6 + 6 * r), first = coverage.u16(8 + 6 * r);
    // The range is cut at the last real glyph. With 16 glyphs, a range of 10 to 20 whose first
    // index is 5 reaches 5 + 15 - 10 = 10.
    if (start <= end && start < numGlyphs)
      largest = std::max<int64_t>(largest, int64_t(first) + std::min<int64_t>(end, numGlyphs - 1) - start);
  }
  return largest;
}

void checkClassDef(const Bytes& classes) {
  const uint16_t format = classes.u16(0);
  if (format == 1) classes.need(6, 2 * uint64_t(classes.u16(4)), "a class definition");
  else if (format == 2) classes.need(4, 6 * uint64_t(classes.u16(2)), "a class definition");
}

// Pair adjustments, as the rasteriser walks them for kerning.
void checkPositioning(const Bytes& gpos, uint16_t numGlyphs) {
  if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return;  // a version the rasteriser skips
  // Offsets are relative to the structure that holds them, so each level opens a new window on the
  // one above.
  const Bytes lookups = gpos.from(gpos.u16(8), "the lookup list");
  const uint16_t lookupCount = lookups.u16(0);
  for (uint16_t i = 0; i < lookupCount; ++i) {
    const Bytes lookup = lookups.from(lookups.u16(2 + 2 * uint64_t(i)), "a lookup");
    const uint16_t type = lookup.u16(0), subtables = lookup.u16(4);
    if (type != 2) continue;
    for (uint16_t s = 0; s < subtables; ++s) {
      const Bytes table = lookup.from(lookup.u16(6 + 2 * uint64_t(s)), "a pair adjustment");
      const uint16_t format = table.u16(0);
      const int64_t largest = largestCoverageIndex(table.from(table.u16(2), "a coverage table"), numGlyphs);
      // These two value formats give a pair a single 16-bit value, which the sizes below rely on:
      // 4 bytes for a glyph pair and 2 for a class pair. Other subtables are passed over.
      if (largest < 0 || table.u16(4) != 4 || table.u16(6) != 0) continue;
      if (format == 1) {
        const uint16_t pairSets = table.u16(8);
        // Read for every covered glyph before the pair-set count is compared.
        for (int64_t c = 0; c <= largest; ++c) {
          const Bytes pairs = table.from(table.u16(10 + 2 * uint64_t(c)), "a pair set");
          const uint16_t count = pairs.u16(0);
          if (c < pairSets) pairs.need(2, 4 * uint64_t(count), "a pair set");
        }
      } else if (format == 2) {
        checkClassDef(table.from(table.u16(8), "a class definition"));
        checkClassDef(table.from(table.u16(10), "a class definition"));
        // One value for each combination of first and second class: 10 by 12 classes take 240
        // bytes from offset 16. Widening before multiplying keeps two large counts from
        // overflowing.
        table.need(16, 2 * uint64_t(table.u16(12)) * table.u16(14), "the class pairs");
      }
    }
  }
}

void checkFont(std::span<const uint8_t> file) {
  const Tables tables = readDirectory(file);
  const Bytes& head = tables.require("head");
  const Bytes& hhea = tables.require("hhea");
  const Bytes& hmtx = tables.require("hmtx");
  const Bytes& maxp = tables.require("maxp");
  checkCharacterMap(tables.require("cmap"));

  // Covers the fixed header at once, including the units per em at 18 and the location format at
  // 50.
  head.need(0, 54, "the header");
  const uint16_t unitsPerEm = head.u16(18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) damaged("font header: units per em out of range");
  const uint16_t numGlyphs = maxp.u16(4);
  if (numGlyphs == 0) damaged("no glyphs");
  hhea.need(0, 36, "the horizontal header");
  const uint16_t longMetrics = hhea.u16(34);
  if (longMetrics == 0) damaged("horizontal header: no metrics");
  // Full metrics take 4 bytes, and glyphs beyond them have a 2-byte bearing: 500 glyphs with 300
  // full metrics need 1200 + 400 = 1600 bytes. std::max keeps the difference from going negative
  // when there are more metrics than glyphs.
  hmtx.need(0, 4 * uint64_t(longMetrics) + 2 * uint64_t(std::max(numGlyphs, longMetrics) - longMetrics),
            "the metrics");

  // TrueType outlines win when both kinds are present, and the CFF table is then not examined.
  if (const Bytes* glyf = tables.find("glyf")) {
    const uint16_t locaFormat = head.u16(50);
    if (locaFormat > 1) damaged("font header: unknown glyph location format");
    OutlineCheck(tables.require("loca"), *glyf, locaFormat, numGlyphs);
  } else if (const Bytes* cff = tables.find("CFF ")) {
    checkCff(*cff, numGlyphs);
  } else {
    damaged("no outlines (neither 'glyf' nor 'CFF ')");
  }

  // 'kern' is looked at only in a font without 'GPOS'.
  if (const Bytes* gpos = tables.find("GPOS")) checkPositioning(*gpos, numGlyphs);
  else if (const Bytes* kern = tables.find("kern")) checkKerning(*kern);
}

}  // namespace

std::string findFontDamage(std::span<const uint8_t> font) {
  try {
    checkFont(font);
    return {};
  } catch (const Damage& d) {
    return d.what;
  }
}

// Checks the directory alone, not the contents of the table. Any bad entry in it, even one for
// another tag, gives no result.
std::optional<FontTable> findFontTable(std::span<const uint8_t> font, const char (&tag)[5]) {
  try {
    const Tables tables = readDirectory(font);
    if (auto it = tables.byTag.find(tagOf(tag)); it != tables.byTag.end()) return it->second.where;
  } catch (const Damage&) {
  }
  return std::nullopt;
}

}  // namespace engine
