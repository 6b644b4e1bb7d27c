#pragma once

#include "shell/wizards/WizzardRechAuswahl.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class TDMFRRechnungChange;

// "Erstellte Rechnungen in Buchhaltung übernehmen": the invoice selection with a take-over action. Every
// invoice of the list is taken into the journal in one transaction, optionally marked printed first; a
// failing invoice or "Abbruch" leaves every invoice as it was.
class TWIZRechnungUebernehmen : public TWIZRechAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungUebernehmen)

public:
    explicit TWIZRechnungUebernehmen(QWidget* owner = nullptr,
                                     const QString& name = QStringLiteral("WIZRechnungUebernehmen"));
    ~TWIZRechnungUebernehmen() override;

    QCheckBox* CBNurGedruckt = nullptr;
    QCheckBox* CBMarkieren = nullptr;
    TTabSheet* TSErgebnis = nullptr;
    QLabel* LblErgebnis = nullptr;
    QProgressBar* PBFortschritt = nullptr;

    void AfterConstruction() override;
    void BuildFilter() override;
    void BtnErstellenClick() override;
    void PMPageEnter(QWidget* Page) override;
    void CBNurGedrucktClick();

    TDMFRRechnungChange* Modul() const { return m_modul; }

private:
    TDMFRRechnungChange* m_modul = nullptr;
};

// Registers the window "TWIZRechnungUebernehmen" with the main window's factory.
void RegisterRechnungUebernehmenWindow();
