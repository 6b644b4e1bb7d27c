#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>

class TZPTransaction;

// The completion records of special work (every appointment type but the sweep) with their five
// processing steps as bits of BEARBEITUNGSSTATUS: 1 E done by the field worker, 2 D data complete,
// 4 K controlled, 8 B finding written, 16 R invoice written. Filters on the bits, on the current object
// of the master module, on the working year and on appointment types narrow the list; the bits are
// ticked row by row or for the whole list, in the module's transaction until it is saved.
class TDMErledigung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMErledigung)

public:
    explicit TDMErledigung(QObject* owner = nullptr);
    ~TDMErledigung() override;

    TZPTransaction* Transaction = nullptr;

    // Filter state of a bit: only rows without it, only rows with it, no condition.
    enum TStatusFilter
    {
        sfOhne = 0,
        sfMit = 1,
        sfAlle = 2
    };

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;
    // Option 1, the working year.
    void OptionChanged(int Number, const QVariant& Value) override;

    void SetStatusE(int State);
    void SetStatusD(int State);
    void SetStatusK(int State);
    void SetStatusB(int State);
    void SetStatusR(int State);
    void SetNurObjekt(bool On);
    void SetNurJahr(bool On);
    // "(2,4)"; empty for every type.
    void SetTermintypen(const QString& Termintypen);
    void SetFilterActive(bool On);

    int StatusE() const { return m_status[0]; }
    bool NurObjekt() const { return m_nurObjekt; }
    bool NurJahr() const { return m_nurJahr; }
    QString Termintypen() const { return m_termintypen; }
    bool InMassenaenderung() const { return m_inMassenaenderung; }
    int Jahr() const { return m_jahr; }

    // Rewrites the filter's conditions from the state; an active filter reopens the list.
    void UpdateFilter();
    // Every row of the filtered list gets the letter's bit set or cleared; the other bits stay.
    void AlleAnhaken(const QString& Letter) { SetAllStatus(Letter, true); }
    void AlleHakenEntfernen(const QString& Letter) { SetAllStatus(Letter, false); }
    void SetAllStatus(const QString& Letter, bool On);
    // The row's status is the sum of its five bit fields (a ticked bit field holds the bit's value).
    void TAMasterBeforePost(data::DataSet& DataSet);

    // "E" 1, "D" 2, "K" 4, "B" 8, "R" 16, any other letter 0.
    static int StatusBit(const QString& Letter);

private:
    void SetStatus(int Index, int State);
    void TAMasterAfterOpen(data::DataSet& DataSet);

    int m_status[5] = {sfAlle, sfAlle, sfAlle, sfAlle, sfAlle};
    bool m_nurObjekt = false;
    bool m_nurJahr = false;
    QString m_termintypen;
    bool m_inMassenaenderung = false;
    int m_jahr = 0;
};
