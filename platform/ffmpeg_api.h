// ffmpeg_api.h: the tables of FFmpeg's functions the video decoder calls,
// opened on first use (a game that never plays a video never loads the
// libraries). Each library has its own table; FFmpeg_Get() fills all of
// them and returns null, with SharedLibrary_LastError() saying why, when
// any is missing.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/shared_library.h"

#define VEXLO_AVFORMAT_FUNCTIONS(X)                                                        \
  X(avformat_open_input) X(avformat_find_stream_info) X(av_find_best_stream)               \
  X(av_read_frame) X(av_seek_frame) X(avformat_close_input) X(av_guess_frame_rate)
VEXLO_SHARED_API(AvFormatApi, VEXLO_AVFORMAT_FUNCTIONS, "libavformat.so.59")

#define VEXLO_AVCODEC_FUNCTIONS(X)                                                         \
  X(avcodec_find_decoder) X(avcodec_alloc_context3) X(avcodec_parameters_to_context)       \
  X(avcodec_open2) X(avcodec_send_packet) X(avcodec_receive_frame) X(avcodec_free_context) \
  X(avcodec_flush_buffers) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)
VEXLO_SHARED_API(AvCodecApi, VEXLO_AVCODEC_FUNCTIONS, "libavcodec.so.59")

#define VEXLO_AVUTIL_FUNCTIONS(X)                                                          \
  X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_strerror) X(av_log_set_level)  \
  X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_dict_set) X(av_dict_free)
VEXLO_SHARED_API(AvUtilApi, VEXLO_AVUTIL_FUNCTIONS, "libavutil.so.57")

#define VEXLO_SWSCALE_FUNCTIONS(X) X(sws_getContext) X(sws_scale) X(sws_freeContext)
VEXLO_SHARED_API(SwScaleApi, VEXLO_SWSCALE_FUNCTIONS, "libswscale.so.6")

#define VEXLO_SWRESAMPLE_FUNCTIONS(X) \
  X(swr_alloc_set_opts2) X(swr_init) X(swr_convert) X(swr_free) X(swr_get_out_samples)
VEXLO_SHARED_API(SwResampleApi, VEXLO_SWRESAMPLE_FUNCTIONS, "libswresample.so.4")

struct FFmpegApi {
  const AvFormatApi* format;
  const AvCodecApi* codec;
  const AvUtilApi* util;
  const SwScaleApi* scale;
  const SwResampleApi* resample;
};

// All five tables, or null when any library (or function) is missing.
inline const FFmpegApi* FFmpeg_Get() {
  static const FFmpegApi* const api = []() -> const FFmpegApi* {
    static FFmpegApi all{};
    all.util = AvUtilApi_Get();
    all.codec = all.util ? AvCodecApi_Get() : nullptr;
    all.format = all.codec ? AvFormatApi_Get() : nullptr;
    all.scale = all.format ? SwScaleApi_Get() : nullptr;
    all.resample = all.scale ? SwResampleApi_Get() : nullptr;
    if (!all.resample) return nullptr;
    all.util->av_log_set_level(AV_LOG_QUIET);  // errors reach the caller as text
    return &all;
  }();
  return api;
}
