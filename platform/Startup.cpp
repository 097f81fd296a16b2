#include "platform/Startup.h"

#include "base/AtomicWrite.h"
#include "exchange/TextEncoding.h"
#include "model/Cp932Text.h"
#include "model/Document.h"
#include "model/SaveMessages.h"
#include "platform/BusyCursor.h"
#include "platform/Encoding.h"
#include "platform/Fonts.h"
#include "platform/Places.h"
#include "platform/Ui.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <cstring>

namespace platform {

namespace {

// Qt's Japanese translations with the few texts they lack: the kinds the
// file chooser's list gives folders and drives.
class QtJapanese : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context && sourceText && std::strcmp(context, "QAbstractFileIconProvider") == 0) {
            static const struct {
                const char* source;
                const char* japanese;
            } kinds[] = {{"Folder", "フォルダー"},           {"File Folder", "ファイル フォルダー"},
                         {"Drive", "ドライブ"},              {"Shortcut", "ショートカット"},
                         {"Alias", "エイリアス"},            {"Unknown", "不明"}};
            for (const auto& k : kinds)
                if (std::strcmp(sourceText, k.source) == 0)
                    return QString::fromUtf8(k.japanese);
        }
        return text;
    }
    bool isEmpty() const override { return false; }
};

// While a save, an open or a read waits for a file that another program
// holds, the user sees that the program is busy, not hung, and the status
// bar says which file it waits for; it says again what it said once the
// wait is over, however it ended. Only the program's own thread speaks to
// its windows.
void ShowBusyWhileFilesWait(bool waiting, const std::filesystem::path& file)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    BusyCursor::show(waiting);
    if (TheDocumentHost)
        TheDocumentHost->ShowFileWait(waiting ? FileWaitMessage(file) : std::string());
}

} // namespace

std::unique_ptr<QTranslator> loadQtTranslations()
{
    auto translator = std::make_unique<QtJapanese>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    return translator;
}

void startPlatformServices(const QString& profileKey)
{
    restoreNumericLocale();
    // The program speaks Japanese whatever the user's locale, and so do the
    // file choosers, message-box buttons and other dialogs Qt provides.
    static std::unique_ptr<QTranslator> qtTranslations;
    if (!qtTranslations && (qtTranslations = loadQtTranslations())) {
        QCoreApplication::installTranslator(qtTranslations.get());
    }
    installFontSubstitutions();
    installUiNotifier();
    SetAtomicWriteWaitHook(ShowBusyWhileFilesWait);
    setProfileKey(profileKey);
    SetNativePathDecoder([](std::string_view cp932) {
        return std::filesystem::path(QFile::encodeName(FromCp932(cp932)).toStdString());
    });
    SetCp932TextDecoder([](std::string_view cp932) { return Cp932ToUtf8(cp932); });
    // UTF-16 strings of JWW files arrive as code page 932 like the rest.
    SetUtf16ToCp932Converter([](std::u16string_view text) {
        return ToCp932(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    });
    // Texts of foreign drawings in other Windows code pages.
    SetCodePageToUtf16Converter(CodePageToUtf16);
}

} // namespace platform
