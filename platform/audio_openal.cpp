// audio_openal.cpp: the audio engine on OpenAL Soft, for both the window
// session's output device and the headless loopback device.
//
// A flat voice is two sources fixed at the far left and the far right of
// the listener (OpenAL Soft's stereo decoder then feeds each to one speaker
// only): the left one plays the left channel (or the mono data) and the
// right one the right channel, started together, so a pan is exactly a gain
// on the opposite side. A spatial voice is one mono source in the world.
//
// The effect chain uses EFX auxiliary effect slots, one per effect, each on
// its own send of the voice's sources. OpenAL Soft 1.19 cannot chain slots,
// so the effects of a chain run side by side on the same input: the
// time-based ones (chorus, echo, flanger, reverbs) add their wet signal to
// the dry one; the ones that reshape the whole signal (ring modulator,
// equaliser, compressor, distortion) replace the dry path, sharing it
// equally when there are several.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_wav.h"
#include "platform/shared_library.h"

namespace {

// OpenAL is opened with the first engine: a game that plays no sound never
// loads it (nor the sound servers' client libraries it pulls in).
#define OPENAL_FUNCTIONS(X)                                                                   \
  X(alcMakeContextCurrent) X(alcGetIntegerv) X(alDistanceModel) X(alcDestroyContext)          \
  X(alcCloseDevice) X(alGetError) X(alGenSources) X(alDeleteSources) X(alGenBuffers)          \
  X(alSourceStopv) X(alSourcei) X(alDeleteFilters) X(alDeleteBuffers) X(alSourceRewindv)     \
  X(alSourcePlayv) X(alGetSourcei) X(alGenEffects) X(alEffecti) X(alGenAuxiliaryEffectSlots) \
  X(alDeleteEffects) X(alAuxiliaryEffectSloti) X(alSource3f) X(alSourcef) X(alListenerf)     \
  X(alcRenderSamplesSOFT) X(alBufferData) X(alSourceUnqueueBuffers) X(alSourceQueueBuffers)  \
  X(alSource3i) X(alDeleteAuxiliaryEffectSlots) X(alAuxiliaryEffectSlotf) X(alGenFilters)    \
  X(alFilteri) X(alFilterf) X(alEffectf) X(alcOpenDevice) X(alcCreateContext)                \
  X(alcIsExtensionPresent) X(alcLoopbackOpenDeviceSOFT) X(alcGetContextsDevice)              \
  X(alcGetCurrentContext) X(alcGetInteger64vSOFT)
VEXLO_SHARED_API(OpenAlApi, OPENAL_FUNCTIONS, "libopenal.so.1")

// Every engine is made after OpenAlAvailable() said yes, so the table is
// there for all the calls an engine makes.
const OpenAlApi& Al() { return *OpenAlApi_Get(); }

// Returns true once the library's function table has loaded. Otherwise it reports the library as
// missing with the "Sound is off" message and returns false, and both device openers below then
// return no engine.
bool OpenAlAvailable() {
  if (OpenAlApi_Get()) return true;
  SharedLibrary_ReportMissing("Sound is off");
  return false;
}

// Voices decoded whole hold at most this many seconds; longer data streams.
constexpr double kWholeDecodeSeconds = 20.0;
// Each source of a streamed voice owns this many buffers, so a flat streamed voice has 8 in all.
// At 4096 frames per buffer that is about 0.37 s queued per source at 44100 Hz.
constexpr int kStreamBuffers = 4;
// Frames asked of the decoder per Refill step. The last read of a stream may return fewer.
constexpr size_t kStreamChunkFrames = 4096;
// The loopback renders in blocks this long, so fades and stream refills
// follow the sample clock to within 6 ms.
constexpr int64_t kRenderBlock = 256;
// Matches the number of kChain entries. It is also the number of auxiliary sends asked of every
// context and the upper clamp on what the device grants.
constexpr int kMaxEffects = 9;

// When lo is above hi the result is lo, because max is applied last.
double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

// A linear ramp in centibels on the engine clock: from at frame start, reaching to after frames
// more. frames == 0 means the level is simply to.
struct Fade {
  double from = 0;
  double to = 0;
  int64_t start = 0;
  int64_t frames = 0;
};

// One EFX effect attached to one auxiliary slot. bit is the game's flag for it, and
// ApplyEffectRouting multiplies gain by the insert share before setting the slot gain.
struct EffectSlot {
  int bit = 0;
  ALuint effect = 0;
  ALuint slot = 0;
  double gain = 1.0;  // the slot gain the parameters ask for
};

// One entry of voices_. used == false marks the entry free for FreeSlot to hand out again. Flat
// voices use source[0] and source[1]; spatial voices use only source[0].
struct Voice {
  bool used = false;
  bool spatial = false;
  // Forced to 1 for spatial voices. LoadWhole and Refill take the channel count from the decoder
  // instead.
  int channels = 1;
  int rate = 44100;
  int sources = 0;
  ALuint source[2] = {0, 0};
  // Whole voices: one buffer per source (flat mono data shares one).
  std::vector<ALuint> buffers;
  // Seconds of data, set only by LoadWhole. Streamed voices keep 0, so Length reports 0 for them.
  double length = 0;
  // Streamed voices.
  std::unique_ptr<AudioDecoder> decoder;
  bool stream = false;
  bool loop = false;
  // Set when the decoder gives no more frames and a looping rewind did not help. Buffers already
  // queued may still be playing.
  bool stream_ended = false;
  bool started = false;  // streamed: Play called and not stopped
  // Per source, the buffers not currently queued. Refill queues a chunk only when every source has
  // one free, so flat pairs stay frame-aligned.
  std::vector<ALuint> free_buffers[2];
  // Level.
  Fade fade;
  // Centibels of attenuation on the opposite side, in -10000..10000. Positive values quieten the
  // left source.
  int pan = 0;
  // Made on first need by ApplyEffectRouting and kept until DestroyVoice. A low-pass with both
  // gains at 0 silences the dry path.
  ALuint direct_filter = 0;
  std::vector<EffectSlot> effects;
  // The mask last given to SetEffects. ClearEffects resets it to 0.
  int effect_bits = 0;
};

// Chain order: bit and whether it replaces the dry path.
struct ChainEntry {
  int bit;
  ALint type;
  bool insert;
};
// The order here sets each effect's send index. SetEffects walks the table from the top and stops
// adding once the device's sends are used, so with 2 sends and chorus|reverb|distortion only
// chorus and reverb get slots.
constexpr ChainEntry kChain[kMaxEffects] = {
    {AUDIO_FX_CHORUS, AL_EFFECT_CHORUS, false},
    {AUDIO_FX_ECHO, AL_EFFECT_ECHO, false},
    {AUDIO_FX_FLANGER, AL_EFFECT_FLANGER, false},
    {AUDIO_FX_GARGLE, AL_EFFECT_RING_MODULATOR, true},
    {AUDIO_FX_EQUALIZER, AL_EFFECT_EQUALIZER, true},
    {AUDIO_FX_REVERB, AL_EFFECT_REVERB, false},
    {AUDIO_FX_COMPRESSOR, AL_EFFECT_COMPRESSOR, true},
    {AUDIO_FX_DISTORTION, AL_EFFECT_DISTORTION, true},
    {AUDIO_FX_I3DL2_REVERB, AL_EFFECT_REVERB, false},
};

// Bits not in kChain count as non-insert, so they never mute the dry path.
bool IsInsert(int bit) {
  for (const ChainEntry& e : kChain)
    if (e.bit == bit) return e.insert;
  return false;
}

// Default wet levels: the standard effects mix half wet.
double DefaultGain(int bit) {
  // Everything not listed starts at full slot gain. ApplyEffectRouting then splits insert gains by
  // the number of inserts.
  switch (bit) {
    case AUDIO_FX_CHORUS:
    case AUDIO_FX_ECHO:
    case AUDIO_FX_FLANGER:
      return 0.5;
    default:
      return 1.0;
  }
}

class OpenAlAudio final : public PlatformAudio {
 public:
  // The context is made current first because every later al* call acts on the current context.
  // sends_ ends up between 0 and 9. Under the inverse clamped model, a spatial source 2 units away
  // with reference 1 and rolloff 1 plays at 1/(1+1) = 0.5.
  OpenAlAudio(ALCdevice* device, ALCcontext* context, bool loopback, int rate)
      : device_(device), context_(context), loopback_(loopback), rate_(rate) {
    Al().alcMakeContextCurrent(context_);
    Al().alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends_);
    sends_ = std::clamp(sends_, 0, kMaxEffects);
    Al().alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    start_ = std::chrono::steady_clock::now();
  }

