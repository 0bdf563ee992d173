// video_test_support.h: writes small video files for the tests with
// FFmpeg's encoders, opened like the decoder through tables of their
// functions: solid-colour pictures (MPEG-4, every picture a key frame) and
// a sine tone (16-bit PCM) in an AVI file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ffmpeg_api.h"

// Each X entry names one libavformat function the writer calls through a table; WriteTestVideo
// treats a null TestMuxApi_Get() as the library being absent.
#define VEXLO_TEST_MUX_FUNCTIONS(X)                                                    \
  X(avformat_alloc_output_context2) X(avformat_new_stream) X(avio_open)                 \
  X(avformat_write_header) X(av_interleaved_write_frame) X(av_write_trailer) X(avio_closep) \
  X(avformat_free_context)
VEXLO_SHARED_API(TestMuxApi, VEXLO_TEST_MUX_FUNCTIONS, "libavformat.so.59")

#define VEXLO_TEST_ENCODE_FUNCTIONS(X)                                                 \
  X(avcodec_find_encoder) X(avcodec_alloc_context3) X(avcodec_open2) X(avcodec_free_context) \
  X(avcodec_parameters_from_context) X(avcodec_send_frame) X(avcodec_receive_packet)     \
  X(av_packet_rescale_ts) X(av_packet_alloc) X(av_packet_free)
VEXLO_SHARED_API(TestEncodeApi, VEXLO_TEST_ENCODE_FUNCTIONS, "libavcodec.so.59")

#define VEXLO_TEST_FRAME_FUNCTIONS(X) \
  X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) X(av_frame_make_writable) X(av_frame_unref) \
  X(av_channel_layout_default)
VEXLO_SHARED_API(TestFrameApi, VEXLO_TEST_FRAME_FUNCTIONS, "libavutil.so.57")

struct TTestVideo {
  // WritePictures fills the chroma planes over width/2 by height/2, so only even sizes cover every
  // chroma sample.
  int width = 32, height = 24, fps = 8;
  // An empty list writes no pictures, but the video stream is still created and flushed.
  std::vector<uint32_t> colours;  // 0xRRGGBB, one picture each
  // With 0, neither the sound encoder nor WriteTone is used.
  int audio_rate = 22050;         // 0: no sound track
  // At the default rate this is one second, sent as 21 chunks of 1024 samples and a last one of
  // 546.
  int audio_frames = 22050;       // mono samples of a 440 Hz tone
};

