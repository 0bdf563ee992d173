// sound_player.cpp: the sample table, the engine and the multimedia player.
#include "audio/sound_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Longest multimedia file name the player takes.
constexpr size_t kMaxPlayerName = 127;
// The master volume at which the mix has unity gain.
constexpr int kMasterUnity = 1000;

// The single streaming player that multimedia (kind 3) entries share. fname is the file it last
// took and voice is its engine voice, or -1. SoundPlayer_Stop and SoundPlayer_IsPlaying match an
// entry to it by file name, and StopMedia clears both.
struct MediaPlayer {
  std::string fname;  // the file the player holds
  int voice = -1;
};

// volume, pan and effects run parallel to samples. Allocate grows all four together, so any id
// that Entry accepts also indexes them.
struct PlayerState {
  std::unique_ptr<PlatformAudio> engine;
  std::vector<RSoundSample> samples;
  std::vector<int> volume;  // per entry, hundredths of a decibel
  std::vector<int> pan;
  std::vector<int> effects;
  MediaPlayer media;
  // Hundredths of a decibel, kept between -10000 and 1000 by SoundPlayer_SetMasterVolume. It is
  // stored even without an engine and applied when OpenEngine makes one.
  int master = 1000;
  double tempo = 1.0;
  std::string search_dir;
  // Mix frames owed to the engine but not yet advanced; SoundPlayer_AfterStep keeps this below
  // room_speed.
  int64_t frame_remainder = 0;
  bool headless = false;
  bool started = false;       // SoundPlayer_Init called, not yet released
  bool tried_engine = false;  // the engine was asked for since Init
  void (*message)(const std::string&) = nullptr;
};

// Never destroyed: sounds may be freed during static destruction.
PlayerState& State() {
  static PlayerState* state = new PlayerState();
  return *state;
}