  // The capture is finished first so the WAV file is closed. The context is made current again
  // because another engine's context may be current, and voices can only be freed on their own
  // context.
  ~OpenAlAudio() override {
    FinishCapture();
    Al().alcMakeContextCurrent(context_);
    for (size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].used) DestroyVoice(static_cast<int>(i));
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(context_);
    Al().alcCloseDevice(device_);
  }

  int MixRate() const override { return rate_; }
  ALCdevice* Device() const { return device_; }

  // Decodes the data whole when Audio_DecodeAll succeeds within 20 s of frames. Otherwise the
  // voice falls back to streaming after a rewind. Every failure path deletes the sources already
  // made and returns -1.
  int CreateVoice(std::unique_ptr<AudioDecoder> decoder, bool spatial, bool stream) override {
    if (!decoder) return -1;
    Voice v;
    v.used = true;
    v.spatial = spatial;
    v.channels = spatial ? 1 : decoder->Channels();
    v.rate = decoder->Rate();
    v.sources = spatial ? 1 : 2;
    // Clears any pending error so the check below sees only alGenSources's result.
    Al().alGetError();
    Al().alGenSources(v.sources, v.source);
    if (Al().alGetError() != AL_NO_ERROR) return -1;
    ConfigureSources(v);
    if (!stream) {
      std::vector<int16_t> samples;
      // For example, 20 s at 44100 Hz gives a limit of 882000.
      const size_t limit = static_cast<size_t>(kWholeDecodeSeconds * v.rate);
      if (Audio_DecodeAll(*decoder, limit, samples)) {
        if (!LoadWhole(v, *decoder, samples)) {
          Al().alDeleteSources(v.sources, v.source);
          return -1;
        }
      } else {
        // The decoder has already been read from, so it must rewind before it can stream. A
        // decoder that cannot rewind makes the voice fail.
        stream = decoder->Rewind();
        if (!stream) {
          Al().alDeleteSources(v.sources, v.source);
          return -1;
        }
      }
    }
    if (stream) {
      v.stream = true;
      for (int s = 0; s < v.sources; ++s) {
        v.free_buffers[s].resize(kStreamBuffers);
        // One pool per source, each with kStreamBuffers buffers, whether the voice has one source
        // or two.
        Al().alGenBuffers(kStreamBuffers, v.free_buffers[s].data());
      }
      v.decoder = std::move(decoder);
      // New streams pick up the tempo set earlier. Whole voices keep no decoder, so tempo never
      // reaches them.
      v.decoder->SetTempo(tempo_);
    }
    // FreeSlot may grow voices_. This is harmless here because the voice is still the local v.
    const int id = FreeSlot();
    voices_[static_cast<size_t>(id)] = std::move(v);
    // The default fade targets 0 cB and the pan is 0, so a new voice starts at gain 1 on each
    // source.
    ApplyGain(voices_[static_cast<size_t>(id)]);
    return id;
  }

  // Tear-down runs in order: stop the sources, unqueue stream buffers into the pools, and detach
  // static buffers. Only then are buffers deleted, because OpenAL will not delete a buffer still
  // attached to a source. Resetting to Voice() clears used, so the id can be reused.
  void DestroyVoice(int id) override {
    Voice* v = Get(id);
    if (v == nullptr) return;
    Al().alSourceStopv(v->sources, v->source);
    if (v->stream) ResetStream(*v);
    for (int s = 0; s < v->sources; ++s) Al().alSourcei(v->source[s], AL_BUFFER, 0);
    ClearEffects(*v);
    if (v->direct_filter) Al().alDeleteFilters(1, &v->direct_filter);
    Al().alDeleteSources(v->sources, v->source);
    if (!v->buffers.empty()) Al().alDeleteBuffers(static_cast<ALsizei>(v->buffers.size()), v->buffers.data());
    for (int s = 0; s < v->sources; ++s) {
      std::vector<ALuint>& pool = v->free_buffers[s];
      if (!pool.empty()) Al().alDeleteBuffers(static_cast<ALsizei>(pool.size()), pool.data());
    }
    *v = Voice();
  }

  // Always plays from the start. A stream empties its queue, rewinds and fills buffers before
  // alSourcePlayv, so both flat sources start together with data. Whole voices loop through
  // AL_LOOPING, while streams loop by rewinding inside Refill.
  void Play(int id, bool loop) override {
    Voice* v = Get(id);
    if (v == nullptr) return;
    Al().alSourceStopv(v->sources, v->source);
    v->loop = loop;
    if (v->stream) {
      ResetStream(*v);
      v->decoder->Rewind();
      v->stream_ended = false;
      v->started = true;
      Refill(*v);
    } else {
      for (int s = 0; s < v->sources; ++s) Al().alSourcei(v->source[s], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
      Al().alSourceRewindv(v->sources, v->source);
    }
    Al().alSourcePlayv(v->sources, v->source);
  }

  // Clearing started stops Update from refilling or restarting the voice and makes IsPlaying go by
  // the source state.
  void Stop(int id) override {
    Voice* v = Get(id);
    if (v == nullptr) return;
    Al().alSourceStopv(v->sources, v->source);
    if (v->stream) {
      v->started = false;
      ResetStream(*v);
    }
  }

  // A started stream whose decoder still has data counts as playing even while its sources are
  // stalled, since Update restarts them. In every other case the state of source[0] decides.
  bool IsPlaying(int id) override {
    Voice* v = Get(id);
    if (v == nullptr) return false;
    if (v->stream && v->started && !v->stream_ended) return true;
    ALint state = AL_STOPPED;
    Al().alGetSourcei(v->source[0], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }

  // Returns 0 for unknown ids and for streamed voices.
  double Length(int id) override {
    Voice* v = Get(id);
    return v ? v->length : 0;
  }

  // Only source[0] is read; flat sources are started together by alSourcePlayv.
  int64_t PlayedFrames(int id) override {
    Voice* v = Get(id);
    if (v == nullptr) return 0;
    ALint offset = 0;
    Al().alGetSourcei(v->source[0], AL_SAMPLE_OFFSET, &offset);
    return offset;
  }

  // The new ramp begins at the level heard right now, so an interrupted fade carries on without a
  // jump. For example, a fade from 0 to -2000 over 1 s is at -1000 after 22050 frames at 44100 Hz;
  // SetVolume(-3000, 500) then ramps from -1000 to -3000 over 22050 frames. Zero milliseconds
  // applies the new level at once.
  void SetVolume(int id, double centibels, double milliseconds) override {
    Voice* v = Get(id);
    if (v == nullptr) return;
    centibels = Clamp(centibels, -10000, 0);
    const int64_t now = Clock();
    v->fade.from = CurrentCentibels(*v, now);
    v->fade.to = centibels;
    v->fade.start = now;
    // Milliseconds are converted at the device rate rate_, the rate Clock counts in, not at the
    // voice's rate.
    v->fade.frames = std::max<int64_t>(0, std::llround(milliseconds * rate_ / 1000.0));
    ApplyGain(*v);
  }

  void SetPan(int id, int pan) override {
    Voice* v = Get(id);
    // Spatial voices have a single source, so pan is ignored for them.
    if (v == nullptr || v->spatial) return;
    v->pan = std::clamp(pan, -10000, 10000);
    ApplyGain(*v);
  }

  // Rebuilds the whole set, so any earlier parameters are lost. SetEffectParams must come after
  // this call.
  void SetEffects(int id, int bits) override {
    Voice* v = Get(id);
    if (v == nullptr) return;
    ClearEffects(*v);
    v->effect_bits = bits;
    for (const ChainEntry& entry : kChain) {
      // Bits beyond the granted sends are skipped silently. With sends_ == 0 no slot is ever made.
      if ((bits & entry.bit) == 0 || static_cast<int>(v->effects.size()) >= sends_) continue;
      EffectSlot fx;
      fx.bit = entry.bit;
      fx.gain = DefaultGain(entry.bit);
      Al().alGetError();
      Al().alGenEffects(1, &fx.effect);
      Al().alEffecti(fx.effect, AL_EFFECT_TYPE, entry.type);
      Al().alGenAuxiliaryEffectSlots(1, &fx.slot);
      // A failed effect is dropped and the loop moves on to the next entry, so the chain continues
      // without it.
      if (Al().alGetError() != AL_NO_ERROR) {
        if (fx.effect) Al().alDeleteEffects(1, &fx.effect);
        continue;
      }
      DefaultParams(fx);
      // Attaching the effect copies its parameters into the slot, so the defaults set just above
      // take effect here.
      Al().alAuxiliaryEffectSloti(fx.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(fx.effect));
      v->effects.push_back(fx);
    }
    ApplyEffectRouting(*v);
  }

  // Acts only on the first slot whose bit matches p.effect. It does nothing when that effect was
  // not enabled by SetEffects.
  void SetEffectParams(int id, const AudioEffectParams& p) override {
    Voice* v = Get(id);
    if (v == nullptr) return;
    for (EffectSlot& fx : v->effects) {
      if (fx.bit != p.effect) continue;
      ApplyParams(fx, p);
      // EFX slots keep the parameters they had when the effect was attached, so the effect is
      // attached again after ApplyParams. Routing is rerun because fx.gain may have changed.
      Al().alAuxiliaryEffectSloti(fx.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(fx.effect));
      ApplyEffectRouting(*v);
      return;
    }
  }

  void SetPosition(int id, double x, double y, double z) override {
    // z is negated on every vector passed in (position, velocity and cone direction alike), so all
    // three share one handedness.
    if (Voice* v = Spatial(id)) Al().alSource3f(v->source[0], AL_POSITION, float(x), float(y), float(-z));
  }
  void SetVelocity(int id, double x, double y, double z) override {
    if (Voice* v = Spatial(id)) Al().alSource3f(v->source[0], AL_VELOCITY, float(x), float(y), float(-z));
  }
  void SetDistance(int id, double min_distance, double max_distance) override {
    Voice* v = Spatial(id);
    if (v == nullptr) return;
    // Max is clamped to at least min. min 5 with max 2 gives 5 for both.
    const double lo = Clamp(min_distance, 0.0, 1e9);
    Al().alSourcef(v->source[0], AL_REFERENCE_DISTANCE, float(lo));
    Al().alSourcef(v->source[0], AL_MAX_DISTANCE, float(Clamp(max_distance, lo, 1e9)));
  }
  void SetCone(int id, double x, double y, double z, int inside, int outside,
               double outside_centibels) override {
    Voice* v = Spatial(id);
    if (v == nullptr) return;
    Al().alSource3f(v->source[0], AL_DIRECTION, float(x), float(y), float(-z));
    // Angles are clamped to 0..360 degrees.
    Al().alSourcef(v->source[0], AL_CONE_INNER_ANGLE, float(std::clamp(inside, 0, 360)));
    Al().alSourcef(v->source[0], AL_CONE_OUTER_ANGLE, float(std::clamp(outside, 0, 360)));
    // -2000 cB gives an outer gain of 0.1, and -10000 gives exactly 0.
    Al().alSourcef(v->source[0], AL_CONE_OUTER_GAIN,
              float(Clamp(Audio_CentibelsToGain(Clamp(outside_centibels, -10000, 0)), 0, 1)));
  }

  void SetMasterVolume(double centibels) override {
    // Not clamped: positive centibels give gains above 1, for example +500 gives about 1.78.
    Al().alListenerf(AL_GAIN, float(Audio_CentibelsToGain(centibels)));
  }

  void SetTempo(double tempo) override {
    tempo_ = tempo;
    for (Voice& v : voices_)
      if (v.used && v.decoder) v.decoder->SetTempo(tempo);
  }

  // The window device renders on its own, so only fades and refills are run. The loopback renders
  // the asked frames in blocks of up to 256 with Update before each, so 600 frames render as 256,
  // 256 and 88. block_ holds the result as interleaved stereo.
  void Advance(int64_t frames) override {
    if (!loopback_) {
      Update();
      return;
    }
    // Negative frames leave block_ empty and skip the render loop.
    block_.assign(static_cast<size_t>(std::max<int64_t>(frames, 0)) * 2, 0);
    int64_t done = 0;
    while (done < frames) {
      const int64_t n = std::min(kRenderBlock, frames - done);
      Update();
      Al().alcRenderSamplesSOFT(device_, block_.data() + done * 2, static_cast<ALCsizei>(n));
      done += n;
      rendered_ += n;
    }
    // A final Update so buffers consumed by the last block are refilled before the next call.
    Update();
    if (capture_) capture_->Append(block_.data(), static_cast<size_t>(frames));
  }

  int64_t Clock() const override {
    // The loopback clock is exactly the frames rendered. The window clock is wall time at rate_,
    // so 1.5 s at 48000 Hz gives 72000.
    if (loopback_) return rendered_;
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * rate_ / 1000000;
  }

  // Only the loopback produces the samples that Advance appends, so window engines refuse to
  // capture.
  bool StartCapture(const std::string& path) override {
    if (!loopback_) return false;
    capture_ = std::make_unique<WavWriter>();
    if (capture_->Open(path, rate_)) return true;
    capture_.reset();
    return false;
  }

  bool FinishCapture() override {
    if (!capture_) return false;
    const bool ok = capture_->Finish();
    capture_.reset();
    return ok;
  }

  // The pointer stays valid until the next Advance reassigns block_.
  const int16_t* LastBlock(size_t& frames) const override {
    frames = block_.size() / 2;
    return block_.data();
  }

 private:
  Voice* Get(int id) {
    if (id < 0 || static_cast<size_t>(id) >= voices_.size() || !voices_[static_cast<size_t>(id)].used)
      return nullptr;
    return &voices_[static_cast<size_t>(id)];
  }
  Voice* Spatial(int id) {
    Voice* v = Get(id);
    return v && v->spatial ? v : nullptr;
  }
  // Returns the lowest free index, so destroyed ids are reused before voices_ grows.
  int FreeSlot() {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].used) return static_cast<int>(i);
    voices_.emplace_back();
    return static_cast<int>(voices_.size() - 1);
  }

  // Spatial sources sit in world space, with distance attenuation from 1 unit out to a practically
  // unbounded maximum. Flat sources are pinned relative to the listener at x = -1 and x = +1, with
  // rolloff 0 so distance never lowers their level.
  void ConfigureSources(Voice& v) {
    if (v.spatial) {
      Al().alSourcei(v.source[0], AL_SOURCE_RELATIVE, AL_FALSE);
      Al().alSourcef(v.source[0], AL_REFERENCE_DISTANCE, 1.0f);
      Al().alSourcef(v.source[0], AL_MAX_DISTANCE, 1e9f);
      Al().alSourcef(v.source[0], AL_ROLLOFF_FACTOR, 1.0f);
      return;
    }
    const float side[2] = {-1.0f, 1.0f};
    for (int s = 0; s < 2; ++s) {
      Al().alSourcei(v.source[s], AL_SOURCE_RELATIVE, AL_TRUE);
      Al().alSource3f(v.source[s], AL_POSITION, side[s], 0.0f, 0.0f);
      Al().alSourcef(v.source[s], AL_ROLLOFF_FACTOR, 0.0f);
    }
  }

  // Splits interleaved samples into the mono data of source s.
  static void Channel(const Voice& v, int source_channels, const int16_t* samples, size_t frames,
                      int s, std::vector<int16_t>& out) {
    out.resize(frames);
    // A spatial source gets the mean of both channels. The sum is done in int, so 30000 and 30000
    // average to 30000 without overflow.
    if (v.spatial && source_channels == 2) {
      for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>((samples[2 * i] + samples[2 * i + 1]) / 2);
      return;
    }
    // Mono data is copied unchanged, so both flat sources receive the same samples.
    if (source_channels == 1) {
      std::copy(samples, samples + frames, out.begin());
      return;
    }
    for (size_t i = 0; i < frames; ++i) out[i] = samples[2 * i + s];
  }

  // Example: 1 s of stereo at 44100 Hz is 88200 samples, so frames is 44100 and length is 1.0.
  // Spatial and mono voices fill one buffer shared by all their sources, while flat stereo gets
  // one buffer per channel.
  bool LoadWhole(Voice& v, AudioDecoder& decoder, const std::vector<int16_t>& samples) {
    const int channels = decoder.Channels();
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    v.length = static_cast<double>(frames) / v.rate;
    const bool shared = v.spatial || channels == 1;
    v.buffers.resize(shared ? 1 : 2);
    Al().alGetError();
    Al().alGenBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
    std::vector<int16_t> mono;
    for (size_t b = 0; b < v.buffers.size(); ++b) {
      Channel(v, channels, samples.data(), frames, static_cast<int>(b), mono);
      // Empty data still gets one silent frame, so every buffer is filled before it is attached.
      if (mono.empty()) mono.push_back(0);
      Al().alBufferData(v.buffers[b], AL_FORMAT_MONO16, mono.data(),
                   static_cast<ALsizei>(mono.size() * sizeof(int16_t)), v.rate);
    }
    for (int s = 0; s < v.sources; ++s)
      Al().alSourcei(v.source[s], AL_BUFFER, static_cast<ALint>(v.buffers[shared ? 0 : s]));
    // Any error since the flag was cleared, whether in generating, filling or attaching, deletes
    // the buffers. CreateVoice then deletes the sources.
    if (Al().alGetError() != AL_NO_ERROR) {
      Al().alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
      v.buffers.clear();
      return false;
    }
    return true;
  }

  // Stops a streamed voice's queue and returns every buffer to its pool.
  void ResetStream(Voice& v) {
    for (int s = 0; s < v.sources; ++s) {
      ALint queued = 0;
      Al().alGetSourcei(v.source[s], AL_BUFFERS_QUEUED, &queued);
      // Also run before Play and by Stop, so a restarted stream begins with full pools.
      std::vector<ALuint> back(static_cast<size_t>(queued));
      // A stopped source has every buffer processed.
      if (queued > 0) Al().alSourceUnqueueBuffers(v.source[s], queued, back.data());
      v.free_buffers[s].insert(v.free_buffers[s].end(), back.begin(), back.end());
    }
  }

  // Queues decoded chunks while buffers are free on every source.
  void Refill(Voice& v) {
    if (!v.stream || !v.started) return;
    // Buffers the source has finished with are reclaimed into the pools first.
    for (int s = 0; s < v.sources; ++s) {
      ALint processed = 0;
      Al().alGetSourcei(v.source[s], AL_BUFFERS_PROCESSED, &processed);
      if (processed <= 0) continue;
      std::vector<ALuint> done(static_cast<size_t>(processed));
      Al().alSourceUnqueueBuffers(v.source[s], processed, done.data());
      v.free_buffers[s].insert(v.free_buffers[s].end(), done.begin(), done.end());
    }
    const int channels = v.decoder->Channels();
    while (!v.stream_ended && !v.free_buffers[0].empty() &&
           (v.sources == 1 || !v.free_buffers[1].empty())) {
      // The chunk is sized for the decoder's own channel count, which can be 2 even for a spatial
      // voice.
      chunk_.resize(kStreamChunkFrames * static_cast<size_t>(channels));
      size_t got = v.decoder->Read(chunk_.data(), kStreamChunkFrames);
      // At the end of the data a looping voice rewinds and reads again in the same step, so the
      // queue has no gap.
      if (got == 0 && v.loop && v.decoder->Rewind())
        got = v.decoder->Read(chunk_.data(), kStreamChunkFrames);
      if (got == 0) {
        v.stream_ended = true;
        break;
      }
      // Every source takes one buffer per step and all of them queue the same frames, so flat
      // sources never drift apart.
      for (int s = 0; s < v.sources; ++s) {
        const ALuint buffer = v.free_buffers[s].back();
        v.free_buffers[s].pop_back();
        Channel(v, channels, chunk_.data(), got, s, mono_);
        Al().alBufferData(buffer, AL_FORMAT_MONO16, mono_.data(),
                     static_cast<ALsizei>(mono_.size() * sizeof(int16_t)), v.rate);
        Al().alSourceQueueBuffers(v.source[s], 1, &buffer);
      }
    }
  }

  // Per block: fades and refills; a stream that ran dry while data is left
  // (a device that waited on the game) starts again where it stopped.
  void Update() {
    const int64_t now = Clock();
    for (Voice& v : voices_) {
      if (!v.used) continue;
      // The final value is applied before frames is zeroed, so a fade always ends exactly on
      // fade.to.
      if (v.fade.frames > 0) {
        ApplyGain(v, now);
        if (now >= v.fade.start + v.fade.frames) v.fade.frames = 0;
      }
      if (!v.stream || !v.started) continue;
      Refill(v);
      ALint state = AL_STOPPED;
      Al().alGetSourcei(v.source[0], AL_SOURCE_STATE, &state);
      // A stopped source with unplayed buffers has run dry. A stopped source with nothing left
      // after the decoder ended has finished, and clearing started lets IsPlaying report false.
      if (state == AL_STOPPED) {
        ALint queued = 0;
        Al().alGetSourcei(v.source[0], AL_BUFFERS_QUEUED, &queued);
        ALint processed = 0;
        Al().alGetSourcei(v.source[0], AL_BUFFERS_PROCESSED, &processed);
        if (queued > processed) {
          Al().alSourcePlayv(v.sources, v.source);
        } else if (v.stream_ended) {
          v.started = false;
        }
      }
    }
  }

  // Example: a ramp from 0 to -2000 over 44100 frames gives t = 0.25 and -500 cB after 11025
  // frames.
  double CurrentCentibels(const Voice& v, int64_t now) const {
    if (v.fade.frames <= 0 || now >= v.fade.start + v.fade.frames) return v.fade.to;
    const double t = static_cast<double>(now - v.fade.start) / static_cast<double>(v.fade.frames);
    return v.fade.from + (v.fade.to - v.fade.from) * Clamp(t, 0, 1);
  }

  void ApplyGain(Voice& v) { ApplyGain(v, Clock()); }
  // Example: base -600 cB gives 0.501. Pan 3000 multiplies the left source by 10^-1.5, about
  // 0.032, and leaves the right at 1.
  void ApplyGain(Voice& v, int64_t now) {
    const double base = Audio_CentibelsToGain(CurrentCentibels(v, now));
    if (v.spatial) {
      Al().alSourcef(v.source[0], AL_GAIN, float(base));
      return;
    }
    const double left = v.pan > 0 ? Audio_CentibelsToGain(-v.pan) : 1.0;
    const double right = v.pan < 0 ? Audio_CentibelsToGain(v.pan) : 1.0;
    Al().alSourcef(v.source[0], AL_GAIN, float(base * left));
    Al().alSourcef(v.source[1], AL_GAIN, float(base * right));
  }

  // Sends are detached before their slots are deleted. The direct filter is detached but kept for
  // reuse.
  void ClearEffects(Voice& v) {
    for (int s = 0; s < v.sources; ++s)
      for (int send = 0; send < sends_; ++send)
        Al().alSource3i(v.source[s], AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, send, AL_FILTER_NULL);
    for (EffectSlot& fx : v.effects) {
      Al().alDeleteAuxiliaryEffectSlots(1, &fx.slot);
      Al().alDeleteEffects(1, &fx.effect);
    }
    v.effects.clear();
    v.effect_bits = 0;
    for (int s = 0; s < v.sources; ++s) Al().alSourcei(v.source[s], AL_DIRECT_FILTER, AL_FILTER_NULL);
  }

  // Each effect goes to the send whose index is its position in v.effects, which stays below
  // sends_ because SetEffects caps the count. With chorus, equaliser and distortion enabled, the
  // chorus keeps its gain while the equaliser and distortion each get half, and the dry path is
  // muted.
  void ApplyEffectRouting(Voice& v) {
    int inserts = 0;
    for (const EffectSlot& fx : v.effects) inserts += IsInsert(fx.bit) ? 1 : 0;
    for (size_t i = 0; i < v.effects.size(); ++i) {
      const EffectSlot& fx = v.effects[i];
      // The division is reached only for inserts, so inserts is at least 1 there.
      const double share = IsInsert(fx.bit) ? 1.0 / inserts : 1.0;
      Al().alAuxiliaryEffectSlotf(fx.slot, AL_EFFECTSLOT_GAIN, float(Clamp(fx.gain * share, 0, 1)));
      for (int s = 0; s < v.sources; ++s)
        Al().alSource3i(v.source[s], AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(fx.slot),
                   static_cast<ALint>(i), AL_FILTER_NULL);
    }
    if (inserts > 0 && v.direct_filter == 0) {
      Al().alGenFilters(1, &v.direct_filter);
      Al().alFilteri(v.direct_filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      Al().alFilterf(v.direct_filter, AL_LOWPASS_GAIN, 0.0f);
      Al().alFilterf(v.direct_filter, AL_LOWPASS_GAINHF, 0.0f);
    }
    // Without inserts the direct filter is removed and the dry signal plays at full level.
    for (int s = 0; s < v.sources; ++s)
      Al().alSourcei(v.source[s], AL_DIRECT_FILTER,
                inserts > 0 ? static_cast<ALint>(v.direct_filter) : AL_FILTER_NULL);
  }

  // The ring modulator starts at 20 Hz and the compressor is switched on. All other effects keep
  // the EFX defaults.
  static void DefaultParams(EffectSlot& fx) {
    if (fx.bit == AUDIO_FX_GARGLE) Al().alEffectf(fx.effect, AL_RING_MODULATOR_FREQUENCY, 20.0f);
    if (fx.bit == AUDIO_FX_COMPRESSOR) Al().alEffecti(fx.effect, AL_COMPRESSOR_ONOFF, AL_TRUE);
  }

  // The game's parameters (see the builtins) on the EFX parameters.
  static void ApplyParams(EffectSlot& fx, const AudioEffectParams& p) {
    const double* a = p.values;
    const ALuint e = fx.effect;
    switch (fx.bit) {
      case AUDIO_FX_CHORUS:
      case AUDIO_FX_FLANGER: {
        // wetdry, depth, feedback, frequency, wave, delay, phase
        const bool chorus = fx.bit == AUDIO_FX_CHORUS;
        // A wet/dry value of 50 gives a slot gain of 0.5.
        fx.gain = Clamp(a[0] / 100.0, 0, 1);
        Al().alEffectf(e, chorus ? AL_CHORUS_DEPTH : AL_FLANGER_DEPTH, float(Clamp(a[1] / 100.0, 0, 1)));
        Al().alEffectf(e, chorus ? AL_CHORUS_FEEDBACK : AL_FLANGER_FEEDBACK,
                  float(Clamp(a[2] / 100.0, -1, 1)));
        Al().alEffectf(e, chorus ? AL_CHORUS_RATE : AL_FLANGER_RATE, float(Clamp(a[3], 0, 10)));
        // Waveform 0 is a triangle and 1 a sine here, the other way round in EFX.
        Al().alEffecti(e, chorus ? AL_CHORUS_WAVEFORM : AL_FLANGER_WAVEFORM, std::lround(a[4]) == 0 ? 1 : 0);
        Al().alEffectf(e, chorus ? AL_CHORUS_DELAY : AL_FLANGER_DELAY,
                  float(Clamp(a[5] / 1000.0, 0, chorus ? 0.016 : 0.004)));
        // Phase 0..4 stands for -180, -90, 0, 90, 180 degrees.
        Al().alEffecti(e, chorus ? AL_CHORUS_PHASE : AL_FLANGER_PHASE,
                  static_cast<ALint>(std::clamp<long>((std::lround(a[6]) - 2) * 90, -180, 180)));
        break;
      }
      case AUDIO_FX_ECHO:
        // wetdry, feedback, leftdelay, rightdelay, pandelay
        fx.gain = Clamp(a[0] / 100.0, 0, 1);
        Al().alEffectf(e, AL_ECHO_FEEDBACK, float(Clamp(a[1] / 100.0, 0, 0.99)));
        // Milliseconds become seconds, so 100 becomes 0.1.
        Al().alEffectf(e, AL_ECHO_DELAY, float(Clamp(a[2] / 1000.0, 0, 0.207)));
        Al().alEffectf(e, AL_ECHO_LRDELAY, float(Clamp(a[3] / 1000.0, 0, 0.404)));
        // pandelay picks the sign of the spread: at least 0.5 gives +1, anything else -1.
        Al().alEffectf(e, AL_ECHO_SPREAD, a[4] >= 0.5 ? 1.0f : -1.0f);
        break;
      case AUDIO_FX_GARGLE:
        // rate, wave (0 triangle -> sine, 1 square)
        Al().alEffectf(e, AL_RING_MODULATOR_FREQUENCY, float(Clamp(a[0], 0, 8000)));
        Al().alEffecti(e, AL_RING_MODULATOR_WAVEFORM, std::lround(a[1]) == 1 ? 2 : 0);
        break;
      case AUDIO_FX_EQUALIZER: {
        // center (Hz), bandwidth (semitones), gain (dB): the band of the
        // four-band equaliser whose range holds the centre.
        const double center = a[0];
        // Decibels become linear gain, so 6 dB gives about 1.995, clamped to the equaliser's
        // range.
        const float gain = float(Clamp(std::pow(10.0, a[2] / 20.0), 0.126, 7.943));
        // Semitones become a fraction of twelve, so 6 gives 0.5.
        const float width = float(Clamp(a[1] / 12.0, 0.01, 1.0));
        // 150 Hz sets the low band, 1000 the first mid band, 5000 the second mid band and 10000
        // the high band. Only the chosen band is changed.
        if (center < 200) {
          Al().alEffectf(e, AL_EQUALIZER_LOW_CUTOFF, float(Clamp(center, 50, 800)));
          Al().alEffectf(e, AL_EQUALIZER_LOW_GAIN, gain);
        } else if (center <= 3000) {
          Al().alEffectf(e, AL_EQUALIZER_MID1_CENTER, float(center));
          Al().alEffectf(e, AL_EQUALIZER_MID1_WIDTH, width);
          Al().alEffectf(e, AL_EQUALIZER_MID1_GAIN, gain);
        } else if (center <= 8000) {
          Al().alEffectf(e, AL_EQUALIZER_MID2_CENTER, float(Clamp(center, 1000, 8000)));
          Al().alEffectf(e, AL_EQUALIZER_MID2_WIDTH, width);
          Al().alEffectf(e, AL_EQUALIZER_MID2_GAIN, gain);
        } else {
          Al().alEffectf(e, AL_EQUALIZER_HIGH_CUTOFF, float(Clamp(center, 4000, 16000)));
          Al().alEffectf(e, AL_EQUALIZER_HIGH_GAIN, gain);
        }
        break;
      }
      case AUDIO_FX_REVERB:
        // gain (dB), mix (dB), time (ms), high-frequency ratio
        fx.gain = Clamp(std::pow(10.0, (a[0] + a[1]) / 20.0), 0, 1);
        Al().alEffectf(e, AL_REVERB_DECAY_TIME, float(Clamp(a[2] / 1000.0, 0.1, 20.0)));
        Al().alEffectf(e, AL_REVERB_DECAY_HFRATIO, float(Clamp(a[3], 0.1, 2.0)));
        break;
      case AUDIO_FX_COMPRESSOR:
        // gain (dB); attack, release, threshold, ratio and delay have no
        // counterpart in the EFX compressor, which is only on or off.
        fx.gain = Clamp(std::pow(10.0, a[0] / 20.0), 0, 1);
        Al().alEffecti(e, AL_COMPRESSOR_ONOFF, AL_TRUE);
        break;
      default:
        break;
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  int rate_;
  // Auxiliary sends the device granted, between 0 and 9.
  ALCint sends_ = 0;
  double tempo_ = 1.0;
  // Frames rendered by the loopback; this is its clock.
  int64_t rendered_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::vector<Voice> voices_;
  // block_ holds the last Advance's interleaved stereo. chunk_ and mono_ are scratch reused across
  // Refill calls so each step does not reallocate.
  std::vector<int16_t> block_, chunk_, mono_;
  std::unique_ptr<WavWriter> capture_;
};

// Every context is asked for kMaxEffects sends. The constructor reads back how many were granted.
const ALCint kContextSends[] = {ALC_MAX_AUXILIARY_SENDS, kMaxEffects};

}  // namespace

// -2000 cB gives 0.1 and 0 gives 1. Anything at or below -10000 gives exactly 0 rather than 10^-5.
double Audio_CentibelsToGain(double centibels) {
  if (centibels <= -10000) return 0.0;
  return std::pow(10.0, centibels / 2000.0);
}

std::unique_ptr<PlatformAudio> Audio_OpenDevice() {
  if (!OpenAlAvailable()) return nullptr;
  // Opens the system's default output device.
  ALCdevice* device = Al().alcOpenDevice(nullptr);
  if (device == nullptr) return nullptr;
  const ALCint attrs[] = {kContextSends[0], kContextSends[1], 0};
  ALCcontext* context = Al().alcCreateContext(device, attrs);
  if (context == nullptr) {
    Al().alcCloseDevice(device);
    return nullptr;
  }
  // Falls back to 44100 when the device does not report a positive frequency.
  ALCint rate = 44100;
  Al().alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  return std::make_unique<OpenAlAudio>(device, context, false, rate > 0 ? rate : 44100);
}

std::unique_ptr<PlatformAudio> Audio_OpenLoopback(int rate) {
  if (!OpenAlAvailable()) return nullptr;
  if (!Al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  ALCdevice* device = Al().alcLoopbackOpenDeviceSOFT(nullptr);
  if (device == nullptr) return nullptr;
  // No head-related filtering and no output limiter: levels in the mix are
  // exactly the gains asked for.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                          ALC_SHORT_SOFT, ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, kContextSends[0], kContextSends[1], 0};
  ALCcontext* context = Al().alcCreateContext(device, attrs);
  if (context == nullptr) {
    Al().alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlAudio>(device, context, true, rate);
}

AudioDeviceInfo Audio_DeviceInfo(PlatformAudio& engine) {
  AudioDeviceInfo info;
  info.rate = engine.MixRate();
  // Queries the device of whichever context is current, not one taken from engine.
  ALCdevice* device = Al().alcGetContextsDevice(Al().alcGetCurrentContext());
  if (device == nullptr) return info;
  ALCint refresh = 0;
  Al().alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
  // For example, 48000 Hz with a refresh of 50 gives 960 frames per period.
  if (refresh > 0) info.period_frames = info.rate / refresh;
  info.periods = 3;  // OpenAL Soft's default number of periods
  if (Al().alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) {
    ALCint64SOFT latency = 0;
    Al().alcGetInteger64vSOFT(device, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
    // The extension reports latency in nanoseconds, converted here to seconds.
    info.latency_seconds = static_cast<double>(latency) / 1e9;
  }
  return info;
}
