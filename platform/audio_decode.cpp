// audio_decode.cpp: libsndfile and FluidSynth decoders behind AudioDecoder.
// Both libraries are opened with the first decoder that needs them; when one
// is missing, its decoders are not made (the sound does not load) and the
// reason is written once on stderr.
#include "platform/audio_decode.h"

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/shared_library.h"

namespace {

// These are the libsndfile functions the decoders call; SndfileApi_Get gives null when the library
// cannot be opened.
#define SNDFILE_FUNCTIONS(X) \
  X(sf_open_virtual) X(sf_open) X(sf_command) X(sf_readf_short) X(sf_seek) X(sf_close)
VEXLO_SHARED_API(SndfileApi, SNDFILE_FUNCTIONS, "libsndfile.so.1")

#define FLUIDSYNTH_FUNCTIONS(X)                                                               \
  X(fluid_set_log_function) X(delete_fluid_player) X(delete_fluid_synth)                     \
  X(delete_fluid_settings) X(new_fluid_settings) X(fluid_settings_setnum)                    \
  X(fluid_settings_setint) X(fluid_settings_setstr) X(new_fluid_synth) X(fluid_synth_sfload) \
  X(fluid_player_get_status) X(fluid_synth_get_active_voice_count) X(fluid_synth_write_s16)  \
  X(fluid_synth_system_reset) X(fluid_player_set_tempo) X(new_fluid_player)                  \
  X(fluid_player_add_mem) X(fluid_player_play) X(fluid_settings_dupstr) X(fluid_free)
VEXLO_SHARED_API(FluidSynthApi, FLUIDSYNTH_FUNCTIONS, "libfluidsynth.so.3")

// Decoders are only made once their library's table is there.
const SndfileApi& Sf() { return *SndfileApi_Get(); }
// Only called after FluidSynthAvailable or a non-null FluidSynthApi_Get check, since it
// dereferences the table.
const FluidSynthApi& Fluid() { return *FluidSynthApi_Get(); }

bool SndfileAvailable() {
  if (SndfileApi_Get()) return true;
  SharedLibrary_ReportMissing("Sounds cannot be decoded");
  return false;
}

bool FluidSynthAvailable() {
  if (FluidSynthApi_Get()) return true;
  SharedLibrary_ReportMissing("MIDI music cannot be played");
  return false;
}

// Sample rates outside 1000..384000 make SndfileDecoder::Open fail; MIDI is always rendered at
// 44100, so the ring-on tail is 88200 frames (two seconds).
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMidiRate = 44100;
// Frames a MIDI file may ring on after its last event.
constexpr int kMidiTailFrames = 2 * kMidiRate;
// 16 MiB is the largest MIDI file Audio_OpenDecoderFile will read into memory.
constexpr size_t kMaxMidiFile = 16u << 20;

// ---- libsndfile over memory ------------------------------------------------

struct MemoryFile {
  // Null means the decoder reads from a path instead; when set, position is the read offset in
  // these bytes.
  AudioBytes bytes;
  sf_count_t position = 0;
};

sf_count_t MemLength(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}
// Seeks clamp to 0..size: with 100 bytes, SEEK_END with offset 10 gives 100, and SEEK_SET with
// offset -5 gives 0; the new position is returned.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
  sf_count_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? size : 0;
  sf_count_t target = base + offset;
  if (target < 0) target = 0;
  if (target > size) target = size;
  f->position = target;
  return target;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
  // Copies at most what remains: with size 100, position 90 and count 32, n is 10; past the end or
  // with a negative count, n is 0.
  const sf_count_t n = std::clamp<sf_count_t>(size - f->position, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(out, f->bytes->data() + f->position, static_cast<size_t>(n));
  f->position += n;
  return n;
}
// The bytes are read-only, so a write always reports nothing written.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

class SndfileDecoder final : public AudioDecoder {
 public:
  // Opens from memory when bytes is set, else from path.
  SndfileDecoder(AudioBytes bytes, std::string path) : path_(std::move(path)) {
    memory_.bytes = std::move(bytes);
  }
  ~SndfileDecoder() override { Close(); }

