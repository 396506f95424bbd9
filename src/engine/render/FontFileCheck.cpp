/*
 * Walks a TrueType font the way stb_truetype would while baking a range of characters, checking
 * each read against the span it belongs to, and returns the reason for a refusal or an empty
 * string. CheckFontFile runs a FontWalk: Run locates the tables, fills the members that later
 * lookups rely on, picks the character map, then sends each character through GlyphIndex and
 * CheckBakedGlyph. The latter checks metrics and cell size and follows the outline recursively
 * through its components. A failed check throws Refused, which unwinds from any depth to
 * CheckFontFile.
 */
#include "engine/render/FontFileCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace dp {

namespace {

// Thrown inside the walk; turned into the returned reason at the top.
struct Refused {
    std::string reason;
};

// Does not return, so the code after a check may rely on the condition it tested.
[[noreturn]] void Refuse(std::string reason) { throw Refused{std::move(reason)}; }

// A span of the file; every read is checked against it.
struct Range {
    // Half-open offsets from the start of the file, in 64 bits so that sums of 32-bit offsets and
    // lengths cannot wrap.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// Reads are checked against the given Range alone, so a Range must already lie inside the file.
// Run and Table establish that for the tables, GlyphData for single glyphs.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    std::uint64_t Size() const { return bytes_.size(); }

