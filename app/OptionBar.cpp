/*
 * Holds the option panels in one horizontal row inside a scroll area whose scroll bars are hidden,
 * and slides that row by the wheel, by two auto-repeating arrow buttons at the ends, or by
 * keyboard focus moving to a box. BringIntoSight scrolls to a box together with the label
 * LabelBefore finds for it. Controls with a value of their own get an event filter, so a wheel
 * over them slides the bar unless they or a child hold focus. UpdateArrows runs on every range,
 * value and size change and reserves side margins for the arrows only while the row is cut.
 */
#include "app/OptionBar.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Room kept between a box brought into sight and the bar's edge.
constexpr int kSightMargin = 4;

// Maps w into host coordinates, so widgets in nested layouts compare on one scale.
QRect RectIn(QWidget* host, QWidget* w)
{
    return {w->mapTo(host, QPoint(0, 0)), w->size()};
}

// True when the vertical spans overlap at all, e.g. spans 0..20 and 10..30.
bool SameRow(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The static text that names box: the nearest one before it on its row,
// with no other box between them.
QLabel* LabelBefore(QWidget* host, QWidget* box)
{
    const QRect b = RectIn(host, box);
    QLabel* label = nullptr;
    QRect at;
    // Keeps the visible, non-empty label whose right edge lies nearest to the left of box on its
    // row; labels inside box are skipped.
    for (QLabel* l : host->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(host) || l->text().trimmed().isEmpty() || box->isAncestorOf(l))
            continue;
        const QRect r = RectIn(host, l);
        if (r.right() < b.left() && SameRow(r, b) && (!label || r.right() > at.right())) {
            label = l;
            at = r;
        }
    }
    if (!label)
        return nullptr;
    // A tab-focusable widget lying wholly between that label and box names the label as its own,
    // so none is returned; ancestors and descendants of box are ignored.
    for (QWidget* w : host->findChildren<QWidget*>()) {
        if (w == box || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(host) || w->isAncestorOf(box) ||
            box->isAncestorOf(w))
            continue;
        const QRect r = RectIn(host, w);
        if (r.left() > at.right() && r.right() < b.left() && SameRow(r, b))
            return nullptr;
    }
    return label;
}

// A control that takes the wheel for a value of its own.
bool TakesTheWheel(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

} // namespace

COptionBar::COptionBar(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("optionBar"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The bar takes the width of the drawings below it, whatever the panel's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    // With widgetResizable, the host is never narrower than its panels' minimum width, and that
    // surplus is what gets cut and slid.
    m_pHost = new QWidget;
    auto* row = new QHBoxLayout(m_pHost);
    row->setContentsMargins(2, 0, 2, 0);
    setWidget(m_pHost);

    // The arrows are children of the scroll area, not the host, so they stay put at its ends;
    // their filter sends a wheel turned over them to the panel.
    auto arrow = [this](Qt::ArrowType type, int dx) {
        auto* b = new QToolButton(this);
        b->setArrowType(type);
        b->setAutoRaise(true);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, dx] { SlideBy(dx * horizontalScrollBar()->singleStep()); });
        return b;
    };
    m_pLeft = arrow(Qt::LeftArrow, -1);
    m_pRight = arrow(Qt::RightArrow, 1);

    QScrollBar* slide = horizontalScrollBar();
    connect(slide, &QScrollBar::rangeChanged, this, &COptionBar::UpdateArrows);
    connect(slide, &QScrollBar::valueChanged, this, &COptionBar::UpdateArrows);
    // Moving focus into any host widget, by Tab for instance, slides it into sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_pHost->isAncestorOf(now))
            BringIntoSight(now);
    });
}

void COptionBar::AddPanel(QWidget* panel)
{
    panel->setParent(m_pHost);
    m_pHost->layout()->addWidget(panel);
    // The filter goes only on controls that take the wheel.
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!TakesTheWheel(w))
            continue;
        w->installEventFilter(this);
        // A wheel turned over a list does not give it the caret.
        if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    }
}

