#pragma once

#include "billing/windows/DlgRechnung.h"

#include <QStringList>
#include <QTime>

class QSpinBox;
class TZPComboBox;

// "Neues Angebot": the invoice dialog asking date, firm and invoice circle of a new offer; offers have
// circles up to 1000.
class TDlgAngebot : public TDlgRechnung
{
    Q_OBJECT

public:
    explicit TDlgAngebot(QWidget* owner = nullptr);

    // Refuses OK with a German message while the circle is missing.
    void BtnSpeichernClick() override;
};

// "Auftrag terminisieren": the appointment of an ordered offer. The firm combo offers the active employees
// (the employee's code is its text); the invoice-circle fields are hidden.
class TDLGAuftrag : public TDlgRechnung
{
    Q_OBJECT

public:
    explicit TDLGAuftrag(QWidget* owner = nullptr);

    QLabel* LblHinweis = nullptr;
    TZPComboBox* CBUhrzeit = nullptr;
    QSpinBox* EDDauer = nullptr;

    // "00:00", "00:30" ... "20:00", then "21:00", "22:00", "23:00".
    static QStringList Uhrzeiten();

    // The chosen employee's code; empty while the text names none of the list.
    QString Mitarbeiter() const;
    void SetMitarbeiter(const QString& Code);
    QTime Uhrzeit() const;
    int Dauer() const;

    // Refuses OK with a German message while the date or the employee is missing.
    void BtnSpeichernClick() override;
};

// Registers "TFOAngebotDlg" with the window factory and the three offer dialogs with the offer module.
void RegisterAngebotWindows();
