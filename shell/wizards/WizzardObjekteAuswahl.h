#pragma once

#include "shell/wizards/WizzardAuswahl.h"

#include <QVariant>
#include <functional>

class QCheckBox;
class QRadioButton;
class QSpinBox;
class TColorShape;
class TZPComboBox;
class TZPDateEdit;
class TZPEdit;
class IMonateFrame;
class ISelektionFrame;
class ITermintypFrame;
class IObjektLookup;

// The object selection wizard: selects the properties ("objects") of every object-based run and
// print. Its report module selects the objects of a year with the aliases O (object), AO (address of
// the object), OO (place), R (route), K (customer), OB (object year), PK and PO (the persons of
// customer and object); the range and object filter pages become named conditions of that select,
// and the service, task and finding pages become one EXISTS condition each, written from the
// module's detail filters. Its lookup module is a "TDMWZObjekt" (IObjektLookup).
//
// Every text typed into a filter control goes into its condition as an SQL string literal with
// apostrophes doubled, and every number is checked as a whole number before it goes in.
class TWIZObjekteAuswahl : public TWIZAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZObjekteAuswahl)

public:
    explicit TWIZObjekteAuswahl(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZObjekteAuswahl"));
    ~TWIZObjekteAuswahl() override;

    void AfterConstruction() override;

    // Range page.
    QSpinBox* UDBearbeitungsJahr = nullptr;
    TZPEdit* EDBearbeitungsJahr = nullptr;
    TZPRadioBox* RGListentyp = nullptr;
    TZPDateEdit* EDTerminVon = nullptr;
    TZPDateEdit* EDTerminBis = nullptr;
    ITermintypFrame* FRTermintypBereich = nullptr;
    QFrame* PATerminart = nullptr;
    QRadioButton* RBNachKT = nullptr;
    QRadioButton* RBNachRT = nullptr;
    QCheckBox* CBSortUhrzeit = nullptr;

    // Object filter page.
    TZPLookupEdit* EDFirma = nullptr;
    QCheckBox* CBFirma = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    TZPComboBox* EDMitarbeiterGruppe = nullptr;
    QLabel* LblMitarbeiterGruppe = nullptr;
    QCheckBox* CBMitarbeiter = nullptr;
    TZPComboBox* EDModus = nullptr;
    QCheckBox* CBModus = nullptr;
    TZPLookupEdit* EDPreisklasse = nullptr;
    QCheckBox* CBPreisklasse = nullptr;
    TZPLookupEdit* EDTyp = nullptr;
    QCheckBox* CBObjekttyp = nullptr;
    TZPEdit* EDSuchCode = nullptr;
    QCheckBox* CBSuchcode = nullptr;
    TZPEdit* EDSammelnr = nullptr;
    QCheckBox* CBSammelnr = nullptr;
    TZPComboBox* EDZahlungsart = nullptr;
    QCheckBox* CBZahlungsart = nullptr;
    TZPComboBox* EDRechFormular = nullptr;
    QCheckBox* CBFormular = nullptr;
    IMonateFrame* FRKehrmonate = nullptr;
    IMonateFrame* FRKehrMonateErledigt = nullptr;
    TZPEdit* EDAnzahlKehrungen = nullptr;
    QCheckBox* CBAnzahlKehrungen = nullptr;
    TZPComboBox* EDKehrtermin = nullptr;
    QCheckBox* CBKehrtermin = nullptr;
    TColorShape* ShapeColor = nullptr;
    QCheckBox* CBFarbeNicht = nullptr;
    TZPEdit* EDFeuerbeschau = nullptr;
    QCheckBox* CBFBJahrNicht = nullptr;
    TZPEdit* EDFBArt = nullptr;
    QCheckBox* CBFBArtNicht = nullptr;
    QCheckBox* CBKehrkarteJa = nullptr;
    QCheckBox* CBKehrkarteNein = nullptr;
    QCheckBox* CBQuittierungJa = nullptr;
    QCheckBox* CBQuittierungNein = nullptr;
    QCheckBox* CBPauschalbetragJa = nullptr;
    QCheckBox* CBPauschalbetragNein = nullptr;
    QCheckBox* CBAbrechnenJa = nullptr;
    QCheckBox* CBAbrechnenNein = nullptr;
    QCheckBox* CBKehrkundeJA = nullptr;
    QCheckBox* CBKehrkundeNEIN = nullptr;
    QCheckBox* CBJahresabschlussJa = nullptr;
    QCheckBox* CBJahresabschlussNein = nullptr;
    QCheckBox* CBDruckTermineJA = nullptr;
    QCheckBox* CBDruckTermineNEIN = nullptr;
    QCheckBox* CBEmail = nullptr;
    QCheckBox* CBEmailTermin = nullptr;
    ISelektionFrame* FRSelektion = nullptr;

    // Service page.
    TTabSheet* TSDetail = nullptr;
    QCheckBox* CBLeistung = nullptr;
    QWidget* PALeistung = nullptr;
    TZPComboBox* EDMonat = nullptr;
    QCheckBox* CBMonat1 = nullptr;
    QCheckBox* CBMonat2 = nullptr;
    QCheckBox* CBMonat3 = nullptr;
    QWidget* PAFarben = nullptr;
    QCheckBox* CBLT = nullptr;
    QCheckBox* CBLS = nullptr;
    QCheckBox* CBLO = nullptr;
    QCheckBox* CBLV = nullptr;
    QCheckBox* CBL2 = nullptr;
    QCheckBox* CBLG = nullptr;
    TColorShape* ShapeLeistung[6] = {};
    TZPEdit* EDVonTarif = nullptr;
    TZPEdit* EDBisTarif = nullptr;
    QCheckBox* CBTarif = nullptr;
    TZPLookupEdit* EDKategorie = nullptr;
    QCheckBox* CBKategorie = nullptr;
    TZPEdit* EDVonGM = nullptr;
    TZPEdit* EDBisGM = nullptr;
    QCheckBox* CBGM = nullptr;
    TZPEdit* EDBrennstoff = nullptr;
    QCheckBox* CBBrennstoff = nullptr;
    TZPEdit* EDErschwernis = nullptr;
    QCheckBox* CBErschwernis = nullptr;
    TZPEdit* EDKBBezeichnung = nullptr;
    QCheckBox* CBBezeichnung = nullptr;
    TZPEdit* EDListenText = nullptr;
    QCheckBox* CBZusatz = nullptr;
    TZPLookupEdit* EDKehrungDurch = nullptr;
    TZPLookupEdit* EDSonderroute = nullptr;
    TZPComboBox* EDRoutenart = nullptr;
    QCheckBox* CBNurLeistung = nullptr;
    QCheckBox* CBOhneLeistung = nullptr;
    QCheckBox* CBPlantermin = nullptr;

    // Task page.
    TTabSheet* TSEvidenz = nullptr;
    QCheckBox* CBSonder = nullptr;
    QWidget* PASonder = nullptr;
    QRadioButton* RBAufgaben = nullptr;
    QRadioButton* RBFixtermine = nullptr;
    QRadioButton* RBDurchgefuehrte = nullptr;
    QCheckBox* CBSonderAbDat = nullptr;
    TZPDateEdit* EDSonderAbDatum = nullptr;
    QCheckBox* CBSonderBisDat = nullptr;
    TZPDateEdit* EDSonderBisDatum = nullptr;
    TZPLookupEdit* EDSMitarbeiter = nullptr;
    TZPLookupEdit* EDSBezeichnung = nullptr;
    TZPEdit* EDSPeriode = nullptr;
    QLabel* LblSPeriode = nullptr;
    ITermintypFrame* FRTermintypSonder = nullptr;
    QCheckBox* CBNurSonder = nullptr;
    QCheckBox* CBOhneSonder = nullptr;

    // Findings page.
    TTabSheet* TSBefunde = nullptr;
    QCheckBox* CBBefund = nullptr;
    QWidget* PABefund = nullptr;
    QCheckBox* CBBefundVon = nullptr;
    TZPDateEdit* EDBefundVon = nullptr;
    QCheckBox* CBBefundBis = nullptr;
    TZPDateEdit* EDBefundBis = nullptr;
    TZPLookupEdit* EDBefundArt = nullptr;
    TZPLookupEdit* EDBefundName = nullptr;
    QCheckBox* CBBefundZwischen = nullptr;
    TZPEdit* EDBefundVonNr = nullptr;
    TZPEdit* EDBefundBisNr = nullptr;
    QCheckBox* CBNurBefund = nullptr;

    // Null: no colour condition.
    QVariant ChosenKennfarbe;
    TZPFilter* FLTLeistung = nullptr;
    TZPFilter* FLTSonder = nullptr;
    TZPFilter* FLTBefund = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRPreisklasse = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSource* SRRoute = nullptr;
    TZPDataSource* SRRoutentermine = nullptr;
    TZPDataSource* SRBefundart = nullptr;
    TZPDataSource* SRBefundName = nullptr;

    // Operations of the object wizard, in slot order.
    virtual void BuildTaskFilter();
    virtual void AddTaskCondition();
    virtual void BuildServiceFilter();
    virtual void AddServiceCondition();
    virtual void BuildFindingFilter();
    virtual void AddFindingCondition();
    // Descendants rewrite the appointment condition's prefix; unchanged here.
    virtual void MapFilterText(const QString& Text, QString& Result);

    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void SetReportParams() override;
    void BuildFilter() override;
    void CreateLookupModule() override;

    // Handlers.
    virtual void RGAuswahlClick();
    void PMPageEnter(QWidget* Page) override;
    void GBAuswahlEnter() override;
    virtual void CBBoolClick(QCheckBox* Sender);
    virtual void CBLeistungClick();
    virtual void CBMonat1Click(QCheckBox* Sender);
    virtual void CBSonderAbDatClick();
    virtual void CBSonderClick();
    virtual void CBOhneLeistungClick(QCheckBox* Sender);
    virtual void CBOhneSonderClick(QCheckBox* Sender);
    virtual void CBBefundClick();
    virtual void RBNachKTClick();
    virtual void RBAufgabenClick();
    virtual void ShapeColorClick();
    virtual void EDBearbeitungsJahrChange();
    virtual void EDMitarbeiterChange();
    virtual void EDTypEnter();
    virtual void FRSelektionEDNeuEnter();

    // The filter text of a sub-filter: its enabled conditions, each in parentheses, joined by "and".
    static QString FilterText(const TZPFilter& Filter);
    // The server-function form of the service filter's colour test: the newer one (one function that
    // counts the coloured sweeps) needs a library version above 3 and a database above 2.2.3.
    static bool UseKehrFarben(int UdfVersion, const QString& DbVersion);
    // The library version the service filter asks for (f_GetUDFVers); -1 when it cannot be read.
    // Tests put in their own.
    std::function<int()> UdfVersion;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Sets the sweep-list month period of month m of the year in EDBearbeitungsJahr.
    void SetMonthPeriod(int Monat);
    // The year of EDBearbeitungsJahr as text.
    QString BearbeitungsJahr() const;
    // The conditions of the planned and done sweep months, the number of sweeps and the appointment month;
    // Master also sets the month period and tells the selection, as the master's filter does.
    void AddSweepConditions(TZPFilter* Filter, const QString& WorkYear, bool Master);
    // The appointment range of range kind 5.
    void BuildAppointmentRange();
    // The condition on the appointments of the filter kind (0 planned to 6 refusals) from Von to Bis, with
    // the type and employee conditions of Prefix (each ending in " AND ").
    static QString AppointmentCondition(int Filter, const QString& Prefix, const QDate& Von,
                                        const QDate& Bis);
    // The route range of range kind 3.
    void BuildRouteRange();
    void SendObjektSelection(int Kind, int Value);

private:
    IObjektLookup* ObjektLookup() const;
    int m_lastListentyp = 0;
};
