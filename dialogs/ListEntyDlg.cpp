/*
 * A dialog that keeps a list of figure rows (line, circle or arc, point, ellipse), shows it in a
 * table, and lets the user type one row's values under the tab for its kind, then add, change,
 * delete, clear, round, write or read CSV, and finally hand the rows that fit back to the opener.
 * The table model holds a reference to the dialog's rows, so each change to them is followed by
 * FillList, which resets the model. The Tabs table decides which labels are shown, which fields
 * must be given or checked, and what the messages call them. OnInitDialog must run first: it shows
 * the current tab and its fields, may load rows from the drawing, and fills the list.
 */
#include "dialogs/ListEntyDlg.h"

#include "dialogs/QuantizeDlg.h"
#include "model/Entity.h"
#include "model/ChosenFileRead.h"
#include "model/ChosenFileWrite.h"
#include "platform/BusyCursor.h"
#include "platform/ByteLimit.h"
#include "platform/Controls.h"
#include "platform/Ui.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

// The rows as the list view shows them: number, keyword and the values the
// row's kind uses.
class EntityRowTableModel : public QAbstractTableModel {
public:
    // Keeps a reference to the row list, not a copy, so the list must outlive the model; Refill is
    // how the view learns that the list changed.
    EntityRowTableModel(const CEntityRowList& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

    // A flat table: only the invisible root has children. The 9 columns are the number, the
    // keyword and seven value slots.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.Count(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }

    // Rows past the end of the list give nothing. Column 0 is the 1-based number padded to width 3
    // (row index 4 shows "  5"). Column 1 is the row's name read as Latin-1. Columns 2-8 are value
    // slots 0-6, but only those below RowShownValueCount for the row's kind; for a kind showing 4
    // values, column 6 (slot 4) stays empty.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const EntityRow* row = rows_.Row(index.row());
        if (!row)
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        const int column = index.column();
        if (column == 0)
            return QStringLiteral("%1").arg(index.row() + 1, 3);
        if (column == 1)
            return QString::fromLatin1(row->name.data(), static_cast<qsizetype>(row->name.size()));
        const int value = column - 2;
        if (value < RowShownValueCount(row->kind))
            return QString::fromStdString(FormatRowValue(row->value[static_cast<size_t>(value)]));
        return {};
    }

    // Captions only for the 9 horizontal sections; there is no vertical header, and the
    // constructor hides it.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= 9)
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role == Qt::DisplayRole)
            return Caption(section);
        return {};
    }

    // Does not check its index, so section must be 0-8. Both callers, headerData and the
    // constructor's width loop, stay in that range.
    static QString Caption(int section)
    {
        static const char* const captions[9] = {"  № ", " 作図要素", "　　 ① 　　", "　　 ② 　　", "　　 ③ 　　",
                                                "　　 ④ 　　", "　　 ⑤ 　　", "　　 ⑥ 　　", "　　 ⑦ 　　"};
        return QString::fromUtf8(captions[section]);
    }

    // The model keeps no data of its own, so a full reset is the only signal needed: the view then
    // asks again for the row count and every cell.
    void Refill()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const CEntityRowList& rows_;
};

