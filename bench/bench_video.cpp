// bench_video.cpp: the video decoder's costs. BM_VideoPicture decodes and
// converts one picture of an MPEG-4 file (every picture a key frame, the
// costliest case) at the sizes a splash shows, reading the file again from
// the start when it ends; frames_per_second is how many pictures one core
// keeps up with. BM_VideoSound resamples one second of a 22050 Hz mono
// track to the engine's 44100 Hz stereo.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/video.h"
#include "tests/unit/video_test_support.h"

namespace {

std::string MakeVideo(int width, int height) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vexlo_bench_video_" + std::to_string(::getpid()) + "_" + std::to_string(width) + ".avi"))
                               .string();
  TTestVideo v;
  v.width = width;
  v.height = height;
  v.fps = 25;
  for (int i = 0; i < 25; ++i) v.colours.push_back(static_cast<uint32_t>(i * 0x0A0B0C));
  return WriteTestVideo(path, v) ? path : std::string();
}

void BM_VideoPicture(benchmark::State& state) {
  const std::string path = MakeVideo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string error;
  auto video = path.empty() ? nullptr : Video_Open(path, error);
  if (!video) {
    state.SkipWithError("FFmpeg's encoders or decoders are not installed");
    return;
  }
  std::vector<uint32_t> pixels;
  double t = 0;
  for (auto _ : state) {
    if (!video->NextFrame(pixels, t)) {
      video->Rewind();
      video->NextFrame(pixels, t);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
  std::remove(path.c_str());
}
BENCHMARK(BM_VideoPicture)->Args({320, 240})->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

void BM_VideoSound(benchmark::State& state) {
  const std::string path = MakeVideo(32, 24);
  std::string error;
  auto sound = path.empty() ? nullptr : Video_OpenAudio(path, 44100, error);
  if (!sound) {
    state.SkipWithError("FFmpeg's encoders or decoders are not installed");
    return;
  }
  std::vector<int16_t> block(44100 * 2);
  for (auto _ : state) {
    sound->Rewind();
    benchmark::DoNotOptimize(sound->Read(block.data(), 44100));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_VideoSound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
