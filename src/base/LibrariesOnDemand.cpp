// Libraries that only some games need, opened on first use: FFmpeg (movies
// and the sound output's resampler), libcurl (downloads and the scripts' curl
// module), librsvg with cairo (SVG pictures), HarfBuzz (the texts of the
// scripts that need shaping) and Assimp (3D models: a C++ library, whose few
// functions the engine calls have their mangled names here, IOSystem's
// virtual ones too, which the engine's model file system's function table
// points at). A program linked against them loads them and the hundred
// libraries they pull in (every codec's, every TLS and login library's, the
// text layout stack's) at its start, and each library in the process's
// global scope makes every later symbol look-up slower, the OpenGL driver's
// thousands at the first context above all. Most starts of a game show no
// movie, download nothing, draw no SVG, shape no Arabic or Indic text and
// show no 3D model, so the program is linked against these entry points
// instead: each one jumps through its slot, and an empty slot first opens the
// library that holds the function (dlopen, local scope) and fills the slot
// with the function's address. The entry points are weak, so that a program
// may put its own function in one's place (a test that wraps one, say). The
// slots are filled once; a library that cannot be opened ends the program
// with a message that names it, as the dynamic linker would have done at the
// start.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

enum TLibrary : int {
    kAvUtil,
    kAvCodec,
    kAvFormat,
    kSwScale,
    kSwResample,
    kCurl,
    kRsvg,
    kCairo,
    kGObject,
    kGLib,
    kAssimp,
    kHarfBuzz,
    kLibraryCount
};

// The shared objects the build was made against (FFmpeg 5.1, Assimp 5.2, Debian 12).
constexpr const char* kLibraryNames[kLibraryCount] = {"libavutil.so.57",  "libavcodec.so.59",   "libavformat.so.59",
                                                      "libswscale.so.6",  "libswresample.so.4", "libcurl.so.4",
                                                      "librsvg-2.so.2",   "libcairo.so.2",      "libgobject-2.0.so.0",
                                                      "libglib-2.0.so.0", "libassimp.so.5",     "libharfbuzz.so.0"};

std::atomic<void*> gLibraries[kLibraryCount];

void* OpenLibrary(int library) {
    void* handle = gLibraries[library].load(std::memory_order_acquire);
    if (handle) return handle;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    handle = gLibraries[library].load(std::memory_order_relaxed);
    if (!handle) {
        handle = dlopen(kLibraryNames[library], RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "Loading %s failed: %s\n", kLibraryNames[library], dlerror());
            std::abort();
        }
        gLibraries[library].store(handle, std::memory_order_release);
    }
    return handle;
}

}  // namespace

// One entry point's slot: the function's address once found, its name and
// library. The first field is what the entry point jumps through.
struct TOnDemandSymbol {
    std::atomic<void*> address;
    const char* name;
    int library;
};

// Called by an entry point whose slot is empty, with the argument registers
// saved: the function's address, stored in the slot for the next calls.
extern "C" __attribute__((visibility("hidden"))) void* QmOnDemandResolve(TOnDemandSymbol* symbol) {
    void* address = dlsym(OpenLibrary(symbol->library), symbol->name);
    if (!address) {
        std::fprintf(stderr, "Loading %s failed: %s has no %s\n", kLibraryNames[symbol->library],
                     kLibraryNames[symbol->library], symbol->name);
        std::abort();
    }
    symbol->address.store(address, std::memory_order_release);
    return address;
}

// Saves the registers that carry arguments (and %al, the vector-register
// count of a variadic call), asks QmOnDemandResolve for the address of the
// slot in %r10 and jumps there with the registers as they came. Entered by a
// jump from an entry point, so the stack is as the caller left it: 8 past a
// 16-byte boundary, back on one after the seven pushes.
asm(R"(
    .text
    .p2align 4
    .type qm_on_demand_resolve_jump, @function
qm_on_demand_resolve_jump:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r10, %rdi
    call QmOnDemandResolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    jmp *%r11
    .size qm_on_demand_resolve_jump, .-qm_on_demand_resolve_jump
)");

