// dialog_splash.cpp: layout, timing, input and drawing of splash windows.
#include "dialogs/dialog_splash.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/dialog_draw.h"
#include "dialogs/dialog_font.h"
#include "platform/window.h"

namespace {
enum : int { kKeyEscape = 27 };
// Margin in pixels kept on every side between the splash's inside and its wrapped text.
constexpr int kPad = 10;
}  // namespace

// A function-local static: one settings object for the whole run. Each view copies it when built,
// so splash_set_* calls made later do not change a splash already showing.
RSplashSettings& Splash_Settings() {
  static RSplashSettings settings;
  return settings;
}

// Only a positive delay sets a deadline. The max keeps end_ from lying in the past, though end_ is
// only read when timed_ is set.
TSplashView::TSplashView(const RSplashSettings& settings, std::vector<std::string> lines, int delay_ms)
    : s_(settings), lines_(std::move(lines)) {
  timed_ = delay_ms > 0;
  end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(delay_ms, 0));
}

// Delegating with no lines makes the timing rules the same as for a text splash.
TSplashView::TSplashView(const RSplashSettings& settings, TBitmap32 image, int delay_ms)
    : TSplashView(settings, std::vector<std::string>{}, delay_ms) {
  image_ = std::move(image);
  is_image_ = true;
}

// Delay 0 means untimed, so only the end of the video or the player ends it. image_ starts black
// at the video's size so that AdvanceTo, which swaps buffers only when the sizes match, can take
// the first picture; AdvanceTo(0) shows it when its time is 0.
TSplashView::TSplashView(const RSplashSettings& settings, std::unique_ptr<VideoDecoder> video, bool loop)
    : TSplashView(settings, std::vector<std::string>{}, 0) {
  video_ = std::move(video);
  loop_ = loop;
  is_image_ = true;
  image_ = TBitmap32(video_->Width(), video_->Height(), Color32(0, 0, 0));
  FetchPicture();
  AdvanceTo(0);  // the first picture shows from the start
}

// A voice exists only once Animate has created one, so there is nothing to stop before the first
// turn.
TSplashView::~TSplashView() {
  if (engine_ != nullptr && voice_ >= 0) {
    engine_->Stop(voice_);
    engine_->DestroyVoice(voice_);
  }
}

// The sound waits here until the first turn of the modal loop turns it into a voice, so this must
// be called before the splash runs.
void TSplashView::SetSound(PlatformAudio* engine, std::unique_ptr<AudioDecoder> sound, bool loop) {
  engine_ = engine;
  sound_ = std::move(sound);
  sound_loop_ = loop;
}

// A video ends once its last picture has had its time, measured on now_, the furthest time
// AdvanceTo has reached.
bool TSplashView::Closed() const {
  if (video_ && video_ended_ && now_ >= end_time_) return true;
  return closed_ || (timed_ && std::chrono::steady_clock::now() >= end_);
}

// Reads the next picture; at the end of a pass a looping video starts a
// new pass one picture's time after the last.
void TSplashView::FetchPicture() {
  double t = 0;
  if (video_->NextFrame(next_, t)) {
    next_time_ = pass_start_ + t;
    last_time_ = t;
    have_next_ = true;
    ++read_in_pass_;
    return;
  }
  have_next_ = false;
  const double step = 1.0 / video_->FrameRate();
  // read_in_pass_ > 0 keeps a video that yields no picture after a rewind from rewinding forever.
  // Example at 25 pictures a second: the last picture at 2.0 s in a pass starting at 0 makes the
  // next pass start at 2.04.
  if (loop_ && read_in_pass_ > 0 && video_->Rewind()) {
    pass_start_ += last_time_ + step;
    read_in_pass_ = 0;
    last_time_ = 0;
    if (video_->NextFrame(next_, t)) {
      next_time_ = pass_start_ + t;
      last_time_ = t;
      have_next_ = true;
      ++read_in_pass_;
      return;
    }
  }
  video_ended_ = true;
  // Example: pass_start_ 0, last picture at 2.0 s, 25 pictures a second gives an end at 2.04 s.
  end_time_ = pass_start_ + last_time_ + step;  // the last picture shows for its time
}

