// test_dialog_splash.cpp: splash windows driven with synthetic events:
// which input ends them under which settings, the timed end, the size an
// image adapts to, and the drawn colour and image.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "dialogs/dialog_splash.h"
#include "video_test_support.h"

namespace {

PlatformEvent Ev(PlatformEvent::Kind kind, int key = 0, int x = 0, int y = 0) {
  PlatformEvent e;
  e.kind = kind;
  e.key = key;
  e.button = 1;
  e.x = x;
  e.y = y;
  return e;
}

TEST(DialogSplash, DialogSplashEndsAsTheSettingsSay) {
  struct Case {
    bool interrupt, stop_key, stop_mouse;
    PlatformEvent event;
    bool ends;
  } cases[] = {
      {true, false, false, Ev(PlatformEvent::KeyDown, 'A'), true},
      {false, false, false, Ev(PlatformEvent::KeyDown, 'A'), false},
      {false, true, false, Ev(PlatformEvent::KeyDown, 'A'), false},
      {false, true, false, Ev(PlatformEvent::KeyDown, 27), true},
      {false, false, false, Ev(PlatformEvent::KeyDown, 27), false},
      {false, false, true, Ev(PlatformEvent::MouseUp, 0, 5, 5), true},
      {false, false, false, Ev(PlatformEvent::MouseUp, 0, 5, 5), false},
      {false, false, false, Ev(PlatformEvent::Close), true},
  };
  for (const Case& c : cases) {
    RSplashSettings s;
    s.interrupt = c.interrupt;
    s.stop_key = c.stop_key;
    s.stop_mouse = c.stop_mouse;
    TSplashView v(s, std::vector<std::string>{"hello"}, 0);
    v.Layout(640, 480);
    v.HandleEvent(c.event);
    EXPECT_EQ(v.Closed(), c.ends) << c.interrupt << c.stop_key << c.stop_mouse << " " << c.event.key;
  }
  // The close box ends it even with every stop setting off.
  RSplashSettings s;
  s.interrupt = s.stop_key = s.stop_mouse = false;
  TSplashView v(s, std::vector<std::string>{"x"}, 0);
  v.Layout(640, 480);
  const TDialogRect b = v.close_box();
  ASSERT_FALSE(b.Empty());
  v.HandleEvent(Ev(PlatformEvent::MouseUp, 0, b.x + 1, b.y + 1));
  EXPECT_TRUE(v.Closed());
}

TEST(DialogSplash, DialogSplashTimedEnd) {
  RSplashSettings s;
  TSplashView v(s, std::vector<std::string>{"x"}, 30);
  EXPECT_FALSE(v.Closed());
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_TRUE(v.Closed());
}

TEST(DialogSplash, DialogSplashImageAndColour) {
  RSplashSettings s;
  s.border = false;
  s.colour = 0xFF0000;  // blue as a game colour
  TBitmap32 image(40, 20, Color32(255, 0, 0));
  TSplashView v(s, image, 0);
  TBitmap32 frame(320, 240);
  v.Draw(frame);
  // The area adapts to the image and is centred.
  EXPECT_EQ(v.area().w, 40);
  EXPECT_EQ(v.area().h, 20);
  EXPECT_EQ(v.area().x, 140);
  EXPECT_EQ(frame.s_data[static_cast<size_t>(v.area().y + 10) * 320 + v.area().x + 20], Color32(255, 0, 0));
  EXPECT_EQ(frame.s_data[0], 0u);
  // Not adapted: the set size, the image scaled into it on the colour.
  s.adapt = false;
  s.width = 200;
  s.height = 200;
  TSplashView sized(s, image, 0);
  sized.Draw(frame);
  const TDialogRect a = sized.area();
  EXPECT_EQ(a.w, 200);
  EXPECT_EQ(frame.s_data[static_cast<size_t>(a.y + 2) * 320 + a.x + 2], Color32(0, 0, 255));
  EXPECT_EQ(frame.s_data[static_cast<size_t>(a.y + 100) * 320 + a.x + 100], Color32(255, 0, 0));
}

// A video splash: pictures at their times, scaled into the window, the end
// after the last picture's time, the loop, and stopping by key or click.
class DialogSplashVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Video_Available()) GTEST_SKIP() << "FFmpeg's libraries are not installed";
    path_ = (std::filesystem::temp_directory_path() / ("vexlo_splash_" + std::to_string(::getpid()) + ".avi"))
                .string();
    TTestVideo v;
    v.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // 8 per second: half a second
    ASSERT_TRUE(WriteTestVideo(path_, v));
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::unique_ptr<VideoDecoder> Open() {
    std::string error;
    auto video = Video_Open(path_, error);
    EXPECT_TRUE(video) << error;
    return video;
  }
  std::string path_;
};