  // Close comes first so Rewind can reopen a decoder that already has a file. The virtual I/O
  // table is static because it holds only function pointers, and each decoder passes its own
  // memory_ as user data.
  bool Open() {
    Close();
    if (!SndfileAvailable()) return false;
    SF_INFO info{};
    if (memory_.bytes) {
      memory_.position = 0;
      static SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
      file_ = Sf().sf_open_virtual(&io, SFM_READ, &info, &memory_);
    } else {
      file_ = Sf().sf_open(path_.c_str(), SFM_READ, &info);
    }
    if (file_ == nullptr) return false;
    // Files with 1..64 channels and a supported rate are kept; anything else is closed at once, so
    // Read gives 0 on a failed decoder.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < kMinRate ||
        info.samplerate > kMaxRate) {
      Close();
      return false;
    }
    file_channels_ = info.channels;
    rate_ = info.samplerate;
    // Floating-point data keeps its level (no scaling to its peak) and
    // clips at full scale instead of wrapping.
    Sf().sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
  }

  // Mono stays mono; files with more than two channels are reduced to their first two channels in
  // Read.
  int Channels() const override { return std::min(file_channels_, 2); }
  int Rate() const override { return rate_; }

  size_t Read(int16_t* out, size_t frames) override {
    if (file_ == nullptr) return 0;
    if (file_channels_ <= 2)
      return static_cast<size_t>(std::max<sf_count_t>(
          Sf().sf_readf_short(file_, out, static_cast<sf_count_t>(frames)), 0));
    // Wider files: read in pieces and keep the first two channels.
    size_t done = 0;
    // 256-frame pieces keep the buffer small. With 6 channels it holds 1536 samples, and frame i's
    // left and right are wide_[i*6] and wide_[i*6+1]. The out buffer must hold frames * 2 samples.
    wide_.resize(256 * static_cast<size_t>(file_channels_));
    while (done < frames) {
      const sf_count_t want = static_cast<sf_count_t>(std::min<size_t>(256, frames - done));
      const sf_count_t got = Sf().sf_readf_short(file_, wide_.data(), want);
      if (got <= 0) break;
      for (sf_count_t i = 0; i < got; ++i) {
        out[(done + i) * 2] = wide_[i * file_channels_];
        out[(done + i) * 2 + 1] = wide_[i * file_channels_ + 1];
      }
      done += static_cast<size_t>(got);
    }
    return done;
  }

  // If seeking to the start fails, the whole file is reopened from its bytes or path.
  bool Rewind() override {
    if (file_ != nullptr && Sf().sf_seek(file_, 0, SEEK_SET) == 0) return true;
    return Open();
  }

 private:
  void Close() {
    if (file_ != nullptr) Sf().sf_close(file_);
    file_ = nullptr;
  }

  MemoryFile memory_;
  std::string path_;
  SNDFILE* file_ = nullptr;
  int file_channels_ = 0;
  int rate_ = 0;
  std::vector<int16_t> wide_;
};

// ---- MIDI through FluidSynth ------------------------------------------------

uint32_t BigEndian32(const uint8_t* p) {
  // Bytes 00 00 00 06 give 6.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Clears the handler of every FluidSynth log level once per process, whether Open or
// Audio_SoundfontPath gets here first.
void QuietFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      Fluid().fluid_set_log_function(level, nullptr, nullptr);
  });
}

class MidiDecoder final : public AudioDecoder {
 public:
  explicit MidiDecoder(AudioBytes bytes) : bytes_(std::move(bytes)) {}
  // The player is made from the synth and the synth from the settings, so they are deleted in that
  // order; this also cleans up after an Open that stopped partway.
  ~MidiDecoder() override {
    if (player_ != nullptr) Fluid().delete_fluid_player(player_);
    if (synth_ != nullptr) Fluid().delete_fluid_synth(synth_);
    if (settings_ != nullptr) Fluid().delete_fluid_settings(settings_);
  }

