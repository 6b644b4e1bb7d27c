#pragma once

#include "customers/objectwindow/FormObjektVater.h"
#include "shell/core/AddOnPrograms.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class ISuchfenster;
class IVerlaufFenster;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class TDBLeistungsZeile;
class TDMObjektLeistung;
class TFOLeistungsFilter;
class TObjektLeistungTermine;
class TObjektLeistungStammSeite;
class TFOSelektion;
class TLeistungCtrlGrid;
class TSchemaKeyEvents;
class TZPDBEdit;
class TZPDBGrid;
class TZPDBText;
class TZPDBMemo;
class TZPDataSource;

// The object window's frame for one property and the working year: the quick-search and information
// panels, the five base tabs, the price panel, the switching of the module's data sources by tab, the
// reactions to program options and bus messages, the shortcuts, the search, history and selection
// windows, the web map and the add-on buttons of the flue calculation programs. What the tabs show in
// detail belongs to the layers above; this one decides which sources are live on which tab.
//
// Everything goes through the bound object-year module; without one the handlers do nothing.
class TFOObjektLeistung : public TFOObjektVater, public IAddOnWindow
{
    Q_OBJECT

public:
    // Bits of the data-source mask.
    enum TSourceBit
    {
        bitObjekt = 0,
        bitKunde = 1,
        bitKundenListe = 2,
        bitPreisklasse = 3,
        bitRoute = 4,
        bitMitarbeiter = 5,
        bitFirma = 6,
        bitBankkonto = 7,
        bitTarif = 8,
        bitPreise = 9,
        bitLeistung = 10,
        bitTermine = 11,
        bitBrennstoff = 13,
        bitErschwernis = 14,
        bitSaldo = 15,
        bitRechnung = 17,
        bitMaster = 19,
        bitNotiz = 20,
        bitEingabe = 21
    };
    static constexpr quint32 Bit(int n) { return quint32(1) << unsigned(n); }

