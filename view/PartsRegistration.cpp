/*
 * Registers the view's marked entities as a part. The menu command runs the installed
 * RegisterPartsCommand, and SavePartsJww asks for a .jww file and writes the document's marked
 * entities to it through WritePartsJww.
 */
#include "view/PartsRegistration.h"

#include "base/AtomicWrite.h"
#include "exchange/JwwFile.h"
#include "model/ChosenFileWrite.h"
#include "model/Document.h"
#include "platform/BusyCursor.h"
#include "platform/Ui.h"
#include "view/OrvikCadView.h"

#include <QFile>

std::function<bool(COrvikCadView*)> RegisterPartsCommand;

bool WritePartsJww(const COrvikCadDoc& doc, const ChosenFile& file, double scale)
{
    CJwwWriter writer;
    writer.SelectedOnly = 1;
    writer.PaperCode = JwwPaperCode(doc.header.paperIndex);
    writer.OriginX = 0.0;
    writer.OriginY = 0.0;
    // A scale that is zero, negative or NaN is written as 1.0; for example, a scale of 0.0 gives
    // 1.0.
    writer.Scale = scale > 0.0 ? scale : 1.0;
    return WriteJwwFile(file, writer, doc.list.first);
}

void COrvikCadView::OnRegisterParts()
{
    // Testing the function first means an empty std::function is never called, since calling one
    // would throw.
    if (!RegisterPartsCommand || RegisterPartsCommand(this))
        OnToolReset();
}

bool COrvikCadView::SavePartsJww(const QString& initialDir)
{
    COrvikCadDoc* doc = GetDrawing();
    if (!doc)
        return false;
    platform::FileRequest request;
    request.title = QStringLiteral("JWW形式で部品データの登録");
    request.filter = QStringLiteral("図面データ (*.JWW)|*.jww||");
    request.defaultExt = QStringLiteral("jww");
    request.initialName = QStringLiteral("未設定ファイル");
    request.initialDir = initialDir;
    const platform::FileChoice file = platform::chooseFileToWrite(request, this);
    if (!file)
        return false;
    const ChosenFile chosen = ChosenFileAtUsersWord(QFile::encodeName(file.path).toStdString());
    // Both scopes begin only after the dialog has closed, and they last until the write returns.
    const platform::BusyCommand busy;
    const AtomicWriteWaitScope action;
    return WritePartsJww(*doc, chosen, scale);
}
