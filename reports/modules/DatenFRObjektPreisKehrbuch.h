#pragma once

#include "reports/modules/DatenFRObjektPreis.h"

class TZPOrder;
class TZPStringContainer;

// The sweep book: per listed object its service lines of the year with the twelve months prepared for
// printing (month texts, schedule line, the current month's mark and state, the last sweep), its
// appointments, done appointments, task records, findings, the route's round dates and the sweep times
// of the month as report run parameters 2000 to 2011. The modules with appliances, the sweep lists and
// the day lists derive from it.
class TDMFRObjektPreisKehrbuch : public TDMFRObjektPreis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektPreisKehrbuch)

public:
    explicit TDMFRObjektPreisKehrbuch(QObject* owner = nullptr);
    ~TDMFRObjektPreisKehrbuch() override;

    TZPDataSet* TALeistung = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    TZPFilter* FLTLeistung = nullptr;
    TZPOrder* ORDLeistung = nullptr;
    // "Einzel": one row per service line; "Zusammen": identical lines merged with their quantities summed.
    TZPStringContainer* SQLLeistung = nullptr;
    TZPQuery* TAKehrtage = nullptr;
    TZPQuery* TASQLPartei = nullptr;
    TZPDataSet* TATermin = nullptr;
    TZPDataSource* SRTermin = nullptr;
    TZPFilter* FLTTermin = nullptr;
    TZPDataSet* TATerminErledigt = nullptr;
    TZPDataSource* SRTerminErledigt = nullptr;
    TZPFilter* FLTTerminErledigt = nullptr;
    TZPDataSet* TAEvidenz = nullptr;
    TZPDataSource* SREvidenz = nullptr;
    TZPFilter* FLTEvidenz = nullptr;
    TZPDataSet* TABefund = nullptr;
    TZPDataSource* SRBefund = nullptr;
    TZPFilter* FLTBefund = nullptr;
    TZPDataSet* TARoutentermin = nullptr;
    TZPDataSource* SRRoutenTermin = nullptr;
    TZPFilter* FLTRoutenTermin = nullptr;
    TZPQuery* SPGetKehrmonate = nullptr;
    TZPQuery* SPGetKehrzeit = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSource* SRBrennstoff = nullptr;
    TZPFilter* FLTBrennstoff = nullptr;
    TZPDataSet* TAErschwernis = nullptr;
    TZPDataSource* SRErschwernis = nullptr;
    TZPFilter* FLTErschwernis = nullptr;
    TZPDataSet* TALocatePartei = nullptr;
    TZPDataSet* TALocateMessgeraet = nullptr;

    void ReportOptionChanged(int Nummer, const QVariant& Value) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    // Empty here: the module with appliances narrows its defects by the list type.
    virtual void SetListentyp(int Listentyp);

    void SetJahr(const QString& Jahr);
    void TALeistungCalcFields(data::DataSet& DataSet);
    void TACalcUhrzeit(data::DataSet& DataSet);
    void FillParteiFields(data::DataSet& DataSet);
    // Report run parameters 2000 to 2011 for the master's object; Monat below 1 takes the master's day or
    // month; Jahr 0 the master's year.
    void CalcKehrzeit(int Monat, int NurErledigte, int Jahr);

    // The extra travel minutes per object (option 59).
    double WegzeitProObjekt() const { return m_wegzeitProObjekt; }

protected:
    // The object's combined schedule of a year; empty when it has none.
    QString Kehrmonate(const QString& Objekt, int Jahr);
    // The calculated party fields ParteiKUNDE to ParteiP_ID of a service-line data set.
    static void AddParteiRechenfelder(data::DataSet& DataSet);
    // Mon_1 to Mon_12 and AnzahlKehrungen of a line from its twelve-month schedule K.
    static void FillMonatsTexte(data::DataSet& DataSet, const QString& K);
    // The last sweep day or month of the line from its sweep-book rows of this and earlier years; the
    // line's own LETZTEKEHRUNG when it has one and the rows give no day.
    void letzteKehrung(data::DataSet& DataSet, int AktMonat);
    // The party fields emptied, then filled when the line has a party.
    void parteiFelder(data::DataSet& DataSet);

private:
    void applyLeistungOrder();
    QString ufKehrgang(const QString& Objekt, const QString& Mitarbeiter);
    bool ufTermin(int Monat, QVariant& Val);
    bool ufNaechsterTermin(const QString& Monat, const QString& Termintyp, QVariant& Val);
    bool locate(TZPDataSet* DataSet, const QVariant& Id, bool MitObjekt);
    void leistungZusammen(bool Zusammen);

    double m_wegzeitProObjekt = 0;
    int m_lfdAnz = 0;
    int m_lfdAnz2 = 0;
};
