#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>

class IBearbTools;
class IMonateFrame;
class IScriptModule;
class IWerteDialog;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TDLGNeueLeistungBearb;
class TDMObjektListe;
class TFRGridSuchListe;
class TFRObjektListeFilter;
class TFRSelektion;
class QHBoxLayout;
class TZPBitBtn;
class TZPDataSource;
class TZPXDBGrid;

namespace data {
class DataSet;
}

// "Bearbeitungsliste": the yearly work list. The filter frame chooses and narrows the list, the grid
// shows it coloured by work state, mark colour or appointment type, and every action control changes
// the marked rows (or the whole list) in one bulk run inside the savepoint "GLOBCH" of the module's
// write transaction; nothing is committed before the user saves. The tools window "Bearbeitungswerkzeug"
// drives appointment and numbering actions through its callback and the click mode of the grid.
class TFOObjektListe : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOObjektListe(QWidget* owner = nullptr);
    ~TFOObjektListe() override;

    // --- rules without state, public so that they can be checked on their own
    // 0 none, 1 to 8 the one year-flag box not grey (in the order "Abrechnen", "Aliquot",
    // "Kehrbestätigung", "Jahresabschluss", "Detailliert", "Rechnungsdruck", "Kehrkunden", "Kehrkarte"),
    // 9 all eight grey, "Emailrechnung" unticked and "Email (Objekt)" ticked; anything else 0 (also a
    // non-grey "Emailrechnung" beside a box).
    static int JahrFlagTyp(const std::array<int, 8>& Boxen, int EmailRechnung, int EmailObjekt);
    // The hint of "Umstellen" for a type above 0 and the tick of its box.
    static QString UmstellenHint(int Typ, bool Angehakt, bool Markiert);
    // The sweep sheet a row gets from the text of the sweep-book button: a current text with "-"
    // keeps its running number.
    static QString KehrbuchNeu(const QString& Aktuell, const QString& Wert, const QString& Eingabe);
    // The text a numbering action writes: kind 2 the prefix alone, 3 nothing, others prefix, "-" and
    // the counter with at least Stellen digits; an empty prefix takes the current text before its "-".
    static QString NummerText(int Art, const QString& Praefix, const QString& Aktuell, int Zaehler, int Stellen);
    // The date of the next sweep appointment of a run: the previous one moved on by the minutes when it
    // has a time of day, else the same.
    static QDateTime NaechsterTermin(const QDateTime& Vorher, int Minuten);
    // "Jahr der nächsten Feuerbeschau": a whole number from 1990 to 2100.
    static bool FBJahrGueltig(const QString& Text, int& Jahr);

    // --- window base
    void AfterConstruction() override;
    void DataModuleChanged() override;
    void UpdateControls() override;
    void SaveChanges() override;
    void CancelChanges() override;
    void DeleteLine() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    // --- list
    void ApplyFilter();
    // The reaction to a filter change with loading (F9, the filter button, after the settings were
    // restored, before a service action with automatic filtering off).
    void ApplyOnChange(QObject* Sender);
    // The common handler of every filter control: year-flag type, hints, click mode, tools window.
    void FilterChanged(QObject* Sender);
    void PageChanged();
    int JahrFlagTyp() const { return m_jahrFlagTyp; }
    // The only ticked month of "FRKehrmonate", else of "FRAbeitsstatus", else 0.
    int AktionsMonat() const;
    // The single ticked type of the tasks page, Null when none or several.
    QVariant SingleTermintyp() const;
    // The kind index of "Routenart:" (0 Hauptroute, 1 Nebenroute, 2 Sonderroute).
    int RoutenArt() const;
    // The page component name ("NavPanAllgemein" ...).
    QString PageName() const;
    void UpdateMarkHints();

    // --- bulk runs
    bool RunAction(int Code, const QVariant& Value, bool All);
    bool RowAction(int Code, const QVariant& Value);
    bool blockListe(int Code, const QVariant& Value, bool All, const QSet<quint64>& Marked);
    bool Running() const { return m_running; }
    bool CancelFlag() const { return m_cancel; }

    // --- action controls
    void BtnChangeClick();
    void BtnFBJahrClick();
    void BtnFBArtClick();
    void BtnFarbeZuweisenClick();
    void BtnChangeRouteClick();
    void BtnChangeMitarbeiterClick();
    void BtnChangeKehrbuchClick();
    void BtnAufgabeClick();
    void BtnChangeKehrungClick();
    void BtnChangeTarifClick();
    void BtnChangeLeistClick();
    void BtnSyncClick(bool Vorbereiten);
    void BtnPeriodeClick();
    void BtnDivChangeClick();
    void BtnOkClick();
    // "Zuweisen" and "Entfernen" of the selection panel: the chosen keywords to or from every object.
    void BtnSelektionClick(bool Zuweisen);
    void BtnObjektLocateClick();
    void BtnCalcSummeClick();
    // A serial-letter template was chosen in the grid frame: the letter script of the page (201 on
    // "Mängel", 202 on "Termine", 203 elsewhere) and the object data of the report module.
    void SerienbriefVorlageGewaehlt();
    // The objects and functions of the list for the letter script.
    void RegisterSerienbriefScript(IScriptModule& Program);
    static int SerienbriefScript(int Page);

    // --- state colours
    void SetStatusFarbe(int State, int Colour);
    int StatusFarbe(int State) const { return m_farben.at(std::size_t(State)); }
    void StatusChanged();
    // The months of "FRAbeitsstatus" went to the module.
    void StatusMonateChanged();
    void SetNavigationShown(bool Shown);

    // --- tools window and click mode
    IBearbTools* Tools() const { return m_tools; }
    IBearbTools* GetTools();
    void BtnToolsClick();
    bool ToolsCallback(int Code, const QVariantList& Value, bool All);
    void SetClickMode(const QVariantList& Value, bool Wiederholen);
    bool ClickMode() const { return m_clickMode; }
    bool SerieLaeuft() const { return m_serie; }
    const QStringList& Nummeriert() const { return m_nummeriert; }
    // A click on a data cell of the master grid (the row under the mouse is current already).
    void GridCellClick(int Column);

    // The dialogs the windows' tests answer; by default the registered dialogs.
    std::function<bool(const QString& ClassName, QVariantList& Werte)> WerteDialog;
    // The system colour dialog of the state shapes; false when cancelled.
    std::function<bool(int& Colour)> FarbDialog;
    // The mark colour dialog: Null for no mark; false when cancelled.
    std::function<bool(QVariant& Colour)> KennfarbDialog;
    // The kept service dialog; false when not confirmed.
    std::function<bool(QVariantList& Params)> LeistungDialog;

    TDMObjektListe* DM = nullptr;
    TFRObjektListeFilter* FRFilter = nullptr;
    TFRGridSuchListe* FRGrid = nullptr;
    TZPXDBGrid* GridMaster = nullptr;
    TZPXDBGrid* GridDetail = nullptr;
    TZPDataSource* SRDetail = nullptr;
    // The object data of the report module for the current row (serial letters).
    TZPDataSource* SRObjekt = nullptr;
    // The inspectors of the measurements page, active only there.
    TZPDataSource* SRPruefer = nullptr;
    QPushButton* BtnNav1 = nullptr;
    QPushButton* BtnNav2 = nullptr;
    QPushButton* TOn1 = nullptr;
    QPushButton* TBack5 = nullptr;
    QWidget* PAObjektfilter = nullptr;
    QWidget* PASelektionsfilter = nullptr;
    TFRSelektion* FRSelektion = nullptr;
    QPushButton* BtnSelZuweisen = nullptr;
    QPushButton* BtnSelEntfernen = nullptr;
    QWidget* PADetail = nullptr;
    QWidget* PAQuittierung = nullptr;
    QWidget* SBObjektfilter1 = nullptr;
    QWidget* FRAbeitsstatus = nullptr;
    std::array<QPushButton*, 8> JvShape{};
    std::array<QCheckBox*, 8> CBA{};
    QCheckBox* CBB6 = nullptr;
    QCheckBox* CBB7 = nullptr;
    QPushButton* ShapeColorNeu = nullptr;
    QCheckBox* CBTermintypFarbe = nullptr;
    QPushButton* BtnChange = nullptr;
    QLineEdit* EDFBJahrNeu = nullptr;
    QPushButton* BtnFBJahr = nullptr;
    QLineEdit* EDFBArtNeu = nullptr;
    QPushButton* BtnFBArt = nullptr;
    QPushButton* BtnFarbeZuweisen = nullptr;
    QLineEdit* EDSetRoute = nullptr;
    QComboBox* EDSetMitarbeiter = nullptr;
    QRadioButton* RBHauptroute = nullptr;
    QRadioButton* RBNebenroute = nullptr;
    QRadioButton* RBSonderroute = nullptr;
    QPushButton* BtnChangeRoute = nullptr;
    QPushButton* BtnChangeMitarbeiter = nullptr;
    QLineEdit* EDSetKehrbuch = nullptr;
    QPushButton* BtnChangeKehrbuch = nullptr;
    QPushButton* BtnChangeKehrung1 = nullptr;
    QPushButton* BtnAufgabe = nullptr;
    QPushButton* BtnChangeKehrung = nullptr;
    QPushButton* BtnChangeTarif = nullptr;
    QPushButton* BtnChangeLeist = nullptr;
    QPushButton* BtnKSync = nullptr;
    QPushButton* BTNKNotSync = nullptr;
    QPushButton* BtnSync2 = nullptr;
    QPushButton* BtnNotSync2 = nullptr;
    QPushButton* BtnPeriode = nullptr;
    QPushButton* BtnDivChange = nullptr;
    TZPBitBtn* BtnOk = nullptr;
    // A pool key set by the caller; Null: the pool chosen in "Objektpool:" of the filter frame.
    QVariant FilteredPool;
    // The key of the filtered pool, Null when none.
    QVariant GefilterterPool() const;
    // The search box above the KENNFARBE column, nullptr while the grid has none.
    QLineEdit* KennfarbeSuchbox() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void FormStorageAfterRestorePlacement() override;

