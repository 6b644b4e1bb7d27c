#pragma once

#include "components/controls/ZPFormVorlage.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "shell/windows/MessageDialog.h"

#include <QVariant>

class QCheckBox;
class QLabel;
class TZPBitBtn;
class TZPEdit;
class TZPLookupEdit;

namespace data {
class DataSet;
class DataSource;
} // namespace data

// The NAME of the tariff with exactly that number in a tariff list (positioned on it); Null when the
// list has no such tariff.
QVariant TarifNameInListe(data::DataSet* Liste, const QString& TarifNr);

// "Tarifnummer ändern": the new tariff number for all chosen services, picked from the caller's tariff
// list, and optionally the designation that goes with it. The work list makes it by its class name
// (RegisterTMSChangeTarif) and hands it its tariff list.
class TMSChangeTarif : public TMSDialog, public IWerteDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSChangeTarif)

public:
    explicit TMSChangeTarif(QWidget* parent = nullptr);
    ~TMSChangeTarif() override;

    TZPLookupEdit* CBTarif = nullptr;
    QCheckBox* CHBezeichnung = nullptr;
    QLabel* LAName = nullptr;
    TZPEdit* EDName = nullptr;

    // The caller's tariff list (TARIFNR, NAME).
    void SetTarifListe(data::DataSource* Source);

    // The typed number when the list holds it, else empty.
    QString NeueTarifnummer() const;
    // The edited designation while "Bezeichnung mitändern" is ticked, else Null.
    QVariant NeuerName() const;

    // OK without a number is a cancel.
    void done(int Result) override;

    // IWerteDialog: modal; after OK [new tariff number (empty unless the list holds it), the name,
    // "Bezeichnung mitändern" ticked].
    void SetListe(data::DataSet* Liste) override;
    bool Execute(QVariantList& Werte) override;

private:
    void tarifGewaehlt();
    void bezeichnungUmgeschaltet();

    data::DataSource* m_liste = nullptr;
};

// Registers the dialog as "TMSChangeTarif" for the work list.
void RegisterTMSChangeTarif();

// "Tarif auswählen": a tariff from a list the caller binds; the caller reads the edit's text.
class TFOAuswahlTarif : public TZPForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOAuswahlTarif)

public:
    explicit TFOAuswahlTarif(QWidget* parent = nullptr);
    ~TFOAuswahlTarif() override;

    TZPLookupEdit* CBTarif = nullptr;
    // The chosen tariff's NAME.
    QLabel* LAName = nullptr;
    TZPBitBtn* BtnOK = nullptr;

    void SetTarifListe(data::DataSource* Source);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tarifGewaehlt();
};
