#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QRadioButton;
class QToolBox;
class TColorShape;
class TDMObjektListe;
class TFRMonate;
class TFRSelektion;
class TFRTermintyp;
class TZeitraumKalender;
class TZPDataSet;

// The filter side of the work list: the navigation pane with one page per kind of list, the object
// filter panel and the list type group. Every change of a control turns the state of the active page
// and of the object filter panel into conditions of the module's FLTMaster and opens the list; the
// window that hosts this frame only shows the list.
//
// Values typed by the user never reach the select text as written: texts go in as SQL strings with
// doubled apostrophes, and boxes that stand for numbers accept digits only. A state the database
// refuses leaves the list closed and empty (the bulk actions act on every listed row, so an
// unrestricted list would be the worst fallback) and keeps the settings for correction.
class TFRObjektListeFilter : public QWidget
{
    Q_OBJECT

public:
    // The index of the pages in NavPanel.
    enum Page {
        PageAllgemein,
        PageTermin,
        PageAufgaben,
        PageLeistung,
        PageKessel,
        PageMessung,
        PageMangel,
        PageMobileVexa,
        PageFeuerbeschau,
        PageRoute,
        PageDiverses,
    };

    explicit TFRObjektListeFilter(TDMObjektListe* DM, QWidget* parent = nullptr);

    TDMObjektListe* DM = nullptr;

    // The grid frame's automatic-filter switch; switching it on loads with the current settings.
    bool AutoFilter() const { return m_autoFilter; }
    void SetAutoFilter(bool On);

    // Loads the list for the active page; nothing while automatic filtering is off.
    void ApplyFilter();
    // The conditions of the object filter panel (every page).
    void FilterObjekt();
    // Sets the parameters the chosen select text has.
    void SetParams();
    // The list type index of RGListentyp.
    int Listentyp() const;
    // Lays the list type's buttons out in that many columns, top to bottom first (one at the start).
    void SetListentypSpalten(int Spalten);
    // The section the active page loads (for "Diverse Listen" without its index).
    QString Section() const;
    // The first and last day of the appointment period.
    QDate ZeitraumVon() const;
    QDate ZeitraumBis() const;

    // One builder per page: each only adds conditions to FLTMaster.
    void FilterAllgemein();
    void FilterTermin();
    void FilterFeuerbeschau();
    void FilterLeistung();
    void FilterMangel();
    void FilterMobile();
    void FilterKessel();
    void FilterRoute();
    void FilterAufgaben();
    // Objects without a task of the chosen kind ("Nur Objekte OHNE entspr. Aufgabe").
    void FilterNichtAufgaben();
    // Visibility and captions of the tasks page after a change there.
    void AufgabenChange();
    void FilterMessung();
    // The services subquery of the services page up to the activity test, with "L.Objekt=O.Objekt".
    QString LeistungSubquery();

    // The pool chosen in "Objektpool:" of the last load (lines can be removed from it), Null when none.
    QVariant FilterPool() const { return m_filterPool; }
    // The colour of the mark-colour filter: Null for no mark (the panel's own colour).
    QVariant Kennfarbe() const;
    void SetKennfarbe(const QVariant& Colour);
    // A click on the mark-colour shape: the colour dialog; a chosen colour filters at once.
    void ShapeColorClick();
    // Offers the values as the pick list of a text box (an arrow in the box shows them all).
    static void SetPickList(QLineEdit* Edit, const QStringList& Values);

    // The text "n" or "n-m" of a count box as its bounds, each part reduced to its digits; false when
    // a part holds no digit.
    static bool AnzahlBereich(const QString& Text, QString& Von, QString& Bis);
    // The search code mask as LIKE pattern: the first "*", then the first double blank, then a leading
    // blank become "%".
    static QString SuchcodeMaske(const QString& Text);

    QToolBox* NavPanel = nullptr;
    QGroupBox* RGListentyp = nullptr;
    QButtonGroup* ListentypGruppe = nullptr;

