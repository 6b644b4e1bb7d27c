#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QStringList>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <map>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TDMTourDatum;
class TDMTourenplanung;
class TFRAuswahlGrid;
class TFRTour;
class TFRTourdaten;
class TUpDown;
class TZPAppStorage;
class TZPDataSource;
class TZPTimer;
class TZPXDBGrid;

// A list of the tour overview: several rows selectable, rows dragged as object numbers (DragFormat) and
// drops handed to the window.
class TTPListe : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TTPListe(QWidget* parent = nullptr);

    static const char* const kObjekteFormat;
    std::function<bool(const QMimeData& Data)> OnDragOver;
    std::function<void(const QMimeData& Data, const QPoint& Pos)> OnDragDrop;
    std::function<void(int Key, Qt::KeyboardModifiers Shift, bool& Handled)> OnKeyDown;
    // What a drag of the selected rows carries: the texts of their first column, one a line.
    QMimeData* DragDaten() const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// "Tourenplanung": the work list of the year's objects, their sweep passes, the split into day tours and
// their assignment, the tours themselves, the statistics, the help functions and the takeover of tours
// from last year's appointments. The window makes its planning module and frees it with itself; the tour
// module is the planning module's.
class TFOTourenplanung : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOTourenplanung(QWidget* owner = nullptr);
    ~TFOTourenplanung() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void CancelChanges() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void FormStorageAfterRestorePlacement() override;

    TDMTourenplanung* Module() const { return m_dm; }
    TDMTourDatum* TourModule() const;

    // --- the planning module's progress event: -1 start, -2 end, else the text and percentage; answers
    // whether the user asked to stop.
    bool ShowProgress(const QString& Text, int Value);
    bool Busy() const;
    bool CancelRequested() const { return m_abbrechen; }

    // --- page "Tourenplanung"
    void BtnLadenClick();
    void RBSort1Click();
    void CBKgZugewiesenClick();
    void CBAnzahlKehrungenClick();
    void BtnFilterClick();
    // Alle: the "Alle zuweisen" button.
    void BtnZuweisen1Click(bool Alle);
    void BtnZuweisen2Click(bool Alle);
    void BtnZuweisen3Click(bool Alle);
    void RBKgZuordnen2Click();
    // Pass 2 to 6 (the box that changed).
    void EDV1ChangeDate(int Kehrgang);
    void DBKehrgangFieldChanged();
    void FRGridGridMasterSelectedRowsChanged();
    void GridMasterPaintColumnCell(QColor& Background, QColor& Font);
    void BtnCalcClick();
    void BtnKGZuweisenClick();
    void BtnAutomatischClick();
    void BtnFestlegenClick();
    void BtnSelNextClick();
    void BtnSelPriorClick();
    // The selection grows by the row above (Oben) or below, or is shifted by one row.
    void BtnSelGrowClick(bool Oben);
    void BtnSelShiftClick(bool Oben);
    void EDSelChange();
    void RBArbeitszeitClick();
    void RBAutoArbeitszeitClick();
    void EDAutoEinheitChange();
    void BtnAutopilotClick();
    // After the run: which objects with sweep months got no tour, and why.
    void AutopilotBericht();
    void BtnFinishClick();
    QString BuildKehrgangFilter();
    void ShowAssignPage();
    void AssignByMonths(bool Alle, bool Ueberspringen);
    int GetEinteilungMode() const;
    int GetAutoMode() const;
    // The single chosen pass of the list filter (0 none, -1 several).
    int GewaehlterKehrgang() const { return m_kehrgang; }

    // --- the main page control
    void PageControlBaseChange();
    bool PageControlBaseChanging() const;

    // --- page "Tourenübersicht"
    void LVTourenSelectItem();
    void ShowSelectedTourObjects();
    void ReloadTourList();
    void BtnSwitchFilterClick();
    void BtnReloadTourClick();
    bool LVTourenDragOver(const QMimeData& Data) const;
    void LVTourenDragDrop(const QMimeData& Data, QTreeWidgetItem* Ziel);
    bool LVObjekteDragOver(const QMimeData& Data) const;
    void LVObjekteDragDrop(const QMimeData& Data, QTreeWidgetItem* Ziel);
    void LVObjekteKeyDown(int Key, Qt::KeyboardModifiers Shift, bool& Handled);
    void LVObjekteDblClick();
    // The colours of an object row: background, font colour, bold.
    void LVObjekteCustomDrawItem(QTreeWidgetItem* Item);
    void LVStatistikCustomDrawItem(QTreeWidgetItem* Item);
    // A click on a column title: sorts the list by that column, a second click the other way round.
    void LVObjekteAutoSort(int Column);
    void LVTourenAutoSort(int Column);
    void LVStatistikAutoSort(int Column);
    // Sweep-day counting up (4) and the others: the modes of TDMTour::EditSelectedTours.
    void BtnZuordnen1Click(int Modus);
    void BtnTourFilterClick();
    void BtnSelectAllClick();
    void BtnSelectTourClick();
    void BtnTourDelClick();
    void BtnTourDeaktivierenClick();
    // Up: the button that moves forward.
    void BtnMoveBackClick(bool Up);
    void EDNeueTourExit();
    void BtnAktivierenClick();
    void BtnTourEinfuegenClick();
    void BtnTourEntfClick();
    void BtnTermineSchreibenClick(bool Alle);
    // Uhrzeiten: "Uhrzeiten schreiben", else "Sortierung neu schreiben".
    void BtnSortClick(bool Uhrzeiten);
    void RBZeitAutoClick();

    // --- page "Statistik"
    void CBMitTourenClick();
    void RBStatistik2Click();

    // --- help functions and takeover
    // The button of a help function: 'A' to 'F' (F: Alle for "Alle Obejkte"), 'X' for "Abrufen".
    void BtnDeleteAllClick(char Funktion, bool Alle = false);
    void BtnRoutenClick();
    void BtnRoutenAufTourClick();
    void BtnDelTourClick();
    void BtnExecuteClick();
    void EDMitarbeiter1Change();
    void RBTGeplantClick();
    void BtnCancelClick() { m_abbrechen = true; }

    // A step of the window, its errors shown.
    void Schritt(const std::function<void()>& Step);

    // --- controls, named as the handlers name them
    QTabWidget* PageControlBase = nullptr;
    // page "Tourenplanung"
    std::array<QCheckBox*, 6> CBKehrgang{};
    QCheckBox* CBKgZugewiesen = nullptr;
    QCheckBox* CBAnzahlKehrungen = nullptr;
    QLineEdit* EDAnzahlKehrungen = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QPushButton* BtnFilter = nullptr;
    QPushButton* BtnLaden = nullptr;
    QRadioButton* RBSort1 = nullptr;
    QRadioButton* RBSort2 = nullptr;
    QRadioButton* RBSort3 = nullptr;
    TFRAuswahlGrid* FRGrid = nullptr;
    QLabel* LblStatus = nullptr;
    QTabWidget* PCZuweisen = nullptr;
    QWidget* TSKehrgaenge = nullptr;
    QWidget* TSTourZuweisen = nullptr;
    QRadioButton* RBKgZuordnen1 = nullptr;
    QRadioButton* RBKgZuordnen2 = nullptr;
    QRadioButton* RBKgZuordnen3 = nullptr;
    QFrame* PNKehrgaenge = nullptr;
    std::array<QFrame*, 6> PNKg{};
    std::array<QCheckBox*, 6> CBZuweisen{};
    QPushButton* BtnZuweisen1 = nullptr;
    QPushButton* BtnZuweisen1Alle = nullptr;
    QFrame* PNDaten = nullptr;
    QLabel* LblKg1Datum = nullptr;
    // Passes 2 to 6.
    std::array<QDateEdit*, 5> EDV{};
    QPushButton* BtnZuweisen2 = nullptr;
    QPushButton* BtnZuweisen2Alle = nullptr;
    QFrame* PNMonate = nullptr;
    std::array<QComboBox*, 5> CBMonat{};
    QPushButton* BtnZuweisen3 = nullptr;
    QPushButton* BtnZuweisen3Alle = nullptr;
    QGroupBox* GBAutopilot = nullptr;
    std::array<QRadioButton*, 5> RBAuto{};
    QLineEdit* EDAutoEinheit = nullptr;
    TUpDown* UDAutoEinheit = nullptr;
    QLabel* LblAutoEinheit = nullptr;
    QLabel* LblZuordnungen = nullptr;
    QLineEdit* EDZuordnungen = nullptr;
    QLabel* LblStarttour = nullptr;
    QLineEdit* EDStarttour = nullptr;
    QCheckBox* CB1000er = nullptr;
    QPushButton* BtnAutopilot = nullptr;
    // page "Tour zuweisen"
    TZPXDBGrid* GridObjekte = nullptr;
    TFRTour* FRTour = nullptr;
    QPushButton* BtnAutomatisch = nullptr;
    QPushButton* BtnKGZuweisen = nullptr;
    TFRTourdaten* FRTourdaten = nullptr;
    std::array<QRadioButton*, 5> RBEinteilung{};
    QLabel* LblEinheit = nullptr;
    QLineEdit* EDEinheit = nullptr;
    TUpDown* UDEinheit = nullptr;
    QPushButton* BtnCalc = nullptr;
    QLineEdit* EDSel = nullptr;
    QToolButton* BtnSelPrior = nullptr;
    QToolButton* BtnSelNext = nullptr;
    QToolButton* BtnSelAddTop = nullptr;
    QToolButton* BtnSelAddBottom = nullptr;
    QToolButton* BtnSelUp = nullptr;
    QToolButton* BtnSelDown = nullptr;
    QLineEdit* EDEinteilung = nullptr;
    QPushButton* BtnFestlegen = nullptr;
    // page "Tourenübersicht"
    TTPListe* LVTouren = nullptr;
    TTPListe* LVObjekte = nullptr;
    QCheckBox* CBAutoObjekte = nullptr;
    QLineEdit* EDTourname = nullptr;
    QLineEdit* EDKehrtag = nullptr;
    QLineEdit* EDZuordnung = nullptr;
    // Name, sweep day, sweep day counting up, assignment, name counting up.
    std::array<QToolButton*, 5> BtnZuordnen{};
    QToolButton* BtnTourFilter = nullptr;
    QToolButton* BtnSelectAll = nullptr;
    QToolButton* BtnTourDel = nullptr;
    QLineEdit* EDJeden = nullptr;
    QLineEdit* EDVon = nullptr;
    QLineEdit* EDBis = nullptr;
    QToolButton* BtnSelectTour = nullptr;
    QLineEdit* EDNeueTour = nullptr;
    QToolButton* BtnAktivieren = nullptr;
    QToolButton* BtnTourEinfuegen = nullptr;
    QToolButton* BtnTourEntf = nullptr;
    QRadioButton* RBZeitFix = nullptr;
    QRadioButton* RBZeitAuto = nullptr;
    QLineEdit* EDFixMinuten = nullptr;
    QPushButton* BtnSortNeu = nullptr;
    QPushButton* BtnUhrzeiten = nullptr;
    QPushButton* BtnTermineAusgewaehlt = nullptr;
    QPushButton* BtnTermineAlle = nullptr;
    QToolButton* BtnReloadTour = nullptr;
    QToolButton* BtnSwitchFilter = nullptr;
    QToolButton* BtnMoveUp = nullptr;
    QToolButton* BtnMoveBack = nullptr;
    QCheckBox* CBRefresh = nullptr;
    // page "Statistik"
    std::array<QRadioButton*, 4> RBStatistik{};
    QCheckBox* CBNurGeladen = nullptr;
    QCheckBox* CBMitTouren = nullptr;
    QCheckBox* CBMitMitarbeiter = nullptr;
    QComboBox* EDStatMitarbeiter = nullptr;
    QLineEdit* EDStatEinheit = nullptr;
    QToolButton* BtnStatReload = nullptr;
    QTreeWidget* LVStatistik = nullptr;
    // page "Hilfsfunktionen"
    QLineEdit* EDAbTourB = nullptr;
    QLineEdit* EDAbTourC = nullptr;
    QLineEdit* EDAbTourD = nullptr;
    std::array<QRadioButton*, 3> RBAktivieren{};
    TZPXDBGrid* GridKeineTouren = nullptr;
    // page "Jahresübernahme"
    QComboBox* EDMitarbeiter1 = nullptr;
    QLineEdit* EDTourOffset = nullptr;
    QLineEdit* EDMaxKehrungen = nullptr;
    QRadioButton* RBTGeplant = nullptr;
    QRadioButton* RBTDurchgefuehrt = nullptr;
    QLineEdit* EDJahrPlan = nullptr;
    QCheckBox* CBMitplanen = nullptr;
    QCheckBox* CBNurTourRouten = nullptr;
    QPushButton* BtnDelTour = nullptr;
    QPushButton* BtnExecute = nullptr;
    QPushButton* BtnFinish = nullptr;
    QPushButton* BtnRoutenAufTour = nullptr;
    // the progress panel
    QFrame* PNProgress = nullptr;
    QLabel* LblProgress = nullptr;
    QProgressBar* PBProgress = nullptr;
    QPushButton* BtnCancel = nullptr;
    TZPTimer* TimerObjekte = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid layouts' storage below "Ruvexa" in the form storage's branch; null without one.
    TZPAppStorage* rasterSpeicher();
    void autoSort(QTreeWidget* Liste, int Column);
    // Again after a fill, by the column and direction the title shows.
    void nachsortieren(QTreeWidget* Liste);
    QWidget* bauePlanung();
    QWidget* baueKehrgaenge();
    QWidget* baueTourZuweisen();
    QWidget* baueUebersicht();
    QWidget* baueStatistik();
    QWidget* baueHilfen();
    QWidget* baueUebernahme();
    void speichereWerte();
    int arbeitsjahr() const;
    QList<quint64> auswahl() const;
    void auswahlGeaendert();
    void filterAn() const;
    void fuelleMitarbeiter();
    void statistikZeigen();
    int zahl(const QLineEdit* Edit, int Vorgabe = 0) const;
    QWidget* m_linkesPanel = nullptr;
    QWidget* m_uebersichtLinks = nullptr;

    TDMTourenplanung* m_dm = nullptr;
    TZPDataSource* m_srListe = nullptr;
    TZPDataSource* m_srKeineTouren = nullptr;
    TZPDataSource* m_srObjekte = nullptr;
    TZPAppStorage* m_rasterSpeicher = nullptr;
    // The column and direction a list is sorted by after a click on a title.
    std::map<const QTreeWidget*, std::pair<int, Qt::SortOrder>> m_sortierung;
    int m_kehrgang = 0;
    bool m_fuellt = false;
    bool m_tourListeGeladen = false;
    int m_linkeBreite = 0;
    bool m_abbrechen = false;
    int m_vorherigeSeite = 0;
    bool m_setztDatum = false;
    bool m_zeileVerbunden = false;
};

void RegisterTFOTourenplanung();
