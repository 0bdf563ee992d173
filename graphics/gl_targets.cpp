// gl_targets.cpp: the OpenGL device's render targets: the back buffer,
// surfaces' framebuffers, viewport, clearing, read-back, copies between
// targets, presenting into the window and showing a full-window image.
#include <algorithm>

#include "graphics/gl_backend.h"
#include "platform/window.h"

namespace {

// A combined 24-bit depth and 8-bit stencil renderbuffer, left bound.
GLuint MakeDepthBuffer(int w, int h) {
  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  return depth;
}

// Attaches the texture as colour and, when given, the depth-stencil buffer. The new framebuffer
// stays bound, so callers rebind their target afterwards.
GLuint MakeFramebuffer(GLuint texture, GLuint depth) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  if (depth != 0)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  return framebuffer;
}

// Splits 0xAARRGGBB into GL's red, green, blue and alpha floats.
void SetClearColour(uint32_t argb) {
  glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
               (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace

// The depth buffer of a surface is the power-of-two size, at least 4.
GLuint GLBackend::TargetFramebuffer(RGLTexture& t) {
  if (t.framebuffer == 0) {
    // Sizes below 4 are raised, so a 2x1 surface gets a 4x4 depth buffer.
    t.depth = MakeDepthBuffer(std::max(t.wt, 4), std::max(t.ht, 4));
    t.framebuffer = MakeFramebuffer(t.texture, t.depth);
  }
  return t.framebuffer;
}

void GLBackend::BindTarget() {
  // Binds the current target's framebuffer, or the back buffer when target_ is -1 or its texture
  // is gone.
  RGLTexture* t = target_ >= 0 ? Find(target_) : nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, t != nullptr ? TargetFramebuffer(*t) : back_framebuffer_);
}

bool GLBackend::SetTarget(int texture_id) {
  Bind();
  // A negative id selects the back buffer. Any other id must be a live render target, or the call
  // returns false with the target unchanged. The result is the new framebuffer's completeness, and
  // target_ is set whatever it is.
  if (texture_id >= 0) {
    RGLTexture* t = Find(texture_id);
    if (t == nullptr || !t->render_target) return false;
  }
  target_ = texture_id;
  BindTarget();
  // A texture that was bound for sampling may now be the target.
  state_valid_ = false;
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GLBackend::SetViewport(int x, int y, int w, int h) {
  Bind();
  // viewport_ is kept so Clear can scissor to it and Present and ShowImage can restore it.
  viewport_[0] = x;
  viewport_[1] = y;
  viewport_[2] = w;
  viewport_[3] = h;
  glViewport(x, y, w, h);
}

void GLBackend::Clear(uint32_t argb, bool whole_target) {
  Bind();
  SetClearColour(argb);
  // A partial clear is limited to the viewport by the scissor. The scissor is switched off again
  // afterwards so later draws are not clipped.
  if (!whole_target) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// The depth clear value stays at its initial 1.
void GLBackend::ClearDepth() {
  Bind();
  glClear(GL_DEPTH_BUFFER_BIT);
}

bool GLBackend::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
  Bind();
  // Reads from the current target, whose row 0 is the picture's top, so no flip is needed. The
  // same byte swap turns GL's RGBA back into ARGB. out must hold w*h words.
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
  if (glGetError() != GL_NO_ERROR) return false;
  const size_t n = static_cast<size_t>(w) * h;
  for (size_t i = 0; i < n; ++i) out[i] = GL_ToRGBA(out[i]);
  return true;
}

void GLBackend::CopyTexture(int destination, int x, int y, int source, int left, int top, int w,
                            int h) {
  Bind();
  RGLTexture* d = Find(destination);
  RGLTexture* s = Find(source);
  // Only render targets get framebuffers, so both ends must be render targets; anything else is
  // ignored.
  if (d == nullptr || s == nullptr || !d->render_target || !s->render_target) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, TargetFramebuffer(*s));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, TargetFramebuffer(*d));
  // A 1:1 nearest copy of the w×h block at (left, top) to (x, y).
  glBlitFramebuffer(left, top, left + w, top + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Binding GL_FRAMEBUFFER resets both the read and draw bindings to the current target.
  BindTarget();
}

// The back buffer only grows; what was drawn is kept.
bool GLBackend::EnsureBackBuffer(int w, int h) {
  Bind();
  if (w <= back_w_ && h <= back_h_) return true;
  // Each dimension grows to the larger of the old and requested sizes: 800x600 followed by a
  // request for 640x720 gives 800x720.
  const int nw = std::max(w, back_w_), nh = std::max(h, back_h_);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  GLuint depth = MakeDepthBuffer(nw, nh);
  GLuint framebuffer = MakeFramebuffer(texture, depth);
  // The new framebuffer is still bound from MakeFramebuffer, so the clear fills all of it with
  // opaque black before the old picture is copied to its top-left.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (back_framebuffer_ != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back_framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, back_w_, back_h_, 0, 0, back_w_, back_h_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glDeleteFramebuffers(1, &back_framebuffer_);
    glDeleteRenderbuffers(1, &back_depth_);
    glDeleteTextures(1, &back_texture_);
  }
  back_texture_ = texture;
  back_depth_ = depth;
  back_framebuffer_ = framebuffer;
  back_w_ = nw;
  back_h_ = nh;
  // glBindTexture changed the unit 0 binding, so the cached draw state is dropped.
  state_valid_ = false;
  BindTarget();
  return glGetError() == GL_NO_ERROR;
}

