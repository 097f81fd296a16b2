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
namespace platform {

class FastPageCompression {
public:
    FastPageCompression();
    ~FastPageCompression();
    FastPageCompression(const FastPageCompression&) = delete;
    FastPageCompression& operator=(const FastPageCompression&) = delete;
};

} // namespace platform