// An entry point named as the library's function, and its slot.
#define QM_ON_DEMAND_FUNCTION(library, name)                                                                           \
    extern "C" {                                                                                                       \
    __attribute__((visibility("hidden"), used)) TOnDemandSymbol qm_on_demand_##name{{nullptr}, #name, library};        \
    }                                                                                                                  \
    asm(".text\n.p2align 4\n.weak " #name "\n.type " #name ", @function\n" #name ":\n"                                 \
        "    movq qm_on_demand_" #name "(%rip), %r11\n"                                                                \
        "    testq %r11, %r11\n"                                                                                       \
        "    jz 1f\n"                                                                                                  \
        "    jmp *%r11\n"                                                                                              \
        "1:  leaq qm_on_demand_" #name "(%rip), %r10\n"                                                                \
        "    jmp qm_on_demand_resolve_jump\n"                                                                          \
        ".size " #name ", .-" #name "\n");

QM_ON_DEMAND_FUNCTION(kAvFormat, av_dump_format)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_find_best_stream)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_guess_frame_rate)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_guess_sample_aspect_ratio)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_read_frame)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_read_pause)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_read_play)
QM_ON_DEMAND_FUNCTION(kAvFormat, av_seek_frame)
QM_ON_DEMAND_FUNCTION(kAvFormat, avformat_alloc_context)
QM_ON_DEMAND_FUNCTION(kAvFormat, avformat_close_input)
QM_ON_DEMAND_FUNCTION(kAvFormat, avformat_find_stream_info)
QM_ON_DEMAND_FUNCTION(kAvFormat, avformat_open_input)
QM_ON_DEMAND_FUNCTION(kAvFormat, avformat_seek_file)
QM_ON_DEMAND_FUNCTION(kAvFormat, avio_alloc_context)
QM_ON_DEMAND_FUNCTION(kAvFormat, avio_context_free)
QM_ON_DEMAND_FUNCTION(kAvFormat, avio_feof)
QM_ON_DEMAND_FUNCTION(kAvCodec, av_new_packet)
QM_ON_DEMAND_FUNCTION(kAvCodec, av_packet_alloc)
QM_ON_DEMAND_FUNCTION(kAvCodec, av_packet_clone)
QM_ON_DEMAND_FUNCTION(kAvCodec, av_packet_free)
QM_ON_DEMAND_FUNCTION(kAvCodec, av_packet_move_ref)
QM_ON_DEMAND_FUNCTION(kAvCodec, av_packet_unref)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_alloc_context3)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_decode_subtitle2)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_find_decoder)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_flush_buffers)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_free_context)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_open2)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_parameters_to_context)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_receive_frame)
QM_ON_DEMAND_FUNCTION(kAvCodec, avcodec_send_packet)
QM_ON_DEMAND_FUNCTION(kAvCodec, avsubtitle_free)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_channel_layout_compare)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_channel_layout_copy)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_channel_layout_default)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_channel_layout_uninit)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_dict_free)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_dict_get)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_dict_set)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_fast_malloc)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_frame_alloc)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_frame_free)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_frame_move_ref)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_frame_unref)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_free)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_freep)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_get_sample_fmt_name)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_gettime_relative)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_image_get_buffer_size)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_log)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_log_default_callback)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_log_format_line2)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_log_set_callback)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_log_set_flags)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_log_set_level)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_malloc)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_mallocz)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_rescale_q)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_samples_get_buffer_size)
QM_ON_DEMAND_FUNCTION(kAvUtil, av_strdup)
QM_ON_DEMAND_FUNCTION(kSwScale, sws_freeContext)
QM_ON_DEMAND_FUNCTION(kSwScale, sws_getCachedContext)
QM_ON_DEMAND_FUNCTION(kSwScale, sws_scale)
QM_ON_DEMAND_FUNCTION(kSwResample, swr_alloc_set_opts2)
QM_ON_DEMAND_FUNCTION(kSwResample, swr_convert)
QM_ON_DEMAND_FUNCTION(kSwResample, swr_free)
QM_ON_DEMAND_FUNCTION(kSwResample, swr_get_out_samples)
QM_ON_DEMAND_FUNCTION(kSwResample, swr_init)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_cleanup)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_escape)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_getinfo)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_init)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_perform)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_setopt)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_strerror)
QM_ON_DEMAND_FUNCTION(kCurl, curl_easy_unescape)
QM_ON_DEMAND_FUNCTION(kCurl, curl_free)
QM_ON_DEMAND_FUNCTION(kCurl, curl_global_cleanup)
QM_ON_DEMAND_FUNCTION(kCurl, curl_global_init)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_add_handle)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_cleanup)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_info_read)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_init)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_perform)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_remove_handle)
QM_ON_DEMAND_FUNCTION(kCurl, curl_multi_strerror)
QM_ON_DEMAND_FUNCTION(kCurl, curl_slist_append)
QM_ON_DEMAND_FUNCTION(kCurl, curl_slist_free_all)
QM_ON_DEMAND_FUNCTION(kCurl, curl_version)
QM_ON_DEMAND_FUNCTION(kRsvg, rsvg_handle_get_intrinsic_dimensions)
QM_ON_DEMAND_FUNCTION(kRsvg, rsvg_handle_get_intrinsic_size_in_pixels)
QM_ON_DEMAND_FUNCTION(kRsvg, rsvg_handle_new_from_data)
QM_ON_DEMAND_FUNCTION(kRsvg, rsvg_handle_render_document)
QM_ON_DEMAND_FUNCTION(kRsvg, rsvg_handle_set_dpi)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_create)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_destroy)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_image_surface_create)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_image_surface_get_data)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_image_surface_get_stride)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_surface_destroy)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_surface_flush)
QM_ON_DEMAND_FUNCTION(kCairo, cairo_surface_status)
QM_ON_DEMAND_FUNCTION(kGObject, g_object_unref)
QM_ON_DEMAND_FUNCTION(kGLib, g_error_free)
// Assimp 5.2: Assimp::Importer's constructor, destructor and the calls the
// model loader makes, the heap operators of its objects, aiNode::FindNode,
// IOSystem's two virtual functions the engine's file system keeps, and the C
// material look-up.
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp8ImporterC1Ev)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp8ImporterD1Ev)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp8Importer12SetIOHandlerEPNS_8IOSystemE)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp8Importer16SetPropertyFloatEPKcf)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp8Importer18SetPropertyIntegerEPKci)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp8Importer18ReadFileFromMemoryEPKvmjPKc)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZNK6Assimp8Importer14GetErrorStringEv)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp6Intern22AllocateFromAssimpHeapnwEm)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6Assimp6Intern22AllocateFromAssimpHeapdlEPv)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZN6aiNode8FindNodeEPKc)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZNK6Assimp8IOSystem12ComparePathsEPKcS2_)
QM_ON_DEMAND_FUNCTION(kAssimp, _ZNK6Assimp8IOSystem16CurrentDirectoryB5cxx11Ev)
QM_ON_DEMAND_FUNCTION(kAssimp, aiGetMaterialColor)
// HarfBuzz: the shaper of a face (made on the face's first shaped run) and
// its buffers.
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_add_utf16)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_clear_contents)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_create)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_destroy)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_get_glyph_infos)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_get_glyph_positions)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_guess_segment_properties)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_set_direction)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_set_language)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_buffer_set_script)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_font_destroy)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_ft_font_create)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_language_from_string)
QM_ON_DEMAND_FUNCTION(kHarfBuzz, hb_shape)
