#pragma once
// How hard a printed page is compressed.
//
// Qt's PDF engine (behind QPrinter, for files and for print jobs alike)
// deflates every page at zlib's default level and offers no setting for it.
// On a page of tens of thousands of outlines that level costs far more time
// than drawing the page, for a file about a tenth smaller than the fastest
// level gives. While a FastPageCompression lives, streams begun on its
// thread are deflated at the fastest level instead; any other compression
// in the program keeps the level it asks for. The output stays an ordinary
// deflate stream: only its size changes, never what the page shows.
//
// ORVIKCAD_PAGE_COMPRESSION=plain in the environment turns this off: every
// stream, pages included, keeps the level its caller asks for.
namespace platform {

class FastPageCompression {
public:
    FastPageCompression();
    ~FastPageCompression();
    FastPageCompression(const FastPageCompression&) = delete;
    FastPageCompression& operator=(const FastPageCompression&) = delete;
};

// Whether pages are to be deflated fast (the environment has not said "plain").
bool FastPageCompressionWanted();

// zlib's deflateInit_ as the process found it.
using DeflateInit = int (*)(void* stream, int level, const char* version, int streamSize);

// Begins a deflate stream through next at the level a page wants here; with
// no next (zlib's entry could not be found), through zlib's deflateInit2_
// with deflateInit_'s own choices, so that compression never fails for it.
int BeginDeflate(DeflateInit next, void* stream, int level, const char* version, int streamSize);

} // namespace platform
