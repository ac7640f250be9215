/*
 * Renders a game's sound by the tick and moves samples to and from WAV files. Each tick the
 * scene's sources pass through the bridge into one reused block, the synthesiser takes that block,
 * then renders as many frames as the game clock has gained. WavWriter puts down a header for zero
 * frames, streams samples behind it and rewrites the header in Close, so the calls run Open,
 * Write, Close. Both ReadWav forms share one chunk walk and differ in the channel vectors they
 * pass.
 */
#include "sound/offline.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/file_read.h"
#include "engine/game.h"

namespace sound {

OfflineSound::OfflineSound(int rate) : rate_(rate > 0 ? rate : kRate), synth_(rate_) {}

int OfflineSound::AfterTick(engine::Game& game) {
  // The gain and the block go in before Render, so this tick's samples already move towards them.
  if (setting_.Sync(game)) synth_.SetMasterGain(setting_.gain());
  bridge_.Collect(game, block_);
  synth_.Apply(block_);
  // Counted from the total time, not from the tick's length, so rounding never adds up: ticks of
  // 1/144 s at 48000 Hz give 333, 334, 333 frames, exactly 1000 after three.
  const long long target =
      std::llround(game.time().unscaledTime() * static_cast<double>(rate_));
  const int frames = target > rendered_ ? static_cast<int>(target - rendered_) : 0;
  // The chunk only grows, so it may hold old samples past this tick's; the returned frame count
  // says how many are new.
  if (chunk_.size() < static_cast<size_t>(frames) * 2) chunk_.resize(static_cast<size_t>(frames) * 2);
  if (frames > 0) synth_.Render(chunk_.data(), frames);
  rendered_ += frames;
  return frames;
}

namespace {
void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
unsigned Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Get32(const unsigned char* p) {
  // The top byte is widened first, since shifting it as an int could run into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// RIFF header of a 32-bit float stereo file holding `frames` frames.
void Header(unsigned char h[44], int rate, long long frames) {
  const std::uint32_t data = static_cast<std::uint32_t>(frames * 8);
  std::memcpy(h, "RIFF", 4);
  // 36 is the rest of the header after this field: 48000 frames make 384000 data bytes and 384036
  // here.
  Put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 3);  // IEEE float
  Put16(h + 22, 2);
  Put32(h + 24, static_cast<std::uint32_t>(rate));
  Put32(h + 28, static_cast<std::uint32_t>(rate) * 8);
  Put16(h + 32, 8);
  Put16(h + 34, 32);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}
}  // namespace

WavWriter::~WavWriter() {
  if (f_) std::fclose(f_);
}

bool WavWriter::Open(const std::string& path, int rate, std::string& error) {
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  unsigned char h[44];
  Header(h, rate, 0);
  // A short write here does not fail Open; it is remembered and reported by Close.
  failed_ = std::fwrite(h, 1, sizeof h, f_) != sizeof h;
  rate_ = rate;
  return true;
}

void WavWriter::Write(const float* stereo, int frames) {
  if (!f_ || frames <= 0) return;
  // Little-endian floats, whatever the machine.
  unsigned char buf[4096];
  int n = 0;
  for (int i = 0; i < frames * 2; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &stereo[i], 4);
    Put32(buf + n, bits);
    n += 4;
    // The buffer's size is a multiple of 4, so n lands on it exactly, after 1024 samples.
    if (n == sizeof buf) {
      failed_ |= std::fwrite(buf, 1, sizeof buf, f_) != sizeof buf;
      n = 0;
    }
  }
  if (n) failed_ |= std::fwrite(buf, 1, static_cast<size_t>(n), f_) != static_cast<size_t>(n);
  frames_ += frames;
}

bool WavWriter::Close(std::string& error) {
  if (!f_) return true;
  unsigned char h[44];
  Header(h, rate_, frames_);
  if (std::fseek(f_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, f_) != sizeof h)
    failed_ = true;
  // Buffered bytes may reach the disk only now, so the result of fclose counts as well.
  if (std::fclose(f_) != 0) failed_ = true;
  f_ = nullptr;
  if (failed_) error = "the sound file could not be written completely";
  return !failed_;
}

namespace {
// The channels of a WAV file: `mono` their average, `left` and `right` the
// first two (the one channel of a mono file in both); any of them may be null.
bool ReadChannels(const std::string& path, std::vector<float>* mono, std::vector<float>* left,
                  std::vector<float>* right, int& rate, std::string& error) {
  constexpr int kMaxRate = 768000;  // past any sound card; a rate beyond it is a broken header
  std::string raw;
  engine::ReadFailure failure;
  if (!engine::ReadPlainFile(path, {kMaxWavBytes, "a sound file this reads"}, raw, failure)) {
    error = failure.message;
    return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  const size_t size0 = raw.size();
  if (size0 < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    error = "'" + path + "' is not a WAV file";
    return false;
  }
  unsigned format = 0, channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= size0;) {
    const std::uint32_t size = Get32(bytes + at + 4);
    const size_t body = at + 8;
    // A chunk that claims more bytes than the file has ends the search.
    if (body + size > size0) break;
    if (!std::memcmp(bytes + at, "fmt ", 4) && size >= 16) {
      format = Get16(bytes + body);
      channels = Get16(bytes + body + 2);
      rate = static_cast<int>(Get32(bytes + body + 4));
      bits = Get16(bytes + body + 14);
    } else if (!std::memcmp(bytes + at, "data", 4)) {
      const bool f32 = format == 3 && bits == 32, s16 = format == 1 && bits == 16;
      // A data chunk met before any fmt chunk fails here too, as format is still 0.
      if (!(f32 || s16) || channels == 0) {
        error = "'" + path + "': only 16-bit PCM and 32-bit float WAV files are read";
        return false;
      }
      if (rate < 1 || rate > kMaxRate) {
        error = "'" + path + "' says its sample rate is " + std::to_string(rate) + " Hz; 1 to " +
                std::to_string(kMaxRate) + " Hz are read";
        return false;
      }
      // The division drops an incomplete last frame: 10 bytes of 16-bit stereo are 2 frames of 4.
      const size_t step = bits / 8, frame = step * channels, frames = size / frame;
      for (std::vector<float>* v : {mono, left, right})
        if (v) v->assign(frames, 0.0f);
      for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (unsigned c = 0; c < channels; ++c) {
          const unsigned char* p = bytes + body + i * frame + c * step;
          float v;
          if (f32) {
            std::uint32_t b = Get32(p);
            std::memcpy(&v, &b, 4);
          } else {
            // Going through int16 restores the sign: 65535 becomes -1, and 32768 becomes -32768,
            // which scales to -1.0.
            v = static_cast<float>(static_cast<std::int16_t>(Get16(p))) / 32768.0f;
          }
          sum += v;
          if (left && c == 0) (*left)[i] = v;
          if (right && (c == 1 || channels == 1)) (*right)[i] = v;
        }
        if (mono) (*mono)[i] = sum / static_cast<float>(channels);
      }
      return true;
    }
    // Chunks start on even offsets, so a body of 5 bytes is followed by one of padding.
    at = body + size + (size & 1);
  }
  error = "'" + path + "' has no sound data";
  return false;
}
}  // namespace

bool ReadWav(const std::string& path, std::vector<float>& mono, int& rate, std::string& error) {
  return ReadChannels(path, &mono, nullptr, nullptr, rate, error);
}

bool ReadWav(const std::string& path, std::vector<float>& left, std::vector<float>& right,
             int& rate, std::string& error) {
  return ReadChannels(path, nullptr, &left, &right, rate, error);
}

}  // namespace sound
