/*
 * Builds the plotter settings dialog as seven labelled combo lists in one grid, each bound to one
 * int field that holds its position in the list. Six of the lists are bound through
 * Exchange().List with 0 as their fallback. The command set list gets a hand-made exchange field
 * instead, so that a stored value the list does not show survives a save. The caller fills the
 * fields before DoModal and reads them back on OK.
 */
#include "dialogs/PloterSetDlg.h"

#include "model/ParameterRanges.h"
#include "platform/Controls.h"
#include "platform/DialogExchange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

CPloterSetDlg::CPloterSetDlg(QWidget* parent) : CDialog(IDD_PLOTERSET, parent)
{
    setWindowTitle(QStringLiteral("プロッター設定"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" インターフェイス設定 "), this);
    auto* grid = new QGridLayout(group);
    struct Row {
        int id;
        const char* label;
        std::initializer_list<const char*> items;
        int* member;
    };
    // The order of this table gives the grid rows, and each item's position is the value stored in
    // its member.
    const Row rows[] = {
        {IDC_PLOTTER_COMMAND, "出力コマンド", {"HP-GL(L.L)", "HP-GL/2"}, &CommandSet},
        {IDC_PLOTTER_PORT,
         "出力ポート",
         {"COM1 ｼﾘｱﾙ", "COM2 ｼﾙｱﾙ", "COM3 ｼﾘｱﾙ", "COM4 ｼﾘｱﾙ", "LPT1 ﾊﾟﾗﾚﾙ ", "LPT2 ﾊﾟﾗﾚﾙ"},
         &Port},
        {IDC_PLOTTER_BAUD,
         "ボーレート",
         {"2400 bps", "4800 bps", "9600 bps", "14.4K bps", "19.2K bps", "38.4K bps", " 56K bps", "128K bps",
          "256K bps"},
         &BaudIndex},
        {IDC_PLOTTER_DATA_BITS, "データビット", {"4 bit", "5 bit", "6 bit", "7 bit", "8 bit"}, &DataBitsIndex},
        {IDC_PLOTTER_PARITY, "パリティ", {"な し", "偶 数", "奇 数"}, &Parity},
        {IDC_PLOTTER_STOP_BITS, "ストップビット", {"1 bit", "1.5 bit", "2 bit"}, &StopBitsIndex},
        {IDC_PLOTTER_FLOW, "フロー制御", {"な　し", "DTS/DSR", "RTS/CTS", "XON/XOFF"}, &FlowControl},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), group), r, 0);
        auto* list = new QComboBox(group);
        for (const char* item : row.items) list->addItem(QString::fromUtf8(item));
        platform::setControlId(list, row.id);
        grid->addWidget(list, r, 1);
        // The command set row is recognised by the address of its member, not by its position in
        // the table.
        if (row.member == &CommandSet) {
            KeepUnlistedCommandSet(list);
        } else {
            // A stored value outside the list shows (and keeps on saving) its first item.
            Exchange().List(list, *row.member, 0);
        }
        ++r;
    }
    layout->addWidget(group);
    layout->addLayout(MakeOkCancelRow(QStringLiteral("保　存"), QStringLiteral("ｷｬﾝｾﾙ")));
}

// Load selects the stored item if it lies inside the list and otherwise shows no selection. Store
// takes a chosen item first; with no selection it keeps the stored value if ParameterRanges
// accepts it and otherwise sets 0. For example a stored 3 with two items shows blank, and OK keeps
// 3 if the range holds it.
void CPloterSetDlg::KeepUnlistedCommandSet(QComboBox* list)
{
    // Sets 2 and 3 are not listed, but a stored one is plotted: the list then
    // shows no set, and the stored one stays until another is chosen.
    platform::DataExchange::Field f;
    f.control = list;
    f.load = [this, list] {
        // The blocker stops setting the index from emitting currentIndexChanged while loading.
        QSignalBlocker quiet(list);
        list->setCurrentIndex(CommandSet >= 0 && CommandSet < list->count() ? CommandSet : -1);
    };
    f.check = [] { return platform::DataExchange::Refusal(); };
    f.store = [this, list] {
        if (list->currentIndex() >= 0)
            CommandSet = list->currentIndex();
        else if (!ParameterRanges::PlotterCommandSet.Holds(CommandSet))
            CommandSet = 0;
    };
    Exchange().Add(std::move(f));
}
