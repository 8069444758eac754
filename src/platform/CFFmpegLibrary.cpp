/*
 * Loads FFmpeg's four libraries with dlopen and fills the function pointers of one shared
 * CFFmpegLibrary. Get() runs Open() once, which opens the libraries and then looks up each
 * function by name. Callers get either a complete table or null, so they need not check single
 * pointers; the reasons for a failure go to stderr.
 */
#include "CFFmpegLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace
{
// Two steps, so that a version macro is expanded before it is quoted: with a major version of 59
// the result is "59", not the macro's name.
#define VOCARELL_STR2(x) #x
#define VOCARELL_STR(x) VOCARELL_STR2(x)

/// Opens the library of the major version the program was built with.
void* OpenLibrary(const char* name, const char* major)
{
    const std::string file = std::string("lib") + name + ".so." + major;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of others.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        std::fprintf(stderr, "vocarell: %s could not be loaded: %s\n", file.c_str(), dlerror());
    return handle;
}

template <typename Function> bool Find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function)
        std::fprintf(stderr, "vocarell: FFmpeg lacks %s\n", name);
    return function != nullptr;
}
} // namespace

// Uses one name as both text and member, so the two cannot differ. Inside Open() the plain name
// means the member pointer, which hides FFmpeg's global declaration.
#define FIND(handle, function) Find(handle, #function, function)

bool CFFmpegLibrary::Open()
{
    // The libraries stay loaded for the rest of the run.
    void* util = OpenLibrary("avutil", VOCARELL_STR(LIBAVUTIL_VERSION_MAJOR));
    void* codec = OpenLibrary("avcodec", VOCARELL_STR(LIBAVCODEC_VERSION_MAJOR));
    void* format = OpenLibrary("avformat", VOCARELL_STR(LIBAVFORMAT_VERSION_MAJOR));
    void* resample = OpenLibrary("swresample", VOCARELL_STR(LIBSWRESAMPLE_VERSION_MAJOR));
    // Tested only after all four attempts, so that each missing library is logged.
    if (!util || !codec || !format || !resample)
        return false;
    return FIND(format, avformat_alloc_context) && FIND(format, avformat_open_input) &&
           FIND(format, avformat_find_stream_info) && FIND(format, avformat_close_input) &&
           FIND(format, av_find_best_stream) && FIND(format, av_read_frame) &&
           FIND(format, avio_alloc_context) && FIND(format, avio_context_free) &&
           FIND(codec, avcodec_alloc_context3) && FIND(codec, avcodec_free_context) &&
           FIND(codec, avcodec_parameters_to_context) && FIND(codec, avcodec_open2) &&
           FIND(codec, avcodec_send_packet) && FIND(codec, avcodec_receive_frame) &&
           FIND(codec, av_packet_alloc) && FIND(codec, av_packet_free) &&
           FIND(codec, av_packet_unref) && FIND(util, av_frame_alloc) &&
           FIND(util, av_frame_free) && FIND(util, av_frame_unref) && FIND(util, av_strerror) &&
           FIND(util, av_malloc) && FIND(util, av_freep) && FIND(resample, swr_alloc_set_opts2) &&
           FIND(resample, swr_init) && FIND(resample, swr_free) &&
           FIND(resample, swr_get_out_samples) && FIND(resample, swr_convert) &&
           FIND(format, av_seek_frame) && FIND(codec, avcodec_flush_buffers) &&
           FIND(codec, avcodec_find_encoder_by_name) &&
           FIND(codec, avcodec_parameters_from_context) && FIND(codec, avcodec_send_frame) &&
           FIND(codec, avcodec_receive_packet) && FIND(codec, av_packet_rescale_ts) &&
           FIND(util, av_frame_get_buffer) && FIND(format, avformat_alloc_output_context2) &&
           FIND(format, avformat_free_context) && FIND(format, avformat_new_stream) &&
           FIND(format, avformat_write_header) && FIND(format, av_interleaved_write_frame) &&
           FIND(format, av_write_trailer) && FIND(format, avio_flush);
}

const CFFmpegLibrary* CFFmpegLibrary::Get()
{
    // Initialised once, even when threads race for it. A failure is kept too: later calls return
    // null without trying again.
    static const CFFmpegLibrary* const library = []() -> const CFFmpegLibrary*
    {
        static CFFmpegLibrary opened;
        return opened.Open() ? &opened : nullptr;
    }();
    return library;
}
