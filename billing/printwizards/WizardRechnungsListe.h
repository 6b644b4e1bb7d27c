#pragma once

#include "shell/wizards/WizzardRechAuswahl.h"

class TFRDruckeinstellungen;
class TFRMaximal;
class TDMWZRechnungDruck;

// The invoice print wizard "Rechnungsdruck": the invoice selection with the settings page
// "Druckeinstellungen" between the filter page and the list page. What the settings say goes into the
// program's invoice-print parameters and the report run parameters 1000, 1001 and 1005.
class TWIZRechnungsListe : public TWIZRechAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungsListe)

public:
    explicit TWIZRechnungsListe(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZRechnungsListe"));
    // The detail mode goes back to "as set per customer".
    ~TWIZRechnungsListe() override;

    TTabSheet* TSDruck = nullptr;
    TFRDruckeinstellungen* FRDruck = nullptr;
    TZPDataSource* SRBankkonto = nullptr;

    void AfterConstruction() override;
    void CreateLookupModule() override;
    // The inherited invoice conditions, then the sort by customer number for the invoice modules.
    void BuildFilter() override;
    // Inherited, then run parameters 1000, 1001 and 1005.
    void SetPrintOptions() override;
    // The settings page is not left with the same-bank box ticked and no bank.
    virtual void PMCheckNextPage(QWidget* Page, bool& Accept);
    void PMPageEnter(QWidget* Page) override;

    TDMWZRechnungDruck* WZModul() const;
    // The ID of the bank account in the bank box; 0 when the box names none.
    int GewaehltesBankkonto() const;

protected:
    // Dates, text, detail mode and bank account into the invoice-print parameters; the text is stored
    // back as "Opt_RechText". False when the same-bank box is ticked without a bank: the bank account
    // then stays as it was.
    bool SetzeDruckParameter();
};

// "Rechnungsdruck ": at most so many invoices are loaded for the print.
class TWIZRechnungsDruck : public TWIZRechnungsListe
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungsDruck)

public:
    explicit TWIZRechnungsDruck(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZRechnungsDruck"));
    ~TWIZRechnungsDruck() override;

    TFRMaximal* FRMaximal = nullptr;

    // Inherited, then the report list's select limited to the count (or freed of a limit).
    void SetPrintOptions() override;
};

// "Rechnungsprotokoll": no settings page; printed invoices are listed, the e-mail box is grey.
class TWIZRechnungsProtokoll : public TWIZRechnungsListe
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechnungsProtokoll)

public:
    explicit TWIZRechnungsProtokoll(QWidget* owner = nullptr,
                                    const QString& name = QStringLiteral("WIZRechnungsProtokoll"));
    ~TWIZRechnungsProtokoll() override;
};

// A wizard's page of its own before the list page, with its heading.
TTabSheet* EigeneSeite(TWIZVater* Wizard, QWidget* Vor, const QString& Name, const QString& Titel);
// Closes the report module's master and limits its select text.
void BegrenzeListe(class IReportModule* Report, const TFRMaximal* Maximal);
