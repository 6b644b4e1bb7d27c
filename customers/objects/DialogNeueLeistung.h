#pragma once

#include "shell/windows/DialogBasis.h"

#include <QVariant>

class QGridLayout;
class QLabel;
class TDBLeistungsZeile;
class TDMWZNeueLeistung;
class TZPDataSource;
class TZPEdit;
class TZPFloatEdit;
class TZPLookupEdit;
class TZPMemTab;
class TZPRadioBox;

// "Neue Leistung": the values of one new service line and its schedule on a row control over an
// in-memory row. The dialog writes no service; after OK the caller reads the edits and the row's
// KEHRUNG and KEHRUNGPLAN.
class TDLGNeueLeistung : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDLGNeueLeistung(QWidget* owner = nullptr, const QString& name = QStringLiteral("DLGNeueLeistung"));
    ~TDLGNeueLeistung() override;

    // Schedule "FFFFFFFFFFFF" with "T" at Monat (1..12), one piece, the in-memory row appended and
    // put into edit state for the row control.
    void NewLeistung(int Monat);
    // The inherited OK, then the in-memory row is posted.
    void BtnSpeichernClick() override;
    // Leaving the tariff: designation, fuel and years from the tariff list's row of that tariff.
    void EDTarifExit();

    QString Kehrung() const;
    QString KehrungPlan() const;

    TZPDataSource* SRTarif = nullptr;
    TZPDataSource* SRErschwernis = nullptr;
    TZPDataSource* SRBrennstoff = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    TZPMemTab* TALeistung = nullptr;

    TZPLookupEdit* EDTarif = nullptr;
    TZPEdit* EDBezeichnung = nullptr;
    TZPFloatEdit* EDStk = nullptr;
    TZPFloatEdit* EDGM = nullptr;
    TZPFloatEdit* EDPauschale = nullptr;
    QLabel* LblNetto = nullptr;
    TZPLookupEdit* EdErschwernis = nullptr;
    TZPLookupEdit* EDBrennstoff = nullptr;
    TZPFloatEdit* EDJahre = nullptr;
    TZPEdit* EDText = nullptr;
    QLabel* LbSchema = nullptr;
    TDBLeistungsZeile* DBSchema = nullptr;

protected:
    QGridLayout* m_grid = nullptr;
    int m_row = 0;
};

// "Neue Leistung anlegen": the bulk change of the work list - the action, the month to sweep and the
// invoice text on top of the new-service values. OK asks once more and answers Cancel unless Yes.
class TDLGNeueLeistungBearb : public TDLGNeueLeistung
{
    Q_OBJECT

public:
    explicit TDLGNeueLeistungBearb(QWidget* owner = nullptr);
    ~TDLGNeueLeistungBearb() override;

    // The 14 values: action, tariff, years, designation, text, invoice text, pieces, storeys/metres/kW,
    // flat amount, difficulty, fuel, month choice, KEHRUNG, KEHRUNGPLAN.
    void GetBearbParams(QVariantList& Params) const;
    // Only "Individuell setzen" shows the schedule row.
    void RBKehrungClick();
    void BtnSpeichernClick() override;

    TDMWZNeueLeistung* DMWZNeueLeistung = nullptr;
    TZPRadioBox* RBKehrung = nullptr;
    TZPRadioBox* RBBearbeitung = nullptr;
    TZPEdit* EDRechtext = nullptr;
};