void COptionBar::ShowFromStart()
{
    horizontalScrollBar()->setValue(0);
}

// Host and bar share one fixed height, so nothing ever scrolls vertically.
void COptionBar::SetBarHeight(int height)
{
    m_pHost->setFixedHeight(height);
    setFixedHeight(height);
}

// A width of 0 keeps the bar from asking the window to widen.
QSize COptionBar::sizeHint() const
{
    return {0, height()};
}

QSize COptionBar::minimumSizeHint() const
{
    return sizeHint();
}

void COptionBar::BringIntoSight(QWidget* box)
{
    QScrollBar* slide = horizontalScrollBar();
    const int width = viewport()->width();
    const QRect b = RectIn(m_pHost, box);
    // Example: width 200, box 300..350, label 250..290 give 246..354; from x=0 the right end
    // shows, so x = 354-200+1 = 155.
    QRect wanted = b;
    if (QLabel* label = LabelBefore(m_pHost, box))
        wanted |= RectIn(m_pHost, label);
    const int left = wanted.left() - kSightMargin;
    const int right = wanted.right() + kSightMargin;
    int x = slide->value();
    if (right - left + 1 <= width) {
        if (left < x)
            x = left;
        else if (right >= x + width)
            x = right - width + 1;
    } else {
        // Not both: the whole box, and as much of its text as room leaves.
        x = std::min(b.left() - kSightMargin, b.right() + kSightMargin - width + 1);
    }
    // The scroll bar clamps x to its range.
    slide->setValue(x);
}

void COptionBar::SlideBy(int dx)
{
    QScrollBar* slide = horizontalScrollBar();
    slide->setValue(slide->value() + dx);
}

void COptionBar::wheelEvent(QWheelEvent* event)
{
    // Down (or right, on a sideways wheel) goes on to the boxes further
    // right; each notch slides as many lines as the desktop asks.
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
        // Pixel deltas slide by that many pixels; the larger axis wins, and the sign flip makes
        // down go right.
        SlideBy(-(std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y()));
    } else {
        const QPoint angle = event->angleDelta();
        // Angle deltas come in eighths of a degree, 120 per notch. With 3 lines and a step of 20,
        // one notch down gives -120*60/120 = -60, sliding 60 right; the remainder stays for the
        // next turn.
        const int turned = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        const int step = QApplication::wheelScrollLines() * horizontalScrollBar()->singleStep();
        m_nWheelRest += turned * step;
        const int slid = m_nWheelRest / QWheelEvent::DefaultDeltasPerStep;
        m_nWheelRest -= slid * QWheelEvent::DefaultDeltasPerStep;
        SlideBy(-slid);
    }
    // Accepted so the turn does not reach the parent.
    event->accept();
}

bool COptionBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // Own also when focus is in a child, such as the edit line of an editable combo box.
        const bool own = TakesTheWheel(w) && focus && (focus == w || w->isAncestorOf(focus));
        if (!own) {
            // A list without the caret leaves its choice alone, as on the
            // arrows: the wheel slides the panel.
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void COptionBar::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    UpdateArrows();
}

void COptionBar::UpdateArrows()
{
    // The arrows each take the width of a scroll bar, and only while the row is cut.
    const bool cut = m_pHost->minimumSizeHint().width() > width();
    const int side = cut ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    // Margins are set only when they differ.
    if (viewportMargins().left() != side)
        setViewportMargins(side, 0, side, 0);
    m_pLeft->setGeometry(0, 0, side, height());
    m_pRight->setGeometry(width() - side, 0, side, height());
    m_pLeft->setVisible(cut);
    m_pRight->setVisible(cut);
    const QScrollBar* slide = horizontalScrollBar();
    // Each arrow is enabled only while there is more to slide on its side.
    m_pLeft->setEnabled(slide->value() > slide->minimum());
    m_pRight->setEnabled(slide->value() < slide->maximum());
}