bool Near(TColor32 c, int r, int g, int b) {
  return std::abs(static_cast<int>(Color32Red(c)) - r) < 16 && std::abs(static_cast<int>(Color32Green(c)) - g) < 16 &&
         std::abs(static_cast<int>(Color32Blue(c)) - b) < 16;
}

TEST_F(DialogSplashVideo, DialogSplashVideoShowsPicturesAtTheirTimes) {
  RSplashSettings s;
  s.border = false;
  s.fullscreen = true;  // fills the window: 32x24 scaled to 320x240
  TSplashView v(s, Open(), false);
  TBitmap32 frame(320, 240);
  struct Step {
    double at;
    int r, g, b;
    int shown;
  } steps[] = {{0.0, 255, 0, 0, 1}, {0.1, 255, 0, 0, 1}, {0.125, 0, 255, 0, 2},
               {0.30, 0, 0, 255, 3}, {0.40, 255, 255, 255, 4}};
  for (const Step& step : steps) {
    v.AdvanceTo(step.at);
    v.Draw(frame);
    EXPECT_EQ(v.pictures_shown(), step.shown) << step.at;
    for (int at : {0, 160 + 120 * 320, 319 + 239 * 320})
      EXPECT_TRUE(Near(frame.s_data[static_cast<size_t>(at)], step.r, step.g, step.b))
          << step.at << " " << std::hex << frame.s_data[static_cast<size_t>(at)];
    EXPECT_FALSE(v.Closed()) << step.at;
  }
  // The last picture shows for its eighth of a second, then the splash ends.
  v.AdvanceTo(0.49);
  EXPECT_FALSE(v.Closed());
  v.AdvanceTo(0.51);
  EXPECT_TRUE(v.Closed());
  EXPECT_EQ(v.pictures_shown(), 4);
}

TEST_F(DialogSplashVideo, DialogSplashVideoLoopsUntilStopped) {
  struct Case {
    bool stop_key, stop_mouse;
    PlatformEvent event;
    bool ends;
  } cases[] = {
      {true, false, Ev(PlatformEvent::KeyDown, 27), true},
      {false, false, Ev(PlatformEvent::KeyDown, 27), false},
      {false, true, Ev(PlatformEvent::MouseUp, 0, 5, 5), true},
      {false, false, Ev(PlatformEvent::MouseUp, 0, 5, 5), false},
      {false, false, Ev(PlatformEvent::Close), true},
  };
  for (const Case& c : cases) {
    RSplashSettings s;
    s.interrupt = false;
    s.stop_key = c.stop_key;
    s.stop_mouse = c.stop_mouse;
    s.close_button = false;
    TSplashView v(s, Open(), true);
    TBitmap32 frame(320, 240);
    v.Draw(frame);
    // Three passes and a bit: still running, the pictures going round.
    v.AdvanceTo(1.6);
    EXPECT_FALSE(v.Closed());
    EXPECT_EQ(v.pictures_shown(), 13);  // 0.0 .. 1.5 at eight a second
    v.Draw(frame);
    const TDialogRect a = v.area();
    EXPECT_TRUE(Near(frame.s_data[static_cast<size_t>(a.y + a.h / 2) * 320 + a.x + a.w / 2], 255, 0, 0));
    v.HandleEvent(c.event);
    EXPECT_EQ(v.Closed(), c.ends) << c.stop_key << c.stop_mouse << " " << c.event.kind;
  }
}

// The settings that place the splash: main off gives it a window of its
// own (with the border, caption and stay-on-top asked for), the cursor
// setting hides the mouse cursor while it is up and restores it after.
class TProbeSplash : public TSplashView {
 public:
  using TSplashView::TSplashView;
  bool Animate() override {
    ++turns;
    cursor = Platform_Window().CursorVisible();
    own = Platform_Window().SplashWindowState(w, h, style);
    return TSplashView::Animate();
  }
  int turns = 0, w = 0, h = 0;
  bool cursor = true, own = false;
  SplashWindowStyle style;
};

