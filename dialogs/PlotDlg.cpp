/*
 * Builds the plot dialog's controls and draws its preview. The constructor binds the paper, scale,
 * paper-based and offset controls to the public fields through Exchange(). A change to the paper,
 * scale or paper-based control, or the refresh button, calls OnSettingChanged, which pulls the
 * controls into the fields and repaints. PlotPreview paints into an off-screen image through
 * DrawPreview. DrawPreview draws the background, the offset bands and the sheet, sets the factor,
 * scale and offsets that PixelX and PixelY read, and then walks the entity list through
 * PreviewSink.
 */
#include "dialogs/PlotDlg.h"

#include "model/DefaultPalette.h"
#include "model/Figure.h"
#include "platform/Controls.h"
#include "platform/Dc.h"
#include "platform/Encoding.h"
#include "platform/PainterDc.h"
#include "view/LineTypePen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PreviewPi = 3.14159265358979;

// The preview area: paints what the dialog draws.
class PlotPreview : public QWidget {
public:
    PlotPreview(CPlotDlg* dlg, QWidget* parent) : QWidget(parent), dlg_(dlg)
    {
        setFixedSize(CPlotDlg::PreviewWidth, CPlotDlg::PreviewHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(width(), height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the PainterDc before the image is copied to the widget, so all
            // of its drawing is already in the image.
            platform::PainterDc dc(image);
            dlg_->DrawPreview(dc);
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    CPlotDlg* dlg_;
};

// Truncates toward zero after clamping to plus or minus 1e9, so the cast cannot overflow; NaN and
// infinity give 0. For example 12.9 gives 12, -3.7 gives -3 and 5e12 gives 1000000000.
int Truncated(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0;
}

} // namespace

CPlotDlg::CPlotDlg(QWidget* parent) : CDialog(IDD_PLOT, parent)
{
    setWindowTitle(QStringLiteral("プロッター出力処理"));
    auto* layout = new QHBoxLayout(this);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    platform::setControlId(frame, IDC_PLOT_FRAME);
    auto* frameLayout = new QVBoxLayout(frame);
    m_preview = new PlotPreview(this, frame);
    platform::setControlId(m_preview, IDC_PLOT_PREVIEW);
    frameLayout->addWidget(m_preview);
    layout->addWidget(frame);

    auto* side = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用紙サイズ"), this), 0, 0);
    m_paper = new QComboBox(this);
    for (const char* item : {"Ａ０", "Ａ１", "Ａ２", "Ａ３", "Ａ４", "Ａ５", "Ａ６"}) m_paper->addItem(QString::fromUtf8(item));
    platform::setControlId(m_paper, IDC_PLOT_PAPER);
    grid->addWidget(m_paper, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("図面縮尺"), this), 1, 0);
    m_scale = new QComboBox(this);
    // Position 0 uses the setting value; positions 1 to 6 line up with the scales table in
    // OnInitDialog.
    for (const char* item : {"設定値使用", "１／１００", "１／５０", "１／３０", "１／２０", "１／１０", "１／１"})
        m_scale->addItem(QString::fromUtf8(item));
    platform::setControlId(m_scale, IDC_PLOT_SCALE);
    grid->addWidget(m_scale, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("用紙基準縮尺"), this), 2, 0);
    m_paperBased = new QCheckBox(QStringLiteral("考慮する"), this);
    platform::setControlId(m_paperBased, IDC_PLOT_PAPER_BASED);
    grid->addWidget(m_paperBased, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ｘ方向補正値"), this), 3, 0);
    m_offsetX = new QLineEdit(this);
    platform::setControlId(m_offsetX, IDC_PLOT_OFFSET_X);
    grid->addWidget(m_offsetX, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("㎜"), this), 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ｙ方向補正値"), this), 4, 0);
    m_offsetY = new QLineEdit(this);
    platform::setControlId(m_offsetY, IDC_PLOT_OFFSET_Y);
    grid->addWidget(m_offsetY, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("㎜"), this), 4, 2);
    side->addLayout(grid);

