/*
 * Cuts code page 932 text on character boundaries, and turns model text into paths and UTF-8
 * through decoders the platform installs, passing the bytes through unchanged while none is set.
 */
#include "model/Cp932Text.h"

std::size_t Cp932FitLength(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A lead byte at the very end counts as one byte. For example, with maxBytes 3 over lead,
        // trail, lead, trail, the loop stops at 2.
        std::size_t step = (IsCp932LeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
        if (pos + step > maxBytes) break;
        pos += step;
    }
    return pos;
}

namespace {
NativePathDecoder nativePathDecoder = nullptr;
Cp932TextDecoder textDecoder = nullptr;
}

void SetNativePathDecoder(NativePathDecoder decoder)
{
    nativePathDecoder = decoder;
}

std::filesystem::path NativePathFromCp932(std::string_view cp932)
{
    if (nativePathDecoder) return nativePathDecoder(cp932);
    return std::filesystem::path(std::string(cp932));
}

void SetCp932TextDecoder(Cp932TextDecoder decoder)
{
    textDecoder = decoder;
}

std::string Utf8FromCp932(std::string_view cp932)
{
    if (textDecoder) return textDecoder(cp932);
    return std::string(cp932);
}
