// video_ffmpeg.cpp: the video decoder over FFmpeg's libraries (through the
// tables of ffmpeg_api.h): one demuxer and decoder per track, pictures
// converted to BGRA by libswscale, sound to 16-bit stereo at the engine's
// rate by libswresample. The sound track keeps a demuxer of its own, so the
// audio engine can pull it at its pace while the pictures follow theirs.
#include <algorithm>
#include <cstring>

#include "platform/ffmpeg_api.h"
#include "platform/video.h"

namespace {

// Larger pictures are refused: a broken header must not make the decoder
// allocate gigabytes.
constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

std::string AvError(const FFmpegApi& api, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  api.util->av_strerror(code, text, sizeof text);
  return text;
}

// One track of a file: the demuxer, the track's decoder and the frame last
// received. Packets of other tracks are skipped.
class TTrack {
 public:
  explicit TTrack(const FFmpegApi& api) : api_(api) {}
  ~TTrack() { Close(); }
  TTrack(const TTrack&) = delete;
  TTrack& operator=(const TTrack&) = delete;

  bool Open(const std::string& path, AVMediaType type, std::string& error) {
    Close();
    // The name is always a local file (never read as a protocol such as
    // "data:" or "http:"), and a playlist inside may name local files only.
    const std::string url = "file:" + path;
    AVDictionary* options = nullptr;
    api_.util->av_dict_set(&options, "protocol_whitelist", "file", 0);
    int r = api_.format->avformat_open_input(&format_, url.c_str(), nullptr, &options);
    api_.util->av_dict_free(&options);
    if (r < 0) {
      format_ = nullptr;
      error = "Cannot open the video file " + path + ": " + AvError(api_, r);
      return false;
    }
    r = api_.format->avformat_find_stream_info(format_, nullptr);
    if (r < 0) {
      error = "Cannot read the video file " + path + ": " + AvError(api_, r);
      return false;
    }
    const AVCodec* codec = nullptr;
    index_ = api_.format->av_find_best_stream(format_, type, -1, -1, &codec, 0);
    if (index_ < 0 || codec == nullptr) {
      error = std::string(type == AVMEDIA_TYPE_VIDEO ? "No picture" : "No sound") +
              " the decoder can read in " + path;
      return false;
    }
    stream_ = format_->streams[index_];
    codec_ = api_.codec->avcodec_alloc_context3(codec);
    packet_ = api_.codec->av_packet_alloc();
    frame_ = api_.util->av_frame_alloc();
    if (!codec_ || !packet_ || !frame_ ||
        api_.codec->avcodec_parameters_to_context(codec_, stream_->codecpar) < 0 ||
        (r = api_.codec->avcodec_open2(codec_, codec, nullptr)) < 0) {
      error = "Cannot decode the video file " + path;
      return false;
    }
    path_ = path;
    type_ = type;
    draining_ = false;
    return true;
  }

  void Close() {
    if (frame_) api_.util->av_frame_free(&frame_);
    if (packet_) api_.codec->av_packet_free(&packet_);
    if (codec_) api_.codec->avcodec_free_context(&codec_);
    if (format_) api_.format->avformat_close_input(&format_);
    stream_ = nullptr;
  }

  // Reads the file again from its start (reopening it works for every
  // container, seeking does not).
  bool Reopen() {
    std::string error;
    const std::string path = path_;
    return Open(path, type_, error);
  }

  // The next decoded frame into frame(); false at the end of the track or
  // when the data cannot be decoded any further.
  bool Receive() {
    if (!codec_) return false;
    for (;;) {
      const int r = api_.codec->avcodec_receive_frame(codec_, frame_);
      if (r == 0) return true;
      if (r != AVERROR(EAGAIN) || draining_) return false;
      Feed();
    }
  }

  AVFrame* frame() const { return frame_; }
  AVStream* stream() const { return stream_; }
  AVCodecContext* codec() const { return codec_; }
  AVFormatContext* format() const { return format_; }

 private:
  // Sends the track's next packet (or, at the end of the file, the request
  // to drain). A packet the decoder refuses is dropped: the next key frame
  // recovers.
  void Feed() {
    for (;;) {
      const int r = api_.format->av_read_frame(format_, packet_);
      if (r < 0) {
        api_.codec->avcodec_send_packet(codec_, nullptr);
        draining_ = true;
        return;
      }
      const bool ours = packet_->stream_index == index_;
      if (ours) api_.codec->avcodec_send_packet(codec_, packet_);
      api_.codec->av_packet_unref(packet_);
      if (ours) return;
    }
  }

  const FFmpegApi& api_;
  std::string path_;
  AVMediaType type_ = AVMEDIA_TYPE_VIDEO;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int index_ = -1;
  bool draining_ = false;
};

class TFFmpegVideo : public VideoDecoder {
 public:
  explicit TFFmpegVideo(const FFmpegApi& api) : api_(api), track_(api) {}
  ~TFFmpegVideo() override {
    if (scaler_) api_.scale->sws_freeContext(scaler_);
  }

