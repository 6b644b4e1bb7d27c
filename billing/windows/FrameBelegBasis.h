#pragma once

#include "shell/windows/FrameBasis.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QFrame;
class QLabel;
class TDMBuchkonto;
class TZPAppStorage;
class TZPBitBtn;
class TZPCheckBox;
class TZPDataSource;
class TZPRadioButton;
class TZPXDBGrid;

// The ledger of one account as a grid with its filters: the period (day, month, year, all), the sides
// shown, the firm filter, the special filter on a clicked cell and the quick correction, which deletes
// the current booking. It binds to any ledger module (TDMBuchkonto) given through SetDataModule: the
// grid shows the bookings, its footer line the balances. The grid's layout is the user's, under
// "Ruvexa\Kontobeleg".
class TFRBelegBasis : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRBelegBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBelegBasis"));
    ~TFRBelegBasis() override;

    QFrame* PATop = nullptr;
    // Blue: what the special filter waits for or filters on.
    QLabel* LbFilter = nullptr;
    TZPRadioButton* RBDatum = nullptr;
    TZPRadioButton* RBMonat = nullptr;
    TZPRadioButton* RBJahr = nullptr;
    TZPRadioButton* RBAlle = nullptr;
    TZPBitBtn* BtnKorr = nullptr;
    TZPCheckBox* CBFirma = nullptr;
    TZPCheckBox* CBSoll = nullptr;
    TZPCheckBox* CBHaben = nullptr;
    TZPCheckBox* CBFilter = nullptr;
    TZPXDBGrid* Grid = nullptr;
    TZPDataSource* SRBuchungen = nullptr;
    TZPDataSource* SRSaldo = nullptr;

    // The time the quick correction counts with; the clock of the machine unless replaced.
    std::function<QDateTime()> Uhr;

    // The bound ledger module, nullptr when none.
    TDMBuchkonto* Module() const;

    // Counter and time of the last correction restart; with a ledger module the period becomes "Datum",
    // the grid shows the bookings, the footer the balances, and the bookings are opened again.
    void BindDataSources() override;

    // The period buttons: 0 "Datum" to 3 "Alle".
    void RBZeitraumClick(int Zeitraum);
    // "Soll", "Haben" and "Nur aktuelle Firma": unticking one side ticks the other, then the flags of the
    // boxes go to the module.
    void CBAnzeigeClick(TZPCheckBox* Sender);
    // "Korrektur": the sixth click in a row, each within 60 seconds of the last executed correction,
    // deletes without asking; otherwise "Buchung löschen?" and only Yes deletes. A refused delete shows
    // the database's message and leaves the ledger as it was.
    void BtnKorrClick();
    // "Spezialfilter": ticked, the next cell click filters on that cell's value; unticked, no filter.
    void CBFilterClick();
    void GridCellClick(int Column);
    // The footer line: the period's dates, the filter value and the balances; with the special filter
    // ticked "Soll" and "Haben" sum the rows shown.
    void UpdateTotals();

    // The quick correction's counter and the last correction's time in seconds of the day.
    int KorrekturZaehler() const { return m_korrZaehler; }
    int KorrekturZeit() const { return m_korrZeit; }
    // The footer texts, column by column of the grid.
    QStringList FooterTexts();

private:
    int sekundenDesTages() const;
    void loadLayout();
    void saveLayout();

    int m_korrZaehler = 0;
    int m_korrZeit = 0;
    // A cell click sets the special filter (once after ticking the box).
    bool m_filterWartet = false;
    QString m_filterText;
    TZPAppStorage* m_gridStorage = nullptr;
    bool m_layoutRead = false;
};
