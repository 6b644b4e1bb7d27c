#pragma once

#include "foundation/master/DatenMasterPerson.h"

#include <QDate>

class TZPQuery;

// The firm's employees. The one-character code ("Mitarbeiterkennung") is what every appointment, route,
// tour and sweep-book month refers to, so it may be changed (rows are written by the old code), and a
// change of the person behind a code keeps the code and files the former person with the day of the
// change under the employee's history key.
class TDMMitarbeiter : public TDMMasterPerson
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMitarbeiter)

public:
    // TAEingabe holds the employment types ("SELECT * FROM Fix WHERE TYP=14").
    explicit TDMMitarbeiter(QObject* owner = nullptr);
    ~TDMMitarbeiter() override;

    // The examiners: address-book entries with their person's NAME1.
    TZPDataSet* TAPruefer = nullptr;
    // The accounts of kind 1 or 7, for the booking of a journeyman's takings.
    TZPDataSet* TAKontoName = nullptr;
    // The former persons of the current employee's code, newest first.
    TZPDataSet* TAAlt = nullptr;
    // "INSERT INTO PersonHistory(ID, Datum, Person) VALUES (:ID, :Datum, :Person)"
    TZPQuery* SPMitarbeiterwechsel = nullptr;
    // Whether the code is still referred to anywhere.
    TZPQuery* SPVerwendet = nullptr;
    // The number of a new employment type: the next after the highest.
    TZPQuery* SPNeuerAnstellungstyp = nullptr;
    // The codes in use, for the proposal of a new employee's code.
    TZPQuery* SPCodes = nullptr;

    // The employee list refuses a delete with its own sentence; the others keep the base's.
    void RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // A new employee starts with the first free code (letters, then digits); "?" when none is free.
    void GetNewNummer(QVariant& Nummer) override;
    // An employee whose code is still used somewhere is not deleted.
    void DeleteRecord() override;
    // Posts the history rows too.
    void PostEdits() override;

    // A new person behind the same code from that day on: the current person goes into the history,
    // the row gets a new empty person, its personal data are cleared and the hire date is the day.
    void ChangePerson(const QDate& Datum);

private:
    void TAMasterBeforePost(data::DataSet& DataSet);
    void TAMasterAfterScroll();
};

void RegisterTDMMitarbeiter();
