#include "platform/PageCompression.h"

#include <dlfcn.h>

namespace {

// The level asked for while a page is being finished (zlib's fastest).
constexpr int FastLevel = 1;
thread_local int fastScopes = 0;

} // namespace

namespace platform {

FastPageCompression::FastPageCompression() { ++fastScopes; }
FastPageCompression::~FastPageCompression() { --fastScopes; }

} // namespace platform

// zlib's entry that begins a deflate stream at a level: the PDF engine calls
// it (through the dynamic linker, which finds this definition first) for
// each stream of a page. It hands the call on to zlib itself, with the fast
// level inside a FastPageCompression. The stream is an opaque pointer here;
// zlib checks the version and the size of the caller's stream record.
extern "C" int deflateInit_(void* stream, int level, const char* version, int streamSize)
{
    using Init = int (*)(void*, int, const char*, int);
    static const Init zlibInit = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit_"));
    if (!zlibInit)
        return -2;  // Z_STREAM_ERROR: the caller reports it and writes nothing
    return zlibInit(stream, fastScopes > 0 ? FastLevel : level, version, streamSize);
}
