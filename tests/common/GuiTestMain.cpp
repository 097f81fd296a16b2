// Entry point of the GUI test executables: one QApplication for the whole
// run, on the offscreen platform unless the caller chose another, with the
// tools and their numeric-input dialogs installed as the application does;
// the settings, the tools' state and the custom colours are put back after
// every test, and the settings files in the private home emptied.
#include "app/Components.h"
#include "common/StateListener.h"
#include "dialogs/PropertyDialog.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Fails a test that leaves the application ending, and puts it back. Once a
// quit reaches the application outside its own loop (a quit posted while a
// test ran the loop, delivered by a later processEvents), every event loop
// after it ends at once: a modal dialog in some later test would close before
// it is answered.
class QuitStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        if (ALoopRuns())
            return;
        ADD_FAILURE() << "the test left the application ending: every later event loop would end at once";
        // Only the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }

private:
    static bool ALoopRuns()
    {
        constexpr int Ran = 1;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop] { loop.exit(Ran); });
        return loop.exec() == Ran;
    }
};

// The settings file, profile and data files the program keeps under the
// home. A drawing closed at the end of one test writes what it changed
// there, and the next test's first drawing would read it back.
void EmptySettingsFolders()
{
    std::error_code ec;
    for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        if (const char* dir = std::getenv(folder))
            std::filesystem::remove_all(dir, ec);
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // The tests copy and compare whole screens by the thousand. Left to
    // itself the allocator maps each of those images from the system and
    // gives it back when freed, and every copy then faults its pages in
    // anew: most of a step table's time. Keep such blocks in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Settings, profile and data files go to a private home, also when the
    // executable is started by hand rather than by ctest.
    std::string ownHome;
    bool privateHome = false;
    if (!std::getenv("ORVIK_SOURCE_DIR")) {
        char pattern[] = "/tmp/orvik-test-home-XXXXXX";
        if (const char* home = mkdtemp(pattern)) {
            const std::string h(home);
            ownHome = h;
            privateHome = true;
            setenv("HOME", home, 1);
            setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
        }
    } else if (const char* home = std::getenv("HOME");
               home && std::string_view(home).find("/testhome/") != std::string_view::npos) {
        // ctest's private home outlives the run: the first drawing of the
        // next run would copy the settings file the last test left there
        // into the settings. Start from an empty one, as a fresh checkout does.
        privateHome = true;
        EmptySettingsFolders();
    }
    int failed = 0;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        InstallTools();
        InstallNumericInputDialogs();
        ::testing::InitGoogleTest(&argc, argv);
        auto toolState = std::make_shared<ToolStateSnapshot>();
        auto customColours = std::make_shared<std::array<COLORREF, 16>>();
        StateListener::Install(StateListener::Seam{
            [toolState, customColours] {
                *toolState = ToolStateSnapshot::Capture();
                *customColours = CustomColors;
            },
            [toolState, customColours, privateHome] {
                if (privateHome)
                    EmptySettingsFolders();
                ResetToolsToDefaults();
                toolState->Restore();
                CustomColors = *customColours;
            }});
        // Appended after the state listener, so it ends each test before that
        // one puts the state back: what the check's loop runs cannot spoil it.
        ::testing::UnitTest::GetInstance()->listeners().Append(new QuitStateCheck);
        failed = RUN_ALL_TESTS();
    }
    // The private home made for a run by hand goes with it, once the
    // application that may still write its settings there is gone.
    if (!ownHome.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(ownHome, ec);
    }
    return failed;
}
