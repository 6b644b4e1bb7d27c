#pragma once

#include "platform/core/Currency.h"
#include "shell/windows/MessageVater.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class TZPBitBtn;

// The totals of a run that bills work orders.
struct TAuftragErgebnis
{
    qint32 Auftraege = 0;
    qint32 Sonderarbeiten = 0;
    qint32 Fehler = 0;
    Currency Auftragssumme;
    Currency Rechnungssumme;
};

// "Verrechnete Aufträge:": what the order billing run did, with the texts of its errors.
class TMSAuftragVerrechnet : public TMSVater
{
    Q_OBJECT

public:
    explicit TMSAuftragVerrechnet(QWidget* parent = nullptr);
    ~TMSAuftragVerrechnet() override;

    QLabel* LblAnzahl = nullptr;
    QLabel* LblSonderarbeiten = nullptr;
    QLabel* LblFehler = nullptr;
    QLabel* LblAuftragssumme = nullptr;
    QLabel* LblRechnungssummeText = nullptr;
    QLabel* LblRechnungssumme = nullptr;
    QPlainTextEdit* MemoFehler = nullptr;
    TZPBitBtn* BtnSchliessen = nullptr;

    // Fills the window: the counts as whole numbers, the sums rounded to cents, the error lines in
    // the memo (emptied first). The caller shows it modally and frees it.
    static void ShowErgebnis(TMSAuftragVerrechnet* Window, const TAuftragErgebnis& Ergebnis,
                             const QStringList& Fehler);
};