bool TSplashView::AdvanceTo(double seconds) {
  if (!video_) return false;
  // Time never goes back: a smaller value from a caller leaves now_ where it was.
  now_ = std::max(now_, seconds);
  bool changed = false;
  // Catches up when the loop was slow. Every due picture is read and counted, and the latest one
  // is what stays in image_.
  while (have_next_ && next_time_ <= now_) {
    // A picture of another size is counted but not shown. The swap hands the old buffer back to
    // next_ for the next read.
    if (next_.size() == image_.s_data.size()) image_.s_data.swap(next_);
    ++shown_;
    changed = true;
    FetchPicture();
  }
  return changed;
}

bool TSplashView::Animate() {
  if (!video_) return false;
  const auto now = std::chrono::steady_clock::now();
  // The clock starts on the first turn, not at construction, so time spent opening the window
  // skips no pictures. The sound starts at the same moment so that picture and sound keep step.
  if (!clock_started_) {
    clock_started_ = true;
    start_ = now;
    if (engine_ != nullptr && sound_) {
      voice_ = engine_->CreateVoice(std::move(sound_), false, true);
      if (voice_ >= 0) engine_->Play(voice_, sound_loop_);
    }
  }
  // The game does not step meanwhile: the engine's streams are refilled here.
  if (engine_ != nullptr && voice_ >= 0) engine_->Advance(0);
  return AdvanceTo(std::chrono::duration<double>(now - start_).count());
}

void TSplashView::OwnWindowSize(int& width, int& height) const {
  width = s_.width;
  height = s_.height;
  // An empty image keeps the set size.
  if (is_image_ && s_.adapt && !image_.Empty()) {
    width = image_.s_w;
    height = image_.s_h;
  }
}

void TSplashView::Layout(int cw, int ch) {
  // In its own window the desktop draws frame and caption, so the splash fills the whole client
  // with no bar.
  if (own_window_) {
    frame_ = area_ = {0, 0, std::max(cw, 1), std::max(ch, 1)};
    bar_ = close_box_ = TDialogRect{};
    return;
  }
  const bool bordered = s_.border && !s_.fullscreen;
  // Example: a 16-pixel font gives a 24-pixel caption bar and a one-pixel edge on each side.
  const int bar = bordered ? Dialog_UiFont().LineHeight() + 8 : 0, edge = bordered ? 1 : 0;
  int w = s_.width, h = s_.height;
  if (is_image_ && s_.adapt) {
    w = image_.s_w;
    h = image_.s_h;
  }
  w += 2 * edge;
  h += 2 * edge + bar;
  if (s_.fullscreen) {
    w = cw;
    h = ch;
  }
  w = std::clamp(w, 1, std::max(cw, 1));
  h = std::clamp(h, 1, std::max(ch, 1));
  // A set position is pulled left or up so the splash stays inside the client; the max below keeps
  // it from starting off the top-left edge.
  const int x = s_.x >= 0 && !s_.fullscreen ? std::min(s_.x, cw - w) : (cw - w) / 2;
  const int y = s_.y >= 0 && !s_.fullscreen ? std::min(s_.y, ch - h) : (ch - h) / 2;
  frame_ = {std::max(x, 0), std::max(y, 0), w, h};
  bar_ = bordered ? TDialogRect{frame_.x + 1, frame_.y + 1, w - 2, bar - 1} : TDialogRect{};
  // A square of side bar-8, 4 pixels from the bar's right end and 3 from its top.
  close_box_ = bordered && s_.close_button
                   ? TDialogRect{bar_.x + bar_.w - (bar - 8) - 4, bar_.y + 3, bar - 8, bar - 8}
                   : TDialogRect{};
  area_ = {frame_.x + edge, frame_.y + edge + bar, w - 2 * edge, h - 2 * edge - bar};
}

void TSplashView::HandleEvent(const PlatformEvent& e) {
  switch (e.kind) {
    case PlatformEvent::Close:
      closed_ = true;  // the window's close button ends the splash
      break;
    case PlatformEvent::KeyDown:
      // interrupt closes on any key; otherwise only Escape closes, and only with stop_key set.
      if (s_.interrupt || (s_.stop_key && e.key == kKeyEscape)) closed_ = true;
      break;
    case PlatformEvent::MouseUp:
      // A click on the close box closes even when stop_mouse and interrupt are off.
      if (close_box_.Contains(e.x, e.y) || s_.interrupt || s_.stop_mouse) closed_ = true;
      break;
    default:
      break;
  }
}

