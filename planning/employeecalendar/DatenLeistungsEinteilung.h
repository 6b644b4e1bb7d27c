#pragma once

#include "customers/objectwindow/ILeistungsEinteilung.h"
#include "planning/employeecalendar/DatenBasisEinteilung.h"

#include <QDateTime>

class TDMArbeitEintragen;
class TDMTermine;
struct TZPMessage;

// "Einteilung von Kehrleistungen": the due sweep services of a day or object list are given a day, a time
// and an employee. Assigning changes only the memory tables (and locks the object's sweep-book rows); the
// save writes the new month strings and plan days of every ticked service through the work entry module,
// which moves the appointments along, and then gives the object's appointments of the day the chosen time,
// employee and text.
class TDMLeistungsEinteilung : public TDMBasisEinteilung, public ILeistungsEinteilung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLeistungsEinteilung)

public:
    explicit TDMLeistungsEinteilung(QObject* owner = nullptr);
    ~TDMLeistungsEinteilung() override;

    static const QString kGesperrt;

    // The object's sweep appointment of a month.
    TZPDataSet* SPGetTermin = nullptr;

    bool NichtFaellig = false;
    int LeistungsStatus = 0;
    int WegzeitZuschlag = 0;
    bool NaechsterMonat = false;
    bool EinzelKehrung = false;
    bool KehrungVerschieben = false;
    bool PlanVerschieben = false;
    bool AlleLeistungen = false;

    TDMTermine* Termine() const { return m_termine; }
    TDMArbeitEintragen* ArbeitEintragen();

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void AddMemoryFields(TZPMemoryData* Table) override;
    void LoadEvidenzen() override;
    void HookFieldEvents() override;
    bool AddObjekt(data::DataSet& Source) override;
    void AddLeistung() override;
    void AfterLoadObjekt() override;
    void SaveObjekt() override;
    void DoChanged() override;
    bool PrepareTagesliste(bool MitTerminen) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    void MALeistungFilterRecord(data::DataSet& DataSet, bool& Accept);
    // The current object's sweep appointment of its month into the object row.
    void LoadTermin();
    // The new month strings of the current service (in edit) from its month flags; true when they changed.
    bool SetKehrungNeu();

    // ILeistungsEinteilung
    void LoadTagesTermine(QStringList& Lines, const QDate& Tag) override;
    // Kind 0 assigns the current object's services, 1 unassigns them; the planned minutes.
    int EinteilenObjekt(int Kind, const QDateTime& DatumZeit) override;
    bool Stopped() const override { return Abbruch; }
    void SetNichtFaellig(bool On) override;
    void ShiftEinteilMonat(bool Zurueck) override;
    void SetVerschieben(bool Kehrung, bool Planleistung) override;
    QStringList MitarbeiterListe() const override;
    void SetMitarbeiter(const QString& Code) override;
    QString MitarbeiterText() const override;
    QByteArray MitarbeiterKalender() const override;
    data::DataSet* Leistungen() override;

    // The month a service is assigned in (0: none) from its month flags, the number of sweeps in the year
    // and the month of the list's day.
    static int EinteilMonatFuer(const std::array<bool, 12>& Flags, int AnzahlKehrungen, int TagMonat,
                                bool Naechster, bool Einzel, int ObjektMonat);
    // The month strings after the month flags changed: a month switched off gives its characters to the
    // next month switched on (a month switched on before any was switched off gets "T").
    static bool KehrungNeu(const QString& Kehrung, const QString& Plan, const std::array<bool, 12>& Flags,
                           QString& KehrungNeu, QString& PlanNeu);

private:
    void refreshLeistung();
    bool mitarbeiterSteht() const;

    TDMTermine* m_termine = nullptr;
    TDMArbeitEintragen* m_eintragen = nullptr;
};

void RegisterTDMLeistungsEinteilung();
