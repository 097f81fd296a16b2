#pragma once
// A PDF file in a folder of its own stands in for the printer, on A4 until
// a test or a page setup changes it; the printer's page is given back, and
// the stand-in let go, afterwards.

#include "platform/Printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtGlobal>

struct PrinterStandIn {
    QTemporaryDir folder;
    QPageLayout before;
    PrinterStandIn()
    {
        qputenv("ORVIKCAD_PRINT_PDF", folder.filePath(QStringLiteral("page.pdf")).toLocal8Bit());
        before = platform::applicationPrinter().pageLayout();
        platform::applicationPrinter().setPageSize(QPageSize(QPageSize::A4));
    }
    ~PrinterStandIn()
    {
        platform::applicationPrinter().setPageLayout(before);
        qunsetenv("ORVIKCAD_PRINT_PDF");
    }
};