  // Fails without FluidSynth, without a soundfont, or when settings, synth, soundfont loading or
  // the player fail.
  bool Open() {
    if (!FluidSynthAvailable()) return false;
    const std::string soundfont = Audio_SoundfontPath();
    if (soundfont.empty()) return false;
    QuietFluidLog();
    settings_ = Fluid().new_fluid_settings();
    if (settings_ == nullptr) return false;
    Fluid().fluid_settings_setnum(settings_, "synth.sample-rate", kMidiRate);
    Fluid().fluid_settings_setnum(settings_, "synth.gain", 0.5);
    Fluid().fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    Fluid().fluid_settings_setint(settings_, "synth.lock-memory", 0);
    // The player follows the samples rendered, not the wall clock, so MIDI
    // keeps time with the mixer (and with game time in headless runs).
    Fluid().fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = Fluid().new_fluid_synth(settings_);
    if (synth_ == nullptr || Fluid().fluid_synth_sfload(synth_, soundfont.c_str(), 1) == FLUID_FAILED)
      return false;
    return StartPlayer();
  }

  int Channels() const override { return 2; }
  int Rate() const override { return kMidiRate; }

  size_t Read(int16_t* out, size_t frames) override {
    if (player_ == nullptr) return 0;
    // Once the player is done, the notes still sounding may ring on for up to 88200 frames: with
    // tail_ at 80000, a request for 16384 frames is cut to 8200, and the next call gives 0.
    // Silence ends it sooner.
    if (Fluid().fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
      if (tail_ >= kMidiTailFrames || Fluid().fluid_synth_get_active_voice_count(synth_) == 0) return 0;
      frames = std::min<size_t>(frames, static_cast<size_t>(kMidiTailFrames - tail_));
      tail_ += static_cast<int>(frames);
    }
    // Left is written to out[0], out[2]…, and right to out[1], out[3]…, which gives interleaved
    // stereo in one buffer.
    if (Fluid().fluid_synth_write_s16(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2) != FLUID_OK)
      return 0;
    return frames;
  }

  // The synth is reset first so notes from the old run do not carry into the new one; StartPlayer
  // then plays the bytes from the start.
  bool Rewind() override {
    Fluid().fluid_synth_system_reset(synth_);
    return StartPlayer();
  }

  void SetTempo(double multiplier) override {
    // Kept so StartPlayer can apply it again to the new player made by Rewind.
    tempo_ = multiplier;
    if (player_ != nullptr) Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  }

 private:
  // Every start makes a new player over the same bytes and zeroes the tail count. On failure
  // player_ is null, so Read gives 0.
  bool StartPlayer() {
    if (player_ != nullptr) Fluid().delete_fluid_player(player_);
    tail_ = 0;
    player_ = Fluid().new_fluid_player(synth_);
    if (player_ == nullptr) return false;
    if (Fluid().fluid_player_add_mem(player_, bytes_->data(), bytes_->size()) != FLUID_OK ||
        Fluid().fluid_player_play(player_) != FLUID_OK) {
      Fluid().delete_fluid_player(player_);
      player_ = nullptr;
      return false;
    }
    if (tempo_ != 1.0) Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
    return true;
  }

  AudioBytes bytes_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  int tail_ = 0;
  double tempo_ = 1.0;
};

// Checks only the four-byte tag; Audio_IsValidMidi checks the structure behind it.
bool LooksLikeMidi(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, "MThd", 4) == 0;
}

