#include "platform/PageCompression.h"

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

// zlib's own entry with every parameter spelled out. Only deflateInit_ is
// taken over below, so this one always reaches zlib itself.
extern "C" int deflateInit2_(void* stream, int level, int method, int windowBits, int memLevel, int strategy,
                             const char* version, int streamSize);

namespace {

// The level asked for while a page is being finished (zlib's fastest).
constexpr int FastLevel = 1;
thread_local int fastScopes = 0;

// What deflateInit_ means in zlib: deflate, a 32 KiB window, the default
// memory level and strategy.
constexpr int Deflated = 8, WindowBits = 15, MemLevel = 8, DefaultStrategy = 0;

int PlainInit(void* stream, int level, const char* version, int streamSize)
{
    return deflateInit2_(stream, level, Deflated, WindowBits, MemLevel, DefaultStrategy, version, streamSize);
}

} // namespace

namespace platform {

FastPageCompression::FastPageCompression() { ++fastScopes; }
FastPageCompression::~FastPageCompression() { --fastScopes; }

bool FastPageCompressionWanted()
{
    const char* v = std::getenv("ORVIKCAD_PAGE_COMPRESSION");
    return !v || std::strcmp(v, "plain") != 0;
}

int BeginDeflate(DeflateInit next, void* stream, int level, const char* version, int streamSize)
{
    if (fastScopes > 0 && FastPageCompressionWanted())
        level = FastLevel;
    return next ? next(stream, level, version, streamSize) : PlainInit(stream, level, version, streamSize);
}

} // namespace platform

// zlib's entry that begins a deflate stream at a level: the PDF engine calls
// it (through the dynamic linker, which finds this definition first) for
// each stream of a page. It hands the call on to zlib itself, with the fast
// level inside a FastPageCompression. The stream is an opaque pointer here;
// zlib checks the version and the size of the caller's stream record. When
// the dynamic linker cannot name zlib's own deflateInit_, the stream begins
// through deflateInit2_ with what deflateInit_ would have chosen.
extern "C" int deflateInit_(void* stream, int level, const char* version, int streamSize)
{
    static const platform::DeflateInit zlibInit =
        reinterpret_cast<platform::DeflateInit>(dlsym(RTLD_NEXT, "deflateInit_"));
    return platform::BeginDeflate(zlibInit, stream, level, version, streamSize);
}
