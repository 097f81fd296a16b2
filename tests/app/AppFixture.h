#pragma once
// Starts the application (main frame, no drawing, no splash unless asked) for
// one test and closes it afterwards.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OrvikCadApp.h"
#include "base/AtomicWrite.h"
#include "platform/Encoding.h"
#include "platform/UiScript.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

class AppTest : public ::testing::Test {
protected:
    void Start(const QStringList& args = {QStringLiteral("-nologo")})
    {
        ASSERT_TRUE(AfxGetApp().InitInstance(args));
        frame = AfxGetApp().m_pMainWnd;
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        AfxGetApp().ExitInstance();
        QApplication::processEvents();
        // The start set this test's data folder for the records of saves
        // in place; the next test's saves keep none there.
        SetAtomicWriteSpareFolder({});
    }
    // A further new drawing through the menu, its information dialog
    // confirmed; it becomes the one shown. Null when none was made.
    CChildFrame* NewDrawing()
    {
        platform::UiScript answers;
        answers.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        QApplication::processEvents();
        return frame->ChildFrames().isEmpty() ? nullptr : frame->ChildFrames().last();
    }
    CMainFrame* frame = nullptr;
};
