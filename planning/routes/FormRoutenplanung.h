#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class IHauptkehrung;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;
class TDMRoutenplanung;
class TFOCancel;
class TTPListe;
class TZPCalendar;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBRadioButton;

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
    // Columns side by side in the visible width, each the same width, so that no column shows cut at
    // the right edge (0: as wide as their rows).
    int Columns = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A month panel of the route views: a click shows the month's properties; pressing the left button and
// moving drags the panel (its month under DragFormat) onto another panel or the calendar's month row,
// and list rows or another panel dropped on it move sweep months.
class TRPMonat : public QLabel
{
    Q_OBJECT

public:
    TRPMonat(int Monat, const QString& Text, QWidget* parent = nullptr);

    static const char* const DragFormat;
    int Monat() const { return m_monat; }
    // The month a drag of a panel carries; 0 for other data.
    static int DragMonat(const QMimeData& Data);
    std::function<void()> OnClick;
    std::function<bool(const QMimeData& Data)> OnDragOver;
    std::function<void(const QMimeData& Data)> OnDragDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_monat;
    QPoint m_start;
    bool m_gedrueckt = false;
};

// A four-digit "ddmm" date field of the route views; it takes the calendar's drag date dropped on it.
class TRPDatumsfeld : public QLineEdit
{
    Q_OBJECT

public:
    explicit TRPDatumsfeld(QWidget* parent = nullptr);
    // The date a drop writes; invalid: the drop is refused.
    std::function<QDate()> DragDatum;
    // Whether a drop of the data would be taken.
    bool NimmtAn(const QMimeData& Data) const;

protected:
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

    // --- route page
    void RouteAnzeigen();
    void EDKurzbezSelect(const QString& Kurzbezeichnung);
    void BtnNeueRouteClick();
    void BtnRoutennameClick();
    void BtnOKClick();
    void BtnRouteLoeschenClick();
    void CBRouteAktivClick();
    void DBTypClick();
    void BtnObjekteAnzeigenClick();
    void BtnAndereRouteClick();
    void BtnRouteOKClick();
    void BtnTermineBearbeitenClick();
    // Switches the date view of the route's type on or off.
    void ZeigeTerminansicht(bool An);
    bool Terminansicht() const { return m_terminAnsicht; }
    // "Zurück" of the three views.
    void BtnZurueckClick();
    void LadeRoutentermine();
    // Writes the fields of the route's view when edited; a bad field writes nothing and raises.
    void SpeichereRoutentermine();
    bool TermineGeaendert() const { return m_termineGeaendert; }
    void BtnAktClick();
    void BtnBerechClick();
    // Btn1 .. Btn12: the properties with that number of sweeps.
    void BtnAnzahlClick(int Anzahl);
    // BX1 .. BX7 of type "3".
    void BXClick(int Panel);
    // BT1 .. BT12 and BM1 .. BM12.
    void MonatsPanelClick(int Monat);
    void MonatsPanelsZeichnen();
    // The date field of type "1" for n sweeps, date k; "3": panel p, month m; month rules: month m.
    TRPDatumsfeld* FeldTyp1(int Anzahl, int Nr) const { return ED[Anzahl][Nr]; }
    TRPDatumsfeld* FeldTyp3(int Panel, int Monat) const { return EX[Panel][Monat]; }
    TRPDatumsfeld* FeldRegel(int Monat) const { return EDKTC[Monat]; }
    // 1..9, A, B, C.
    static QString MonatsCode(int Monat);

    // --- tour page
    void TourenLaden(bool MitButton);
    void BtnDatumFuerAlleClick();
    void BtnTermineSchreibenClick();
    void BtnAlleTermineNeuClick();
    void BtnKehrmonateSetzenClick();
    void BtnFixierenTourClick(bool Fixieren);
    void LVTourenSelectionChanged();
    // The calendar's drag date dropped on the tour item.
    void LVTourenDragDrop(const QMimeData& Data, QTreeWidgetItem* Ziel);
    // 1 name, 2 sweep day, 3 assignment.
    void BtnZuordnenClick(int Art);
    void SortiereTourenNachDatum(Qt::SortOrder Richtung);
    QString GeladeneZuordnung() const { return m_geladeneZuordnung; }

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