int g_presented = 0;

TEST(DialogSplashPlacement, DialogSplashOwnWindowTopAndCursor) {
  const bool opened = !Platform_Window().MainIsOpen();
  if (opened) Platform_Window().OpenMain(640, 480, "test");
  Dialog_PresentHook = [](const TBitmap32&) { ++g_presented; };
  Dialog_ClientSizeHook = [](int& w, int& h) {
    w = 640;
    h = 480;
    return true;
  };
  struct Case {
    bool main, cursor, top, border, fullscreen = false;
  } cases[] = {
      {true, true, true, true},
      {true, false, true, true},
      {false, true, true, true},
      {false, false, false, false},
      {false, true, false, true, true},
  };
  for (const Case& c : cases) {
    RSplashSettings s;
    s.main = c.main;
    s.cursor = c.cursor;
    s.top = c.top;
    s.border = c.border;
    s.fullscreen = c.fullscreen;
    s.caption = "Intro";
    s.width = 300;
    s.height = 200;
    s.x = 40;
    s.y = 30;
    Platform_Window().SetCursorVisible(true);
    g_presented = 0;
    TProbeSplash v(s, std::vector<std::string>{"hello"}, 150);
    Dialog_RunSplash(v, {"hello"});
    const std::string what = std::to_string(c.main) + std::to_string(c.cursor) + std::to_string(c.top);
    ASSERT_GT(v.turns, 0) << what;
    EXPECT_EQ(v.cursor, c.cursor) << what;
    EXPECT_TRUE(Platform_Window().CursorVisible()) << what << ": restored after the splash";
    // Full screen fills the game window even with main off.
    const bool own = !c.main && !c.fullscreen;
    EXPECT_EQ(v.own, own) << what;
    EXPECT_EQ(g_presented > 0, !own) << what << ": drawn in the game window";
    if (own) {
      EXPECT_EQ(v.w, 300);
      EXPECT_EQ(v.h, 200);
      EXPECT_EQ(v.style.on_top, c.top);
      EXPECT_EQ(v.style.border, c.border);
      EXPECT_EQ(v.style.caption, "Intro");
      EXPECT_EQ(v.style.x, 40);
      // The splash fills its window: the desktop draws frame and caption.
      EXPECT_EQ(v.area().w, v.w);
      EXPECT_TRUE(v.close_box().Empty());
    }
    int w = 0, h = 0;
    SplashWindowStyle style;
    EXPECT_FALSE(Platform_Window().SplashWindowState(w, h, style)) << what << ": closed after";
  }
  Dialog_PresentHook = nullptr;
  Dialog_ClientSizeHook = nullptr;
  if (opened) Platform_Window().CloseMain();
}

// The video's sound plays through the engine from the first turn of the
// loop, as one streamed voice, and stops with the splash.
TEST_F(DialogSplashVideo, DialogSplashVideoSoundThroughTheEngine) {
  auto engine = Audio_OpenLoopback(44100);
  if (!engine) GTEST_SKIP() << "no loopback device";
  std::string error;
  auto sound = Video_OpenAudio(path_, engine->MixRate(), error);
  ASSERT_TRUE(sound) << error;
  int voice = -1;
  {
    RSplashSettings s;
    TSplashView v(s, Open(), false);
    v.SetSound(engine.get(), std::move(sound), false);
    EXPECT_EQ(v.sound_voice(), -1);
    v.Animate();
    voice = v.sound_voice();
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(engine->IsPlaying(voice));
    // A quarter of a second of the mix: the 440 Hz tone at its level.
    engine->Advance(11025);
    size_t frames = 0;
    const int16_t* block = engine->LastBlock(frames);
    ASSERT_EQ(frames, 11025u);
    int peak = 0, crossings = 0;
    for (size_t i = 1; i < frames; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(block[i * 2])));
      crossings += (block[i * 2 - 2] < 0) != (block[i * 2] < 0);
    }
    EXPECT_GT(peak, 4000);
    EXPECT_NEAR(crossings, 220, 20);  // 440 Hz: two crossings a period
  }
  EXPECT_FALSE(engine->IsPlaying(voice));  // the splash's end took its sound away
}

}  // namespace