namespace {

// One field of a tab: its label, whether it must be given, whether its
// characters are checked, and what its messages call it.
struct FieldRule {
    const char* label;
    // When true, empty text is refused with the missing-value message.
    bool required;
    // When true, the text may hold only signs, points and digits. The ellipse's start and end
    // angles are not checked, so their text goes straight to ScanRowValue.
    bool checked;
    // The name that begins each message about this field.
    const char* subject;
};

// One tab per row kind. fields is how many entries of field are used, at most 7; the unused
// entries are zero.
struct TabRule {
    const char* caption;
    int32_t kind;
    int fields;
    FieldRule field[7];
};

// The array order is the tab index. KindOfTab, TabOfKind, SetColumnsForTab, ReadFields and
// StoreRow all index it by that order.
const TabRule Tabs[4] = {
    {" 直　線 ",
     RowKind::Line,
     4,
     {{"①始点Ｘ座標", true, true, "始点Ｘ座標"},
      {"②始点Ｙ座標", true, true, "始点Ｙ座標"},
      {"③終点Ｘ座標", true, true, "終点Ｘ座標"},
      {"④終点Ｙ座標", true, true, "終点Ｙ座標"}}},
    {"円・円弧",
     RowKind::Circle,
     5,
     {{"①中心Ｘ座標", true, true, "中心Ｘ座標"},
      {"②中心Ｙ座標", true, true, "中心Ｙ座標"},
      {"③半径", true, true, "半径"},
      {"④開始角度", false, true, "開始角度"},
      {"⑤終了角度", false, true, "終了角度"}}},
    {"点要素", RowKind::Point, 2, {{"①Ｘ座標", true, true, "Ｘ座標"}, {"②Ｙ座標", true, true, "Ｙ座標"}}},
    {"楕円・楕円弧",
     RowKind::Ellipse,
     7,
     {{"①中心Ｘ座標", true, true, "中心Ｘ座標"},
      {"②中心Ｙ座標", true, true, "中心Ｙ座標"},
      {"③長軸", true, true, "長軸"},
      {"④短軸", false, true, "短軸"},
      {"⑤傾き角度", false, true, "傾き角度"},
      {"⑥開始角度", false, false, "開始角度"},
      {"⑦終了角度", false, false, "終了角度"}}},
};

// The three messages start with the field's subject, so the user can see which field was refused.
QString MissingMessage(const FieldRule& rule)
{
    return QString::fromUtf8(rule.subject) + QStringLiteral("の入力がありません！");
}

QString WrongMessage(const FieldRule& rule)
{
    return QString::fromUtf8(rule.subject) + QStringLiteral("の入力に誤りがあります。半角数字で入力してください。");
}

QString OutOfRangeMessage(const FieldRule& rule)
{
    return QString::fromUtf8(rule.subject) + QStringLiteral("の値が作図できる範囲を超えています。");
}

// The largest CSV file that is read. The longest line the list writes (an
// ellipse with eight values at full precision) is under 200 bytes, so a
// million rows, a drawing of the largest size the program is built for, fit
// with room to spare, while the file and its rows still fit in memory.
constexpr std::uint64_t MaxCsvBytes = std::uint64_t(256) << 20;

// Missing and Unreadable get the same message, and NotRegular gets its own. Every other outcome
// that reaches here is reported as too large, with the limit worked out as (256 << 20) >> 20 = 256
// MB.
QString CsvRefusal(WholeFileRead outcome, const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (outcome) {
    case WholeFileRead::Missing:
    case WholeFileRead::Unreadable:
        return name + QStringLiteral("\nを読み込めません。");
    case WholeFileRead::NotRegular:
        return name + QStringLiteral("\nはファイルではないため読み込めません。");
    default:
        return name + QStringLiteral("\nは大きすぎるため読み込めません。\nCSVファイルは %1 MB まで読み込めます。")
                          .arg(MaxCsvBytes >> 20);
    }
}

// Only signs, points and digits: "1-2" and "1.2.3" pass, "1e3" does not.
bool NumberCharacters(const QString& text)
{
    // Empty text passes, because the loop never runs. An empty optional field is therefore left
    // for ScanRowValue to judge.
    for (QChar c : text)
        if (c != u'-' && c != u'.' && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

// autoDefault is off, so focusing one of these buttons does not make it the button that Enter
// presses.
QPushButton* MakeButton(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    platform::setControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the tab bar, seven label and field pairs, the edit buttons, the table and the bottom row,
// then connects the controls to their handlers.
CListEntyDlg::CListEntyDlg(QWidget* parent) : CDialog(IDD_LIST_ENTY, parent)
{
    setWindowTitle(QStringLiteral("作図要素リスト"));
    auto* layout = new QVBoxLayout(this);

    m_tab = new QTabBar(this);
    platform::setControlId(m_tab, IDC_TAB);
    for (const TabRule& tab : Tabs)
        m_tab->addTab(QString::fromUtf8(tab.caption));
    m_tab->setDrawBase(true);
    layout->addWidget(m_tab);

    auto* top = new QHBoxLayout;
    auto* fields = new QGridLayout;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_labels[i] = new QLabel(this);
        platform::setControlId(m_labels[i], IDC_LABELS[i]);
        m_fields[i] = new QLineEdit(this);
        platform::setControlId(m_fields[i], IDC_FIELDS[i]);
        // Each field is limited to FieldLength bytes of input.
        LimitTextBytes(m_fields[i], FieldLength);
        m_fields[i]->setMinimumWidth(160);
        // Four rows per column pair: field i goes to row i % 4, and its label to column (i / 4) *
        // 2. Field 5, for example, lands in row 1, with its label in column 2 and its edit in
        // column 3.
        const int row = static_cast<int>(i % 4), column = static_cast<int>(i / 4) * 2;
        fields->addWidget(m_labels[i], row, column);
        fields->addWidget(m_fields[i], row, column + 1);
    }
    top->addLayout(fields);

    // The add button is the dialog's OK command, the cancel button its own.
    QHBoxLayout* okCancel = MakeOkCancelRow(QStringLiteral("追　加"), QStringLiteral("キャンセル"));
    // Only the layout is deleted. The buttons it made are placed again through OkButton() in the
    // edit column and CancelButton() in the bottom row.
    delete okCancel;
    auto* edits = new QVBoxLayout;
    edits->addWidget(OkButton());
    edits->addWidget(MakeButton(this, QStringLiteral("変　更"), IDC_CHANGE));
    edits->addWidget(MakeButton(this, QStringLiteral("削　除"), IDC_DELETE));
    edits->addWidget(MakeButton(this, QStringLiteral("クリア"), IDC_CLEAR));
    edits->addStretch();
    top->addLayout(edits);
    layout->addLayout(top);

    m_model = new EntityRowTableModel(rows, this);
    m_list = new QTableView(this);
    platform::setControlId(m_list, IDC_LIST);
    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setVisible(false);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each column is made as wide as its caption in the header font, plus 15 pixels.
    const QFontMetrics metrics(m_list->horizontalHeader()->font());
    for (int c = 0; c < 9; ++c)
        m_list->horizontalHeader()->resizeSection(c, metrics.horizontalAdvance(EntityRowTableModel::Caption(c)) + 15);
    m_list->setMinimumSize(720, 260);
    layout->addWidget(m_list);

    auto* bottom = new QHBoxLayout;
    QPushButton* quantize = MakeButton(this, QStringLiteral("クォンタイズ"), IDC_QUANTIZE);
    QPushButton* csvExport = MakeButton(this, QStringLiteral("CSV書き出し"), IDC_CSV_EXPORT);
    QPushButton* csvImport = MakeButton(this, QStringLiteral("CSV読込み"), IDC_CSV_IMPORT);
    QPushButton* apply = MakeButton(this, QStringLiteral("データ反映"), IDC_APPLY);
    bottom->addWidget(quantize);
    bottom->addWidget(csvExport);
    bottom->addWidget(csvImport);
    bottom->addStretch();
    bottom->addWidget(apply);
    bottom->addWidget(CancelButton());
    layout->addLayout(bottom);

    connect(m_tab, &QTabBar::currentChanged, this, [this](int tab) { OnSelchangeTab(tab); });
    // Only a valid current row is passed on, so clearing the selection does nothing.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                if (now.isValid())
                    OnItemchangedList(now.row());
            });
    connect(platform::control<QPushButton>(this, IDC_CHANGE), &QPushButton::clicked, this, [this] { OnChange(); });
    connect(platform::control<QPushButton>(this, IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(platform::control<QPushButton>(this, IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(quantize, &QPushButton::clicked, this, [this] { OnQuantize(); });
    connect(csvExport, &QPushButton::clicked, this, [this] { OnCsvExport(); });
    connect(csvImport, &QPushButton::clicked, this, [this] { OnCsvImport(); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyToDrawing(); });
}

CListEntyDlg::~CListEntyDlg() = default;

int32_t CListEntyDlg::KindOfTab(int tab)
{
    // Any tab outside 0-3 gives kind 0.
    return tab >= 0 && tab < 4 ? Tabs[tab].kind : 0;
}

int CListEntyDlg::TabOfKind(int32_t kind)
{
    // Returns the first tab whose kind matches, or -1 when no tab has that kind.
    for (int tab = 0; tab < 4; ++tab)
        if (Tabs[tab].kind == kind)
            return tab;
    return -1;
}

// currentTab may already be set by the opener. Setting the index can emit currentChanged, but
// OnSelchangeTab returns early because the tab equals currentTab, so SetColumnsForTab is called
// directly. When loadFromDrawing is 1, the drawing's rows are added after any rows already in the
// list.
bool CListEntyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tab->setCurrentIndex(currentTab);
    SetColumnsForTab();
    if (loadFromDrawing == 1)
        LoadRowsFromDocument();
    FillList();
    return true;
}

void CListEntyDlg::SetColumnsForTab()
{
    // Any tab outside 0-3 shows tab 0's fields. Hidden fields keep their text; only the first
    // tab.fields of them are ever read.
    const TabRule& tab = Tabs[currentTab >= 0 && currentTab < 4 ? currentTab : 0];
    for (int i = 0; i < 7; ++i) {
        const bool used = i < tab.fields;
        m_labels[static_cast<size_t>(i)]->setText(used ? QString::fromUtf8(tab.field[i].label) : QString());
        m_labels[static_cast<size_t>(i)]->setVisible(used);
        m_fields[static_cast<size_t>(i)]->setVisible(used);
    }
}

void CListEntyDlg::OnSelchangeTab(int tab)
{
    // A repeated or out-of-range tab changes nothing. The fields keep their text across a change
    // of tab.
    if (tab == currentTab || tab < 0 || tab >= 4)
        return;
    currentTab = tab;
    SetColumnsForTab();
}

void CListEntyDlg::FillList()
{
    m_model->Refill();
}

void CListEntyDlg::LoadRowsFromDocument()
{
    // Walks the entity chain from firstEntity. Entities that are not listed, or that give no row,
    // are skipped. Rows are made relative to originX and originY and added after the existing
    // rows.
    for (const CEntity* e = firstEntity; e; e = e->next) {
        if (!IsListedEntity(*e))
            continue;
        if (const std::optional<EntityRow> row = RowFromEntity(*e, originX, originY))
            rows.AddRow(*row);
    }
}

void CListEntyDlg::OnItemchangedList(int row)
{
    selectedRow = row;
    OnSelectRow();
}

// The tab moves to the row's kind with m_tab's signals blocked, so OnSelchangeTab does not run;
// SetColumnsForTab is called directly instead. A kind with no tab leaves the tab as it was. All
// seven fields receive the row's values, hidden ones included.
void CListEntyDlg::OnSelectRow()
{
    const EntityRow* row = rows.Row(selectedRow);
    if (!row) {
        platform::messageBox(QStringLiteral("リスト選択エラー"), QString(), MB_OK, this);
        return;
    }
    const int tab = TabOfKind(row->kind);
    if (tab >= 0) {
        currentTab = tab;
        const QSignalBlocker quiet(m_tab);
        m_tab->setCurrentIndex(tab);
        SetColumnsForTab();
    }
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::fromStdString(FormatRowValue(row->value[i])));
}

// values is zeroed first, so slots the tab does not use stay 0. For each used field the checks run
// in order: missing, then bad characters, then a value ScanRowValue reports as not finite. The
// first refused field gets its message and the focus, and the loop stops there.
bool CListEntyDlg::ReadFields(RowValues& values)
{
    values = {};
    const TabRule& tab = Tabs[currentTab];
    for (int i = 0; i < tab.fields; ++i) {
        const FieldRule& rule = tab.field[i];
        QLineEdit* edit = m_fields[static_cast<size_t>(i)];
        const QString text = edit->text();
        std::optional<QString> refusal;
        if (text.isEmpty() && rule.required)
            refusal = MissingMessage(rule);
        else if (rule.checked && !NumberCharacters(text))
            refusal = WrongMessage(rule);
        else if (ScanRowValue(text.toStdString(), values[static_cast<size_t>(i)]) == NumberScan::NotFinite)
            refusal = WrongMessage(rule);  // a number no drawing can hold
        if (refusal) {
            platform::messageBox(*refusal, QString(), MB_OK, this);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// RowValueOutOfRange gives the index of a value that lies too far, or a negative number when all
// fit. The user is told, and the field focused, only when that index is one of the tab's fields.
// When append is false, the row at selectedRow is replaced.
bool CListEntyDlg::StoreRow(bool append)
{
    RowValues values;
    if (!ReadFields(values))
        return false;
    const int32_t kind = Tabs[currentTab].kind;
    // Every point of the figure must lie where a drawing can hold it.
    EntityRow typed;
    typed.kind = kind;
    typed.value = values;
    const int far = RowValueOutOfRange(typed, originX, originY);
    if (far >= 0 && far < Tabs[currentTab].fields) {
        platform::messageBox(OutOfRangeMessage(Tabs[currentTab].field[far]), QString(), MB_OK, this);
        m_fields[static_cast<size_t>(far)]->setFocus();
        return false;
    }
    if (append)
        rows.AddRow(kind, values);
    else
        rows.SetRow(selectedRow, kind, values);
    return true;
}

void CListEntyDlg::ClearFields()
{
    for (QLineEdit* edit : m_fields)
        edit->clear();
}

// Enter or the add button adds a row and keeps the dialog open. Only the apply and cancel buttons
// close it.
void CListEntyDlg::OnOK()
{
    OnAdd();
}

// The fields are cleared only when the row was stored, so refused text stays for the user to
// correct. The list is refreshed either way.
void CListEntyDlg::OnAdd()
{
    if (StoreRow(true))
        ClearFields();
    FillList();
}

// Replaces the selected row with the field values and keeps the fields filled.
void CListEntyDlg::OnChange()
{
    StoreRow(false);
    FillList();
}

// The list is refreshed only when DeleteRow reports that a row was removed.
void CListEntyDlg::OnDelete()
{
    // The row number stays, so it names the row that moved up into its place.
    if (rows.DeleteRow(selectedRow))
        FillList();
}

void CListEntyDlg::OnClear()
{
    ClearFields();
}

// The quantize dialog always opens at 0 digits and mode 0. Mode 1 truncates and any other mode
// rounds. Every row in the list is changed.
void CListEntyDlg::OnQuantize()
{
    CQuantizeDlg dlg(this);
    dlg.digits = 0;
    dlg.mode = 0;
    if (dlg.DoModal() != IDOK)
        return;
    QuantizeRows(rows, dlg.digits, dlg.mode == 1 ? QuantizeMode::Truncate : QuantizeMode::Round);
    FillList();
}

void CListEntyDlg::OnCsvExport()
{
    platform::FileRequest request;
    request.title = QStringLiteral("ＣＳＶ形式で図面データの保存");
    request.initialName = QStringLiteral("未設定ファイル");
    request.defaultExt = QStringLiteral("csv");
    request.filter = QStringLiteral("CSV形式 (*.CSV)|*.csv||");
    const platform::FileChoice choice = platform::chooseFileToWrite(request, this);
    if (!choice)
        return;
    // Written as every export is: put in its place only when whole, so a
    // file that cannot be written leaves any file of that name as it was.
    const ChosenFile file = ChosenFileAtUsersWord(QFile::encodeName(choice.path).toStdString());
    // The busy state lasts until the function returns, so it covers the whole write.
    const platform::BusyCommand busy;
    WriteChosenFile(file, "CSV WriteOpen ERROR!", {WriteEntityCsv(rows)});
}

void CListEntyDlg::OnCsvImport()
{
    platform::FileRequest request;
    request.title = QStringLiteral("ＣＳＶファイル指定");
    request.filter = QStringLiteral("ＣＳＶファイル (*.CSV)|*.CSV|全てのファイル (*.*)|*.*||");
    const platform::FileChoice choice = platform::chooseOpenFile(request, this);
    if (!choice)
        return;
    // Read as a drawing is opened: a save of the list that was cut off is
    // settled first, one that runs is waited for and never read half-way;
    // a file another program holds is not read now (the user was told).
    // Only a file of bounded size: a device or a pipe would never end.
    std::string text;
    const WholeFileRead outcome = ReadChosenFile(QFile::encodeName(choice.path).toStdString(), MaxCsvBytes, text);
    // Busy returns without a message, since the user was already told.
    if (outcome == WholeFileRead::Busy)
        return;
    if (outcome != WholeFileRead::Ok) {
        platform::messageBox(CsvRefusal(outcome, choice.path), QString(), MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    // Rows are read into a separate list first, so those that lie too far can be counted and left
    // out. The others are added after the existing rows. If 10 rows are read and 3 are too far, 7
    // are added and the message says 3.
    CEntityRowList read;
    ReadEntityCsv(text, read);
    int refused = 0;
    for (const EntityRow& row : read.Rows()) {
        if (RowValueOutOfRange(row, originX, originY) >= 0)
            ++refused;
        else
            rows.AddRow(row);
    }
    FillList();
    if (refused > 0)
        platform::messageBox(QStringLiteral("座標が作図できる範囲を超えている %1 行は読み込みませんでした。").arg(refused),
                             QString(), MB_OK | MB_ICONEXCLAMATION, this);
}

void CListEntyDlg::OnApplyToDrawing()
{
    // A row that would put a point where no drawing can hold it is not
    // applied; the user hears of it and may go back to it.
    std::vector<EntityRow> fitting;
    for (const EntityRow& row : rows.Rows())
        if (RowValueOutOfRange(row, originX, originY) < 0)
            fitting.push_back(row);
    // With 5 rows of which 3 fit, refused is 2 and the user is asked whether to apply the other 3.
    // When none fit, the user is only told and the dialog stays open.
    const int refused = rows.Count() - static_cast<int>(fitting.size());
    if (refused > 0) {
        const QString text = QStringLiteral("座標が作図できる範囲を超えている %1 行は図面に反映できません。").arg(refused);
        if (fitting.empty()) {
            platform::messageBox(text, QString(), MB_OK | MB_ICONEXCLAMATION, this);
            return;
        }
        if (platform::messageBox(text + QStringLiteral("\nほかの %1 行を反映しますか？").arg(fitting.size()), QString(),
                                 MB_YESNO | MB_ICONEXCLAMATION, this) != IDYES)
            return;
    }
    // The opener reads appliedRows after the dialog ends with IDOK.
    appliedRows = std::move(fitting);
    EndDialog(IDOK);
}