    // --- route page
    QGroupBox* GBRoute = nullptr;
    TZPDBCheckBox* DBAktiv = nullptr;
    QComboBox* EDKurzbez = nullptr;
    TZPDBEdit* DBRoutenname = nullptr;
    TZPDBEdit* DBKurzBez = nullptr;
    QPushButton* BtnOK = nullptr;
    QGroupBox* GBTyp = nullptr;
    // DBTyp[n] is DBTyp<n>.
    std::array<TZPDBRadioButton*, 9> DBTyp{};
    QPushButton* BtnAlleTermineUebertragen = nullptr;
    QPushButton* BtnRoutenname = nullptr;
    QPushButton* BtnRouteLoeschen = nullptr;
    QPushButton* BtnNeueRoute = nullptr;
    QPushButton* BtnAndereRoute = nullptr;
    QPushButton* BtnObjekteAnzeigen = nullptr;
    QPushButton* BtnTermineBearbeiten = nullptr;
    QPushButton* BtnResetMitarbeiterRoute = nullptr;
    QCheckBox* CBRouteAktiv = nullptr;
    QWidget* PATermine = nullptr;
    // Btn[n] is Btn<n>; ED[n][k] is ED<n><k> (n, k 1..12).
    std::array<QPushButton*, 13> Btn{};
    std::array<std::array<TRPDatumsfeld*, 13>, 13> ED{};
    QWidget* PATyp3 = nullptr;
    std::array<QWidget*, 8> PX{};
    std::array<QPushButton*, 8> BX{};
    std::array<std::array<TRPDatumsfeld*, 13>, 8> EX{};
    std::array<TRPMonat*, 13> BM{};
    QPushButton* BtnLeer = nullptr;
    // The type-1 view's own way out and on: without them its typed dates could not be stored.
    QPushButton* BtnTyp1Uebertragen = nullptr;
    QPushButton* BtnTyp1Zurueck = nullptr;
    QPushButton* BtnTyp3Uebertragen = nullptr;
    QPushButton* BtnTyp3HK = nullptr;
    QPushButton* BtnTyp3Loeschen = nullptr;
    QPushButton* BtnTyp3Zurueck = nullptr;
    QWidget* PARouteKehrtage = nullptr;
    std::array<TRPDatumsfeld*, 13> EDKTC{};
    std::array<QLabel*, 13> LT{};
    QPushButton* BT0 = nullptr;
    std::array<TRPMonat*, 13> BT{};
    QWidget* PAKehrtag = nullptr;
    QComboBox* EDWoche = nullptr;
    QComboBox* EDTag = nullptr;
    QWidget* PATurnus = nullptr;
    std::array<TZPDBEdit*, 13> M{};
    QPushButton* BtnKTZurueck = nullptr;
    QPushButton* BtnKTUebertragen = nullptr;
    QPushButton* BtnAkt = nullptr;
    QPushButton* BtnKTHK = nullptr;
    QPushButton* BtnKTLoeschen = nullptr;
    QPushButton* BtnBerech = nullptr;
    // In the list panel.
    QWidget* PARoute = nullptr;
    QComboBox* EDRouteNeu = nullptr;
    QPushButton* BtnRouteOK = nullptr;

    // --- tour page
    QLineEdit* EDZuordnung = nullptr;
    QPushButton* BtnTourLaden = nullptr;
    QPushButton* BtnDatumFuerAlle = nullptr;
    QPushButton* BtnTermineSchreiben = nullptr;
    QPushButton* BtnAlleTermineNeu = nullptr;
    QPushButton* BtnKehrmonateSetzen = nullptr;
    QPushButton* BtnTourFixieren = nullptr;
    QPushButton* BtnTourAufheben = nullptr;
    QToolButton* BtnMark = nullptr;
    TTPListe* LVTouren = nullptr;
    QCheckBox* CBTourdaten = nullptr;
    QWidget* PATourdaten = nullptr;
    QLineEdit* EDTourName = nullptr;
    QSpinBox* EDTourKehrtag = nullptr;
    QLineEdit* EDTourZuordnung = nullptr;
    std::array<QPushButton*, 4> BtnZuordnen{};
    QLabel* LBLKT1a = nullptr;
    QLabel* LBLKT2a = nullptr;
    QLabel* LBLKT3a = nullptr;

protected:
    // Remembers the default row's text on entering a field and gives a code field its rule's text as hint.
    bool eventFilter(QObject* Objekt, QEvent* Ereignis) override;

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

    void baueRoutenseite(QWidget* Seite);
    void baueTourseite(QWidget* Seite);
    void bauePARoute(QWidget* Panel);
    void routenauswahlFuellen();
    QString planungstyp() const;
    void termineBearbeitenFreigeben();
    void feldTyp1Geaendert(int Anzahl, int Nr);
    void feldRegelGeaendert(int Monat);
    void feldTyp3Geaendert(int Panel, int Monat);
    void feldVorgabeGeaendert(int Monat);
    void wochentagGeaendert();
    void listeZeigen(data::DataSet* Liste, const QVariant& Auswahl, const QString& Anzeige);
    bool monatsDragOver(const QMimeData& Data) const;
    void monatsDrop(int Monat, const QMimeData& Data);
    int tourFeld(const QTreeWidgetItem* Item) const;
    QList<int> gewaehlteTouren() const;

    bool m_terminAnsicht = false;
    bool m_termineGeaendert = false;
    bool m_termineLaden = false;
    // The default row's month texts when the user entered the field.
    std::array<QString, 13> m_vorgabeBeimEintritt{};
    QString m_geladeneZuordnung;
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