    auto* layers = new QGroupBox(QStringLiteral("出力レイヤー"), this);
    auto* layersLayout = new QVBoxLayout(layers);
    m_visibleOnly = new QRadioButton(QStringLiteral("表示要素のみ"), layers);
    platform::setControlId(m_visibleOnly, IDC_PLOT_VISIBLE_ONLY);
    m_allLayers = new QRadioButton(QStringLiteral("すべてを出力"), layers);
    platform::setControlId(m_allLayers, IDC_PLOT_ALL_LAYERS);
    layersLayout->addWidget(m_visibleOnly);
    layersLayout->addWidget(m_allLayers);
    side->addWidget(layers);

    auto* refresh = new QPushButton(QStringLiteral("現設定値で表示"), this);
    platform::setControlId(refresh, IDC_PLOT_REFRESH);
    side->addWidget(refresh);
    side->addStretch();
    side->addLayout(MakeOkCancelRow(QStringLiteral("プロッター出力"), QStringLiteral("閉　じ　る")));
    layout->addLayout(side);

    Exchange().List(m_paper, PaperIndex, 0);
    Exchange().List(m_scale, ScaleIndex, 0);
    Exchange().Check(m_paperBased, PaperBased);
    // Typed offsets outside -300 to 300 are not accepted, which keeps them inside the int16 header
    // fields they are stored in.
    Exchange().Integer(m_offsetX, OffsetXmm, std::make_pair(-300, 300));
    Exchange().Integer(m_offsetY, OffsetYmm, std::make_pair(-300, 300));

    // The offset edits have no handler, so a typed offset reaches the preview only through the
    // refresh button or another control's change.
    connect(refresh, &QPushButton::clicked, this, [this] { OnSettingChanged(); });
    connect(m_paperBased, &QCheckBox::clicked, this, [this] { OnSettingChanged(); });
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] { OnSettingChanged(); });
    connect(m_scale, &QComboBox::currentIndexChanged, this, [this] { OnSettingChanged(); });
    // The radio buttons are not bound through Exchange; their handlers set AllLayers directly.
    connect(m_visibleOnly, &QRadioButton::clicked, this, [this] { OnVisibleOnly(); });
    connect(m_allLayers, &QRadioButton::clicked, this, [this] { OnAllLayers(); });
}

bool CPlotDlg::OnInitDialog()
{
    // The caller's ScaleIndex is replaced here by the list position of the truncated
    // DocumentScale. For example 50.7 becomes 50 and selects position 2, while 75 matches no entry
    // and leaves position 0.
    static constexpr int scales[7] = {9999999, 100, 50, 30, 20, 10, 1};
    ScaleIndex = 0;
    const double whole = std::trunc(static_cast<double>(DocumentScale));
    for (int i = 0; i < 7; ++i)
        if (whole == scales[i]) ScaleIndex = i;
    UpdateData(false);
    m_visibleOnly->setChecked(AllLayers == 0);
    m_allLayers->setChecked(AllLayers != 0);
    return true;
}

void CPlotDlg::OnSettingChanged()
{
    UpdateData(true);
    m_preview->update();
}

void CPlotDlg::OnVisibleOnly()
{
    AllLayers = 0;
    OnSettingChanged();
}

void CPlotDlg::OnAllLayers()
{
    AllLayers = 1;
    OnSettingChanged();
}

// Multiplies by the factor of paper kind 0 to 9; kinds outside that range return the value
// unchanged. The factor grows by sqrt 2 per kind from 0.25 at kind 0 to 4 at kind 8, and kind 9
// uses 1.64. For example 10 mm gives 2.5 px on kind 0 and 10 px on kind 4.
float CPlotDlg::PaperFactor(int kind, float value)
{
    const float s = std::sqrt(2.0f);
    const float factors[10] = {0.25f, 0.5f / s, 0.5f, 1.0f / s, 1.0f, s, 2.0f, 2.0f * s, 4.0f, 1.64f};
    return kind >= 0 && kind < 10 ? value * factors[kind] : value;
}

float CPlotDlg::ComputeAutoScale() const
{
    return HpglPlotScale(ExtMinX, ExtMinY, ExtMaxX, ExtMaxY, ScaleIndex, DocumentScale);
}

