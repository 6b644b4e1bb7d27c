#pragma once

#include "shell/interfaces/IDynForm.h"
#include "shell/windows/FormBasis.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QLabel;
class QTabWidget;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBEingabeCombo;
class TZPDBLookupCombo;
class TZPDBRadioButton;
class TDBField;
class TFRBasis;
class TDMAnlage;
class TZPBitBtn;
class TZPDataSource;

// "Feuerungsanlage": edits one node of a property's appliance tree at a time on the property's
// appliance module, following the appliance explorer. Its pages stay empty until a report template's
// dialog pages are loaded into it as a dynamic form, so that each firm lays out its own masks; the
// window answers the form's questions for sheets and data sources and calls the form's script at the
// moments listed with CallScript's callers.
class TFOAnlage : public TFOBasis, public IDynFormHost
{
    Q_OBJECT

public:
    explicit TFOAnlage(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOAnlage"));
    ~TFOAnlage() override;

    void AfterConstruction() override;
    void DataModuleChanged() override;
    void WindowDeactivated() override;
    void ProvideRecordData(int Kind, QObject* Requester) override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    // The fuel kind of the current appliance changed (script "OnChangeBrennstoff" first).
    virtual void BrennstoffChanged(const QString& Art);
    // Shows the page and header of the node kind (0 property ... 6 done record, 7 flue) and moves the
    // module's lists to the node; then "OnChangeNode".
    virtual void ShowNode(int Ebene, const QVariant& ID);
    // Switches the data sources on that the node kind needs and the others off.
    void ActivateSources(int Ebene);

    // What the dynamic form asks for.
    QWidget* GetTabSheet(const QString& Name);
    // Whether pages were laid into the window (a report's dialog pages, or the designed ones): the
    // window factory takes a window without any for a report that could not be loaded.
    Q_INVOKABLE bool HasPages() const;
    QWidget* GetPageContainer(const QString& PageName) override { return GetTabSheet(PageName); }
    data::DataSource* GetDataSource(const QString& Name) override;
    IReportTemplateReceiver* GetTemplateReceiver() override;
    QObject* ConsumerObject() override { return this; }
    void RegisterScriptObjects(IScriptModule& Module) override;
    void TextInsert(const QString& Category, QString& Text, bool& Insert) override;
    void StoreText(const QString& Category, const QString& Text) override;
    // The dynamic form, made by class name on first use; nullptr while no form module is registered.
    IDynForm* GetDynForm();
    IDynForm* DynForm() const { return m_dynForm; }

    // The script functions the window answers.
    QString ExecuteFunction(const QString& MethodName, QVariant& Params, QVariant& Val);
    QString RegisterWatchdog(const QString& DataSourceName, const QString& DataField, const QVariant& ResultID);
    // "Adressbucheintrag bearbeiten" for the person of an address-book entry, then the installers are
    // read again; true when the dialog closed with OK.
    bool AdressbuchBearbeiten(const QVariant& EntryID);
    // The person dialog with "Löschen" for a person, or for a new one when the ID is empty: the
    // person's ID after saving, "DELETE" after "Löschen", empty otherwise.
    QVariant PersonBearbeiten(const QVariant& PersonID);
    QList<TDBField*> Watchdogs() const { return m_watchdogs; }

    // Calls a procedure of the form's script: only with a form and not while the window is destroyed.
    QVariant CallScript(const QString& Name, const QVariantList& Params);

    // Posts the module's edits before a page change; false (after showing the error) refuses it.
    bool PostBeforePageChange();

    TDMAnlage* Anlage() const;

    // The heating-database button's status colour of a HDBSTATUS value; invalid: the normal colour.
    static QColor HdbButtonColor(const QString& Status);
    // Whether an appliance window is open anywhere in the program.
    static bool AnlagenFensterOffen();

    QTabWidget* PageControl = nullptr;
    QWidget *TSObjekt = nullptr, *TSPartei = nullptr, *TSFang = nullptr, *TSFeuer = nullptr, *TSEmission = nullptr,
            *TSMangel = nullptr, *TSErledigt = nullptr;
    QTabWidget *PCObjekt = nullptr, *PCPartei = nullptr, *PCFang = nullptr, *PCFeuer = nullptr,
               *PCMessung = nullptr, *PCMangel = nullptr, *PCErledigt = nullptr;
    QTabWidget* PageControlKopf = nullptr;
    QWidget *TSKFang = nullptr, *TSKFeuer = nullptr, *TSKMangel = nullptr, *TSKPartei = nullptr,
            *TSKErledigt = nullptr;
    QWidget* PATSKFang = nullptr;
    QWidget* PATSKFeuer = nullptr;
    TZPBitBtn* BtnHdb = nullptr;
    // Flue header: number, kind of use, "Unbenützt", "Abgasanlage"/"Abgasleitung", "Mehrfach belegt".
    TZPDBEdit *EDFangNummer = nullptr, *EDFangTyp = nullptr;
    TZPDBCheckBox *CBFangAlt = nullptr, *CBSammelfang = nullptr;
    TZPDBRadioButton *RBAbgasanlage = nullptr, *RBAbgasleitung = nullptr;
    // Appliance header: number, kind of use, fuel kind, fuel code and name, "Alt".
    TZPDBEdit *EDFeuerNummer = nullptr, *EDFeuerTyp = nullptr;
    QList<TZPDBRadioButton*> RBBrennstoffart;
    TZPDBLookupCombo* CBBrennstoffTyp = nullptr;
    TZPDBEingabeCombo* CBBrennstoff = nullptr;
    TZPDBCheckBox* CBAltanlage = nullptr;
    // The task frames of the flue and the appliance and the defect frame belong to the inspections
    // subsystem: made by class name ("TFRFangAufgabe", "TFRKesselAufgabe", "TFRMangel") when it is
    // there, else nullptr.
    TFRBasis *FRFangAufgabe = nullptr, *FRAufgaben = nullptr, *FRMangel = nullptr;
    // The node kind the heating-database button shows (3 appliance, 4 measurement; 0 none).
    int HdbEbene() const { return m_hdbEbene; }

    TZPDataSource *SRObjekt = nullptr, *SRFang = nullptr, *SRFeuer = nullptr, *SREmission = nullptr,
                  *SRMangel = nullptr, *SRErledigt = nullptr, *SRInstallateur = nullptr, *SRPruefer = nullptr,
                  *SRWohnung = nullptr, *SRPartei = nullptr, *SRGasgeraete = nullptr, *SRBrennstoff = nullptr,
                  *SRMessgeraet = nullptr, *SREingabe = nullptr, *SRMitarbeiter = nullptr, *SRMessung = nullptr,
                  *SRFangAufgabe = nullptr, *SRFeuerAufgabe = nullptr;
    TDBField *DFAggregat = nullptr, *DBFCalc = nullptr, *DBFangID = nullptr, *DBFeuerID = nullptr,
             *DBEmissionID = nullptr, *DBObjektID = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose(TCloseAction& Action) override;
    // After the verdict-relevant calculation ran ("OnCalc" first).
    virtual void CalcChanged() {}
    bool Destroying() const { return m_destroying; }

private:
    void buildPages();
    void buildSources();
    void buildHeaders();
    void personalisieren();
    void pageChanged(QTabWidget* Pages, int Index);
    void showHdbButton(int Ebene);
    void hdbClicked();
    void windowPost(data::DataSet& DataSet);
    int nodeKindOf(const data::DataSet* DataSet) const;
    QTabWidget* innerPagesOf(const QString& Name, QString& Caption);

    IDynForm* m_dynForm = nullptr;
    std::function<void(data::DataSet&)> m_modulePost;
    QPointer<TDMAnlage> m_hookedModule;
    QMetaObject::Connection m_moduleGone;
    // The property window that owned the module closed: the lists go with it, and so does the window.
    void moduleGone();
    QList<TDBField*> m_watchdogs;
    QHash<QTabWidget*, int> m_lastPage;
    QList<QWidget*> m_headerEdits;
    int m_hdbEbene = 0;
    bool m_destroying = false;
    bool m_personalisiert = false;
    bool m_revertingPage = false;
};
