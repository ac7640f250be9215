/*
 * Builds a PNG in memory and writes it to disk. EncodePng lays out the filtered rows, DeflateFixed
 * searches them for repeats and sends Literal and Match codes through a BitWriter, and the result
 * is wrapped first in a zlib stream and then in chunks that each carry a CRC. WritePng runs that
 * whole path and moves the finished file into place. The CRC table, built on first use, is the
 * only state kept between calls.
 */
#include "platform/sdl/png_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sdlfront {
namespace {

const std::array<std::uint32_t, 256>& CrcTable() {
  // Each entry is the result of eight shift steps for one byte value, so Crc32 needs one lookup
  // per byte instead of a loop over its bits.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so the start is taken after the
  // length has gone out.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t value, int bits) {
    // New bits go in above the n_ bits still waiting, so bytes fill from their low end. At most 7
    // bits are left over between calls and the longest value put here has 13, so the 64-bit
    // accumulator has ample room.
    acc_ |= static_cast<std::uint64_t>(value) << n_;
    n_ += bits;
    while (n_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      n_ -= 8;
    }
  }
  // Huffman codes go most significant bit first.
  void Code(std::uint32_t code, int bits) {
    // Put sends the low bit first, so the code is reversed beforehand: the 7-bit code 1 becomes
    // 64.
    std::uint32_t r = 0;
    for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
    Put(r, bits);
  }
  // Pads the last partial byte with zero bits. It belongs after the final code, because anything
  // put later would start on a new byte.
  void Finish() {
    if (n_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    n_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t acc_ = 0;
  int n_ = 0;
};

// Computes the fixed Huffman code from the symbol's range instead of storing a table. Byte 65 gets
// the 8-bit code 0x30 + 65 = 0x71; byte 144 is the first to need 9 bits. Symbols from 256 up are
// the end mark and the match lengths.
void Literal(BitWriter& w, int sym) {
  if (sym < 144) w.Code(0x30 + static_cast<std::uint32_t>(sym), 8);
  else if (sym < 256) w.Code(0x190 + static_cast<std::uint32_t>(sym - 144), 9);
  else if (sym < 280) w.Code(static_cast<std::uint32_t>(sym - 256), 7);
  else w.Code(0xC0 + static_cast<std::uint32_t>(sym - 280), 8);
}

constexpr int kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                               33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs len in 3..258 and dist in 1..32768, since the scans stop at the first base that fits.
// Length 20 has base 19 at index 12, giving symbol 269 and 1 in two extra bits; distance 100 has
// base 97 at index 13, giving code 13 and 3 in five extra bits. Length 258 has its own entry, so
// it takes no extra bits.
void Match(BitWriter& w, int len, int dist) {
  int li = 28;
  while (kLenBase[li] > len) --li;
  Literal(w, 257 + li);
  if (kLenExtra[li]) w.Put(static_cast<std::uint32_t>(len - kLenBase[li]), kLenExtra[li]);
  int di = 29;
  while (kDistBase[di] > dist) --di;
  w.Code(static_cast<std::uint32_t>(di), 5);
  if (kDistExtra[di]) w.Put(static_cast<std::uint32_t>(dist - kDistBase[di]), kDistExtra[di]);
}

}  // namespace

std::vector<std::uint8_t> DeflateFixed(const std::uint8_t* data, std::size_t size) {
  constexpr int kWindow = 32768, kMaxLen = 258, kMinLen = 3, kChain = 24;
  constexpr std::size_t kHashSize = 1 << 15;
  std::vector<std::uint8_t> out;
  out.reserve(size / 4 + 64);
  BitWriter w(out);
  w.Put(1, 1);  // last block
  w.Put(1, 2);  // fixed Huffman codes
  // head holds the newest position for each three-byte hash, and prev, indexed by position modulo
  // the window, the one before it in the same chain; -1 ends a chain.
  std::vector<std::int64_t> head(kHashSize, -1);
  std::vector<std::int64_t> prev(kWindow, -1);
  auto hash = [&](std::size_t i) {
    return ((static_cast<std::uint32_t>(data[i]) << 10) ^ (static_cast<std::uint32_t>(data[i + 1]) << 5) ^
            data[i + 2]) & (kHashSize - 1);
  };
  auto insert = [&](std::size_t i) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (i + 2 >= size) return;
    std::uint32_t h = hash(i);
    prev[i % kWindow] = head[h];
    head[h] = static_cast<std::int64_t>(i);
  };
  std::size_t i = 0;
  while (i < size) {
    int bestLen = 0, bestDist = 0;
    if (i + kMinLen <= size) {
      std::int64_t cand = head[hash(i)];
      // Capping the length by what is left keeps the comparison inside the input.
      int limit = static_cast<int>(std::min<std::size_t>(kMaxLen, size - i));
      // Candidates come newest first and only a strictly longer match replaces the best, so the
      // nearest wins a tie. The cap of 24 bounds the time spent on repetitive data.
      for (int c = 0; c < kChain && cand >= 0; ++c) {
        std::size_t j = static_cast<std::size_t>(cand);
        if (i - j > static_cast<std::size_t>(kWindow - 1)) break;
        // The match may run past i into the bytes it is itself producing, which deflate allows:
        // ten equal bytes become one literal and a match of length 9 at distance 1.
        int len = 0;
        while (len < limit && data[j + static_cast<std::size_t>(len)] == data[i + static_cast<std::size_t>(len)]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestDist = static_cast<int>(i - j);
          if (len == limit) break;
        }
        std::int64_t nxt = prev[j % kWindow];
        if (nxt >= cand) break;  // the slot was reused by a newer position
        cand = nxt;
      }
    }
    if (bestLen >= kMinLen) {
      Match(w, bestLen, bestDist);
      // Every position the match covers is entered too, so later matches can start inside it.
      for (int k = 0; k < bestLen; ++k) insert(i + static_cast<std::size_t>(k));
      i += static_cast<std::size_t>(bestLen);
    } else {
      Literal(w, data[i]);
      insert(i);
      ++i;
    }
  }
  // Symbol 256 ends the block and must come before the last bits are flushed.
  Literal(w, 256);
  w.Finish();
  return out;
}