void CPlotDlg::DrawPreview(platform::Dc& dc)
{
    using platform::Brush;
    using platform::Pen;
    using platform::PenStyle;
    const COLORREF black = DefaultPalette[0], band = DefaultPalette[9], sheet = DefaultPalette[19];

    const int saved = dc.SaveDc();
    Pen oldPen = dc.SelectPen(Pen::Make(PenStyle::Solid, 1, black));
    Brush oldBrush = dc.SelectBrush(Brush::Solid(MakeColour(235, 235, 235)));
    // Starting at -1 puts the border pen's left and top edges outside the area, so only the fill
    // shows there.
    dc.Rectangle(-1, -1, PreviewWidth, PreviewHeight);

    dc.SelectPen(Pen::Make(PenStyle::Solid, 1, band));
    dc.SelectBrush(Brush::Solid(band));
    // Band thickness is the plot offset in millimetres scaled for the paper; only a positive
    // offset draws a band. For example PlotOffsetY 20 on kind 4 gives a 20 px band along the
    // bottom.
    const int my = PlotOffsetY > 0 ? Truncated(PaperFactor(PaperIndex, static_cast<float>(PlotOffsetY))) : 0;
    const int mx = PlotOffsetX > 0 ? Truncated(PaperFactor(PaperIndex, static_cast<float>(PlotOffsetX))) : 0;
    if (PlotOffsetY > 0) dc.Rectangle(0, PreviewHeight - my - 1, PreviewWidth - 1, PreviewHeight - 1);
    if (PlotOffsetX > 0) dc.Rectangle(0, 0, mx, PreviewHeight - 1);

    // From here on, drawing is clipped so the sheet and the entities stay inside the preview area.
    dc.IntersectClipRect(0, 0, PreviewWidth, PreviewHeight);
    dc.SelectPen(Pen::Make(PenStyle::Solid, 1, black));
    dc.SelectBrush(Brush::Solid(sheet));
    // The sheet is always 297 by 210 px (322 - 112), whatever the paper, shifted right by the X
    // band and up by the Y band so it sits next to them.
    dc.Rectangle(mx, 112 - my, mx + 297, PreviewHeight - my);

    // The drawing's origin on the preview is the correction plus the plot offset, scaled for the
    // paper. For example OffsetXmm 10 and PlotOffsetX 20 on kind 4 give 30 px.
    m_xOffset = PaperFactor(PaperIndex, static_cast<float>(OffsetXmm + PlotOffsetX));
    m_yOffset = PaperFactor(PaperIndex, static_cast<float>(OffsetYmm + PlotOffsetY));
    const float s = std::sqrt(2.0f);
    // These are drawing units per preview pixel, and PixelX and PixelY divide by them. When not
    // paper-based and PaperIndex is outside 0 to 9, m_factor keeps the value from the previous
    // paint, or 1 the first time.
    const float factors[10] = {4.0f, 2.0f * s, 2.0f, s, 1.0f, 1.0f / s, 0.5f, 1.2195122f, 1.2195122f / s, 0.6097561f};
    if (PaperBased)
        m_factor = 2.0f;
    else if (PaperIndex >= 0 && PaperIndex < 10)
        m_factor = factors[PaperIndex];
    m_plotScale = ComputeAutoScale();

    DrawPreviewEntities(dc);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.RestoreDc(saved);
}

// Example: x = ExtMinX + 600, m_factor 2, m_plotScale 10 and m_xOffset 30 give 600 / 2 / 10 + 30 =
// 60 px.
int CPlotDlg::PixelX(double x) const
{
    return Truncated((static_cast<float>(x) - ExtMinX) / m_factor / m_plotScale + m_xOffset);
}

int CPlotDlg::PixelY(double y) const
{
    // Preview Y grows downward, so the result is subtracted from the height; the same numbers as
    // PixelX give 322 - 60 = 262.
    return Truncated(PreviewHeight - ((static_cast<float>(y) - ExtMinY) / m_factor / m_plotScale + m_yOffset));
}

// True only when the point is outside both the X range and the Y range. A point left of ExtMinX
// but with Y inside the range still counts as inside.
bool CPlotDlg::Outside(double x, double y) const
{
    return (x < ExtMinX || x > ExtMaxX) && (y < ExtMinY || y > ExtMaxY);
}

// The preview of lines, circles, arcs and texts on the sheet.
class CPlotDlg::PreviewSink : public FigureSink {
public:
    PreviewSink(CPlotDlg& dlg, platform::Dc& dc) : dlg(dlg), dc(dc) {}

