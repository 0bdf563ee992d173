// fuzz_video_open.cpp: libFuzzer target for the video decoder as the video
// splash calls it. Each input becomes a file (an anonymous one in memory),
// opened for its pictures and for its sound; a few pictures and a moment
// of sound are read, then the file is read again from the start. A refused
// input is fine; a crash, a leak, a hang or an allocation larger than the
// input can justify is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"

namespace {

// Reads at most a few pictures: enough to reach every decoder path.
void ReadPictures(VideoDecoder& video) {
  std::vector<uint32_t> pixels;
  double seconds = 0;
  for (int i = 0; i < 8 && video.NextFrame(pixels, seconds); ++i) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("vexlo-fuzz-video", 0);
  if (fd < 0) return 0;
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::string error;
  if (auto video = Video_Open(path, error)) {
    ReadPictures(*video);
    if (video->Rewind()) ReadPictures(*video);
  }
  if (auto sound = Video_OpenAudio(path, 44100, error)) {
    std::vector<int16_t> samples;
    Audio_DecodeAll(*sound, 44100 / 4, samples);
    if (sound->Rewind()) Audio_DecodeAll(*sound, 4096, samples);
  }
  close(fd);
  return 0;
}
