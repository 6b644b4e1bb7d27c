#pragma once

#include <QDialog>

// The template form some dialogs inherit their look from: caption "ZPForm", 394 x 240, the font of
// the program's dialogs at 11 pixels.
class TZPForm : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPForm)

public:
    explicit TZPForm(QWidget* parent = nullptr);
    ~TZPForm() override;
};

// The window is built: every control in it that waits for this (a date edit that starts with today)
// gets the notification once. The window bases send it at the end of their construction; a window
// that sets a control's value in its own constructor therefore sees the control's loaded rule win,
// as a value stored with a form does.
void ZPFormLoaded(QWidget* form);
// The event type ZPFormLoaded delivers.
int ZPLoadedEventType();