void TSplashView::Draw(TBitmap32& f) {
  if (f.Empty()) return;
  Layout(f.s_w, f.s_h);
  // Alpha 0 everywhere first, so the game shows around the frame.
  std::fill(f.s_data.begin(), f.s_data.end(), 0u);
  Dialog_Fill(f, frame_, Color32FromGameColor(s_.colour));
  if (!bar_.Empty()) {
    Dialog_Frame(f, frame_, kDialogBorder);
    Dialog_DrawCaptionBar(f, bar_, close_box_, s_.caption);
  }
  if (is_image_) {
    TDialogRect r{area_.x, area_.y, image_.s_w, image_.s_h};
    // Example: an area of 640x480 and an image of 1280x720 give k = 0.5, so the image is drawn at
    // 640x360 and 60 pixels down.
    if (s_.scale && !image_.Empty()) {
      // Fit inside the area, keeping the proportions.
      const double k = std::min(static_cast<double>(area_.w) / image_.s_w,
                                static_cast<double>(area_.h) / image_.s_h);
      r.w = std::max(static_cast<int>(image_.s_w * k), 1);
      r.h = std::max(static_cast<int>(image_.s_h * k), 1);
    }
    r.x = area_.x + (area_.w - r.w) / 2;
    r.y = area_.y + (area_.h - r.h) / 2;
    Dialog_Stretch(f, image_, r);
    return;
  }
  const TDialogFont& font = Dialog_UiFont();
  const TDialogRect text{area_.x + kPad, area_.y + kPad, area_.w - 2 * kPad, area_.h - 2 * kPad};
  const std::vector<std::string> wrapped = Dialog_Wrap(lines_, font, std::max(text.w, 1));
  const int c = s_.colour & 0xFFFFFF;
  // Example: a background of 0x808080 sums to 384, which is not dark, so the text is drawn black.
  const bool dark = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) < 384;
  for (size_t i = 0; i < wrapped.size(); ++i)
    font.Draw(f, text.x, text.y + static_cast<int>(i) * font.LineHeight(), wrapped[i],
              dark ? 0xFFFFFFFFu : 0xFF000000u, {text.x, text.y, text.x + text.w, text.y + text.h});
}

namespace {

// A full-screen splash fills the game window instead: a second window made
// full screen does not reliably get drawn at the size the window manager
// gives it.
bool RunInOwnWindow(TSplashView& view) {
  const RSplashSettings& s = view.settings();
  // A full-screen splash returns false, and the caller shows it in the game window instead.
  if (s.fullscreen) return false;
  int width = 0, height = 0;
  view.OwnWindowSize(width, height);
  SplashWindowStyle style;
  style.x = s.x;
  style.y = s.y;
  style.border = s.border;
  style.on_top = s.top;
  style.caption = s.caption;
  // Set before running so that Layout fills the window; cleared again on failure so the
  // game-window layout is used.
  view.SetOwnWindow(true);
  if (Dialog_RunViewInOwnWindow(view, width, height, style)) return true;
  view.SetOwnWindow(false);
  return false;
}

}  // namespace

void Dialog_RunSplash(TSplashView& view, const std::vector<std::string>& headless_text) {
  PlatformWindow& window = Platform_Window();
  // A headless run never touches the cursor.
  const bool hide_cursor = !view.settings().cursor && !Dialog_Headless();
  const bool cursor_was = window.CursorVisible();
  if (hide_cursor) window.SetCursorVisible(false);
  // Without a window of its own (the host cannot make one) the splash
  // shows in the game window.
  bool shown = !view.settings().main && RunInOwnWindow(view);
  if (!shown) shown = Dialog_RunView(view);
  if (hide_cursor) window.SetCursorVisible(cursor_was);
  if (shown) return;
  // Nothing could show the splash, so only its text (or the file's name) is printed, and the call
  // returns at once.
  for (const std::string& line : headless_text) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
