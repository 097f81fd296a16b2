#pragma once
// A test answers the plot dialog (the progress of an HP-GL plot or file) by
// letting it run to its end, for at most ten seconds.

#include "platform/UiScript.h"

#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

// The same, the dialog noted in *ran (when given) as it comes up.
inline void LetThePlotRunNoting(platform::UiScript& ui, const QDialog** ran)
{
    ui.dialogReturning([ran](QDialog& d) {
        if (ran) *ran = &d;
        QEventLoop loop;
        QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return d.result();
    });
}

inline void LetThePlotRun(platform::UiScript& ui)
{
    LetThePlotRunNoting(ui, nullptr);
}
