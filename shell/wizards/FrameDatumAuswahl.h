#pragma once

#include "shell/interfaces/WizardParts.h"

#include <QFrame>

class QLabel;
class QSpinBox;
class TZPDateEdit;
class TZPRadioBox;

// Which invoices by date: "Keine Auswahl" (0), "Nur aktuelles Jahr" (1, chosen at start) with its
// year, "Von-Bis Rechnungsdatum" (2) and "Von-Bis Fälligkeitsdatum" (3) with "Von" (1 January of the
// current year at start) and "Bis" (today). After construction the year is the working year.
class TFRDatumAuswahl : public QFrame, public IDatumFrame
{
    Q_OBJECT

public:
    explicit TFRDatumAuswahl(QWidget* parent = nullptr);
    ~TFRDatumAuswahl() override;

    // The working year for "Keine Auswahl", the year field for "Nur aktuelles Jahr", the year of
    // "Von" for the two date ranges.
    int GetJahr() const;
    // Shows "Von"/"Bis" for the date ranges and the year for "Nur aktuelles Jahr".
    void RGDatumClick();

    QWidget* FrameWidget() override { return this; }
    int Auswahl() override;
    int Jahr() override { return GetJahr(); }
    void SetJahr(int Jahr) override;
    QDate VonDatum() override;
    QDate BisDatum() override;
    void SetOnChange(std::function<void()> OnChange) override { m_onChange = std::move(OnChange); }

    TZPRadioBox* RGDatum = nullptr;
    QSpinBox* EDJahr = nullptr;
    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;

private:
    void changed();

    QLabel* m_lbJahr = nullptr;
    QLabel* m_lbVon = nullptr;
    QLabel* m_lbBis = nullptr;
    std::function<void()> m_onChange;
};

// Registers "TFRDatumAuswahl" for the invoice selection wizard.
void RegisterDatumAuswahlFrame();