  bool Open(const std::string& path, std::string& error) {
    if (!track_.Open(path, AVMEDIA_TYPE_VIDEO, error)) return false;
    width_ = track_.codec()->width;
    height_ = track_.codec()->height;
    if (width_ <= 0 || height_ <= 0 || int64_t{width_} * height_ > kMaxPixels) {
      error = "The video file " + path + " has no usable picture size";
      return false;
    }
    const AVRational rate = api_.format->av_guess_frame_rate(track_.format(), track_.stream(), nullptr);
    if (rate.num > 0 && rate.den > 0) rate_ = std::clamp(av_q2d(rate), 1.0, 240.0);
    has_audio_ = api_.format->av_find_best_stream(track_.format(), AVMEDIA_TYPE_AUDIO, -1, -1,
                                                   nullptr, 0) >= 0;
    return true;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double FrameRate() const override { return rate_; }
  bool HasAudio() const override { return has_audio_; }

  bool NextFrame(std::vector<uint32_t>& pixels, double& seconds) override {
    for (;;) {
      if (!track_.Receive()) return false;
      if (Convert(*track_.frame(), pixels)) break;  // a frame that cannot be converted is skipped
    }
    const AVFrame& f = *track_.frame();
    double t = static_cast<double>(count_) / rate_;
    if (f.best_effort_timestamp != AV_NOPTS_VALUE) {
      const int64_t pts = f.best_effort_timestamp;
      if (first_pts_ == AV_NOPTS_VALUE) first_pts_ = pts;
      t = static_cast<double>(pts - first_pts_) * av_q2d(track_.stream()->time_base);
    }
    // Pictures never go back in time, nor leap over more than a second.
    t = std::clamp(t, last_time_, last_time_ + (count_ ? 1.0 : 0.0));
    seconds = last_time_ = t;
    ++count_;
    return true;
  }

  bool Rewind() override {
    count_ = 0;
    first_pts_ = AV_NOPTS_VALUE;
    last_time_ = 0;
    return track_.Reopen();
  }

 private:
  bool Convert(const AVFrame& f, std::vector<uint32_t>& pixels) {
    if (f.width <= 0 || f.height <= 0 || int64_t{f.width} * f.height > kMaxPixels) return false;
    if (!scaler_ || f.width != in_w_ || f.height != in_h_ || f.format != in_format_) {
      if (scaler_) api_.scale->sws_freeContext(scaler_);
      scaler_ = api_.scale->sws_getContext(f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                           width_, height_, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
      in_w_ = f.width;
      in_h_ = f.height;
      in_format_ = f.format;
      if (!scaler_) return false;
    }
    // The scaler's vector code writes whole blocks: its rows are padded to
    // 64 bytes with a spare row and block after them, then copied out.
    const size_t row = static_cast<size_t>(width_) * 4;
    const size_t stride = (row + 63) / 64 * 64;
    scaled_.resize(stride * (static_cast<size_t>(height_) + 1) + 64);
    uint8_t* out[4] = {scaled_.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    if (api_.scale->sws_scale(scaler_, f.data, f.linesize, 0, f.height, out, strides) <= 0) return false;
    pixels.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * width_, scaled_.data() + y * stride, row);
    for (uint32_t& p : pixels) p |= 0xFF000000u;  // video has no transparency
    return true;
  }

  const FFmpegApi& api_;
  TTrack track_;
  SwsContext* scaler_ = nullptr;
  std::vector<uint8_t> scaled_;  // the scaler's padded output
  int in_w_ = 0, in_h_ = 0, in_format_ = -1;
  int width_ = 0, height_ = 0;
  double rate_ = 25;
  bool has_audio_ = false;
  int64_t count_ = 0;
  int64_t first_pts_ = AV_NOPTS_VALUE;
  double last_time_ = 0;
};

// The sound track as a decoder of the audio engine.
class TFFmpegAudio : public AudioDecoder {
 public:
  TFFmpegAudio(const FFmpegApi& api, int rate) : api_(api), track_(api), rate_(rate) {}
  ~TFFmpegAudio() override { FreeResampler(); }

  bool Open(const std::string& path, std::string& error) {
    return track_.Open(path, AVMEDIA_TYPE_AUDIO, error);
  }

  int Channels() const override { return 2; }
  int Rate() const override { return rate_; }

  size_t Read(int16_t* out, size_t frames) override {
    size_t done = 0;
    while (done < frames) {
      if (pos_ >= pending_.size()) {
        pending_.clear();
        pos_ = 0;
        if (!Decode()) break;
        continue;
      }
      const size_t n = std::min(frames - done, (pending_.size() - pos_) / 2);
      std::memcpy(out + done * 2, pending_.data() + pos_, n * 2 * sizeof(int16_t));
      pos_ += n * 2;
      done += n;
    }
    return done;
  }

  bool Rewind() override {
    FreeResampler();
    pending_.clear();
    pos_ = 0;
    ended_ = false;
    return track_.Reopen();
  }

 private:
  void FreeResampler() {
    if (resampler_) api_.resample->swr_free(&resampler_);
  }

  // Fills pending_ with the next converted block; false at the end.
  bool Decode() {
    if (ended_) return false;
    for (int tries = 0; tries < 64; ++tries) {
      if (!track_.Receive()) {
        ended_ = true;
        return Flush();
      }
      const AVFrame& f = *track_.frame();
      if (f.nb_samples <= 0 || f.sample_rate <= 0 || f.ch_layout.nb_channels <= 0) continue;
      if (!Prepare(f)) continue;
      const int room = api_.resample->swr_get_out_samples(resampler_, f.nb_samples);
      if (room <= 0) continue;
      pending_.resize(static_cast<size_t>(room) * 2);
      uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
      const int got = api_.resample->swr_convert(resampler_, dst, room,
                                                 const_cast<const uint8_t**>(f.extended_data), f.nb_samples);
      if (got <= 0) {
        pending_.clear();
        continue;
      }
      pending_.resize(static_cast<size_t>(got) * 2);
      Widen();
      return true;
    }
    return false;
  }

  // A mono track converts to one channel (full level, where a stereo mix
  // would lower it by 3 dB) and then plays the same on both sides.
  void Widen() {
    if (out_channels_ != 1) return;
    const size_t frames = pending_.size() / 2;
    for (size_t i = frames; i-- > 0;) pending_[2 * i] = pending_[2 * i + 1] = pending_[i];
  }

  // What the resampler still holds after the last frame.
  bool Flush() {
    if (!resampler_) return false;
    const int room = api_.resample->swr_get_out_samples(resampler_, 0);
    if (room <= 0) return false;
    pending_.resize(static_cast<size_t>(room) * 2);
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
    const int got = api_.resample->swr_convert(resampler_, dst, room, nullptr, 0);
    pending_.resize(static_cast<size_t>(std::max(got, 0)) * 2);
    Widen();
    return got > 0;
  }

  // A resampler for the frame's layout, format and rate (made again when
  // they change in the middle of the track).
  bool Prepare(const AVFrame& f) {
    if (resampler_ && f.format == in_format_ && f.sample_rate == in_rate_ &&
        f.ch_layout.nb_channels == in_channels_)
      return true;
    FreeResampler();
    AVChannelLayout in{}, out{};
    if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      api_.util->av_channel_layout_default(&in, f.ch_layout.nb_channels);
    else
      in = f.ch_layout;  // read only: not uninitialised below
    out_channels_ = f.ch_layout.nb_channels == 1 ? 1 : 2;
    api_.util->av_channel_layout_default(&out, out_channels_);
    const int r = api_.resample->swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, rate_, &in,
                                                     static_cast<AVSampleFormat>(f.format), f.sample_rate,
                                                     0, nullptr);
    if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) api_.util->av_channel_layout_uninit(&in);
    api_.util->av_channel_layout_uninit(&out);
    if (r < 0 || !resampler_ || api_.resample->swr_init(resampler_) < 0) {
      FreeResampler();
      return false;
    }
    in_format_ = f.format;
    in_rate_ = f.sample_rate;
    in_channels_ = f.ch_layout.nb_channels;
    return true;
  }