// The window's framebuffer has row 0 at the bottom, so the copy flips.
void GLBackend::BlitBackBuffer(int cw, int ch) {
  // Clears the whole window to the border colour made opaque, then stretches the back buffer's
  // rw×rh region into the dw×dh rectangle at (dx, dy), whose rows are counted from the window's
  // bottom as ch - dy.
  const RPlacement& p = last_present_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, back_framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, cw, ch);
  SetClearColour(p.border_argb | 0xFF000000u);
  glClear(GL_COLOR_BUFFER_BIT);
  if (p.rw <= 0 || p.rh <= 0 || back_framebuffer_ == 0) return;
  // Whole-number scales stay sharp: rw 320 into dw 960 uses nearest sampling, while 320 into 1000
  // uses linear.
  const bool whole_multiple = p.dw % p.rw == 0 && p.dh % p.rh == 0;
  glBlitFramebuffer(0, 0, std::min(p.rw, back_w_), std::min(p.rh, back_h_), p.dx, ch - p.dy, p.dx + p.dw,
                    ch - p.dy - p.dh, GL_COLOR_BUFFER_BIT, whole_multiple ? GL_NEAREST : GL_LINEAR);
}

void GLBackend::Present(int rw, int rh, int dx, int dy, int dw, int dh, int cw, int ch,
                        uint32_t border_argb, bool vsync) {
  Bind();
  if (Platform_Window().NativeMainWindow() == nullptr) return;  // headless
  // The swap interval is sent only when it changes; its starting value of -1 forces the first set.
  if (swap_interval_ != (vsync ? 1 : 0)) {
    swap_interval_ = vsync ? 1 : 0;
    Platform_Window().SetSwapInterval(swap_interval_);
  }
  // Kept so ShowImage can redraw the same frame under its image.
  last_present_ = {rw, rh, dx, dy, dw, dh, border_argb};
  BlitBackBuffer(cw, ch);
  Platform_Window().SwapGL();
  // The blit rebound the framebuffers and set the window's viewport, so the target and viewport
  // are restored for further drawing.
  BindTarget();
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

namespace {

// The rows and columns [x0, x1) x [y0, y1) that hold every pixel of image
// that is not fully transparent; empty (x0 == x1) when there is none.
void OpaqueBounds(const TBitmap32& image, int& x0, int& y0, int& x1, int& y1) {
  // Starts from an inverted box that any non-transparent pixel shrinks. y1 needs no max because
  // rows are scanned in increasing y.
  x0 = image.s_w, y0 = image.s_h, x1 = 0, y1 = 0;
  for (int y = 0; y < image.s_h; ++y) {
    const uint32_t* row = image.s_data.data() + static_cast<size_t>(y) * image.s_w;
    for (int x = 0; x < image.s_w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
  }
  if (x1 <= x0) x0 = x1 = y0 = y1 = 0;
}

// The pixel argb laid over the RGBA word under by its alpha, opaque.
uint32_t Over(uint32_t argb, uint32_t under) {
  // Blends each channel source-over with rounding and makes the result opaque: alpha 128 and
  // channel 255 over 0 give (32640 + 127) / 255 = 128.
  const uint32_t a = argb >> 24;
  if (a == 255) return GL_ToRGBA(argb) | 0xFF000000u;
  const uint32_t over = GL_ToRGBA(argb);
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t top = (over >> shift) & 0xFFu, bottom = (under >> shift) & 0xFFu;
    out |= ((top * a + bottom * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

void GLBackend::ShowImage(const TBitmap32& image, int cw, int ch) {
  Bind();
  // Lays an image over the last presented frame and shows it at once; it does nothing without a
  // window or with an empty image.
  if (Platform_Window().NativeMainWindow() == nullptr || image.Empty()) return;
  BlitBackBuffer(cw, ch);
  int x0, y0, x1, y1;
  OpaqueBounds(image, x0, y0, x1, y1);
  if (x1 > x0) {
    // The image's part that is drawn, as window rows (bottom up). At the
    // window's size it is laid over the frame already there by its alpha;
    // at another size it is stretched over it as it is.
    const bool same_size = image.s_w == cw && image.s_h == ch;
    // The same-size case handles only the box of non-transparent pixels; the stretched case
    // handles the whole image.
    const int w = same_size ? x1 - x0 : image.s_w, h = same_size ? y1 - y0 : image.s_h;
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
    if (same_size) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      // With ch 600, y0 100 and y1 200, the window rows 400..499 are read, and rgba's row 0 then
      // takes image row 199.
      glReadPixels(x0, ch - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      for (int row = 0; row < h; ++row) {
        const uint32_t* source = image.s_data.data() + static_cast<size_t>(y1 - 1 - row) * image.s_w + x0;
        uint32_t* target = rgba.data() + static_cast<size_t>(row) * w;
        for (int x = 0; x < w; ++x) target[x] = Over(source[x], target[x]);
      }
    } else {
      for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
          rgba[static_cast<size_t>(row) * w + x] = GL_ToRGBA(image.s_data[static_cast<size_t>(h - 1 - row) * w + x]);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A temporary framebuffer around the texture serves only as the blit source, and is deleted
    // along with the texture.
    GLuint framebuffer = MakeFramebuffer(texture, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (same_size) glBlitFramebuffer(0, 0, w, h, x0, ch - y1, x1, ch - y0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else glBlitFramebuffer(0, 0, w, h, 0, 0, cw, ch, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
  Platform_Window().SwapGL();
  // The temporary texture changed the unit 0 binding, so the cached draw state is dropped, and the
  // target and viewport are restored.
  state_valid_ = false;
  BindTarget();
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}
