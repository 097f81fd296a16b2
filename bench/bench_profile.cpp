// Saving the profile: one entry, and the development dialog's confirm with
// the six fields of a square prism, which keeps each field in the profile.
// The profile lies in a folder made under the temporary folder; the figures
// are those of the disk beneath it.

#include "GuiBenchMain.h"

#include "dialogs/DevelopDlg.h"
#include "platform/Places.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A profile of its own, with the entries a program in use has.
class OwnProfile {
public:
    OwnProfile()
    {
        setenv("XDG_CONFIG_HOME", dir_.path().toUtf8().constData(), 1);
        platform::RecentFileList recent(4);
        for (const char* f : {"/home/user/図面/a.orv", "/home/user/図面/b.orv", "/home/user/c.orv"})
            recent.add(QString::fromUtf8(f));
        recent.save();
    }

private:
    QTemporaryDir dir_;
};

void BM_ProfileWrite(benchmark::State& state)
{
    const OwnProfile profile;
    int i = 0;
    for (auto _ : state) {
        if (!platform::writeProfileString(QStringLiteral("Develop"), QStringLiteral("Edit01"), QString::number(++i))) {
            state.SkipWithError("the profile was not saved");
            return;
        }
    }
}
BENCHMARK(BM_ProfileWrite)->Unit(benchmark::kMillisecond);

void BM_DevelopDialogConfirm(benchmark::State& state)
{
    const OwnProfile profile;
    CDevelopDlg dlg;
    dlg.DevelopKind = 1;
    dlg.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const char* texts[] = {"100", "60", "50", "80", "30", "16"};
        for (int f = 0; f < 6; ++f)
            dlg.Field(f)->setText(QString::fromUtf8(texts[f]) + (f == 2 ? QString::number(++i % 10) : QString()));
        state.ResumeTiming();
        if (dlg.Validate() != -1) {
            state.SkipWithError("the fields were refused");
            return;
        }
    }
}
BENCHMARK(BM_DevelopDialogConfirm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
