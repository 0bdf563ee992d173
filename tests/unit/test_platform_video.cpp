// test_platform_video.cpp: the video decoder on files written at test time:
// picture size, colours, count and times, the sound track's length at the
// engine's rate, reading again from the start, and broken files giving an
// error (never a crash).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/video.h"
#include "video_test_support.h"

namespace {

const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                        0x000000, 0xFFFF00, 0x808080, 0x00FFFF};

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vexlo_video_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

bool Near(uint32_t argb, uint32_t rgb, int tolerance = 12) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
      return false;
  return (argb >> 24) == 0xFF;
}

class PlatformVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Video_Available()) GTEST_SKIP() << "FFmpeg's libraries are not installed";
    path_ = TempPath("colours.avi");
    TTestVideo v;
    v.colours = kColours;
    ASSERT_TRUE(WriteTestVideo(path_, v));
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(PlatformVideo, PlatformVideoDecodesEveryPicture) {
  std::string error;
  auto video = Video_Open(path_, error);
  ASSERT_TRUE(video) << error;
  EXPECT_EQ(video->Width(), 32);
  EXPECT_EQ(video->Height(), 24);
  EXPECT_NEAR(video->FrameRate(), 8.0, 0.01);
  EXPECT_TRUE(video->HasAudio());
  std::vector<uint32_t> pixels;
  double t = -1;
  for (int pass = 0; pass < 2; ++pass) {
    size_t count = 0;
    while (video->NextFrame(pixels, t)) {
      ASSERT_LT(count, kColours.size());
      ASSERT_EQ(pixels.size(), 32u * 24u);
      EXPECT_NEAR(t, count / 8.0, 1e-6) << count;
      for (size_t at : {size_t{0}, size_t{12 * 32 + 16}, pixels.size() - 1})
        EXPECT_TRUE(Near(pixels[at], kColours[count])) << std::hex << pixels[at] << " picture " << count;
      ++count;
    }
    EXPECT_EQ(count, kColours.size()) << "pass " << pass;
    // Reading again from the start gives the same pictures (looping).
    ASSERT_TRUE(video->Rewind());
  }
}

TEST_F(PlatformVideo, PlatformVideoSoundAtTheEngineRate) {
  struct Case {
    int rate;
  } cases[] = {{44100}, {48000}, {22050}};
  for (const Case& c : cases) {
    std::string error;
    auto audio = Video_OpenAudio(path_, c.rate, error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->Channels(), 2);
    EXPECT_EQ(audio->Rate(), c.rate);
    std::vector<int16_t> samples;
    ASSERT_TRUE(Audio_DecodeAll(*audio, static_cast<size_t>(c.rate) * 4, samples));
    // One second of tone, within what resampling adds or drops at the ends.
    EXPECT_NEAR(static_cast<double>(samples.size() / 2), c.rate, c.rate * 0.01) << c.rate;
    int peak = 0;
    for (size_t i = 0; i < samples.size(); i += 2) {
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
      ASSERT_EQ(samples[i], samples[i + 1]);  // mono on both sides
    }
    EXPECT_NEAR(peak, 12000, 600);  // a mono track keeps its level on both sides
    ASSERT_TRUE(audio->Rewind());
    std::vector<int16_t> again;
    ASSERT_TRUE(Audio_DecodeAll(*audio, static_cast<size_t>(c.rate) * 4, again));
    EXPECT_EQ(again.size(), samples.size());
  }
}

// A name is a file, whatever it looks like: "data:..." and "http:..." are
// not read as addresses, and a playlist cannot reach the network.
TEST_F(PlatformVideo, PlatformVideoNamesAreLocalFiles) {
  const std::filesystem::path dir = std::filesystem::path(path_).parent_path() /
                                    ("vexlo_video_names_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(path_, dir / "data:clip.avi");
  std::ofstream(dir / "list.m3u8") << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n"
                                      "#EXT-X-ENDLIST\n";
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::string error;
  auto video = Video_Open("data:clip.avi", error);
  EXPECT_TRUE(video) << error;
  EXPECT_FALSE(Video_Open("data:,plain text", error));
  auto playlist = Video_Open("list.m3u8", error);
  std::vector<uint32_t> pixels;
  double t = 0;
  EXPECT_FALSE(playlist && playlist->NextFrame(pixels, t));
  std::filesystem::current_path(was);
  std::filesystem::remove_all(dir);
}

TEST(PlatformVideoFiles, PlatformVideoSilentFileAndBrokenFiles) {
  if (!Video_Available()) GTEST_SKIP() << "FFmpeg's libraries are not installed";
  const std::string silent = TempPath("silent.avi");
  TTestVideo v;
  v.colours = {0x102030, 0x405060};
  v.audio_rate = 0;
  ASSERT_TRUE(WriteTestVideo(silent, v));
  std::string error;
  auto video = Video_Open(silent, error);
  ASSERT_TRUE(video) << error;
  EXPECT_FALSE(video->HasAudio());
  EXPECT_FALSE(Video_OpenAudio(silent, 44100, error));
  EXPECT_FALSE(error.empty());

  // Missing, empty, not a video, and the file cut short: an error or an
  // early end, never a crash.
  std::ifstream in(silent, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string broken = TempPath("broken.avi");
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"empty", "", false},
      {"text", std::string(4000, 'x'), false},
      {"header only", whole.substr(0, 64), false},
  };
  EXPECT_FALSE(Video_Open(TempPath("missing.avi"), error));
  EXPECT_NE(error.find("missing.avi"), std::string::npos) << error;
  for (const Case& c : cases) {
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << c.bytes;
    error.clear();
    auto opened = Video_Open(broken, error);
    EXPECT_EQ(static_cast<bool>(opened), c.opens) << c.name;
    if (!opened) {
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }
  // Cut in the middle or with bytes overwritten: whatever opens reads to an
  // end without a crash.
  for (size_t cut : {whole.size() / 2, whole.size() - 10}) {
    std::string bytes = whole.substr(0, cut);
    for (size_t i = bytes.size() / 3; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(i * 31);
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << bytes;
    auto opened = Video_Open(broken, error);
    std::vector<uint32_t> pixels;
    double t = 0;
    int count = 0;
    while (opened && opened->NextFrame(pixels, t) && count < 100) ++count;
    EXPECT_LE(count, 2);
  }
  std::remove(silent.c_str());
  std::remove(broken.c_str());
}

}  // namespace
