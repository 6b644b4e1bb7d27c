#pragma once

#include "foundation/modules/TDMWZBasis.h"
#include "shell/interfaces/WizardParts.h"

#include <QDate>

class TZPQuery;

// The lookup module of the property selection wizards: the values the range edits offer for the
// chosen kind, and the pick lists, price classes, employees, firms, routes with their round dates,
// findings, fuels and revenue groups the filter pages choose from.
class TDMWZObjekt : public TDMWZBasis, public IObjektLookup
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZObjekt)

public:
    explicit TDMWZObjekt(QObject* owner = nullptr);
    ~TDMWZObjekt() override;

    // Pick list rows of one kind (parameter TYP), ordered by WERT.
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSet* TAPreisklasse = nullptr;
    // Active employees: BEZEICHNUNG, NAME1, TITELNAME.
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TAFirma = nullptr;
    // Distinct round-date rows with a date from VONTERMIN to before BISTERMIN + 1.
    TZPDataSet* TARoutentermine = nullptr;
    TZPDataSet* TABefundart = nullptr;
    TZPDataSet* TABefundName = nullptr;
    TZPDataSet* TABrennstoffe = nullptr;
    TZPDataSet* TARoute = nullptr;
    TZPDataSet* TAErtragsgruppe = nullptr;
    TZPQuery* SPTarifRoute = nullptr;

    // The list of the kind (1 to 10); any other kind leaves the list without a select.
    void PrepareMaster(int Kind) override;
    // Inherited, then the pick list, the price classes, the employees and the firms.
    void OpenMaster() override;

    void OpenEingabe(int Typ) override;
    // The routes with a round date from VonDatum up to BisDatum as "(3, 7)" (empty when none); Monat is
    // the first month slot holding such a date, of the last row that has one.
    bool GetRoutenImZeitraum(QString& Routen, int& Monat, const QDate& BisDatum, const QDate& VonDatum);
    QString GetRoutenImZeitraum(const QDate& To, const QDate& From, int& Monat) override;
    int TarifRouten() override;
};
