#pragma once

#include "planning/employeecalendar/DatenMitarbeiterkalender.h"

#include <QPointer>

#include <memory>

class INeueRechnungDialog;
class TDMAngebotKalender;
class TDMAuftrag;
class TDMFRTerminRechnung;
class QWidget;

// The calendar module of the main program: bills a done special work into an invoice - through the
// appointment's work order, its offer, or the sample invoice of its appointment type - and writes the
// invoice into the done record. The order, offer and extra-invoice modules and the invoice dialog are made
// on first use on the module's transactions and live as long as the module.
class TDMMitarbeiterkalenderRuvexa : public TDMMitarbeiterkalender
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMitarbeiterkalenderRuvexa)

public:
    explicit TDMMitarbeiterkalenderRuvexa(QObject* owner = nullptr);
    ~TDMMitarbeiterkalenderRuvexa() override;

    // The firms of the installation: the module's firm list and the invoice dialog's.
    TZPDataSet* TAFirma = nullptr;
    TZPQuery* SPTerminRechnung = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    data::DataSet* GetFirmaDataSet() override;
    // Bills the current appointment when it is the one with the key.
    void Verrechnen(const QVariant& TerminID) override;
    // The invoice made from the offer or the sample goes into the current appointment row.
    void SetRechID(const QVariant& RechnungID);

    TDMAuftrag* Auftrag();
    TDMAngebotKalender* AngebotKalender();
    TDMFRTerminRechnung* TerminRechnung();

protected:
    // The steps on the companions, one per billing path, so that each path can be driven on its own.
    // The order of the appointment billed interactively: the new invoice, Null when none was made.
    virtual QVariant RechnungAusAuftrag();
    // The offer of the appointment billed; false when there is none or it was not billed.
    virtual bool RechnungAusAngebot(const QVariant& TerminID);
    // "Neue Rechnung erstellen"; none when the dialog class is not available.
    virtual INeueRechnungDialog* RechnungsDialog();
    // The extra-invoice run over the appointment's object with the sample: the invoice ID, 0 or less
    // when none was made.
    virtual int RechnungAusMuster(const QVariant& MusterID, const QVariant& Firma, int Kreis,
                                  const QDateTime& Datum, const QDateTime& Faellig, const QDate& Tag,
                                  const QString& Objekt, const QVariant& Jahr);

private:
    TDMAuftrag* m_auftrag = nullptr;
    TDMAngebotKalender* m_angebot = nullptr;
    TDMFRTerminRechnung* m_terminRechnung = nullptr;
    std::unique_ptr<QWidget> m_dialog;
};

void RegisterTDMMitarbeiterkalenderRuvexa();
