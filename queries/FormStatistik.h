#pragma once

#include "shell/windows/FormVater.h"

class IStatistikKatalog;
class QFrame;
class QListWidget;
class QPlainTextEdit;
class TZPBitBtn;
class TZPDataSource;
class TZPXDBGrid;

// "Statistik und Auswertungen": the statistics reports and the stored statistics queries of the
// statistics catalogue. A report is previewed directly; a query runs into the grid, whose totals row
// sums every money column and counts the rows in a first column that holds no money.
class TFOStatistik : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOStatistik(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOStatistik"));
    ~TFOStatistik() override;

    void AfterConstruction() override;

    void LBReportsClick();
    void LBAbfragenClick();
    // "Anzeigen" and the double click of either list.
    void BtnVoransichtClick();

    // The catalogue, nullptr when no catalogue class is registered.
    IStatistikKatalog* Katalog() const { return m_katalog; }
    QListWidget* LBReports() const { return m_lbReports; }
    QListWidget* LBAbfragen() const { return m_lbAbfragen; }
    QPlainTextEdit* EDBeschreibung() const { return m_edBeschreibung; }
    TZPBitBtn* BtnVoransicht() const { return m_btnVoransicht; }
    QFrame* FRGrid() const { return m_frGrid; }
    TZPXDBGrid* Grid() const { return m_grid; }

private:
    // A click in one list clears the other and shows the report's description or the query's title.
    void ListClick(QListWidget* Clicked, QListWidget* Other);
    void SetTotals();

    IStatistikKatalog* m_katalog = nullptr;
    QListWidget* m_lbReports;
    QListWidget* m_lbAbfragen;
    QPlainTextEdit* m_edBeschreibung;
    TZPBitBtn* m_btnVoransicht;
    QFrame* m_frGrid;
    TZPXDBGrid* m_grid;
    TZPDataSource* m_source;
};

// The statistics grid's totals: "%10.2f" sums (decimal comma) under money columns, the number of rows
// under a first column without money, nothing under the others.
QStringList StatistikTotals(TZPXDBGrid& Grid);
