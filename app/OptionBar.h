#pragma once
// The option bar: the strip right above the drawings that shows the option
// panel of the tool in hand. It stands on a row of its own between the bars
// docked at the sides and is never moved, floated or shared with a toolbar.
// A panel wider than the strip is cut at its edge instead of widening the
// window; the rest is reached with the wheel turned over the strip, with the
// arrows at its ends, or with the keys: a box that takes them slides into
// sight together with the text before it that names it.

#include <QScrollArea>

class QToolButton;

class COptionBar : public QScrollArea {
public:
    explicit COptionBar(QWidget* parent = nullptr);

    // The widget the panels are placed in.
    QWidget* Host() const { return m_pHost; }
    // Places a panel in the bar; lists in it take the wheel only while they
    // have the caret, elsewhere the wheel slides the panel.
    void AddPanel(QWidget* panel);
    // The panel is seen from its start.
    void ShowFromStart();
    void SetBarHeight(int height);
    // Slides the panel so that box, and the static text before it, are in
    // sight (the box first when both do not fit).
    void BringIntoSight(QWidget* box);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SlideBy(int dx);
    // Shows the arrows while the panel is cut and enables each while there is
    // more to see on its side.
    void UpdateArrows();

    QWidget* m_pHost;
    QToolButton* m_pLeft;
    QToolButton* m_pRight;
    int m_nWheelRest = 0;  // wheel turned but not yet slid, in eighths of a degree times the step
};
