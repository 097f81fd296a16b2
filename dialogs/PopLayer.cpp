/*
 * A resizable floating list of layers, one line per layer: a three-character state mark followed
 * by the name decoded from CP932, with the name's original bytes kept on the item. Choosing a row
 * makes it CurrentLayer and sends ID_UPDATE_LAYERS with CommandArgument 1; a double click cycles
 * that layer's state, and the three buttons set every layer to one state. LayerStates, LayerNames,
 * LayerCount and CurrentLayer are shared globals the list is rebuilt from. The window's place and
 * size go back into LayerListLeft, LayerListTop, LayerListWidth and LayerListHeight once
 * OnInitDialog has placed it.
 */
#include "dialogs/PopLayer.h"

#include "view/FrameHost.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"
#include "platform/Fonts.h"
#include "platform/ItemViews.h"
#include "platform/TitleBar.h"
#include "platform/Ui.h"
#include "resources/Menus.h"
#include "resources/Resource.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Size bounds of the window; the minimum width is raised further to fit the title.
constexpr int kMinWidth = 149, kMinHeight = 250;
constexpr int kMaxWidth = 800, kMaxHeight = 700;
// The layer name travels with its line as its original bytes.
constexpr int kNameRole = Qt::UserRole;

// Gives 0 when there is no primary screen.
int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// The buttons' pictures: a filled square, a hollow square, an underscore.
QIcon StateIcon(int state)
{
    // State 2 gets a filled square with a yellow dot, 1 a hollow square, any other value an
    // underscore; the last two get a grey dot.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    if (state == 2)
        p.fillRect(2, 3, 10, 10, Qt::black);
    else if (state == 1)
        p.drawRect(2, 3, 9, 9);
    else
        p.drawLine(2, 13, 12, 13);
    p.setBrush(state == 2 ? QColor(255, 230, 0) : QColor(160, 160, 160));
    p.drawEllipse(11, 1, 4, 4);
    return QIcon(pixmap);
}

// The same mark-plus-name text SetLine builds, so rebuilt and edited lines look alike.
QString LineFor(int state, const std::string& nameCp932)
{
    return CPopLayer::StateMark(state) + FromCp932(nameCp932);
}

} // namespace