// The value is inverted on entry and again on exit, so passing an earlier result as crc continues
// the sum over the next piece of data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  const auto& t = CrcTable();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgba,
                                    bool compress) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Raw image data: each row starts with its filter type, 1 (Sub: each byte
  // minus the one a pixel to the left) when compressing, else 0.
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(compress ? 1 : 0);
    const std::uint8_t* row = rgba + rowBytes * static_cast<std::size_t>(y);
    // The first four bytes have no pixel to their left and stay as they are. The difference wraps
    // modulo 256: 5 after 250 is stored as 11.
    for (std::size_t x = 0; x < rowBytes; ++x)
      raw.push_back(compress && x >= 4 ? static_cast<std::uint8_t>(row[x] - row[x - 4]) : row[x]);
  }

  // zlib stream: deflate data + Adler-32.
  std::vector<std::uint8_t> z;
  z.reserve(raw.size() / 4 + 64);
  z.push_back(0x78);
  z.push_back(0x01);
  // After compression pos stands at the end, so the stored-block loop below is skipped.
  std::size_t pos = 0;
  if (compress) {
    std::vector<std::uint8_t> d = DeflateFixed(raw.data(), raw.size());
    z.insert(z.end(), d.begin(), d.end());
    pos = raw.size();
  }
  while (pos < raw.size()) {
    // A stored block has a 16-bit length, written low byte first and followed by its complement.
    // 100000 raw bytes give blocks of 65535 and 34465, and only the second is marked last.
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  }
  // Adler-32 is taken over the filtered rows before compression, as a decoder checks it after
  // inflating.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(width));
  Put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error) {
  std::vector<std::uint8_t> bytes = EncodePng(width, height, rgba);
  // Written beside the target first, so a failed write never leaves half a file.
  std::string tmp = path + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so the file is closed even after a short write; its result
  // counts because buffered bytes may fail only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace sdlfront