namespace video_test {

// The context is freed by WriteTestVideo; the stream belongs to the format context.
struct TEncoder {
  AVCodecContext* ctx = nullptr;
  AVStream* stream = nullptr;
};

// Sends one frame, or nullptr to flush, then pulls packets until the encoder wants more input
// (EAGAIN) or is finished (EOF). A failed write clears ok but keeps draining, so no packet is left
// in the encoder.
inline bool Drain(AVFormatContext* out, TEncoder& e, AVFrame* frame) {
  const TestEncodeApi* enc = TestEncodeApi_Get();
  if (enc->avcodec_send_frame(e.ctx, frame) < 0) return false;
  AVPacket* packet = enc->av_packet_alloc();
  bool ok = true;
  for (;;) {
    const int r = enc->avcodec_receive_packet(e.ctx, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) {
      ok = false;
      break;
    }
    packet->stream_index = e.stream->index;
    // The muxer may change the stream's time base in avformat_write_header, so packets are
    // converted from the codec's units rather than assumed to match.
    enc->av_packet_rescale_ts(packet, e.ctx->time_base, e.stream->time_base);
    if (TestMuxApi_Get()->av_interleaved_write_frame(out, packet) < 0) ok = false;
  }
  enc->av_packet_free(&packet);
  return ok;
}

// Creates the stream and context, configures them, opens the codec and copies its parameters to
// the stream; on failure e.ctx may be set, and WriteTestVideo frees it anyway.
inline bool AddEncoder(AVFormatContext* out, AVCodecID id, TEncoder& e, const TTestVideo& v, bool video) {
  const TestEncodeApi* enc = TestEncodeApi_Get();
  const AVCodec* codec = enc->avcodec_find_encoder(id);
  if (!codec) return false;
  e.stream = TestMuxApi_Get()->avformat_new_stream(out, nullptr);
  e.ctx = enc->avcodec_alloc_context3(codec);
  if (!e.stream || !e.ctx) return false;
  if (video) {
    e.ctx->width = v.width;
    e.ctx->height = v.height;
    e.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    e.ctx->time_base = AVRational{1, v.fps};
    e.ctx->framerate = AVRational{v.fps, 1};
    // One picture per group and no B-frames: every picture is a key frame and packets come out in
    // input order.
    e.ctx->gop_size = 1;
    e.ctx->max_b_frames = 0;
    // Fixed quantiser 2 instead of a bitrate target, so the solid colours survive encoding
    // closely.
    e.ctx->flags |= AV_CODEC_FLAG_QSCALE;
    e.ctx->global_quality = FF_QP2LAMBDA * 2;
  } else {
    e.ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    e.ctx->sample_rate = v.audio_rate;
    TestFrameApi_Get()->av_channel_layout_default(&e.ctx->ch_layout, 1);
    e.ctx->time_base = AVRational{1, v.audio_rate};
  }
  // Must be set before avcodec_open2 for the encoder to place its headers in extradata.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (enc->avcodec_open2(e.ctx, codec, nullptr) < 0) return false;
  // Matching bases after open; Drain rescales in case the muxer later picks another.
  e.stream->time_base = e.ctx->time_base;
  return enc->avcodec_parameters_from_context(e.stream->codecpar, e.ctx) >= 0;
}

inline bool WritePictures(AVFormatContext* out, TEncoder& e, const TTestVideo& v) {
  const TestFrameApi* fr = TestFrameApi_Get();
  AVFrame* f = fr->av_frame_alloc();
  f->format = AV_PIX_FMT_YUV420P;
  f->width = v.width;
  f->height = v.height;
  bool ok = fr->av_frame_get_buffer(f, 0) >= 0;
  for (size_t i = 0; ok && i < v.colours.size(); ++i) {
    ok = fr->av_frame_make_writable(f) >= 0;
    // Integer RGB to limited-range YUV: white gives y = (56228 >> 8) + 16 = 235 and u = w = 128;
    // black gives y = 16.
    const int r = (v.colours[i] >> 16) & 0xFF, g = (v.colours[i] >> 8) & 0xFF, b = v.colours[i] & 0xFF;
    const int y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
    const int u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    const int w = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    for (int row = 0; row < v.height; ++row)
      for (int col = 0; col < v.width; ++col) f->data[0][row * f->linesize[0] + col] = static_cast<uint8_t>(y);
    for (int row = 0; row < v.height / 2; ++row)
      for (int col = 0; col < v.width / 2; ++col) {
        f->data[1][row * f->linesize[1] + col] = static_cast<uint8_t>(u);
        f->data[2][row * f->linesize[2] + col] = static_cast<uint8_t>(w);
      }
    // Timestamps count pictures in the 1/fps codec time base.
    f->pts = static_cast<int64_t>(i);
    ok = ok && Drain(out, e, f);
  }
  fr->av_frame_free(&f);
  // The flush runs only when every picture went through.
  return ok && Drain(out, e, nullptr);
}

inline bool WriteTone(AVFormatContext* out, TEncoder& e, const TTestVideo& v) {
  const TestFrameApi* fr = TestFrameApi_Get();
  AVFrame* f = fr->av_frame_alloc();
  bool ok = true;
  // Chunks hold at most 1024 samples; done carries the running sample count.
  for (int done = 0; ok && done < v.audio_frames;) {
    const int n = std::min(1024, v.audio_frames - done);
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = v.audio_rate;
    f->nb_samples = n;
    // av_frame_unref at the end of each chunk resets the frame, so format, rate, count and layout
    // are set again before each new buffer.
    fr->av_channel_layout_default(&f->ch_layout, 1);
    ok = fr->av_frame_get_buffer(f, 0) >= 0;
    auto* s = reinterpret_cast<int16_t*>(f->data[0]);
    for (int i = 0; ok && i < n; ++i)
      s[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * (done + i) / v.audio_rate));
    f->pts = done;
    ok = ok && Drain(out, e, f);
    fr->av_frame_unref(f);
    done += n;
  }
  fr->av_frame_free(&f);
  return ok && Drain(out, e, nullptr);
}

}  // namespace video_test

// Writes the video to path (an .avi); false when the encoders are missing
// or the file cannot be written.
inline bool WriteTestVideo(const std::string& path, const TTestVideo& v) {
  using namespace video_test;
  const TestMuxApi* mux = TestMuxApi_Get();
  // Nothing is allocated until all three function tables are present.
  if (!mux || !TestEncodeApi_Get() || !TestFrameApi_Get()) return false;
  AVFormatContext* out = nullptr;
  // The AVI muxer is chosen by name, whatever the path's extension.
  if (mux->avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0 || !out) return false;
  TEncoder picture, sound;
  bool ok = AddEncoder(out, AV_CODEC_ID_MPEG4, picture, v, true);
  // Streams must exist before the file is opened and the header written.
  if (ok && v.audio_rate > 0) ok = AddEncoder(out, AV_CODEC_ID_PCM_S16LE, sound, v, false);
  ok = ok && mux->avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && mux->avformat_write_header(out, nullptr) >= 0;
  ok = ok && WritePictures(out, picture, v);
  if (ok && v.audio_rate > 0) ok = WriteTone(out, sound, v);
  if (ok) ok = mux->av_write_trailer(out) >= 0;
  // Cleanup runs whether or not an earlier step failed; sound.ctx is still null when there was no
  // sound track.
  if (out->pb) mux->avio_closep(&out->pb);
  TestEncodeApi_Get()->avcodec_free_context(&picture.ctx);
  TestEncodeApi_Get()->avcodec_free_context(&sound.ctx);
  mux->avformat_free_context(out);
  return ok;
}
