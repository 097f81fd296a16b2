// A label whose text marks a letter with an ampersand hands that letter to
// the control beside it; without one the ampersand would be shown as is.

#include "app/WindowListDlg.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(LabelMnemonics, EveryMarkedLabelHasItsControl)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"window list", [] { return std::make_unique<CWindowListDlg>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> w = c.make();
        int marked = 0;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            const QString text = label->text();
            const qsizetype amp = text.indexOf(u'&');
            if (amp < 0 || amp + 1 >= text.size() || text[amp + 1] == u'&')
                continue;
            ++marked;
            EXPECT_NE(label->buddy(), nullptr) << text.toStdString();
        }
        EXPECT_GT(marked, 0);
    }
}