    // "Allgemein"
    QLineEdit* EDFirma = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QComboBox* EDMitarbeiterGruppe = nullptr;
    QCheckBox* CBKehrkunde = nullptr;
    QCheckBox* CBKehrkarte = nullptr;
    QCheckBox* CBAbrechnen = nullptr;
    QCheckBox* CBQuittiert = nullptr;
    QCheckBox* CBJahresabschluss = nullptr;
    QCheckBox* CBAliquot = nullptr;
    QCheckBox* CBKehrplan = nullptr;
    QCheckBox* CBPauschale = nullptr;
    QCheckBox* CBEMail = nullptr;
    QCheckBox* CBEmailRech = nullptr;
    QCheckBox* CBDetailliert = nullptr;
    QCheckBox* CBDruckRechnung = nullptr;
    QComboBox* EDModus = nullptr;
    QComboBox* EDZahlungsart = nullptr;
    QCheckBox* CBOVon = nullptr;
    QDateEdit* EDOChangeVon = nullptr;
    QCheckBox* CBOBis = nullptr;
    QDateEdit* EDOChangeBis = nullptr;

    TFRMonate* FRKehrmonate = nullptr;
    TFRMonate* FRKehrmonateErledigt = nullptr;

    // "Termine"
    QComboBox* EDTMitarbeiter = nullptr;
    TFRTermintyp* FRTermintypTag = nullptr;
    TZeitraumKalender* EDTZeitraum = nullptr;
    QStackedWidget* EDTZeitraumArt = nullptr;
    QPushButton* BtnVonBisDatum = nullptr;
    QDateEdit* EDTVonDatum = nullptr;
    QDateEdit* EDTBisDatum = nullptr;

    // "Leistungen"
    QLineEdit* EDKategorie = nullptr;
    QComboBox* EDRoutenart = nullptr;
    QLineEdit* EDVonTarif = nullptr;
    QLineEdit* EDBisTarif = nullptr;
    QLineEdit* EDLVonGM = nullptr;
    QLineEdit* EDLBisGM = nullptr;
    QLineEdit* EDJahresrhytmus = nullptr;
    QLineEdit* EDLBrennstoff = nullptr;
    QLineEdit* EDLErschwernis = nullptr;
    QLineEdit* EDLBezeichnung = nullptr;
    QLineEdit* EDLAnzahl = nullptr;
    QLineEdit* EDLFirma = nullptr;
    QComboBox* EDLMitarbeiter = nullptr;
    QCheckBox* CBLOhne = nullptr;
    TFRMonate* FRLMonate = nullptr;

    // "Feuerstätten": transfer state 0 "Keine Auswahl", 1 "Nicht übertragen", 2 "Vorbereitet",
    // 3 "Korrekt übertragen", 4 "GIS fehlt", 5 "Kein Ber.", 6 "Fehler bei der Übertragung"
    QButtonGroup* RGKHdb = nullptr;
    QCheckBox* CBKPruefpflichtig = nullptr;
    QCheckBox* CBKPruefbar = nullptr;
    QCheckBox* CBKEigen = nullptr;
    QCheckBox* CBKAnlNr = nullptr;
    QCheckBox* CBKAlt = nullptr;
    QCheckBox* CBKBauartEO = nullptr;
    QCheckBox* CBKBauartZH = nullptr;
    QCheckBox* CBKBaujahr = nullptr;
    QLineEdit* EDKBaujahrVon = nullptr;
    QLineEdit* EDKBaujahrBis = nullptr;
    QCheckBox* CBKLeistung = nullptr;
    QLineEdit* EDKLeistungVon = nullptr;
    QLineEdit* EDKLeistungBis = nullptr;
    QCheckBox* CBRaumluft = nullptr;
    QList<QCheckBox*> CBKBrennstoff; // "Öl", "Fest", "Gas", "?", "Frei"
    QComboBox* EDBrennWert = nullptr;
    QCheckBox* CBKMessung = nullptr;
    QCheckBox* CBKMessungGemacht = nullptr;
    QDateEdit* EDKVonDatum = nullptr;
    QDateEdit* EDKBisDatum = nullptr;
    QCheckBox* CBKIntervall = nullptr;
    QLineEdit* EDKIntervall = nullptr;

