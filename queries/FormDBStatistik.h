#pragma once

#include "shell/windows/FormVater.h"

class QPlainTextEdit;

// "Datenbankstatistik abrufen": at every showing asks the database server, under the logged-in user's
// login, how many attachments and databases it has open and which, and appends that to the memo. A
// services error (server not reachable, no right to ask) is not caught here: it reaches the program's
// error display, and the memo keeps what it had.
class TFODBStatistik : public TFOVater
{
    Q_OBJECT

public:
    explicit TFODBStatistik(QWidget* owner = nullptr, const QString& name = QStringLiteral("FODBStatistik"));

    // Appends one block of lines; raises the services error.
    void ShowStatistik();

    QPlainTextEdit* Memo1() const { return m_memo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_memo;
};
