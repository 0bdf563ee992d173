// dialog_splash.h: splash windows: a text (plain or rich text, shown as
// the game information window shows it) or an image, in the game window
// for a time or until the player ends it, with the splash settings of game
// code. A view of the modal loop: the game does not step meanwhile.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_box.h"
#include "dialogs/dialog_modal.h"
#include "platform/audio.h"
#include "platform/video.h"

// The splash settings (splash_set_*); they last for the run.
struct RSplashSettings {
  bool main = true;             // inside the game window; false: in a window of its own
  bool scale = true;            // an image is scaled to fit (keeping its proportions)
  bool cursor = true;           // the mouse cursor shows while the splash is up
  int colour = 0;               // game colour behind the splash
  std::string caption;          // shown in the caption bar when the border is
  bool fullscreen = false;      // fill the whole client area
  bool border = true;
  int width = 640, height = 480;
  int x = -1, y = -1;           // -1: centred
  bool adapt = true;            // an image sets the size
  bool top = true;              // its own window stays above other windows
  bool interrupt = true;        // any key or click ends the splash
  bool stop_key = true;         // Escape ends it
  bool stop_mouse = true;       // a click ends it
  bool close_button = true;     // a close box in the caption bar
};

RSplashSettings& Splash_Settings();

class TSplashView : public TModalView {
 public:
  // A text splash (lines already plain) or an image splash; delay in
  // milliseconds, 0 or less: until the player ends it.
  TSplashView(const RSplashSettings& settings, std::vector<std::string> lines, int delay_ms);
  TSplashView(const RSplashSettings& settings, TBitmap32 image, int delay_ms);
  // A video splash: the pictures at their own times (shown as an image
  // splash shows its image), ending after the last one, or from the first
  // again when loop is set.
  TSplashView(const RSplashSettings& settings, std::unique_ptr<VideoDecoder> video, bool loop);
  ~TSplashView() override;
  TSplashView(const TSplashView&) = delete;
  TSplashView& operator=(const TSplashView&) = delete;
  // The video's sound, played through the engine from the first turn of the
  // modal loop (and stopped when the splash ends).
  void SetSound(PlatformAudio* engine, std::unique_ptr<AudioDecoder> sound, bool loop);

  void Layout(int client_width, int client_height);
  void Draw(TBitmap32& frame) override;
  void HandleEvent(const PlatformEvent& event) override;
  void Resize(int width, int height) override { Layout(width, height); }
  bool Closed() const override;
  // Video: moves on by the clock since the first call.
  bool Animate() override;
  // Video: shows the picture due seconds after the start; true when it
  // changed. Animate calls it with the clock; tests with their own times.
  bool AdvanceTo(double seconds);
  int pictures_shown() const { return shown_; }
  const TBitmap32& picture() const { return image_; }
  int sound_voice() const { return voice_; }  // -1 before the first turn or without sound

  // The splash in a window of its own: the window's size (the set size,
  // or the image's when it adapts), and from then on the splash fills that
  // window, whose frame and caption the desktop draws.
  void OwnWindowSize(int& width, int& height) const;
  void SetOwnWindow(bool on) { own_window_ = on; }
  const RSplashSettings& settings() const { return s_; }
  const TDialogRect& area() const { return area_; }        // the splash's inside
  const TDialogRect& close_box() const { return close_box_; }

 private:
  RSplashSettings s_;
  std::vector<std::string> lines_;
  TBitmap32 image_;
  bool is_image_ = false;
  std::chrono::steady_clock::time_point end_;
  bool timed_ = false, closed_ = false, own_window_ = false;
  TDialogRect frame_, bar_, close_box_, area_;

  void FetchPicture();
  std::unique_ptr<VideoDecoder> video_;
  bool loop_ = false;
  std::vector<uint32_t> next_;       // the picture to show next
  double next_time_ = 0;             // when, within its pass
  bool have_next_ = false, video_ended_ = false;
  double pass_start_ = 0;            // seconds of the passes before this one
  double last_time_ = 0;             // time of the last picture read in this pass
  double end_time_ = 0, now_ = 0;
  int shown_ = 0, read_in_pass_ = 0;
  bool clock_started_ = false;
  std::chrono::steady_clock::time_point start_;
  PlatformAudio* engine_ = nullptr;
  std::unique_ptr<AudioDecoder> sound_;
  bool sound_loop_ = false;
  int voice_ = -1;
};

// Shows the splash modally, in the game window or (main off) in a window of
// its own, with the mouse cursor hidden meanwhile when the settings say so;
// headless (or with no game window) it prints the text (or the image
// file's name) to standard error and ends at once.
void Dialog_RunSplash(TSplashView& view, const std::vector<std::string>& headless_text);
