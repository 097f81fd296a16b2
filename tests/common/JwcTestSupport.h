/*
 * A test sets numbers, heights and later, appends records through the helpers in the order a
 * reader meets them, and then calls Bytes() for the whole file. Bytes() lays out a 200-byte
 * space-padded head, the numbers as a comma list in the next 200 bytes, a fixed block at byte 400,
 * zeros, the heights, and the records last. Every multi-byte value is stored low byte first.
 */
#pragma once
// JWC files built for the tests field by field from the format's layout,
// independent of the program's reader.

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace jwctest {

// A JWC file built field by field from the format's layout.
struct JwcFile {
    // Chooses the longer head text and moves the records from byte 2389 to 2421.
    bool later = false;
    std::vector<std::string> numbers = std::vector<std::string>(32, "0");
    std::vector<uint8_t> records;
    int16_t heights[11] = {25, 35, 50, 0, 0, 0, 0, 0, 0, 0, 0};

    JwcFile()
    {
        numbers[9] = "2";    // scale
        numbers[11] = "3";   // paper
        numbers[30] = "420"; // divisor: a factor of 420 / 420 × 2
    }
    void Float(float v)
    {
        // The float's raw bits, so the four bytes pushed are its exact encoding, low byte first.
        const uint32_t b = std::bit_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) records.push_back(static_cast<uint8_t>(b >> (8 * i)));
    }
    void Dword(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) records.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Bytes(std::initializer_list<uint8_t> b) { records.insert(records.end(), b); }
    void Line(float x1, float y1, float x2, float y2, uint8_t type, uint8_t colour, uint8_t layer)
    {
        Float(x1), Float(y1), Float(x2), Float(y2);
        Bytes({type, colour, layer, 0, 0, 0});
    }
    void Arc(float cx, float cy, float r, uint32_t start, uint32_t end, uint32_t shift)
    {
        Float(cx), Float(cy), Float(r);
        Bytes({0, 0});
        Dword(start), Dword(end), Dword(shift);
        Bytes({0, 0, 0, 0, 1, 0});
    }
    void Text(float x, float y, float x2, float y2, uint8_t kind, uint8_t layer)
    {
        Float(x), Float(y), Float(x2), Float(y2);
        Bytes({0, 0, 0, 0, kind, layer, 0, 0});
    }
    void String(const std::string& s)
    {
        records.insert(records.end(), s.begin(), s.end());
        records.push_back(0);
    }
    void Point(float x, float y, uint8_t layer, uint8_t colour)
    {
        Float(x), Float(y);
        Bytes({layer, colour, 0, 0});
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out(200, ' ');
        const std::string head = later ? "JWC a.f.m" : "JWC";
        std::memcpy(out.data(), head.data(), head.size());
        std::string block;
        for (const std::string& n : numbers) block += n + ",";
        // A list longer than 200 bytes is cut short here; a shorter one is padded with zero bytes.
        block.resize(200, '\0');
        out.insert(out.end(), block.begin(), block.end());
        // out is 400 bytes at this point, so this adds 200 zero bytes.
        out.resize(600, 0);
        const std::string block2 = "1,2,3,";
        std::memcpy(out.data() + 400, block2.data(), block2.size());
        // The heights, at bytes 1753 to 1774, fall before the records in either layout.
        out.resize(later ? 2421 : 2389, 0);
        for (int k = 0; k < 11; ++k) {
            // Each height as two bytes, low first: 35 gives 35, 0 and -1 gives 255, 255.
            out[1753 + 2 * k] = static_cast<uint8_t>(heights[k]);
            out[1754 + 2 * k] = static_cast<uint8_t>(static_cast<uint16_t>(heights[k]) >> 8);
        }
        out.insert(out.end(), records.begin(), records.end());
        return out;
    }
};

} // namespace jwctest