std::unique_ptr<AudioDecoder> OpenMidi(AudioBytes bytes) {
  // The structure is checked before any synth or soundfont is loaded.
  if (!Audio_IsValidMidi(bytes->data(), bytes->size())) return nullptr;
  auto decoder = std::make_unique<MidiDecoder>(std::move(bytes));
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace

bool Audio_IsValidMidi(const uint8_t* data, size_t size) {
  if (!LooksLikeMidi(data, size) || size < 14) return false;
  const uint32_t header_length = BigEndian32(data + 4);
  // The header must be at least 6 bytes and fit inside the file; size is at least 14 here, so size
  // - 8 cannot wrap.
  if (header_length < 6 || header_length > size - 8) return false;
  const int tracks = (data[10] << 8) | data[11];
  const int division = (data[12] << 8) | data[13];
  if (tracks < 1 || division == 0) return false;
  // Each chunk is an ID plus a big-endian length, 8 bytes in all. With a header length of 6, the
  // first chunk starts at 14, and an MTrk of length 0 there ends exactly at 22 for a 22-byte file.
  // Chunks with other IDs are skipped, and one that runs past the end fails the whole file.
  size_t at = 8 + header_length;
  int found = 0;
  while (at < size) {
    if (size - at < 8) return false;
    const uint32_t length = BigEndian32(data + at + 4);
    if (length > size - at - 8) return false;
    if (std::memcmp(data + at, "MTrk", 4) == 0) ++found;
    at += 8 + length;
  }
  return found >= 1;
}

std::unique_ptr<AudioDecoder> Audio_OpenDecoder(AudioBytes bytes) {
  if (!bytes || bytes->empty()) return nullptr;
  // Data that starts with "MThd" but fails the MIDI check gives null; it is not passed on to
  // libsndfile.
  if (LooksLikeMidi(bytes->data(), bytes->size())) return OpenMidi(std::move(bytes));
  auto decoder = std::make_unique<SndfileDecoder>(std::move(bytes), std::string());
  if (!decoder->Open()) return nullptr;
  return decoder;
}

std::unique_ptr<AudioDecoder> Audio_OpenDecoderFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  char magic[4] = {};
  in.read(magic, 4);
  // MIDI files are read whole into memory because the player takes its data from memory; the
  // vector is cut to what was actually read. Other files are opened from the path by libsndfile.
  if (in.gcount() == 4 && std::memcmp(magic, "MThd", 4) == 0) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxMidiFile) return nullptr;
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    bytes->resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return OpenMidi(std::move(bytes));
  }
  auto decoder = std::make_unique<SndfileDecoder>(nullptr, path);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

// Reads in pieces of up to 16384 frames and keeps the vector at the frames actually read. It
// returns true once a read gives 0 before max_frames.
bool Audio_DecodeAll(AudioDecoder& decoder, size_t max_frames, std::vector<int16_t>& samples) {
  const size_t channels = static_cast<size_t>(decoder.Channels());
  constexpr size_t kPiece = 16384;
  samples.clear();
  size_t frames = 0;
  while (frames < max_frames) {
    const size_t want = std::min(kPiece, max_frames - frames);
    samples.resize((frames + want) * channels);
    const size_t got = decoder.Read(samples.data() + frames * channels, want);
    frames += got;
    samples.resize(frames * channels);
    if (got == 0) return true;
  }
  // At the limit: the end counts as reached only when nothing follows.
  int16_t probe[2];
  // Two samples cover one frame of the at most two channels a decoder gives.
  return decoder.Read(probe, 1) == 0;
}

std::string Audio_SoundfontPath() {
  // The search runs once per process. FluidSynth's own default soundfont is tried first, then the
  // fixed list, and the first regular file wins. An empty result makes every MidiDecoder::Open
  // fail.
  static const std::string found = [] {
    std::vector<std::string> candidates;
    if (FluidSynthApi_Get() != nullptr) {
      QuietFluidLog();
      if (fluid_settings_t* settings = Fluid().new_fluid_settings()) {
        char* value = nullptr;
        if (Fluid().fluid_settings_dupstr(settings, "synth.default-soundfont", &value) == FLUID_OK &&
            value) {
          candidates.emplace_back(value);
          Fluid().fluid_free(value);
        }
        Fluid().delete_fluid_settings(settings);
      }
    }
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
          "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3/MuseScore_General.sf3"})
      candidates.emplace_back(path);
    for (const std::string& path : candidates) {
      std::error_code error;
      if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return std::string();
  }();
  return found;
}