private:
    void buildActions();
    // The search box above KENNFARBE shows the filtered mark colour while "Filterung ein" is ticked.
    void kennfarbeSuchbox();
    // "Zeile löschen" is enabled only while a pool is filtered.
    void updateZeileLoeschen();
    void buildSelektion(QWidget* Parent, QHBoxLayout* Leiste);
    void updateSelektionButtons();
    void buildStatusPanel(QWidget* Parent);
    void loadList();
    void updateJahrFlag();
    // The first-use warning of the service buttons and the refresh of the list; false to stop.
    bool leistungVorbereiten();
    bool werte(const QString& ClassName, QVariantList& Werte);
    // The module's list a value dialog picks from, opened; nullptr for dialogs without one.
    data::DataSet* werteListe(const QString& ClassName);
    // Marks every row when none is marked.
    void selectAll();
    void reopen();
    bool setzeKehrtermin(const QVariantList& Werte);
    bool setzeSonderTermin(const QVariantList& Werte);
    bool nummeriere();
    void clickTreat();
    void clickModeOff();
    void saveStoredValues();
    void applyShape(QPushButton* Shape, const QVariant& Colour);
    QVariant shapeColour(QPushButton* Shape) const;
    int routenIndex() const;
    bool guarded(const std::function<void()>& Step);

    int m_jahrFlagTyp = 0;
    int m_hinweisSumme = 0;
    bool m_cancel = false;
    bool m_running = false;
    bool m_warned = false;
    bool m_aktiveLeistungen = false;
    int m_shownYear = 0;
    std::array<int, 8> m_farben{};
    IBearbTools* m_tools = nullptr;
    IMonateFrame* m_abeitsstatus = nullptr;
    QPointer<TDLGNeueLeistungBearb> m_leistungDialog;
    QVariantList m_kehrungWahl;
    // For code 21: the date of the previous row of a run.
    QDateTime m_laufDatum;
    // Click mode.
    bool m_clickMode = false;
    int m_clickArt = 0;
    bool m_wiederholen = false;
    bool m_tourfolge = false;
    bool m_serie = false;
    QStringList m_nummeriert;
    // The press that is being handled: the series state and the current row before it.
    bool m_pressSerie = false;
    quint64 m_pressBookmark = 0;
    bool m_pressActive = false;
};
