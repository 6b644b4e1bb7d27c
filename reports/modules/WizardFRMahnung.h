#pragma once

#include "shell/wizards/WizardKundenAuswahl.h"
#include "shell/wizards/WizzardRechAuswahl.h"

class QCheckBox;
class QFrame;
class QLabel;
class QSpinBox;
class TDMFRErstelleMahnung;
class TDMFRMahnungStornieren;
class TZPBitBtn;
class TZPComboBox;
class TZPDateEdit;
class TZPRadioBox;

// The dunning proposal ("Mahnvorschlagsliste "): the invoice selection with a page of dunning levels,
// minimum balance, overdue days and recent dunnings or invoices; its list page duns, skips and lifts
// dunning blocks.
class TWIZFROP : public TWIZRechAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFROP)

public:
    explicit TWIZFROP(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZFROP"));
    ~TWIZFROP() override;

    TTabSheet* TSMahnung = nullptr;
    TZPRadioBox* RGMahnstufe = nullptr;
    QLabel* LblMahnstufe = nullptr;
    TZPComboBox* EDMahnstufe = nullptr;
    QSpinBox* EDMindestsaldo = nullptr;
    QSpinBox* EDFaellig = nullptr;
    QLabel* LblFaelligTage = nullptr;
    QSpinBox* EDLetzteMahnung = nullptr;
    QCheckBox* CBKeineMahnung = nullptr;
    QCheckBox* CBLetzteRechnung = nullptr;
    QSpinBox* EDLetzteRechnung = nullptr;
    QLabel* LblLetzteRechnungHer = nullptr;
    TZPBitBtn* BtnMahnen = nullptr;
    TZPBitBtn* BtnAlleMahnen = nullptr;
    TZPBitBtn* BtnUebergehen = nullptr;
    QFrame* PNLMahnsperre = nullptr;
    TZPBitBtn* BtnAlleSperren = nullptr;
    TZPBitBtn* BtnMahnsperreAufheben = nullptr;
    TZPBitBtn* BtnUebergehen2 = nullptr;

    void BuildFilter() override;
    void SetReportParams() override;

    // The level condition of the level box item (0 "Rechnung" ... 5 "Nicht Mahnen") and the radio item
    // (0 all levels ... 3 all higher levels); empty for none. Invoices not to be dunned ("X") pass only
    // when the level box names them.
    static QString MahnstufeBedingung(int Mahnstufe, int Auswahl);

    void RGMahnstufeClick();
    void CBLetzteRechnungClick();
    void BtnMahnenClick();
    void BtnAlleMahnenClick();
    void BtnUebergehenClick();
    void BtnAlleSperrenClick();
    void BtnMahnsperreAufhebenClick();

protected:
    void FormStorageAfterRestorePlacement() override;
    void showEvent(QShowEvent* event) override;

private:
    TDMFRErstelleMahnung* vorschlag() const;
};

// "Mahnungen erstellen": the proposal counting the days since the due date.
class TWIZFRMahnliste : public TWIZFROP
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRMahnliste)

public:
    explicit TWIZFRMahnliste(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("WIZFRMahnliste"));
    ~TWIZFRMahnliste() override;
};

// "Mahnung drucken": the customer selection with the dunning level, printed dunnings and dunning dates.
class TWIZFRMahnungDrucken : public TWIZKundenAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRMahnungDrucken)

public:
    explicit TWIZFRMahnungDrucken(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("WIZFRMahnungDrucken"));
    ~TWIZFRMahnungDrucken() override;

    TTabSheet* TSMahnung = nullptr;
    TZPComboBox* EDMahnstufe = nullptr;
    QCheckBox* CBGedruckt = nullptr;
    QCheckBox* CBMahndatum = nullptr;
    QFrame* PNLDatum = nullptr;
    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;

    void AfterConstruction() override;
    void BuildFilter() override;
    void CBGedrucktClick();
    void CBMahndatumClick();
};

// "Mahnungen stornieren": owns its cancellation module; closing with uncommitted changes asks.
class TWIZFRMahnungStornieren : public TWIZFRMahnungDrucken
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRMahnungStornieren)

public:
    explicit TWIZFRMahnungStornieren(QWidget* owner = nullptr,
                                     const QString& name = QStringLiteral("WIZFRMahnungStornieren"));
    ~TWIZFRMahnungStornieren() override;

    TZPBitBtn* BtnStornieren = nullptr;
    TZPBitBtn* BtnAlleStornieren = nullptr;
    TZPBitBtn* BtnUebergehen = nullptr;
    TDMFRMahnungStornieren* Modul() const { return m_modul; }

    void AfterConstruction() override;
    void FormCloseQuery(bool& CanClose) override;
    void BtnStornierenClick();
    void BtnAlleStornierenClick();
    void BtnUebergehenClick();

private:
    TDMFRMahnungStornieren* m_modul = nullptr;
};

// Registers the three report wizards (types 750, 760, 810) and the cancellation window by name.
void RegisterMahnungWizards();
void UnregisterMahnungWizards();
