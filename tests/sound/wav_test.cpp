// Reading sound files back (`dragbike measure`, the tests): what WavWriter
// writes reads back as it was, and a file that is not one this reads is
// refused with a message instead of measured as nonsense.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/offline.h"

namespace {

namespace fs = std::filesystem;

// Builds WAV files byte by byte so that single header fields can be made wrong, then checks which
// ones the reader accepts. Le writes numbers low byte first, as the format stores them, and Wav
// assembles the chunks with it. TempFile puts the bytes on disk for the reader and removes them
// when its scope ends. The first test goes the other way round, through the real writer.
void Le(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAV file's bytes: a "fmt " chunk (unless `fmt` is false) and a data chunk.
std::string Wav(std::uint32_t rate, unsigned format, unsigned channels, unsigned bits,
                const std::string& data, bool fmt = true) {
  std::string body = "WAVE";
  if (fmt) {
    body += "fmt ";
    Le(body, 16, 4);
    Le(body, format, 2);
    Le(body, channels, 2);
    Le(body, rate, 4);
    // The product is unsigned and wraps for huge rates: 2^31 - 1 Hz at 16 bits gives 536870910
    // here, so in that case this field does not agree with the rate.
    Le(body, rate * channels * bits / 8, 4);
    Le(body, channels * bits / 8, 2);
    Le(body, bits, 2);
  }
  body += "data";
  Le(body, static_cast<std::uint32_t>(data.size()), 4);
  body += data;
  std::string file = "RIFF";
  // The size leaves out "RIFF" and itself: with 400 data bytes, 4 + 24 + 8 + 400 = 436 in a file
  // of 444.
  Le(file, static_cast<std::uint32_t>(body.size()), 4);
  return file + body;
}

struct TempFile {
  // Needs a running test, since current_test_info() is null outside one. Process id and test name
  // keep parallel runs apart; cases of one test share the path, one after another.
  fs::path path = fs::temp_directory_path() /
                  ("dragbike-wav-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
  ~TempFile() { fs::remove(path); }
  void Write(const std::string& bytes) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

// `bytes` as a file, read back by sound::ReadWav.
struct Read {
  bool ok = false;
  std::vector<float> mono;
  int rate = 0;
  std::string error, path;
};
Read ReadBack(const std::string& bytes) {
  TempFile t;
  t.Write(bytes);
  Read r;
  r.path = t.path.string();
  r.ok = sound::ReadWav(r.path, r.mono, r.rate, r.error);
  return r;
}

}  // namespace

// The writer's bytes against the format's own layout (built here, not by the
// reader): a 32-bit float stereo file, samples little-endian in frame order,
// sizes filled in at the close; more frames than the writer buffers at once.
TEST(soundWav, TheWriterWritesAFloatStereoFileByteForByte) {
  TempFile t;
  sound::WavWriter w;
  std::string error;
  ASSERT_TRUE(w.Open(t.path.string(), 44100, error)) << error;
  std::vector<float> stereo;
  for (int i = 0; i < 1500 * 2; ++i) stereo.push_back(static_cast<float>(i % 97) / 48.0f - 1.0f);
  w.Write(stereo.data(), 1000);
  w.Write(stereo.data() + 2000, 500);
  ASSERT_TRUE(w.Close(error)) << error;
  std::string samples;
  for (float f : stereo) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Le(samples, bits, 4);
  }
  std::FILE* f = std::fopen(t.path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  EXPECT_EQ(bytes, Wav(44100, 3, 2, 32, samples));
}

// And the reader against files the format describes: float stereo averaged
// to mono, 16-bit PCM scaled to -1 .. 1.
TEST(soundWav, TheReaderReadsWhatTheFormatSays) {
  std::string floats;
  for (float v : {0.5f, -0.5f, 1.0f, 0.0f, -0.25f, -0.75f}) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Le(floats, bits, 4);
  }
  std::string pcm;
  for (int v : {16384, -32768, 0, 8192}) Le(pcm, static_cast<std::uint16_t>(v), 2);
  const struct {
    const char* what;
    std::string bytes;
    int rate;
    std::vector<float> mono;
  } cases[] = {
      {"float stereo", Wav(44100, 3, 2, 32, floats), 44100, {0.0f, 0.5f, -0.5f}},
      {"16-bit mono", Wav(22050, 1, 1, 16, pcm), 22050, {0.5f, -1.0f, 0.0f, 0.25f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadBack(c.bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.rate, c.rate);
    EXPECT_EQ(r.mono, c.mono);
  }
}

TEST(soundWav, FilesItCannotMeasureAreRefusedWithAMessage) {
  const std::string pcm16(400, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    bool reads;
  };
  const Case cases[] = {
      {"16-bit PCM at 48 kHz", Wav(48000, 1, 1, 16, pcm16), true},
      {"a rate of 0 Hz", Wav(0, 1, 1, 16, pcm16), false},
      {"a rate past any sound card (2^31 - 1 Hz)", Wav(0x7FFFFFFFu, 1, 1, 16, pcm16), false},
      {"a rate that reads as negative", Wav(0xFFFFFFFFu, 1, 1, 16, pcm16), false},
      {"no channels", Wav(48000, 1, 0, 16, pcm16), false},
      {"8-bit PCM", Wav(48000, 1, 1, 8, pcm16), false},
      {"data before any format", Wav(48000, 1, 1, 16, pcm16, false), false},
      {"not RIFF at all", std::string("OggS") + std::string(60, '\0'), false},
      {"cut short in its header", Wav(48000, 1, 1, 16, pcm16).substr(0, 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadBack(c.bytes);
    EXPECT_EQ(r.ok, c.reads) << r.error;
    if (c.reads) {
      EXPECT_EQ(r.rate, 48000);
      EXPECT_EQ(r.mono.size(), pcm16.size() / 2);
    } else {
      EXPECT_NE(r.error.find(r.path), std::string::npos)
          << "the message names the file: " << r.error;
    }
  }
}
