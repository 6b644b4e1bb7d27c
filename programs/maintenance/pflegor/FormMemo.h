#pragma once

#include <QWidget>

class QPlainTextEdit;

// "Ergebnisfile": the lines of a backup or restore while "Ergebnis anzeigen" is on.
class TFOMemo : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOMemo)

public:
    explicit TFOMemo(QWidget* owner = nullptr);
    ~TFOMemo() override;

    QPlainTextEdit* Memo = nullptr;
};