    // `at` is an absolute file offset, not one relative to r.
    std::uint8_t U8(const Range& r, std::uint64_t at, const char* what) const {
        Need(r, at, 1, what);
        return bytes_[at];
    }
    std::uint16_t U16(const Range& r, std::uint64_t at, const char* what) const {
        Need(r, at, 2, what);
        // Font files are big-endian: bytes 01 02 read as 0x0102, which is 258.
        return static_cast<std::uint16_t>((bytes_[at] << 8) | bytes_[at + 1]);
    }
    std::int16_t S16(const Range& r, std::uint64_t at, const char* what) const {
        return static_cast<std::int16_t>(U16(r, at, what));
    }
    std::uint32_t U32(const Range& r, std::uint64_t at, const char* what) const {
        Need(r, at, 4, what);
        // Widened before the shift, as a top byte of 0x80 or more would not fit a signed int once
        // moved up by 24.
        return (std::uint32_t{bytes_[at]} << 24) | (std::uint32_t{bytes_[at + 1]} << 16) |
               (std::uint32_t{bytes_[at + 2]} << 8) | std::uint32_t{bytes_[at + 3]};
    }
    static void Need(const Range& r, std::uint64_t at, std::uint64_t count, const char* what) {
        // The subtraction comes only after `at` is known not to exceed end, so it cannot wrap.
        // With end 100, `at` 98 passes a count of 2 and refuses 3.
        if (at < r.begin || at > r.end || r.end - at < count) Refuse(std::string(what) + " lies outside its table");
    }

private:
    std::span<const unsigned char> bytes_;
};

// Bounding box of an outline's vertices, the origin included: the outline code also carries
// zero control points through a composite's transform, so those must stay in range too.
struct Box {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    void Add(double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// Outline depth and size stb_truetype can handle without blowing its stack or memory.
constexpr int kMaxCompositeDepth = 8;
constexpr std::uint64_t kMaxOutlinePoints = 1u << 18;

class FontWalk {
public:
    FontWalk(std::span<const unsigned char> bytes, const FontBakeLimits& limits) : r_(bytes), limits_(limits) {}

    void Run() {
        const Range file{0, r_.Size()};
        const std::uint32_t tag = r_.U32(file, 0, "font header");
        // stb bakes from offset 0, so a collection would be read as garbage: plain fonts only.
        if (tag == 0x74746366u) Refuse("font collections (.ttc) are not supported");
        if (tag != 0x00010000u && tag != 0x74727565u) Refuse("not a TrueType outline font");
        const std::uint16_t numTables = r_.U16(file, 4, "table count");
        // A 12-byte header, then 16 bytes per table: 10 tables put the directory at 12 to 172.
        const Range directory{12, 12 + 16ull * numTables};
        Reader::Need(file, directory.begin, directory.end - directory.begin, "table directory");
        directory_ = directory;
        numTables_ = numTables;

        // The minimum lengths cover the fixed fields read below. loca and glyf ask for 0 because
        // loca's need depends on the glyph count and glyf is bounded glyph by glyph.
        const Range head = Table("head", 54);
        const Range hhea = Table("hhea", 36);
        const Range maxp = Table("maxp", 6);
        const Range cmap = Table("cmap", 4);
        hmtx_ = Table("hmtx", 4);
        loca_ = Table("loca", 0);
        glyf_ = Table("glyf", 0);

        locFormat_ = r_.U16(head, head.begin + 50, "head.indexToLocFormat");
        if (locFormat_ > 1) Refuse("unknown glyph location format");
        numGlyphs_ = r_.U16(maxp, maxp.begin + 4, "maxp.numGlyphs");
        if (numGlyphs_ == 0) Refuse("the font has no glyphs");
        // One entry more than there are glyphs, since a glyph ends where the next begins. 100
        // glyphs need 202 bytes in the short format and 404 in the long one.
        const std::uint64_t locaNeeded = (std::uint64_t{numGlyphs_} + 1) * (locFormat_ == 0 ? 2 : 4);
        if (loca_.end - loca_.begin < locaNeeded) Refuse("the glyph location table is too short");

        const int ascent = r_.S16(hhea, hhea.begin + 4, "hhea.ascent");
        const int descent = r_.S16(hhea, hhea.begin + 6, "hhea.descent");
        if (ascent - descent <= 0) Refuse("the font's ascent is not above its descent");
        // Pixels per font unit: at 32 pixels, ascent 1500 and descent -500 give 0.016.
        scale_ = limits_.pixelHeight / static_cast<float>(ascent - descent);
        longMetrics_ = r_.U16(hhea, hhea.begin + 34, "hhea.numberOfHMetrics");
        // CheckBakedGlyph subtracts one from this count, which would wrap at zero.
        if (longMetrics_ == 0) Refuse("the font has no horizontal metrics");

        FindIndexMap(cmap);
        // Comes last because the lookups use the members filled above. Both ends are inclusive,
        // and one bad glyph refuses the whole font.
        for (char32_t c = limits_.first; c <= limits_.last; ++c) CheckBakedGlyph(GlyphIndex(c));
    }

private:
    // Finds a table by its four-letter tag or refuses. The returned span lies past the directory
    // and inside the file, which later reads count on.
    Range Table(const char* name, std::uint64_t minLength) {
        // Packs the tag as the file stores it: "head" becomes 0x68656164. The uint8_t casts stop a
        // signed char from spreading its sign into the higher bytes.
        const std::uint32_t want = (std::uint32_t(std::uint8_t(name[0])) << 24) |
                                   (std::uint32_t(std::uint8_t(name[1])) << 16) |
                                   (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
        for (std::uint32_t i = 0; i < numTables_; ++i) {
            const std::uint64_t entry = directory_.begin + 16ull * i;
            if (r_.U32(directory_, entry, "table directory") != want) continue;   // stb takes the first match
            const std::uint64_t offset = r_.U32(directory_, entry + 8, "table directory");
            const std::uint64_t length = r_.U32(directory_, entry + 12, "table directory");
            // The parser takes an offset of 0 for a missing table; none may sit on the directory.
            if (offset < directory_.end) Refuse(std::string("table ") + name + " overlaps the table directory");
            if (offset > r_.Size() || r_.Size() - offset < length) Refuse(std::string("table ") + name + " runs past the end of the file");
            if (length < minLength) Refuse(std::string("table ") + name + " is too short");
            return Range{offset, offset + length};
        }
        Refuse(std::string("table ") + name + " is missing");
    }

    // The same choice of subtable as stb_truetype: the last Unicode one in the list.
    void FindIndexMap(const Range& cmap) {
        const std::uint16_t count = r_.U16(cmap, cmap.begin + 2, "cmap");
        std::optional<std::uint64_t> chosen;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t record = cmap.begin + 4 + 8ull * i;
            const std::uint16_t platform = r_.U16(cmap, record, "cmap encoding record");
            const std::uint16_t encoding = r_.U16(cmap, record + 2, "cmap encoding record");
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                // The record's offset counts from the start of cmap, so it is made absolute here.
                // It is not checked until the format is read through it.
                chosen = cmap.begin + r_.U32(cmap, record + 4, "cmap encoding record");
            }
        }
        if (!chosen) Refuse("the font has no Unicode character map");
        map_ = *chosen;
        cmap_ = cmap;
        mapFormat_ = r_.U16(cmap, map_, "cmap subtable");
        if (mapFormat_ != 0 && mapFormat_ != 4 && mapFormat_ != 6 && mapFormat_ != 12 && mapFormat_ != 13) {
            Refuse("unsupported character map format " + std::to_string(mapFormat_));
        }
        if (mapFormat_ == 12 || mapFormat_ == 13) {
            // The parser's group search multiplies a signed index: keep the table within the subtable.
            const std::uint64_t groups = r_.U32(cmap, map_ + 12, "cmap groups");
            // Groups of 12 bytes follow a 16-byte header. The count is held in 64 bits, so the
            // product cannot wrap.
            Reader::Need(cmap, map_ + 16, groups * 12, "cmap groups");
        }
    }

    // stb_truetype's lookup, with every read checked.
    std::uint32_t GlyphIndex(char32_t code) const {
        // A character the map lacks yields 0, and glyph 0 is then checked like any other.
        const std::uint64_t cp = code;
        const Range& c = cmap_;
        const std::uint64_t im = map_;
        switch (mapFormat_) {
        case 0: {
            const std::uint32_t bytes = r_.U16(c, im + 2, "cmap format 0");
            // `bytes` is the subtable's own length, and its glyph array starts 6 bytes in: a
            // length of 262 covers codes 0 to 255.
            if (cp + 6 < bytes) return r_.U8(c, im + 6 + cp, "cmap format 0");
            return 0;
        }
        case 6: {
            const std::uint32_t first = r_.U16(c, im + 6, "cmap format 6");
            const std::uint32_t count = r_.U16(c, im + 8, "cmap format 6");
            // Two bytes per code, counted from first: with first 32, code 65 is read at im + 76.
            if (cp >= first && cp < std::uint64_t{first} + count) return r_.U16(c, im + 10 + (cp - first) * 2, "cmap format 6");
            return 0;
        }
        case 4: {
            // The file stores twice the segment count, so 20 means 10 segments. searchRange and
            // rangeShift are halved for the same reason.
            const std::uint16_t segcount = r_.U16(c, im + 6, "cmap format 4") >> 1;
            std::uint16_t searchRange = r_.U16(c, im + 8, "cmap format 4") >> 1;
            std::uint16_t entrySelector = r_.U16(c, im + 10, "cmap format 4");
            const std::uint16_t rangeShift = r_.U16(c, im + 12, "cmap format 4") >> 1;
            const std::uint64_t endCount = im + 14;
            std::uint64_t search = endCount;
            if (cp > 0xffff) return 0;
            // Lets a power-of-two search cover any segment count. With 10 segments the range is 8
            // and the shift 2, so a code at or past the end at index 2 starts two entries on.
            if (cp >= r_.U16(c, search + rangeShift * 2ull, "cmap format 4")) search += rangeShift * 2ull;
            // Backed up one entry so that the loop settles on the last end below the code; the
            // step forward afterwards gives the first end that is not below it.
            search -= 2;
            // The pass count comes from the file but is at most 65535, and each read is checked
            // even if the search fields disagree with one another.
            while (entrySelector) {
                searchRange >>= 1;
                const std::uint16_t end = r_.U16(c, search + searchRange * 2ull, "cmap format 4");
                if (cp > end) search += searchRange * 2ull;
                --entrySelector;
            }
            search += 2;
            // stb keeps the segment number in 16 bits.
            const std::uint16_t item = static_cast<std::uint16_t>((search - endCount) >> 1);
            // The extra 2 skips a padding word between the end codes and the start codes. The
            // delta and offset arrays follow, each with 2 bytes per segment.
            const std::uint16_t start = r_.U16(c, im + 14 + segcount * 2ull + 2 + 2ull * item, "cmap format 4");
            const std::uint16_t last = r_.U16(c, endCount + 2ull * item, "cmap format 4");
            if (cp < start || cp > last) return 0;
            const std::uint16_t offset = r_.U16(c, im + 14 + segcount * 6ull + 2 + 2ull * item, "cmap format 4");
            if (offset == 0) {
                const int delta = r_.S16(c, im + 14 + segcount * 4ull + 2 + 2ull * item, "cmap format 4");
                // The sum wraps at 65536: code 65 with delta -29 gives glyph 36, code 5 with delta
                // -10 gives 65531.
                return static_cast<std::uint16_t>(static_cast<int>(cp) + delta);
            }
            // The offset counts from its own slot in the offset array, which is why the slot's
            // position is part of the sum.
            return r_.U16(c, offset + (cp - start) * 2 + im + 14 + segcount * 6ull + 2 + 2ull * item, "cmap format 4");
        }
        default: {   // 12, 13
            const std::uint32_t groups = r_.U32(c, im + 12, "cmap groups");
            std::uint64_t low = 0;
            std::uint64_t high = groups;
            // Each pass shrinks low..high, so the search ends even if the groups are not sorted.
            while (low < high) {
                const std::uint64_t mid = low + ((high - low) >> 1);
                const std::uint32_t startChar = r_.U32(c, im + 16 + mid * 12, "cmap groups");
                const std::uint32_t endChar = r_.U32(c, im + 16 + mid * 12 + 4, "cmap groups");
                if (cp < startChar) {
                    high = mid;
                } else if (cp > endChar) {
                    low = mid + 1;
                } else {
                    // Format 12 counts up within a group, format 13 repeats one glyph: for a group
                    // starting at code 65 with glyph 10, code 67 gives 12 or 10.
                    const std::uint32_t startGlyph = r_.U32(c, im + 16 + mid * 12 + 8, "cmap groups");
                    // Any result past the glyph count is refused by the caller.
                    return mapFormat_ == 12 ? startGlyph + static_cast<std::uint32_t>(cp - startChar) : startGlyph;
                }
            }
            return 0;
        }
        }
    }

    // The glyph's outline data, or nothing for an empty glyph.
    std::optional<Range> GlyphData(std::uint32_t glyph) const {
        std::uint64_t g1 = 0;
        std::uint64_t g2 = 0;
        if (locFormat_ == 0) {
            // The short format stores offsets halved: an entry of 50 means byte 100.
            g1 = r_.U16(loca_, loca_.begin + glyph * 2ull, "loca") * 2ull;
            g2 = r_.U16(loca_, loca_.begin + glyph * 2ull + 2, "loca") * 2ull;
        } else {
            g1 = r_.U32(loca_, loca_.begin + glyph * 4ull, "loca");
            g2 = r_.U32(loca_, loca_.begin + glyph * 4ull + 4, "loca");
        }
        if (g1 == g2) return std::nullopt;
        if (g2 < g1 || g2 > glyf_.end - glyf_.begin) Refuse("glyph " + std::to_string(glyph) + " lies outside the glyf table");
        // The contour count and the box take the first 10 bytes of a glyph.
        if (g2 - g1 < 10) Refuse("glyph " + std::to_string(glyph) + " is too short");
        return Range{glyf_.begin + g1, glyf_.begin + g2};
    }

    // Stricter than Outline about the glyph number: a component out of range counts as empty
    // there, but a baked character naming such a glyph refuses the font.
    void CheckBakedGlyph(std::uint32_t glyph) {
        if (glyph >= numGlyphs_) Refuse("the character map names glyph " + std::to_string(glyph) + " of " + std::to_string(numGlyphs_));
        // Horizontal metrics, read as stb does.
        if (glyph < longMetrics_) {
            Reader::Need(hmtx_, hmtx_.begin + 4ull * glyph, 4, "hmtx");
        } else {
            // Glyphs past the long metrics share the last advance width and have a 2-byte bearing
            // each: with 3 long metrics, glyph 5 has its bearing at 12 + 4 = 16.
            Reader::Need(hmtx_, hmtx_.begin + 4ull * (longMetrics_ - 1), 2, "hmtx");
            Reader::Need(hmtx_, hmtx_.begin + 4ull * longMetrics_ + 2ull * (glyph - longMetrics_), 2, "hmtx");
        }
        const std::optional<Range> data = GlyphData(glyph);
        if (!data) return;
        const int x0 = r_.S16(*data, data->begin + 2, "glyph box");
        const int y0 = r_.S16(*data, data->begin + 4, "glyph box");
        const int x1 = r_.S16(*data, data->begin + 6, "glyph box");
        const int y1 = r_.S16(*data, data->begin + 8, "glyph box");
        if (x0 > x1 || y0 > y1) Refuse("glyph " + std::to_string(glyph) + " has an inverted box");
        // The baked cell as stb computes it; the baker draws it unclipped, so it must fit a row.
        const int ix0 = static_cast<int>(std::floor(static_cast<float>(x0) * scale_));
        // Font y points up and bitmap y down, so the top edge comes from y1: at scale 0.016, y1
        // 1450 gives floor(-23.2) = -24. Floor and ceil both round outward.
        const int iy0 = static_cast<int>(std::floor(static_cast<float>(-y1) * scale_));
        const int ix1 = static_cast<int>(std::ceil(static_cast<float>(x1) * scale_));
        const int iy1 = static_cast<int>(std::ceil(static_cast<float>(-y0) * scale_));
        // Keeps 3 pixels spare each way: an atlas 512 wide takes cells up to 509.
        if (ix1 - ix0 > limits_.atlasWidth - 3 || iy1 - iy0 > limits_.atlasHeight - 3) {
            Refuse("glyph " + std::to_string(glyph) + " is too large for the atlas");
        }
        // Reset here so that the point limit covers one baked glyph with its components, not the
        // whole font.
        points_ = 0;
        const Box outline = Outline(glyph, 0);
        const double span = std::max(outline.maxX - outline.minX, outline.maxY - outline.minY) * scale_;
        // Vertices far beyond the cell would only cost the rasteriser time and memory.
        if (span > 2.0 * std::max(limits_.atlasWidth, limits_.atlasHeight)) Refuse("glyph " + std::to_string(glyph) + " has an outline far larger than its box");
    }

    // The box of the outline stb builds for the glyph, checking every read on the way.
    Box Outline(std::uint32_t glyph, int depth) {
        Box box;
        if (glyph >= numGlyphs_) return box;   // stb draws nothing for it
        const std::optional<Range> found = GlyphData(glyph);
        if (!found) return box;
        const Range& d = *found;
        const int contours = r_.S16(d, d.begin, "glyph");
        // A negative count marks a composite glyph. Zero draws nothing and leaves the box at the
        // origin.
        if (contours > 0) {
            SimpleOutline(d, contours, box);
        } else if (contours < 0) {
            // Composites pass at depths 0 to 7. A component that leads back to its own glyph is
            // stopped here instead of recursing without end.
            if (depth >= kMaxCompositeDepth) Refuse("glyph " + std::to_string(glyph) + " nests its components too deeply");
            CompositeOutline(d, depth, box);
        }
        return box;
    }

    // The file packs the flags, then all x, then all y, with variable lengths, so a single cursor
    // has to run through them in that order. `contours` must be positive, or ends.back() would
    // have nothing to return.
    void SimpleOutline(const Range& d, int contours, Box& box) {
        const std::uint64_t endPts = d.begin + 10;
        std::vector<std::uint32_t> ends(static_cast<std::size_t>(contours));
        for (int k = 0; k < contours; ++k) {
            ends[static_cast<std::size_t>(k)] = r_.U16(d, endPts + 2ull * k, "contour ends");
            // stb's contour walk only works on strictly rising ends.
            if (k > 0 && ends[static_cast<std::size_t>(k)] <= ends[static_cast<std::size_t>(k - 1)]) Refuse("glyph contours are out of order");
        }
        // Contour ends are point indices, so a last end of 43 means 44 points.
        const std::uint32_t n = ends.back() + 1;
        points_ += n;
        // Tested before the arrays below are sized. The total includes the components already
        // walked.
        if (points_ > kMaxOutlinePoints) Refuse("glyph outline has too many points");
        const std::uint16_t instructions = r_.U16(d, endPts + 2ull * contours, "glyph instructions");
        std::uint64_t at = endPts + 2ull * contours + 2 + instructions;

        std::vector<std::uint8_t> flags(n);
        std::uint8_t flag = 0;
        std::uint8_t repeat = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (repeat == 0) {
                flag = r_.U8(d, at++, "glyph flags");
                // Bit 3 says the next byte counts further points with the same flag: a repeat of 2
                // covers three points in all.
                if (flag & 8) repeat = r_.U8(d, at++, "glyph flags");
            } else {
                --repeat;
            }
            flags[i] = flag;
        }
        std::vector<std::int16_t> xs(n);
        std::vector<std::int16_t> ys(n);
        for (int axis = 0; axis < 2; ++axis) {
            const std::uint8_t shortBit = axis == 0 ? 2 : 4;
            const std::uint8_t sameBit = axis == 0 ? 16 : 32;
            std::vector<std::int16_t>& out = axis == 0 ? xs : ys;
            // Coordinates are stored as deltas from the previous point, running on across
            // contours.
            std::int32_t v = 0;
            for (std::uint32_t i = 0; i < n; ++i) {
                // A short delta is one byte whose sign is sameBit: set adds, clear subtracts.
                // Without shortBit, a set sameBit means no change and no bytes, and a clear one
                // means a signed 16-bit delta.
                if (flags[i] & shortBit) {
                    const std::int32_t delta = r_.U8(d, at++, "glyph coordinates");
                    v += (flags[i] & sameBit) ? delta : -delta;
                } else if (!(flags[i] & sameBit)) {
                    v += r_.S16(d, at, "glyph coordinates");
                    at += 2;
                }
                out[i] = static_cast<std::int16_t>(v);   // stb keeps 16 bits, wrapping
            }
        }
        for (std::uint32_t i = 0; i < n; ++i) box.Add(xs[i], ys[i]);
        // A contour that starts off the curve makes stb look at the point after it.
        std::uint32_t start = 0;
        for (const std::uint32_t end : ends) {
            if (!(flags[start] & 1) && start == end) Refuse("glyph has a contour of one off-curve point");
            start = end + 1;
        }
    }