CPopLayer::CPopLayer(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("レイヤーリスト"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setSizeGripEnabled(false);
    SetResizable(true);

    QFont font(platform::substituteFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPointSize(11);
    setFont(font);
    // Never so narrow that the title bar cuts the title.
    setMinimumSize(std::max(kMinWidth, platform::titleBarWidth(windowTitle())), kMinHeight);
    setMaximumSize(kMaxWidth, kMaxHeight);

    m_wndLayerList = new QListWidget(this);
    platform::setControlId(m_wndLayerList, IDC_LAYER_LIST);
    m_wndLayerList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wndLayerList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The right button opens the layer menu over the current layer; it chooses no row.
    platform::chooseWithLeftButtonOnly(*m_wndLayerList);
    connect(m_wndLayerList, &QListWidget::currentRowChanged, this, [this] { OnSelchangeLayerList(); });
    connect(m_wndLayerList, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkLayerList(); });

    // autoDefault is off so Enter in the list never clicks a button.
    auto makeButton = [this](int id, void (CPopLayer::*handler)()) {
        auto* button = new QPushButton(this);
        platform::setControlId(button, id);
        button->setAutoDefault(false);
        button->setIconSize(QSize(16, 16));
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    m_btnNormal = makeButton(IDC_ALL_NORMAL, &CPopLayer::OnAllNormal);
    m_btnOffColor = makeButton(IDC_ALL_OFFCOLOR, &CPopLayer::OnAllOffColor);
    m_btnHidden = makeButton(IDC_ALL_HIDDEN, &CPopLayer::OnAllHidden);

    m_grip = new QLabel(this);
    platform::setControlId(m_grip, IDC_SIZE_GRIP);
    m_grip->setGeometry(0, 0, 16, 16);

    // Starts at the stored size; OnInitDialog then also applies the stored place.
    resize(LayerListWidth, LayerListHeight);
}

CPopLayer::~CPopLayer() = default;

// A stored left edge past the screen's width is replaced by 100. m_bPlaced is set after the
// geometry, so only later moves and resizes are stored, and LayOut is run here explicitly.
bool CPopLayer::OnInitDialog()
{
    const int left = LayerListLeft > ScreenWidth() ? 100 : LayerListLeft;
    setGeometry(left, LayerListTop, LayerListWidth, LayerListHeight);
    m_bPlaced = true;
    LayOut(width(), height());

    m_btnNormal->setIcon(StateIcon(2));
    m_btnOffColor->setIcon(StateIcon(1));
    m_btnHidden->setIcon(StateIcon(0));
    FillLayerList();
    return true;
}

// Each mark is three characters, so LineMark reads it back with left(3); any state other than 0
// and 2 shows the hollow square.
QString CPopLayer::StateMark(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral(" ＿ ");
    case 2:
        return QStringLiteral(" ■ ");
    default:
        return QStringLiteral(" □ ");
    }
}

// Signals are blocked so rebuilding and setting the current row does not re-enter
// OnSelchangeLayerList and send a layer update.
void CPopLayer::FillLayerList()
{
    const QSignalBlocker block(m_wndLayerList);
    m_wndLayerList->clear();
    for (int i = 0; i < LayerCount && i < MaxLayers; ++i) {
        auto* item = new QListWidgetItem(LineFor(LayerStates[i], LayerNames[i]));
        item->setData(kNameRole, QByteArray::fromStdString(LayerNames[i]));
        m_wndLayerList->addItem(item);
    }
    m_wndLayerList->setCurrentRow(CurrentLayer);
}

// The index counts from the normal state down: 0 gives state 2, 1 gives 1, 2 gives 0. The name
// comes from the line's stored bytes, or from LayerNames when that row is missing.
void CPopLayer::SetCurrentLayerState(int index)
{
    if (CurrentLayer < 0 || CurrentLayer >= MaxLayers || index < 0 || index > 2)
        return;
    const int state = 2 - index;
    LayerStates[CurrentLayer] = static_cast<uint8_t>(state);
    QListWidgetItem* item = m_wndLayerList->item(CurrentLayer);
    const std::string name = item ? item->data(kNameRole).toByteArray().toStdString() : LayerNames[CurrentLayer];
    SetLine(CurrentLayer, StateMark(state), name);
}

// The list is rebuilt from the new states, then the frame is told to update.
void CPopLayer::SetAllStates(uint8_t state)
{
    for (int i = 0; i < LayerCount && i < MaxLayers; ++i)
        LayerStates[i] = state;
    FillLayerList();
    SendUpdateLayers();
}

void CPopLayer::OnAllNormal()
{
    SetAllStates(2);
}

void CPopLayer::OnAllOffColor()
{
    SetAllStates(1);
}

void CPopLayer::OnAllHidden()
{
    SetAllStates(0);
}

// Cycles 0 to 2, 2 to 1, and 1 (or anything else) to 0, rewriting only that line.
void CPopLayer::OnDblclkLayerList()
{
    const int row = m_wndLayerList->currentRow();
    if (row < 0 || row >= MaxLayers)
        return;
    int state = LayerStates[row];
    state = state == 0 ? 2 : state == 2 ? 1 : 0;
    LayerStates[row] = static_cast<uint8_t>(state);
    const std::string name = m_wndLayerList->item(row)->data(kNameRole).toByteArray().toStdString();
    SetLine(row, StateMark(state), name);
}

// Re-choosing the current layer sends nothing.
void CPopLayer::OnSelchangeLayerList()
{
    const int row = m_wndLayerList->currentRow();
    if (row < 0 || row == CurrentLayer)
        return;
    CurrentLayer = static_cast<int16_t>(row);
    SendUpdateLayers();
}

// CommandArgument is set before the command goes out, as its receiver reads it.
void CPopLayer::SendUpdateLayers()
{
    CommandArgument = 1;
    if (CFrameHost* frame = AfxGetFrameHost())
        frame->SendCommand(ID_UPDATE_LAYERS);
}

// Empty for a row that does not exist.
QString CPopLayer::LineText(int row) const
{
    const QListWidgetItem* item = m_wndLayerList->item(row);
    return item ? item->text() : QString();
}

QString CPopLayer::LineMark(int row) const
{
    return LineText(row).left(3);
}

int CPopLayer::LineCount() const
{
    return m_wndLayerList->count();
}

// A fresh item replaces the row, or is appended when the row is out of range; signals are blocked
// so the final setCurrentRow moves the selection without changing CurrentLayer.
void CPopLayer::SetLine(int row, const QString& mark, const std::string& nameCp932)
{
    const QSignalBlocker block(m_wndLayerList);
    auto* item = new QListWidgetItem(mark + FromCp932(nameCp932));
    item->setData(kNameRole, QByteArray::fromStdString(nameCp932));
    if (row >= 0 && row < m_wndLayerList->count()) {
        delete m_wndLayerList->takeItem(row);
        m_wndLayerList->insertItem(row, item);
    } else {
        m_wndLayerList->addItem(item);
        row = m_wndLayerList->count() - 1;
    }
    m_wndLayerList->setCurrentRow(row);
}

// The list keeps 5-pixel margins and leaves a 36-pixel strip for the buttons: at height 250 the
// list is 209 high and the 30 x 24 buttons sit side by side at y 221.
void CPopLayer::LayOut(int cx, int cy)
{
    m_wndLayerList->setGeometry(5, 5, cx - 10, cy - 41);
    m_btnNormal->setGeometry(5, cy - 29, 30, 24);
    m_btnOffColor->setGeometry(35, cy - 29, 30, 24);
    m_btnHidden->setGeometry(65, cy - 29, 30, 24);
}

void CPopLayer::moveEvent(QMoveEvent* event)
{
    CDialog::moveEvent(event);
    if (!m_bPlaced)
        return;
    const QPoint client = geometry().topLeft();
    LayerListLeft = static_cast<int16_t>(client.x());
    LayerListTop = static_cast<int16_t>(client.y());
}

// Layout follows every resize, but the size is stored only once the window has been placed.
void CPopLayer::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    LayOut(width(), height());
    if (!m_bPlaced)
        return;
    // The size kept is the one the initialisation gives back: the client's,
    // without the frame the window manager adds around it.
    LayerListWidth = static_cast<int16_t>(width());
    LayerListHeight = static_cast<int16_t>(height());
}

void CPopLayer::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to the main frame: its items go there, and its state
    // items act on the current layer, never on the line under the pointer.
    CFrameHost* frame = AfxGetFrameHost();
    if (!frame)
        return;
    const std::vector<platform::PopupItem> items = ContextMenuItems(IDR_LAYER_MENU);
    if (items.empty())
        return;
    // A zero id, as when the menu is dismissed, sends nothing.
    const QPoint at = event->globalPos();
    if (const unsigned id = platform::trackPopupMenu(items, at.x(), at.y(), this))
        frame->SendCommand(id);
}

// The close is always accepted; closed tells the owner the window went.
void CPopLayer::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}
