#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QDate>
#include <QListWidget>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class IHauptkehrung;
class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TDMRoutenplanung;
class TFOCancel;
class TZPCalendar;

namespace data {
class DataSet;
}

// A list of the route planning window whose rows can be dragged (as DragFormat, the row texts one a line)
// and that takes drops through its two events.
class TRPListe : public QListWidget
{
    Q_OBJECT

public:
    explicit TRPListe(QWidget* parent = nullptr);

    QString DragFormat;
    std::function<bool(const QMimeData& Data)> OnDragOver;
    std::function<void(const QMimeData& Data, const QPoint& Pos)> OnDragDrop;
    // What a drag of the selected rows carries.
    QMimeData* DragDaten() const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// "Terminplanung": the year calendar of the firm or of one employee, the page "Kehrtage" on which the
// sweep-day labels and working days are laid out on it, and the list of the properties of a day or month
// with their counts and times. From here the route dates become the properties' appointments, main
// sweeps are marked, appointments fixed, deleted, moved and given clock times. The module
// TDMRoutenplanung is made by the window and freed with it.
class TFORoutenplanung : public TFOBasisMain
{
    Q_OBJECT

public:
    // The three transfer buttons: "Termine übertragen" of a route view, "Alle Termine übertragen" of the
    // route selection, "Termine übertragen" of the page "Kehrtage".
    enum class TUebertragung
    {
        Route,
        AlleTermine,
        Kehrtage
    };
    static const char* const kObjektListeFormat;
    static const char* const kFreieTageFormat;

    explicit TFORoutenplanung(QWidget* owner = nullptr);
    ~TFORoutenplanung() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void SaveChanges() override;
    void CancelChanges() override;
    void FormCloseQuery(bool& CanClose) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    TDMRoutenplanung* Module() const { return m_dm; }

    // --- transfers, main sweeps, fixing, deleting
    void BtnTermineUebertragenClick(TUebertragung Knopf);
    void BerechneRouteFuerAlle();
    // Kehrtage: every route (the page "Kehrtage" and its button), else the current route.
    void BtnHKAlleClick(bool Kehrtage);
    void HauptkehrungsmonateFestlegen();
    void TBFixierenClick();
    void TBLoeschenClick();
    void BtnDelObjTerminClick();
    void SBMitarbeiterDefaultClick();
    void BtnResetMitarbeiterRouteClick();
    void SetzeUhrzeiten();

    // --- calendar page
    void TBKehrtageClick(bool Routenplanung);
    void BtnSelectClick();
    void RBKehrtage1Click();
    void BtnKehrtageZuordnenClick();
    void BtnZuordnungAufhebenClick();
    void TBPrintClick();
    void FuelleFreieTage();
    // Drops on the calendar cell (row 0: the month header of the column's month).
    void KalenderDragDrop(const QMimeData& Data, int Col, int Row);
    // The listed properties go from the listed month to the month.
    void BT1DragDrop(int Monat, bool AlleZeilen);
    // A day of the calendar dropped on the free list loses its labels (or working-day entry).
    void FreieTageDragDrop(const QMimeData& Data);
    void KalenderMouseDown(int Col, int Row, Qt::KeyboardModifiers Shift);
    void KalenderMouseUp(int Col, int Row);
    void ShowComment(const QDate& Datum);

    // --- employees and calendar storage
    void SetMitarbeiter(const QString& Code);
    void EDMitarbeiterChange();
    void CBAlleClick();
    void KalenderSpeichern();
    void KalenderLaden();

    // --- the property list
    void ZeigeTag(const QDate& Tag);
    void ZeigeMonat(int Monat);
    void FuelleListe(data::DataSet* Liste);
    void LBListeSelectionChanged();
    // The selected rows move, in order, to the row (the end for -1), with their numbers and times.
    void LBListeDragDrop(int Zeile);
    void LBListeDblClick(QListWidgetItem* Item);
    void SBAuswahlClick();
    void SBFixierenClick(bool Fixieren);
    // The property number of a list row.
    static QString ObjektNummer(const QString& Zeile);
    QStringList Nummern() const { return m_nummern; }
    // Null, a day (QDate) or a month (int).
    QVariant ListenAuswahl() const { return m_listAuswahl; }
    QDate DragDatum() const { return m_dragDatum; }
    int LadeJahr() const { return m_ladeJahr; }

