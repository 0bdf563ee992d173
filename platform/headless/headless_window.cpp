// headless_window.cpp: the window backend of automated runs. No window is
// ever shown; messages are printed to standard error, one line each; the
// main window only remembers its placement and caption, and no input
// arrives but what is posted. The display is a virtual 1920 x 1080, 32-bit,
// 60 Hz screen. OpenGL runs on a hidden window of SDL's offscreen driver.
#include <SDL.h>

#include <cstdio>
#include <deque>
#include <string>

#include "platform/sdl/sdl_gl.h"
#include "platform/window.h"

namespace {

// Keeps the main window's placement, size and caption as plain fields, plus the mouse position in
// screen coordinates, with x_ and y_ standing for the window's origin on that screen.
class HeadlessWindow : public PlatformWindow {
 public:
  bool OpenMain(int width, int height, const std::string& caption) override {
    open_ = true;
    width_ = width;
    height_ = height;
    caption_ = caption;
    return true;
  }
  bool MainIsOpen() const override { return open_; }
  void ShowMain() override {}
  void HideMain() override {}
  void CloseMain() override { open_ = false; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void SetSize(int width, int height) override {
    width_ = width;
    height_ = height;
  }
  void SetPosition(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void GetClientRect(int& x, int& y, int& width, int& height) const override {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
  }
  void SetBorder(bool) override {}
  void SetResizable(bool) override {}
  void SetMinimumSize(int, int) override {}
  void SetStayOnTop(bool) override {}
  void SetCursorShape(int) override {}
  void GetMouse(int& x, int& y) const override {
    // Turns the stored screen position into one relative to the window by subtracting the
    // remembered origin: a window at (100, 50) with the mouse at (130, 70) reports (30, 20).
    // WarpMouse below does the reverse.
    x = mouse_x_ - x_;
    y = mouse_y_ - y_;
  }
  void WarpMouse(int x, int y) override {
    mouse_x_ = x + x_;
    mouse_y_ = y + y_;
  }
  void GetScreenMouse(int& x, int& y) const override {
    x = mouse_x_;
    y = mouse_y_;
  }
  void WarpScreenMouse(int x, int y) override {
    mouse_x_ = x;
    mouse_y_ = y;
  }
  void GetDisplayMode(int& width, int& height, int& bits, int& frequency) const override {
    width = 1920;
    height = 1080;
    bits = 32;
    frequency = 60;
  }
  // Every mode is refused, test_only included, so callers find no mode to switch to and stay on
  // the virtual screen.
  bool SetDisplayMode(int, int, int, int, bool) override { return false; }
  void RestoreDisplayMode() override {}

  void* CreateGLContext(std::string& error) override {
    // The hidden window opens on the first request and is reused by later contexts until
    // DestroyGLContext closes it.
    if (gl_window_ == nullptr) gl_window_ = SdlGL_OpenOffscreenWindow(error);
    if (gl_window_ == nullptr) return nullptr;
    return SdlGL_CreateContext(gl_window_, error);
  }
  void DestroyGLContext(void* context) override {
    if (context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    // Closing the hidden window here means the next CreateGLContext opens a fresh one.
    SdlGL_CloseOffscreenWindow(gl_window_);
    gl_window_ = nullptr;
  }
  void MakeGLCurrent(void* context) override { SdlGL_MakeCurrent(gl_window_, context); }
  void SwapGL() override {}
  void SetSwapInterval(int) override {}
  void SetFullscreen(bool fullscreen) override { fullscreen_ = fullscreen; }
  bool IsFullscreen() const override { return fullscreen_; }
  void SetCursorVisible(bool visible) override { cursor_visible_ = visible; }
  bool CursorVisible() const override { return cursor_visible_; }
  void AllowScreenSaver(bool) override {}
  bool IsActive() const override { return true; }
  void* NativeMainWindow() const override { return nullptr; }

  // SDL's queue is not read, so the only events NextEvent hands back are those given to PostEvent,
  // first in, first out.
  void PumpEvents() override {}
  void PostEvent(const PlatformEvent& event) override { queue_.push_back(event); }
  bool NextEvent(PlatformEvent& event) override {
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
  }

  // One line per message: line breaks inside the text become spaces.
  void ShowMessage(const std::string& title, const std::string& text) override {
    // The text is copied so the caller's string stays as it was; the title is not printed.
    std::string line = text;
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }

  bool OpenLoadingWindow(int, int, const LoadingWindowStyle&) override { return false; }
  void DrawLoadingWindow(const RBitmap&) override {}
  void CloseLoadingWindow() override {}

  // The splash window is remembered, never shown; its frames are kept.
  bool OpenSplashWindow(int width, int height, const SplashWindowStyle& style) override {
    // A non-positive size is refused before anything is stored, so the state of an earlier splash
    // stays as it was.
    if (width <= 0 || height <= 0) return false;
    splash_open_ = true;
    // A full-screen splash reports the virtual screen's size instead of the size it was asked for.
    splash_w_ = style.fullscreen ? 1920 : width;  // the virtual screen
    splash_h_ = style.fullscreen ? 1080 : height;
    splash_style_ = style;
    return true;
  }
  void DrawSplashWindow(const RBitmap&) override {}
  void CloseSplashWindow() override { splash_open_ = false; }
  bool SplashWindowState(int& width, int& height, SplashWindowStyle& style) const override {
    width = splash_w_;
    height = splash_h_;
    style = splash_style_;
    // The size and style are filled in even after CloseSplashWindow, holding the last values; only
    // the return value says whether it is open.
    return splash_open_;
  }

 private:
  bool open_ = false;
  int x_ = 0;
  int y_ = 0;
  int mouse_x_ = 0;
  int mouse_y_ = 0;
  SDL_Window* gl_window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::string caption_;
  std::deque<PlatformEvent> queue_;
  bool fullscreen_ = false;
  bool cursor_visible_ = true;
  bool splash_open_ = false;
  int splash_w_ = 0, splash_h_ = 0;
  SplashWindowStyle splash_style_;
};

}  // namespace

std::unique_ptr<PlatformWindow> CreateHeadlessWindowBackend() {
  return std::make_unique<HeadlessWindow>();
}
