// video.h: video files behind an interface of the system's own: the
// pictures as 0xAARRGGBB frames at the file's size and rate, and the sound
// track as a decoder of the audio engine (16-bit stereo at the engine's
// rate). The backend is FFmpeg's libraries, opened on first use; when they
// are missing, opening fails with a message saying so. Broken or truncated
// files give an error or an early end, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_decode.h"

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Frames per second the file asks for (25 when it does not say).
  virtual double FrameRate() const = 0;
  // Whether the file has a sound track Video_OpenAudio can play.
  virtual bool HasAudio() const = 0;
  // The next picture (Width() * Height() pixels, rows top to bottom) and
  // when it shows, in seconds from the first picture; false at the end.
  virtual bool NextFrame(std::vector<uint32_t>& pixels, double& seconds) = 0;
  // Back to the first picture; false when the file cannot be read again.
  virtual bool Rewind() = 0;
};

// Opens the file's video track; null with the reason in error when the file
// cannot be read, has no picture the libraries can decode, or the libraries
// are missing.
std::unique_ptr<VideoDecoder> Video_Open(const std::string& path, std::string& error);

// The file's sound track resampled to rate frames per second, stereo; null
// with the reason in error when there is none or it cannot be decoded.
std::unique_ptr<AudioDecoder> Video_OpenAudio(const std::string& path, int rate, std::string& error);

// Whether FFmpeg's libraries can be opened (the first call opens them).
bool Video_Available();