    // Merges the boxes of all components after their transforms. Records vary in size, so `at`
    // advances by what the flags announce.
    void CompositeOutline(const Range& d, int depth, Box& box) {
        std::uint64_t at = d.begin + 10;
        bool more = true;
        while (more) {
            const std::uint16_t flags = r_.U16(d, at, "component");
            const std::uint16_t child = r_.U16(d, at + 2, "component");
            at += 4;
            // Components placed by matching points are not supported by the parser (it asserts).
            if (!(flags & 2)) Refuse("composite glyph places a component by points");
            // Entries 0 to 3 are the 2x2 matrix, starting as identity, and 4 and 5 the offset.
            std::array<double, 6> mtx{1, 0, 0, 1, 0, 0};
            if (flags & 1) {
                mtx[4] = r_.S16(d, at, "component offset");
                mtx[5] = r_.S16(d, at + 2, "component offset");
                at += 4;
            } else {
                // Byte offsets are signed too: 0xF6 is -10, not 246.
                mtx[4] = static_cast<std::int8_t>(r_.U8(d, at, "component offset"));
                mtx[5] = static_cast<std::int8_t>(r_.U8(d, at + 1, "component offset"));
                at += 2;
            }
            // Fixed point with 14 fraction bits: 0x2000 is 0.5, and the range is -2 to just under
            // 2.
            auto scale = [&](std::uint64_t where) { return r_.S16(d, where, "component scale") / 16384.0; };
            if (flags & (1 << 3)) {
                mtx[0] = mtx[3] = scale(at);
                at += 2;
            } else if (flags & (1 << 6)) {
                mtx[0] = scale(at);
                mtx[3] = scale(at + 2);
                at += 4;
            } else if (flags & (1 << 7)) {
                mtx[0] = scale(at);
                mtx[1] = scale(at + 2);
                mtx[2] = scale(at + 4);
                mtx[3] = scale(at + 6);
                at += 8;
            }
            const double m = std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]);
            const double n = std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]);
            // The child may be composite itself, hence depth + 1. Its box is in its own units,
            // before this component's transform.
            const Box part = Outline(child, depth + 1);
            // The transform is affine, so the corners bound every transformed vertex; stb
            // converts them back to 16 bits, which must not overflow.
            const std::array<std::array<double, 2>, 4> corners{{{part.minX, part.minY}, {part.minX, part.maxY},
                                                                 {part.maxX, part.minY}, {part.maxX, part.maxY}}};
            for (const auto& p : corners) {
                // m and n scale the offset as well as the point: with a uniform scale of 0.5, x
                // 100 and offset 20 give 0.5 * (50 + 20) = 35.
                const double x = m * (mtx[0] * p[0] + mtx[2] * p[1] + mtx[4]);
                const double y = n * (mtx[1] * p[0] + mtx[3] * p[1] + mtx[5]);
                if (x < -32768.0 || x > 32767.0 || y < -32768.0 || y > 32767.0) Refuse("composite glyph moves a component out of range");
                box.Add(x, y);
            }
            // Bit 5 announces another component. If it is never cleared, the next read leaves the
            // glyph's span and is refused, so the loop ends.
            more = (flags & (1 << 5)) != 0;
        }
    }

    Reader r_;
    FontBakeLimits limits_;
    Range directory_;
    std::uint32_t numTables_ = 0;
    Range hmtx_;
    Range loca_;
    Range glyf_;
    Range cmap_;
    // Absolute file offset of the chosen subtable, not relative to cmap_.
    std::uint64_t map_ = 0;
    std::uint16_t mapFormat_ = 0;
    std::uint16_t locFormat_ = 0;
    std::uint32_t numGlyphs_ = 0;
    std::uint32_t longMetrics_ = 0;
    float scale_ = 1.0f;
    std::uint64_t points_ = 0;
};

}  // namespace

std::string CheckFontFile(std::span<const unsigned char> bytes, const FontBakeLimits& limits) {
    if (bytes.size() > kMaxFontFileBytes) return "font file is larger than " + std::to_string(kMaxFontFileBytes >> 20) + " MB";
    try {
        // Only Refused is caught; other exceptions, such as a failed allocation, reach the caller.
        FontWalk(bytes, limits).Run();
    } catch (const Refused& refused) {
        return refused.reason;
    }
    return {};
}

}  // namespace dp
