#pragma once

#include "tariffs/engine/DatenPreise.h"

class TZPMemoryData;

// The price engine that prices a property exactly as TDMPreise does and records beside it the working
// time of every line and, while StatistikAktiv is on, the sums of pieces, sweeps and amounts per tariff
// category over all properties priced since the last ClearStatistik.
class TDMPreiseStatistik : public TDMPreise
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPreiseStatistik)

public:
    explicit TDMPreiseStatistik(QObject* owner = nullptr);
    ~TDMPreiseStatistik() override;

    void AfterConstruction() override;

    // The planned and completed sweep days and the months of the property of the last computation.
    TZPMemoryData* TAGeplant = nullptr;
    TZPMemoryData* TAErledigt = nullptr;
    TZPMemoryData* TAMonatsleistung = nullptr;
    TZPDataSource* SRGeplant = nullptr;
    TZPDataSource* SRErledigt = nullptr;
    TZPDataSource* SRMonatsLeistung = nullptr;

    // One row per category and year.
    TZPMemTab* TAStatistik = nullptr;
    TZPDataSource* SRStatistik = nullptr;

    bool StatistikAktiv = false;
    int Multiplikator = 1;
    // Option 59: extra travel minutes per property.
    double WegzeitZuschlag = 0;
    // Travel minutes of the property being priced.
    double Wegzeit = 0;
    // The running times of the lines regrouped into one minimum line.
    double SummeHauptzeit = 0;
    double SummeNebenzeit = 0;
    double SummeSonderzeit = 0;
    double SummeArbeitszeit = 0;
    double MaxSchmutzarbeit = 0;

    void ClearStatistik();

    // The category text of a line of a kind, from its tariff's category.
    static QString KategorieText(int Kennung, const QString& TarifKategorie);

    // --- overrides, in slot order
    void OptionChanged(int Nummer, const QVariant& Value) override;
    void AddRechnungFields() override;
    void CopyPreis() override;
    void BuildLeistungZeilen(int Kennung) override;
    void AddKategorieSumme(bool NettoModus, double Menge, Currency Stueck, Currency Netto,
                           Currency Brutto) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    void ClearSummen() override;
    void PrepareTabellen() override;
    void AddMonatsBetrag(int Monat, Currency Betrag) override;
    void BeforeLeistungAendern() override;
    void AfterLeistungAendern() override;

private:
    // Records the day "ddmm" of month m in a day table; false when the day is no valid date.
    bool tagErfassen(TZPMemoryData* Tabelle, const QString& Tag, int Monat, Currency Betrag, bool MitErledigt);
    // The completed figures of the current line on the current row of a table.
    void erledigtErfassen(data::DataSet& Zeile, const QString& Mitarbeiter, Currency Betrag);
    void figurenErfassen(data::DataSet& Zeile, Currency Betrag);
};