    TZPCalendar* Kalender = nullptr;
    QToolButton* TBKehrtage = nullptr;
    QToolButton* TBRoutenplanung = nullptr;
    QToolButton* TBSelect = nullptr;
    QToolButton* TBFixieren = nullptr;
    QToolButton* TBHK = nullptr;
    QToolButton* BtnZeit = nullptr;
    QToolButton* TBPrint = nullptr;
    QToolButton* SBMitarbeiterDefault = nullptr;
    QToolButton* TBLoeschen = nullptr;
    QLabel* LblDatum = nullptr;
    QLabel* LblTag = nullptr;
    QLabel* LblKT0 = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QLabel* LblMitarbeiter = nullptr;
    QCheckBox* CBAlle = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* LblZeit = nullptr;
    QLabel* LblAnz = nullptr;
    QToolButton* BtnTagZeit = nullptr;
    QToolButton* SBFixieren = nullptr;
    QToolButton* SBFixierungLoesen = nullptr;
    QToolButton* SBAuswahl = nullptr;
    TRPListe* LBListe = nullptr;
    QTabWidget* PageControl = nullptr;
    QLabel* LblDatum1 = nullptr;
    QLabel* LBLKT1 = nullptr;
    QLabel* LblKT2 = nullptr;
    QLabel* LblKT3 = nullptr;
    QLabel* LBLAT = nullptr;
    QLabel* LBAT2 = nullptr;
    // "Objekte:", "Leistungen:", "Wegzeit:", "Arbeitszeit:", "Gesamt:".
    std::array<QLabel*, 5> Statistik{};
    TRPListe* LBFreieTage = nullptr;
    QRadioButton* RBKehrtage1 = nullptr;
    QRadioButton* RBKehrtage2 = nullptr;
    QPushButton* BtnTermineUebertragen = nullptr;
    QPushButton* BtnZuordnungAufheben = nullptr;
    QPushButton* BtnKehrtageZuordnen = nullptr;
    QPushButton* BtnSelect = nullptr;
    QPushButton* BtnHKSetzen = nullptr;
    QPushButton* BtnPseudotage = nullptr;

private:
    bool routenSeite() const;
    QVariant aktuelleRoute() const;
    QString routenKurz() const;
    int arbeitsjahr() const;
    bool routeZeit() const;
    // The begun-year question, once per window; false when the user cancels.
    bool jahrBestaetigt();
    bool jahrGeprueft();
    // Hourglass, progress window, window disabled, status text, calendar stored; undone by the guard.
    class Lauf;
    QList<QVariant> routen() const;
    void filterSetzen(const QString& Code, const QString& Feld);
    void routeBerechnen();
    void zeitenBerechnen();
    void zeitenZeigen();
    void statistikZeigen();
    void zeilenFarben();
    void tagesListeNeu();
    void kalenderGeaendert();

    TDMRoutenplanung* m_dm = nullptr;
    std::unique_ptr<IHauptkehrung> m_hauptkehrung;
    QVariant m_listAuswahl;
    QDate m_dragDatum;
    int m_ladeJahr = 0;
    bool m_jahrGewarnt = false;
    bool m_massenlauf = false;
    bool m_laden = false;
    QStringList m_nummern;
    // Per row: travel minutes, services, sweep minutes; empty until computed.
    QList<std::array<int, 3>> m_zeiten;
    int m_anzObjekte = 0;
    int m_anzLeistungen = 0;
    double m_wegzeit = 0;
    int m_kehrzeit = 0;
    int m_extraWegzeit = 0;
};

void RegisterTFORoutenplanung();