    // "Messungen": transfer state as above without "Kein Ber." (5)
    QButtonGroup* RGMHdb = nullptr;
    QCheckBox* CBMMaengel = nullptr;
    QLineEdit* EDMArt = nullptr;
    QLineEdit* EDMAnlass = nullptr;
    // Inspectors with their address-book ID as item data.
    QComboBox* EDMPruefer = nullptr;
    QCheckBox* CBMDatum = nullptr;
    QDateEdit* EDMVonDatum = nullptr;
    QDateEdit* EDMBisDatum = nullptr;
    QList<QCheckBox*> CBMBrennstoff;
    QCheckBox* CBMAnlNr = nullptr;
    QCheckBox* CBEPruefPf = nullptr;
    QCheckBox* CBEigenpruef = nullptr;

    // "Aufgaben"
    QRadioButton* RBAufgaben = nullptr;
    QRadioButton* RBAufgabenPlus = nullptr;
    QRadioButton* RBFixtermine = nullptr;
    QRadioButton* RBDurchgefuehrte = nullptr;
    QCheckBox* CBOhneSonder = nullptr;
    QLineEdit* EDSPeriode = nullptr;
    QComboBox* EDSMitarbeiter = nullptr;
    QCheckBox* CBSonderAbDat = nullptr;
    QDateEdit* EDSonderAbDatum = nullptr;
    QCheckBox* CBSonderBisDat = nullptr;
    QDateEdit* EDSonderBisDatum = nullptr;
    QWidget* PanTStatus = nullptr;
    QRadioButton* RBTAlle = nullptr;
    QRadioButton* RBTOffen = nullptr;
    QRadioButton* RBTGemacht = nullptr;
    QLineEdit* EDSBezeichnung = nullptr;
    QCheckBox* CBAMangel = nullptr;
    QCheckBox* CBOhneTermin = nullptr;
    QCheckBox* CBMitTermin = nullptr;
    TFRTermintyp* FRTermintypAufgaben = nullptr;

    // "Objektfilter": the street with its address key as item data
    QComboBox* EDOStrasse = nullptr;

    // "Routenplanung"
    QLineEdit* EDRFirma = nullptr;
    QComboBox* EDRMitarbeiter = nullptr;
    QLineEdit* EDLAnzahl1 = nullptr;
    TFRMonate* FRKehrtermine = nullptr;

    // "Mängel"
    QCheckBox* CBMFeuerbeschau = nullptr;
    QCheckBox* CBMOffen = nullptr;
    QCheckBox* CBMBeanstandung = nullptr;
    QCheckBox* CBMFrist = nullptr;
    QCheckBox* CBMFristabgelaufen = nullptr;
    QDateEdit* EDMAbDatum = nullptr;
    QList<QCheckBox*> CBMStatus; // "Mangelhinweis" 0 .. "Behoben" 6
    QLineEdit* EDMKatalog = nullptr;
    QLineEdit* EDMGruppe = nullptr;
    QCheckBox* CBMangelBefund = nullptr;
    QCheckBox* CBMangelFB = nullptr;
    QCheckBox* CBMangelGefahr = nullptr;
    QLineEdit* EDMFirma = nullptr;

    // "MobileVexa" (its calendar holds the period of the appointments page)
    TZeitraumKalender* EDMZeitraum = nullptr;
    QComboBox* EDUser = nullptr;
    QVariantList UserRanges;
    QRadioButton* RBMAlle = nullptr;
    QRadioButton* RBMNichtQuittiert = nullptr;
    QRadioButton* RBMAuchQuittiert = nullptr;

    // "Einteilung Feuerbeschau"
    QCheckBox* CBFBAnzJahr = nullptr;
    QLineEdit* EDFBJahr = nullptr;
    QCheckBox* CBJahrNicht = nullptr;
    QCheckBox* CBFBArt = nullptr;
    QLineEdit* EDFBArt = nullptr;
    QCheckBox* CBArtNicht = nullptr;

    // "Diverse Listen"
    QListWidget* LBDiverses = nullptr;

