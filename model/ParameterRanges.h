#pragma once
// The values each setting of the settings record may hold. The dialogs and
// panels that edit a setting refuse what lies outside its row, and reading
// the settings file gives the factory value to anything outside it
// (CParameterBlock::Repair), so a value a dialog stores is a value the next
// start keeps.

#include <cmath>
#include <type_traits>
#include <utility>

struct ParameterRange {
    double low;
    double high;

    // Whether value lies within the bounds, compared in the field's own
    // type (a float field against the bounds as floats); never NaN.
    template <class T> bool Holds(T value) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value))
                return false;
        }
        return !(value < static_cast<T>(low)) && !(value > static_cast<T>(high));
    }
    // The bounds as the dialogs' data exchange takes them.
    constexpr std::pair<double, double> Reals() const { return {low, high}; }
    constexpr std::pair<int, int> Integers() const { return {static_cast<int>(low), static_cast<int>(high)}; }
};

namespace ParameterRanges {

// A switch: 0 off, 1 on; also a choice between two radio buttons.
inline constexpr ParameterRange Switch{0, 1};

// Plotter settings dialog: positions in its lists. The command-set list
// shows sets 0 and 1 only; sets 2 and 3 are kept when the file holds them,
// and the plot run sends them.
inline constexpr ParameterRange PlotterBaudIndex{0, 8};
inline constexpr ParameterRange PlotterDataBitsIndex{0, 4};
inline constexpr ParameterRange PlotterFlowControl{0, 3};
inline constexpr ParameterRange PlotterCommandSet{0, 3};
inline constexpr ParameterRange PlotterParity{0, 2};
inline constexpr ParameterRange PlotterPort{0, 5};
inline constexpr ParameterRange PlotterStopBitsIndex{0, 2};
// Millimetres added to the plot correction; no dialog edits them.
inline constexpr ParameterRange PlotOffset{-10000, 10000};

// Window places: further out than this lies on no screen; narrower or lower
// than the least size a window cannot be used.
inline constexpr ParameterRange WindowPosition{-16000, 16000};
inline constexpr ParameterRange WindowSize{40, 16000};

// Scale page: the scale denominator and the paper list (A0 to A6).
inline constexpr ParameterRange DrawingScale{1, 100000};
inline constexpr ParameterRange PaperSize{0, 6};

// Grid page.
inline constexpr ParameterRange GridSensitivity{1, 5};
inline constexpr ParameterRange GridPitch{0.001, 999999};
inline constexpr ParameterRange GridKind{0, 2};
inline constexpr ParameterRange GridLineType{0, 4};

// Sizes of texts and dimension texts (millimetres or points).
inline constexpr ParameterRange TextSize{0.001, 999999};
// Hatch spacings, as the hatch panel takes them: 0 or less never ends a hatch.
inline constexpr ParameterRange HatchSpacing{0.01, 99999};
// Dimension extension lines; a negative length reaches back over the line.
inline constexpr ParameterRange DimExtension{-999999, 999999};
// Decimal places of dimension values: they are printed with at most four.
inline constexpr ParameterRange DimDecimals{0, 4};
// Positions in the arrow-size list of the dimension panel.
inline constexpr ParameterRange DimArrowSize{0, 4};

// A colour: red, green and blue, nothing above the 24 colour bits.
inline constexpr ParameterRange Colour{0, 0xFFFFFF};
// Printed widths of the pens and of the thick line types, millimetres.
inline constexpr ParameterRange PrintWidth{0, 99};

// Tool option panels.
inline constexpr ParameterRange ParallelCount{1, 100};
inline constexpr ParameterRange InfiniteLineMode{0, 2};
inline constexpr ParameterRange PolygonVertexCount{3, 24};
inline constexpr ParameterRange CornerMode{0, 2};
inline constexpr ParameterRange HatchPattern{0, 3};
inline constexpr ParameterRange ScaleBase{0, 2};
inline constexpr ParameterRange StretchMode{0, 2};
inline constexpr ParameterRange DimToleranceType{0, 7};
inline constexpr ParameterRange ArrowheadKind{0, 3};
inline constexpr ParameterRange LeaderShape{0, 2};
inline constexpr ParameterRange PointShape{0, 2};
// Subtypes a single-line text can carry; no dialog edits it.
inline constexpr ParameterRange TextSubtype{0, 326};
// Angles in degrees, as the panels with an angle range take them.
inline constexpr ParameterRange Angle{-360, 360};
// Coordinates, distances and lengths of the panels.
inline constexpr ParameterRange Distance{-1e9, 1e9};
inline constexpr ParameterRange Length{0, 1e9};
inline constexpr ParameterRange MoveScale{1e-6, 1e6};
inline constexpr ParameterRange ToleranceValue{-1e6, 1e6};

} // namespace ParameterRanges