  const FFmpegApi& api_;
  TTrack track_;
  int rate_;
  SwrContext* resampler_ = nullptr;
  int in_format_ = -1, in_rate_ = 0, in_channels_ = 0, out_channels_ = 2;
  std::vector<int16_t> pending_;
  size_t pos_ = 0;
  bool ended_ = false;
};

const FFmpegApi* Api(std::string& error) {
  const FFmpegApi* api = FFmpeg_Get();
  if (!api) error = "Video needs FFmpeg's libraries, which cannot be loaded: " + SharedLibrary_LastError();
  return api;
}

}  // namespace

bool Video_Available() { return FFmpeg_Get() != nullptr; }

std::unique_ptr<VideoDecoder> Video_Open(const std::string& path, std::string& error) {
  const FFmpegApi* api = Api(error);
  if (!api) return nullptr;
  auto video = std::make_unique<TFFmpegVideo>(*api);
  if (!video->Open(path, error)) return nullptr;
  return video;
}

std::unique_ptr<AudioDecoder> Video_OpenAudio(const std::string& path, int rate, std::string& error) {
  const FFmpegApi* api = Api(error);
  if (!api) return nullptr;
  if (rate < 1000 || rate > 384000) {
    error = "Unsupported sound rate";
    return nullptr;
  }
  auto audio = std::make_unique<TFFmpegAudio>(*api, rate);
  if (!audio->Open(path, error)) return nullptr;
  return audio;
}