    // "Objektfilter"
    QLineEdit* EDOVon = nullptr;
    QLineEdit* EDOBis = nullptr;
    QLineEdit* EDOKbVon = nullptr;
    QLineEdit* EDOKBBis = nullptr;
    QLineEdit* EDOObjekttyp = nullptr;
    QLineEdit* EDKehrtag = nullptr;
    QLineEdit* EDOGebiet = nullptr;
    QLineEdit* EDOSuchcode = nullptr;
    QCheckBox* CBOSuchcodeNicht = nullptr;
    QLineEdit* EDOAnzahl = nullptr;
    // Pools, routes and municipalities with their key (the municipality number) as item data.
    QComboBox* EDOObjektpool = nullptr;
    QComboBox* EDORoute = nullptr;
    QComboBox* EDOGemeinde = nullptr;
    QCheckBox* CBFarbe = nullptr;
    TColorShape* ShapeColor = nullptr;

    // "Selektion": the keyword filter (the window adds its buttons to the panel).
    QGroupBox* PASelektionsfilter = nullptr;
    TFRSelektion* FRSelektion = nullptr;

    // The months frame of the work-state colouring; set by the window that shows it. The appointments
    // page unticks its months before every load.
    TFRMonate* FRAbeitsstatus = nullptr;

signals:
    // After every load attempt (also a refused one).
    void Loaded();
    // The pool filter changed (Null: no pool); the window enables "Zeile löschen (F8)" with a pool.
    void FilterPoolChanged(const QVariant& PoolID);
    // The mark-colour filter shape got a new colour (Null: no mark).
    void KennfarbeChanged(const QVariant& Colour);

private:
    // A period chosen in a calendar or the date boxes: every control shows it, and the list reloads
    // when it differs from the one before.
    void zeitraumGewaehlt(const QDate& Von, const QDate& Bis);
    QWidget* buildAllgemein();
    QWidget* buildTermin();
    QWidget* buildFeuerbeschau();
    QWidget* buildLeistung();
    QWidget* buildMangel();
    QWidget* buildMobile();
    QWidget* buildKessel();
    QWidget* buildRoute();
    QWidget* buildAufgaben();
    // The from and to texts of the tasks page's date range.
    void aufgabenDatum(QString& Von, QString& Bis) const;
    QWidget* buildMessung();
    QButtonGroup* hdbGroup(QWidget* parent, QFormLayout* form, bool keinBer);
    QList<QCheckBox*> brennstoffBoxes(QWidget* parent, QFormLayout* form, const char* prefix);
    QWidget* buildDiverses();
    QWidget* buildObjektfilter();
    QWidget* buildSelektion();
    // A pick list from a module data set: the text column, optionally only rows whose TYP is Typ.
    static QStringList pickValues(TZPDataSet* DataSet, const char* Field, int Typ = -1);
    // Fills a combo box with an empty item and one item per row (display text, key as data).
    static void fillLookup(QComboBox* Box, TZPDataSet* DataSet, const char* Text, const char* Key);
    // Reloads when the date differs from the one of the last reload through this box.
    void reloadOnDateLeft(QDateEdit* Box);
    // The remembered row of the list before a load and the return to it afterwards.
    void rememberRow();
    void returnToRow();
    QCheckBox* triState(QWidget* parent, const char* name, const QString& caption);
    void connectReload(QWidget* control);
    // The condition of a tri-state box from its ticked text and unticked text; grey adds nothing.
    void triCondition(QCheckBox* Box, const QString& Name, const QString& Ja, const QString& Nein);
    void yesNo(QCheckBox* Box, const char* Field);
    // The employee condition over the three routes for the letter, restricted by the group index.
    void mitarbeiter(const QString& Letter, int Gruppe);
    void invalid() { m_invalid = true; }
    QString col(const char* Field) const;
    // The count condition of a services subquery for "n" or "n-m".
    QString anzahlKehrungen(const QString& Text);

    bool m_autoFilter = true;
    bool m_loading = false;
    // A control held a value that cannot become a condition.
    bool m_invalid = false;
    bool m_inAufgabenChange = false;
    QVariant m_filterPool;
    int m_recNo = 0;
    QVariant m_key;
    // The detail panel of the page, loaded after the list opened.
    std::function<void()> m_detail;
};