    explicit TFOObjektLeistung(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOObjektLeistung"));
    ~TFOObjektLeistung() override;

    // The bound module when it is an object-year module, else nullptr.
    TDMObjektLeistung* GetLeistungModule() const;

    void AfterConstruction() override;
    void InitControls() override;
    void DataModuleChanged() override;
    void WindowDeactivated() override;
    void AfterInit() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void CancelChanges() override;
    void SaveChanges() override;
    void DeleteRecord() override;
    void InsertLine() override;
    void EditLine() override;
    void DeleteLine() override;
    void ShowObjekt() override;
    void UpdateControls() override;
    // The window opens no data sets of its own: the tab's mask opens what it shows.
    void OpenDataSets() override;
    bool AcceptNewRecord() override;
    bool EditPerson(bool NummerEditable) override;
    TEINPersonBezeichnung* CreatePersonDialog() override;

    virtual void SetDetailKind(int Kind);
    virtual void ActivateDataSources(quint32 Mask);
    virtual void CopyRecord();
    virtual void PasteRecord();
    virtual void InitAddOnButtons();
    // The party's row; this layer has no party list.
    virtual QVariant LocatePartei(const QVariant& ParteiID);
    // The flue calculation programs of the add-on buttons (their launchers do the work).
    virtual void CallAladin(QAbstractButton* Button);
    virtual void CallEuroKAM(QAbstractButton* Button);

    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    // Search, history, selection, map.
    void ShowSuche();
    void ObjektGewaehlt(const QString& KeyField, const QVariant& Value);
    IVerlaufFenster* GetHistory();
    void ShowHistory();
    void AddToHistory();
    void ShowLeistungsFilter();
    // The service filter, made on first use on the module's transaction.
    TFOLeistungsFilter* GetLeistungsFilter();
    TFOSelektion* GetSelektion();
    void BtnSelektionClick();
    void ShowMap();
    // The URL the map opens for a street address and a place.
    static QString MapUrl(const QString& Adresse, const QString& Ort);

    // False (after telling the user) for the template property "_Vorlage".
    bool IsNotVorlage();
    // The double click on the information panel: the master tab and the address.
    void SBIdent1Click();
    void SBReloadClick();
    void BtnObjektAnlegenClick();
    void CBKKClick();
    void DBFIdFieldChanged();
    void DBCheckStateDelayedFieldChange();
    // PASize shows while the current property has no row of the working year.
    void UpdatePASize();
    // The remark and defect buttons of the detail lists: the master key, edit and insert, and the
    // remark list following the current property.
    QVariant GetMaster();
    void WantEdit();
    void WantInsert();
    void BemBeforeLookup(data::DataSet* Bemerkungen);
    // On TSPreis the prices follow the property when the window is activated.
    void FormActivate();
    // The price summary of the property on the price panel.
    virtual void ShowPreisUebersicht();
    // The operations of the upper layers behind the shortcuts; "not available" in this layer.
    virtual void BtnAlsParteiClick();
    // "Objekt abrechnen" (Ctrl+F9): the invoice of the property through the invoice module, which says
    // "not available" while billing is not there; true when an invoice was made.
    virtual bool AbrechnenObjekt();
    virtual void TypTextWahl();
    // The extra invoice of TBRechNeu and TBParteirechnung: here for the master row's customer; the
    // property layer routes it by the active tab.
    virtual void TBRechNeuClick(QObject* Sender);
    // The property's reference person as recipient of the open SMS window.
    void SendSms();

    // --- the services tab: the panel per item, its schedule row and keys, the price panel
    TLeistungCtrlGrid* GridLeistung() const { return m_gridLeistung; }
    TSchemaKeyEvents* KESchema() const { return m_keSchema; }
    // A key of the schedule row (Qt key code of a German keyboard); true when it was one of the row's.
    bool KESchemaKeyDown(int Key);
    // Month 1..12 of the current item: plan "F" becomes "T", anything else "F"; the sweep code follows.
    void ToggleMonat(int Monat);
    // Rotates the current item's schedule by one month.
    void RotateSchema(bool Rechts);
    void SetSchemaBeide(const QString& Schema);
    // The employee letter typed into the row: blank always, any with option 209 on, else an active
    // employee's designation (given back as stored).
    void DBSchemaInputMitarbeiter(QString& Mitarbeiter, bool& Accept);
    // The grid's mouse, passed on to the schedule row of the panel under it (grid coordinates).
    void GridMouseDown(Qt::MouseButton Button, const QPoint& Pos);
    void GridMouseMove(const QPoint& Pos);
    void GridMouseUp(Qt::MouseButton Button, const QPoint& Pos);
    bool GridEdit() const { return m_gridEdit; }
    void SBRaufClick();
    void SBRunterClick();
    void SBGelbClick();
    void TBAbrMonatClick();
    // Click on a month label: that month's net amount in LblMonPreis.
    void LMonClick(int Monat);
    void MENKehrterminClick(int Monat);
    void MENKehrungEintragenClick(int Monat);
    // Ctrl+click on the work date (Caption: on its caption label), Shift: only the work date's services.
    void ArbeitsdatumCtrlClick(bool Caption, bool NurDatum);
    void ShowArbeitsdatum();
    // The months of the current item's route: yellow and bold.
    void ShowRouteMonate();
    // The colours of the panel fields of the current item and of the customer's balance.
    void PaintLeistungPanel();
    void UpdateSaldoColor();
    // Red for a balance above 0.01, green below -0.01, else the normal colour.
    static QColor SaldoFarbe(double Saldo, const QColor& Normal);
    // "(%5.1f%%)" with a decimal comma.
    static QString PauschProzText(double Prozent);

    // The plan column of the schedule row for the working year, option 266 and the calendar month.
    static QString PlanColumn(int Arbeitsjahr, const QString& AltePlanLeistung, const QDate& Heute);

    quint32 DataSourceMask() const { return m_mask; }
    int DetailKind() const { return m_detailKind; }
    const QMap<QString, QString>& PreisklassenNamen() const { return m_preisklassen; }
    ISuchfenster* Suchfenster() const { return m_suche; }
    IVerlaufFenster* History() const { return m_history; }

    // The sources of the mask, by bit; nullptr for a bit without a source.
    TZPDataSource* Source(int BitNumber) const;
    TZPDataSource* SRGemeinde() const { return m_srGemeinde; }
    TZPDataSource* SRReferenzperson() const { return m_srReferenzperson; }

    // Pages and panels.
    QWidget* TSStamm() const;
    QWidget* TSLeistung() const { return m_tsLeistung; }
    QWidget* TSPreis() const { return m_tsPreis; }
    QWidget* TSRechnung() const { return m_tsRechnung; }
    QWidget* TSInfo() const { return m_tsInfo; }
    QFrame* PASize() const { return m_paSize; }
    QPushButton* BtnObjektAnlegen() const { return m_btnObjektAnlegen; }
    QFrame* PAPreis() const { return m_paPreis; }
    QFrame* PAAddOn() const { return m_paAddOn; }
    QAbstractButton* BtnAddOn(int Number) const { return m_btnAddOn.at(std::size_t(Number - 1)); }
    QCheckBox* CBKK() const { return m_cbkk; }
    QSlider* TrackBarStufe() const { return m_trackBarStufe; }
    TDBLeistungsZeile* DBSchema() const { return m_dbSchema; }
    TZPDBGrid* GridTermine() const { return m_gridTermine; }
    TObjektLeistungTermine* Termine() const { return m_termine; }
    TObjektLeistungStammSeite* StammSeite() const { return m_stamm; }
    QLabel* Label(const QString& Name) const;
    QWidget* Control(const QString& Name) const;
    QAction* Action(const QString& Name) const;
    QMenu* PopupLeistung() const { return m_popLeistung; }

    // --- price panel, work date, prices tab, detail window and cash billing
    // The dialog "Arbeitsdatum" (double click on the work date, its caption or the default employee).
    void ArbeitsdatumDblClick();
    // The options window on its page "Abrechnung", first month focused.
    void ZeitraumDblClick();
    // Option 77 (Gesamt of the prices tab) or 97 (Brutto of the services labels) switched J/N.
    void BruttoOptionUmschalten(int Number);
    void TBLeistungDetailClick();
    void TBErledigtClick();
    void TBBarClick();
    TZPDBGrid* GridPreis() const { return m_gridPreis; }
    QWidget* LeistungDetail() const;
    // The price class name of an "Ortsklasse" panel text (its ID when the map has none).
    QString OrtsklasseText(const QString& ID) const;

    // IAddOnWindow
    QWidget* AddOnOwner() override { return this; }
    TAddOnProgram& AddOnProgram(QAbstractButton* Button) override;
    QIcon AddOnImage(int Index) override;
    data::DataSet* AddOnObjekt() override;
    data::DataSet* AddOnKunde() override;
    data::DataSet* AddOnPartei() override { return nullptr; }
    data::DataSet* AddOnFirma() override;
    data::DataSet* AddOnBewohner() override;
    data::DataSet* AddOnDokumente() override;
    TDMModuleVater* AddOnAnlage() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    void buildLeistungTab(QWidget* page);
    void buildPreisPanel(QFrame* panel);
    void connectLeistungTab();
    void setOptionFromMenu(int Number, const QVariant& Value);
    void buildFrame();
    void buildPanels();
    void buildMenus();
    void bindSources();
    void bindNummer();
    void applyRegion();
    void fillPreisklassen();
    void applyPlanColumn();
    void afterOption(int Number);
    void refreshLeistungsFilter();
    void checkBruttoMarks();
    void clearPreise();
    bool journeyman() const;
    QAction* addCheckAction(QMenu* menu, const char* name, const char* caption, QActionGroup* group);
    void tickOf(const QStringList& names, int index);
    QWidget* currentPage() const;
    QString masterText(const char* Field) const;

    std::array<TZPDataSource*, 22> m_sources{};
    TZPDataSource* m_srGemeinde = nullptr;
    TZPDataSource* m_srReferenzperson = nullptr;
    quint32 m_mask = 0;
    int m_detailKind = 0;
    QMap<QString, QString> m_preisklassen;
    QString m_preisObjekt;
    int m_arbeitsjahr = 0;
    QString m_altePlanLeistung;
    quint32 m_colorPlanOption = 0x0000FF;
    bool m_colorPlanSet = false;

    ISuchfenster* m_suche = nullptr;
    IVerlaufFenster* m_history = nullptr;
    QPointer<TFOSelektion> m_selektion;
    QPointer<TFOLeistungsFilter> m_leistungsFilter;
    TObjektLeistungTermine* m_termine = nullptr;
    TObjektLeistungStammSeite* m_stamm = nullptr;
    std::unique_ptr<IFlueCalculationPrograms> m_addOns;
    std::array<TAddOnProgram, 3> m_addOnPrograms{};
    std::array<QAbstractButton*, 3> m_btnAddOn{};

    QWidget* m_tsLeistung = nullptr;
    QWidget* m_tsPreis = nullptr;
    QWidget* m_tsRechnung = nullptr;
    QWidget* m_tsInfo = nullptr;
    QFrame* m_paSize = nullptr;
    QPushButton* m_btnObjektAnlegen = nullptr;
    QFrame* m_paPreis = nullptr;
    QFrame* m_paAddOn = nullptr;
    QCheckBox* m_cbkk = nullptr;
    QSlider* m_trackBarStufe = nullptr;
    TDBLeistungsZeile* m_dbSchema = nullptr;
    TZPDBGrid* m_gridTermine = nullptr;
    TZPDBMemo* m_dbText = nullptr;
    QMenu* m_popLeistung = nullptr;
    QMenu* m_popRechnung = nullptr;
    TLeistungCtrlGrid* m_gridLeistung = nullptr;
    TSchemaKeyEvents* m_keSchema = nullptr;
    QMenu* m_popMonate = nullptr;
    int m_popMonat = 0;
    bool m_gridEdit = false;

    // prices tab and service detail window
    TZPDBGrid* m_gridPreis = nullptr;
    QPointer<QWidget> m_leistungDetail;
};
