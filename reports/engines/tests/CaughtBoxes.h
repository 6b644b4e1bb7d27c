#pragma once
// The message boxes a test provokes, caught instead of shown, while the object lives.
#include "foundation/errors/MessageDlg.h"

#include <QStringList>

struct CaughtBoxes
{
    CaughtBoxes()
    {
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            texts << text;
            return int(mrOk);
        });
    }
    ~CaughtBoxes() { SetMessageDlgFunction(nullptr); }
    CaughtBoxes(const CaughtBoxes&) = delete;
    CaughtBoxes& operator=(const CaughtBoxes&) = delete;
    QStringList texts;
};
