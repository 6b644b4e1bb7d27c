#pragma once

#include "shell/wizards/WizzardVater.h"

class IBuchungExport;
class QLabel;
class TFRAuswahlGrid;
class TFRKontoname;
class TFRZeitraum;
class TZPComboBox;
class TZPDataSource;
class TZPFilter;
class TZPLookupEdit;
class TZPOrder;

namespace data {
class DataSet;
}

// "Buchungsjournal": the print wizard of the booking and bookkeeping journals. The selection page names the
// client (99 = all firms), one account or all, and the period; the journal module receives them as report
// selections and lists its bookings on the second page, from which "Drucken" and "Voransicht" run the report.
// A journal module offers its client list as "TAMandant" and its accounts as "TAKontoName".
class TWIZJournal : public TWIZVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZJournal)

public:
    explicit TWIZJournal(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZJournal"));
    ~TWIZJournal() override;

    TTabSheet* TSAuswahl = nullptr;
    TTabSheet* TSListe = nullptr;
    TZPLookupEdit* EDMandant = nullptr;
    TFRKontoname* FRKonto = nullptr;
    TFRZeitraum* FRZeitraum = nullptr;
    TFRAuswahlGrid* FRGrid = nullptr;
    TZPBitBtn* BtnErstellen = nullptr;
    TZPBitBtn* BtnPreview = nullptr;
    TZPDataSource* SRMandant = nullptr;
    TZPDataSource* SRMaster = nullptr;
    // The list's filter and order (those of the selection grid, bound to the module's master).
    TZPFilter* FLTMaster = nullptr;
    TZPOrder* ORDMaster = nullptr;

    void DataModuleChanged() override;
    // The client, the period and the account choice, sent to the module as report selections.
    virtual void SetReportParams();
    void ApplyFilter();
    void PMPageEnter(QWidget* Page) override;
    void BtnNextClick() override;
    virtual void BtnErstellenClick();
    virtual void BtnPreviewClick();
    virtual void OnStrgMouseMove(QWidget* Sender, Qt::KeyboardModifiers Shift);
    void GridMasterTitleDblClick(int Column);

    // The module's master list, nullptr without a report module.
    data::DataSet* Master() const;
    // An empty account number means all accounts; any other must be in the account list (the list then
    // stands on it). Otherwise "Buchhaltungskonto nicht gefunden!" and false.
    bool KontoGeprueft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Datenexport Buchungen": the journal wizard that writes the chosen bookings for an outside accounting
// package instead of printing them, through the booking export module ("TDMFRBuchungExport").
class TWIZJournalExport : public TWIZJournal
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZJournalExport)

public:
    explicit TWIZJournalExport(QWidget* owner = nullptr,
                               const QString& name = QStringLiteral("WIZJournalExport"));
    ~TWIZJournalExport() override;

    TZPComboBox* CBFormat = nullptr;
    TZPBitBtn* BtnExport = nullptr;

    void AfterConstruction() override;
    void PMPageEnter(QWidget* Page) override;
    void BtnExportClick();
    // The export format of a format text: 0 BMD, 1 RZL, 2 CSV, 3 ACL; -1 for any other text.
    static int FormatNummer(const QString& Text);
};

// Registers "TWIZJournal" for the report rows and "TWIZJournalExport" with the main window's factory.
void RegisterJournalWizards();
