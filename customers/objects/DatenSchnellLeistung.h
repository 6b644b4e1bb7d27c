#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDate>

class TZPDataSet;
class TZPTransaction;

namespace data {
class DataSet;
class Field;
} // namespace data

// Quick entry of the active service items of one property for the working year, as the
// appointment-change windows show them: a new row takes the tariff's schedule (or the appointment's
// month when the tariff has none), switching a month on for the appointment writes the appointment's
// day into the plan days and the employee's letter into the month. Rows are written through the short
// procedures Insert_Leistung and Update_Leistung.
class TDMSchnellLeistung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSchnellLeistung)

public:
    explicit TDMSchnellLeistung(QObject* owner = nullptr);
    ~TDMSchnellLeistung() override;

    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;
    TZPDataSet* TATarif = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSet* TAErschwernis = nullptr;

    // Keeps the four values (the date as "ddmm"), reopens the items of the property for the working
    // year and opens the tariff, fuel and difficulty lists.
    void OpenObjekt(const QString& Objekt, const QString& Kunde, const QString& Mitarbeiter, const QDate& Datum);

    QString Objekt() const { return m_objekt; }
    QString Kunde() const { return m_kunde; }
    QString Mitarbeiter() const { return m_mitarbeiter; }
    // "ddmm" of the appointment, empty without one.
    QString TagMonat() const { return m_tagMonat; }

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // Option 97 BRUTTO_RECH switches PAUSCHALE between gross ("J") and net display.
    void OptionChanged(int Number, const QVariant& Value) override;
    void GetNewNummer(QVariant& Nummer) override;
    void PostEdits() override;

private:
    void TAMasterAfterInsert(data::DataSet& DataSet);
    void TARIFChange(data::Field& Sender);
    void KEHRUNGChange(data::Field& Sender);
    void CalcFields(data::DataSet& DataSet);
    void BindFields();
    int AppointmentMonth() const;

    QString m_objekt, m_kunde, m_mitarbeiter, m_tagMonat;
    // The schedule before the latest change of the current row.
    QString m_kehrungVorher;
    bool m_brutto = false;
    int m_jahr = 0;
};

// Month n (1..12) of the current row's KEHRUNG: "F" becomes "T", "T" becomes "F", any other code stays
// (and the row is left alone); a toggled row is edited, written and posted. True when it toggled.
bool ToggleKehrungMonat(data::DataSet& DataSet, int Monat);