void ShowMessage(const std::string& text) {
  if (State().message != nullptr) {
    State().message(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// Null for a negative, out-of-range or freed id, so every public call given a stale id does
// nothing. The pointer points into the samples vector, so a later Allocate that appends may move
// it.
RSoundSample* Entry(int id) {
  PlayerState& st = State();
  if (id < 0 || static_cast<size_t>(id) >= st.samples.size() || !st.samples[static_cast<size_t>(id)].inuse)
    return nullptr;
  return &st.samples[static_cast<size_t>(id)];
}

// An entry with an engine voice (kinds 0-2).
int VoiceOf(int id) {
  // Kind 3 entries have no voice of their own, so the volume, pan and effect setters ignore them.
  RSoundSample* e = Entry(id);
  return e && e->kind != 3 ? e->voice : -1;
}

// First fit: a freed slot is reused before the table grows, so with slots [in use, free, in use]
// the next id is 1. Without an engine every new entry is kind 3 whatever was asked, and its
// volume, pan and effects start at 0.
int Allocate(int kind) {
  PlayerState& st = State();
  size_t id = 0;
  while (id < st.samples.size() && st.samples[id].inuse) ++id;
  if (id == st.samples.size()) {
    st.samples.emplace_back();
    st.volume.push_back(0);
    st.pan.push_back(0);
    st.effects.push_back(0);
  }
  st.samples[id] = RSoundSample();
  st.samples[id].inuse = true;
  st.samples[id].kind = st.engine ? kind : 3;
  st.volume[id] = 0;
  st.pan[id] = 0;
  st.effects[id] = 0;
  return static_cast<int>(id);
}

bool IsMidi(const std::vector<uint8_t>& data) {
  // These four bytes open a standard MIDI file; such data is loaded as a stream whatever kind was
  // asked.
  return data.size() >= 4 && data[0] == 'M' && data[1] == 'T' && data[2] == 'h' && data[3] == 'd';
}

// Keeps the name when it exists as given or no search directory is set. Otherwise it tries the
// name under the search directory, so "a.wav" with directory "snd" becomes "snd/a.wav" when only
// that exists. When neither exists the name comes back unchanged and the caller's existence check
// fails.
std::string Resolve(const std::string& fname) {
  std::error_code error;
  if (std::filesystem::exists(fname, error) || State().search_dir.empty()) return fname;
  const std::filesystem::path candidate = std::filesystem::path(State().search_dir) / fname;
  return std::filesystem::exists(candidate, error) ? candidate.string() : fname;
}

// The engine is made when a sound first needs it, not at start-up, so a
// game that never plays a sound never loads the sound libraries. Asked for
// once after each SoundPlayer_Init; null when there is none.
PlatformAudio* OpenEngine() {
  PlayerState& st = State();
  // Only one attempt is made per Init. After a failure tried_engine stays set and null is returned
  // until SoundPlayer_Release and SoundPlayer_Init reset it; before Init or after Release nothing
  // is made.
  if (st.engine || !st.started || st.tried_engine) return st.engine.get();
  st.tried_engine = true;
  st.engine = st.headless ? Audio_OpenLoopback(44100) : Audio_OpenDevice();
  if (!st.engine) {
    // Headless runs fail silently; a window session shows the message once, since the attempt is
    // not repeated.
    if (!st.headless) ShowMessage("No sound device detected. Sounds might not play.");
    return nullptr;
  }
  // Master volume and tempo set before the engine existed are applied now; the start-up master of
  // 1000 reaches the engine as 0.
  st.engine->SetMasterVolume(st.master - kMasterUnity);
  st.engine->SetTempo(st.tempo);
  return st.engine.get();
}

void StopMedia() {
  PlayerState& st = State();
  if (st.engine && st.media.voice >= 0) st.engine->DestroyVoice(st.media.voice);
  st.media = MediaPlayer();
}

// A name of 127 characters or more is refused with a message, and a missing file is ignored; both
// leave any current music playing. Otherwise the current music stops first, so at most one file
// plays.
void PlayMedia(const RSoundSample& e, bool loop) {
  PlayerState& st = State();
  if (e.fname.size() >= kMaxPlayerName) {
    ShowMessage("Music file name too long for player.");
    return;
  }
  std::error_code error;
  if (!std::filesystem::exists(e.fname, error)) return;
  StopMedia();
  // The file is recorded before the engine is asked for, so SoundPlayer_Stop matches this entry
  // even when no voice could be made.
  st.media.fname = e.fname;
  if (!OpenEngine()) return;
  // Not positional and streamed: the same two flags LoadFromMemory passes as kind == 2 and stream.
  st.media.voice = st.engine->CreateVoice(Audio_OpenDecoderFile(e.fname), false, true);
  if (st.media.voice >= 0) st.engine->Play(st.media.voice, loop);
}

}  // namespace

void SoundPlayer_SetMessageHook(void (*hook)(const std::string& text)) { State().message = hook; }

// A second call while started does nothing. Init sets master 1000 and tempo 1 but makes no engine;
// OpenEngine does that on first need.
void SoundPlayer_Init(bool headless) {
  PlayerState& st = State();
  if (st.started) return;
  st.started = true;
  st.tried_engine = false;
  st.headless = headless;
  st.frame_remainder = 0;
  SoundPlayer_SetMasterVolume(1.0);
  SoundPlayer_SetTempo(1.0);
}

void SoundPlayer_Release() {
  PlayerState& st = State();
  // Sounds are stopped before voices are destroyed. Entries stay in use with voice -1, so after a
  // new Init their Play and setters do nothing until they are reloaded.
  SoundPlayer_StopAll();
  StopMedia();
  for (size_t id = 0; id < st.samples.size(); ++id)
    if (st.samples[id].inuse && st.samples[id].voice >= 0 && st.engine)
      st.engine->DestroyVoice(st.samples[id].voice);
  for (RSoundSample& e : st.samples) e.voice = -1;
  // The capture is finished while the engine still exists, before reset destroys it.
  if (st.engine) st.engine->FinishCapture();
  st.engine.reset();
  st.started = false;
  st.tried_engine = false;
}

bool SoundPlayer_Active() { return OpenEngine() != nullptr; }
PlatformAudio* SoundPlayer_Engine() { return OpenEngine(); }

int SoundPlayer_LoadFromMemory(AudioBytes data, int kind) {
  PlayerState& st = State();
  // The voice is made before a slot is allocated, so a decode failure leaves no entry behind.
  if (!data || !OpenEngine()) return -1;
  const bool stream = kind == 1 || IsMidi(*data);
  const int voice = st.engine->CreateVoice(Audio_OpenDecoder(data), kind == 2, stream);
  if (voice < 0) return -1;
  const int id = Allocate(kind);
  st.samples[static_cast<size_t>(id)].voice = voice;
  return id;
}

// kind is both input and output. On return it is 3 when there is no engine or the decoder gave no
// voice, which tells the caller the entry became a multimedia file name.
int SoundPlayer_LoadFromFile(const std::string& name, int& kind) {
  PlayerState& st = State();
  const std::string fname = Resolve(name);
  std::error_code error;
  // Returns -1 only when the resolved path is not a regular file; directories are refused too.
  if (!std::filesystem::is_regular_file(fname, error)) return -1;
  if (!OpenEngine()) kind = 3;
  if (kind != 3) {
    const bool stream = kind == 1;
    const int voice = st.engine->CreateVoice(Audio_OpenDecoderFile(fname), kind == 2, stream);
    if (voice >= 0) {
      const int id = Allocate(kind);
      st.samples[static_cast<size_t>(id)].voice = voice;
      return id;
    }
    kind = 3;
  }
  // A multimedia entry holds the resolved path, which PlayMedia checks for existence again on each
  // play.
  const int id = Allocate(3);
  st.samples[static_cast<size_t>(id)].fname = fname;
  return id;
}

// Stops the sound before destroying its voice. The reset entry is no longer in use, so Allocate
// can hand its id out again.
void SoundPlayer_Free(int id) {
  RSoundSample* e = Entry(id);
  if (e == nullptr) return;
  PlayerState& st = State();
  SoundPlayer_Stop(id);
  if (e->voice >= 0 && st.engine) st.engine->DestroyVoice(e->voice);
  *e = RSoundSample();
}

void SoundPlayer_Play(int id, bool loop) {
  RSoundSample* e = Entry(id);
  PlayerState& st = State();
  if (e == nullptr) return;
  if (e->kind == 3) {
    PlayMedia(*e, loop);
    return;
  }
  // There is no voice after SoundPlayer_Release or when the sound was loaded without an engine.
  if (!st.engine || e->voice < 0) return;
  // Background music replaces the background music that plays.
  if (e->kind == 1)
    for (size_t other = 0; other < st.samples.size(); ++other)
      if (static_cast<int>(other) != id && st.samples[other].inuse && st.samples[other].kind == 1)
        SoundPlayer_Stop(static_cast<int>(other));
  // Only other kind 1 entries were stopped; normal and 3D sounds keep playing.
  st.engine->Play(e->voice, loop);
}

void SoundPlayer_Stop(int id) {
  RSoundSample* e = Entry(id);
  PlayerState& st = State();
  if (e == nullptr) return;
  if (e->kind == 3) {
    // Stops the player only when it holds this entry's file; two entries naming one file both
    // match.
    if (!st.media.fname.empty() && st.media.fname == e->fname) StopMedia();
    return;
  }
  if (st.engine && e->voice >= 0) st.engine->Stop(e->voice);
}

void SoundPlayer_StopAll() {
  // Runs over every slot; Entry makes freed ones do nothing.
  for (size_t id = 0; id < State().samples.size(); ++id) SoundPlayer_Stop(static_cast<int>(id));
}

bool SoundPlayer_IsPlaying(int id) {
  RSoundSample* e = Entry(id);
  PlayerState& st = State();
  if (e == nullptr || !st.engine) return false;
  // A multimedia entry counts as playing only while the player holds its file and has a live
  // voice.
  if (e->kind == 3)
    return !e->fname.empty() && st.media.fname == e->fname && st.media.voice >= 0 &&
           st.engine->IsPlaying(st.media.voice);
  return e->voice >= 0 && st.engine->IsPlaying(e->voice);
}

void SoundPlayer_SetVolume(int id, double v, double milliseconds) {
  const int voice = VoiceOf(id);
  if (voice < 0) return;
  // v = 1 gives 0, v = 0.5 gives -4800 and v = 0 gives -9600. Values above 1 clamp to 0, and far
  // negative v clamps at -10000.
  const int centibels = static_cast<int>(std::clamp<long>(std::lround(v * 9600) - 9600, -10000, 0));
  State().volume[static_cast<size_t>(id)] = centibels;
  // A negative fade time is treated as 0.
  if (State().engine) State().engine->SetVolume(voice, centibels, std::max(milliseconds, 0.0));
}

void SoundPlayer_SetPan(int id, double p) {
  const int voice = VoiceOf(id);
  if (voice < 0) return;
  // p = 0.5 gives 5000; p = 2 clamps to 10000.
  const int pan = static_cast<int>(std::clamp<long>(std::lround(p * 10000), -10000, 10000));
  State().pan[static_cast<size_t>(id)] = pan;
  if (State().engine) State().engine->SetPan(voice, pan);
}

void SoundPlayer_SetEffects(int id, int bits) {
  const int voice = VoiceOf(id);
  if (voice < 0) return;
  State().effects[static_cast<size_t>(id)] = bits;
  if (State().engine) State().engine->SetEffects(voice, bits);
}

void SoundPlayer_SetEffectParams(int id, const AudioEffectParams& params) {
  const int voice = VoiceOf(id);
  // Unlike volume, pan and effect bits, these params are not stored.
  if (voice >= 0 && State().engine) State().engine->SetEffectParams(voice, params);
}

namespace {
int SpatialVoice(int id) {
  RSoundSample* e = Entry(id);
  // Accepts only 3D (kind 2) entries while an engine exists; every other id makes the four setters
  // below do nothing.
  return e && e->kind == 2 && State().engine ? e->voice : -1;
}
}  // namespace

void SoundPlayer_SetPosition(int id, double x, double y, double z) {
  if (const int v = SpatialVoice(id); v >= 0) State().engine->SetPosition(v, x, y, z);
}
void SoundPlayer_SetVelocity(int id, double x, double y, double z) {
  if (const int v = SpatialVoice(id); v >= 0) State().engine->SetVelocity(v, x, y, z);
}
void SoundPlayer_SetDistance(int id, double min_distance, double max_distance) {
  if (const int v = SpatialVoice(id); v >= 0) State().engine->SetDistance(v, min_distance, max_distance);
}
void SoundPlayer_SetCone(int id, double x, double y, double z, double inside, double outside,
                         double outside_volume) {
  // Cone angles are rounded to integers, and outside_volume becomes hundredths of a decibel: 1
  // gives 0 and 0.5 gives -5000.
  if (const int v = SpatialVoice(id); v >= 0)
    State().engine->SetCone(v, x, y, z, static_cast<int>(std::lround(inside)),
                            static_cast<int>(std::lround(outside)),
                            static_cast<double>(std::lround(outside_volume * 10000 - 10000)));
}

void SoundPlayer_SetMasterVolume(double v) {
  PlayerState& st = State();
  // v = 1 gives 1000, v = 0 gives -10000 and v = 0.5 gives -4500; the engine receives 1000 less.
  st.master = static_cast<int>(std::clamp<long>(std::lround(v * 11000 - 10000), -10000, 1000));
  // The start-up level (+1000) plays sounds at their recorded level: the
  // mix keeps 10 dB of headroom below the top of the scale.
  if (st.engine) st.engine->SetMasterVolume(st.master - kMasterUnity);
}

void SoundPlayer_SetTempo(double t) {
  PlayerState& st = State();
  // NaN would pass through std::clamp unchanged, so it becomes 1 first. Then 0 becomes 0.01 and
  // 500 becomes 100.
  st.tempo = std::isnan(t) ? 1.0 : std::clamp(t, 0.01, 100.0);
  if (st.engine) st.engine->SetTempo(st.tempo);
}

void SoundPlayer_SetSearchDirectory(const std::string& dir) { State().search_dir = dir; }

int SoundPlayer_MasterCentibels() { return State().master; }
double SoundPlayer_Tempo() { return State().tempo; }
// These three getters return 0 for an invalid or freed id.
int SoundPlayer_VolumeCentibels(int id) { return Entry(id) ? State().volume[static_cast<size_t>(id)] : 0; }
int SoundPlayer_Pan(int id) { return Entry(id) ? State().pan[static_cast<size_t>(id)] : 0; }
int SoundPlayer_EffectBits(int id) { return Entry(id) ? State().effects[static_cast<size_t>(id)] : 0; }
const RSoundSample* SoundPlayer_Sample(int id) { return Entry(id); }

void SoundPlayer_AfterStep(int room_speed) {
  PlayerState& st = State();
  if (!st.engine) return;
  // A room_speed below 1 counts as 1.
  const int64_t speed = std::max(room_speed, 1);
  st.frame_remainder += st.engine->MixRate();
  // Advances whole frames per step and carries the remainder. At mix rate 44100 and speed 43, the
  // first step advances 1025 frames and keeps 25, and the next advances 1026 and keeps 7, so no
  // frames are lost over time.
  const int64_t frames = st.frame_remainder / speed;
  st.frame_remainder %= speed;
  st.engine->Advance(frames);
}

bool SoundPlayer_StartCapture(const std::string& path) {
  PlatformAudio* engine = OpenEngine();
  // Makes the engine if it is due; returns false when there is none.
  return engine && engine->StartCapture(path);
}
