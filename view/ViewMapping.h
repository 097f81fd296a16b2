#pragma once
// The mapping between model millimetres and the logical pixels of a view,
// as a value: the screen keeps one in its view, and printing, the preview
// and image or metafile output make their own without touching the screen's.
//
// x pixel = trunc(zoom * x / scale + 0.5) - scrollX
// y pixel = clientH + scrollY - trunc(zoom * y / scale + 0.5)
// with a scale or zoom that is not a usable divisor counted as 1 and pixels
// clamped to +-2^27 before they become integers.

#include "platform/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct ViewMapping {
    double scale = 0;     // the drawing's scale denominator
    double zoom = 0;      // pixels per paper millimetre
    int32_t scrollX = 0, scrollY = 0;
    int32_t clientW = 0, clientH = 0;
    int32_t areaW = 0, areaH = 0;
    double paperW = 0, paperH = 0;

    // The divisors the formulas use: scale and zoom, or 1 where that is
    // not a usable divisor.
    double MappingScale() const { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }
    double MappingZoom() const { return std::isfinite(zoom) && zoom > 0 ? zoom : 1.0; }

    // Model to logical pixels.
    int XToDevice(double x) const { return TruncDevice(MappingZoom() * x / MappingScale() + 0.5) - scrollX; }
    int YToDevice(double y) const
    {
        return clientH + scrollY - TruncDevice(MappingZoom() * y / MappingScale() + 0.5);
    }
    // A pixel value kept within +-2^27 (NaN as 0) as an integer, truncated.
    static int TruncDevice(double v)
    {
        if (std::isnan(v))
            return 0;
        return static_cast<int>(std::clamp(v, -DeviceLimit, DeviceLimit));
    }
    static constexpr double DeviceLimit = 134217728.0;  // 2^27
    platform::Point ToPixel(double x, double y) const { return {XToDevice(x), YToDevice(y)}; }
    // Logical pixels to model (exact inverse, no rounding).
    double XToModel(int xd) const;
    double YToModel(int yd) const;

    // The model rectangle the drawing area (areaW x areaH) shows.
    struct Rect {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    Rect VisibleRect() const;

    bool operator==(const ViewMapping&) const = default;
};
