#pragma once

#include "shell/wizards/WizzardRechAuswahl.h"

class QLabel;
class QProgressBar;
class QRadioButton;
class TDMFRRechnungChange;

// "Stornieren von Rechnungen": the invoice selection over invoices not yet taken into the bookkeeping,
// typically a whole run made with wrong parameters, with a page that chooses between cancelling only and
// cancelling and deleting so that the run can be repeated with new numbers.
class TWIZRechStorno : public TWIZRechAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechStorno)

public:
    explicit TWIZRechStorno(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZRechStorno"));
    ~TWIZRechStorno() override;

    TTabSheet* TSStorno = nullptr;
    QRadioButton* RBStornieren = nullptr;
    QRadioButton* RBLoeschen = nullptr;
    TTabSheet* TSErgebnis = nullptr;
    QLabel* LblErgebnis = nullptr;
    QProgressBar* PBFortschritt = nullptr;
    // Under an empty list: only invoices not taken over are listed, and where a taken-over one is
    // cancelled.
    QLabel* LblUebernommen = nullptr;

    void AfterConstruction() override;
    // The invoice conditions, then only invoices not yet taken over.
    void BuildFilter() override;
    // "Alle Stornieren".
    void BtnErstellenClick() override;
    void PMPageEnter(QWidget* Page) override;

    TDMFRRechnungChange* Modul() const { return m_modul; }

private:
    TDMFRRechnungChange* m_modul = nullptr;
};

// Registers the window "TWIZRechStorno" with the main window's factory.
void RegisterRechStornoWindow();