    void Line(GeoPoint a, GeoPoint b) override
    {
        // A line is skipped only when both ends are outside by that test.
        if (dlg.Outside(a.x, a.y) && dlg.Outside(b.x, b.y)) return;
        dc.MoveTo(dlg.PixelX(a.x), dlg.PixelY(a.y));
        dc.LineTo(dlg.PixelX(b.x), dlg.PixelY(b.y));
    }

    void Arc(const FigureArc& arc) override
    {
        const double cx = arc.centre.x, cy = arc.centre.y, r = arc.radius;
        if (dlg.Outside(cx, cy)) return;
        // The bounding box's top uses cy + r because PixelY flips the Y axis.
        const int left = dlg.PixelX(cx - r), top = dlg.PixelY(cy + r), right = dlg.PixelX(cx + r),
                  bottom = dlg.PixelY(cy - r);
        if (!arc.Whole()) {
            const double r0 = arc.startDeg * PreviewPi / 180.0, r1 = arc.endDeg * PreviewPi / 180.0;
            dc.Arc(left, top, right, bottom, dlg.PixelX(cx + r * std::cos(r0)), dlg.PixelY(cy + r * std::sin(r0)),
                   dlg.PixelX(cx + r * std::cos(r1)), dlg.PixelY(cy + r * std::sin(r1)));
            return;
        }
        // For a whole circle the start and end points are the same point at the right middle of
        // the box, so the full ellipse is drawn.
        dc.Arc(left, top, right, bottom, right, (top + bottom) / 2, right, (top + bottom) / 2);
    }

    void Text(const FigureText& t) override
    {
        if (dlg.Outside(t.anchor.x, t.anchor.y)) return;
        // The text height in pixels is clamped to 1 to 3, so preview text is a small mark. For
        // example height 500 with factor 2 and scale 10 gives 25, drawn as 3.
        int h = Truncated(t.height / dlg.m_factor / dlg.m_plotScale);
        h = std::clamp(h, 1, 3);
        platform::Font font;
        font.height = h;
        font.width = h / 2;
        // The escapement is in tenths of a degree, and a nonzero subtype adds 90 degrees. For
        // example angle 30 with subtype 1 gives 1200.
        font.escapement = Truncated((t.angleDeg + (t.subtype != 0 ? 90.0 : 0.0)) * 10.0);
        font.charSet = 128;
        font.face = QStringLiteral("ＭＳゴシック");
        const platform::Font old = dc.SelectFont(font);
        dc.TextOut(dlg.PixelX(t.anchor.x), dlg.PixelY(t.anchor.y), FromCp932(t.text));
        dc.SelectFont(old);
    }

private:
    CPlotDlg& dlg;
    platform::Dc& dc;
};

void CPlotDlg::DrawPreviewEntities(platform::Dc& dc)
{
    // The negated comparisons also stop on NaN, so the pixel mapping never divides by zero or by a
    // negative or NaN value.
    if (!(m_factor > 0.0f) || !(m_plotScale > 0.0f)) return;
    PlotJob filter;
    filter.AllLayers = AllLayers;
    filter.PlotCurrentLayer = PlotCurrentLayer;
    filter.LayerStates = LayerStates;
    // The preview shows lines, circles, arcs and texts; other kinds are
    // plotted but not previewed.
    static constexpr int16_t previewed[] = {EntityType::Line, EntityType::Circle, EntityType::Arc,
                                            EntityType::Text};
    PreviewSink sink(*this, dc);
    // The walk follows next pointers from First until null; a null First draws nothing.
    for (const CEntity* e = First; e; e = e->next) {
        if (e->state == EntityState::Deleted || !PlotTakesLayer(filter, e->type, e->layer)) continue;
        // The pen's dash style comes from PenOfLineType of style / 100, and it is selected for
        // every entity taken, even those of kinds that are not drawn.
        dc.SelectPen(platform::Pen::Make(PenOfLineType(e->style / 100).style, 1, DefaultPalette[0]));
        if (std::find(std::begin(previewed), std::end(previewed), e->type) != std::end(previewed))
            DrawFigure(*e, sink);
    }
}
