#pragma once

#include "reports/engine/TDMFRBasis.h"
#include "shell/interfaces/ShellParts.h"

#include <QDate>

class TDMExecFRStoreObjekt;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPQuery;

// The report module of object lists: one master row per object (or per party) of a year with its
// occupant, customer, customer contact, route and municipality. The base of every object-based report
// module. It refills the object selection pool before a print when the report's dataset definition asks
// for it, writes back the appointments of really printed pages and loads the day list of one employee.
class TDMFRObjekt : public TDMFR, public ITageslisteModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjekt)

public:
    explicit TDMFRObjekt(QObject* owner = nullptr);
    ~TDMFRObjekt() override;

    TZPDataSet* TAGemeinde = nullptr;
    TZPDataSource* SRGemeinde = nullptr;
    TZPFilter* FLTGemeinde = nullptr;
    TZPQuery* SPPrepareAuswahl = nullptr;
    TZPQuery* SPAddToAuswahl = nullptr;

    // The selection's year ("JAHR"), then option 210 once more so the default order follows it.
    void AfterConstruction() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void RegisterUserFunctions() override;
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void PrepareAuswahl() override;
    void ResetData() override;
    void AfterPrint() override;
    void AfterPrepareMaster() override;
    void SetDefaultOrder() override;
    void ClearParams() override;
    void SetMasterParam(const QString& Name, const QVariant& Value) override;
    QString GetRefIDString() override;
    void DoProgress(int ProgressType, int Position) override;
    void ResetDataSets() override;
    virtual TDMExecFRStoreObjekt* CreateStore();

    // Sort kind as option 210 gives it (0 object, 1 sweep sheet, 2 customer, 3 address, 5 none).
    void ApplyOrder(int Sortart, bool Clear);
    // False when the year change was refused or not confirmed.
    bool ChangeJahr(int Jahr);
    void LoadTagesliste(const QString& Mitarbeiter, const QDate& Datum) override;
    TDMExecFRStoreObjekt* GetStore();

    bool UhrzeitSort() const { return m_uhrzeitSort; }

    // The object, occupant, customer, contact and route columns of the list statements over O and OB;
    // the flat amount gross at the installation's VAT rate.
    static QString ObjektSpaltenSQL();
    // The joins of those columns behind O and OB: the occupant's address and town joined by
    // AdresseJoin, the price class inner or left.
    static QString ObjektJoinsSQL(const QString& AdresseJoin, bool PreisklasseLinks);
    // The "Kehrliste" section: one row per object (or party) of the year :JAHR. Descendants add their
    // columns (each with a leading comma) and the joins they need behind those of the object lists.
    static QString KehrlisteSQL(const QString& ZusatzSpalten = {}, const QString& ZusatzJoins = {});
    // The default master: the objects of the year with an occupant.
    static QString ObjektMasterSQL(const QString& ZusatzSpalten = {}, const QString& ZusatzJoins = {});
    // The sections "Tagesliste" and "Kehrliste" of SQLStrings.
    static QStringList MasterSectionsSQL(const QString& ZusatzSpalten = {}, const QString& ZusatzJoins = {});

protected:
    void TAMasterCalcFields(data::DataSet& DataSet);

private:
    void applyOrderSteps(int Sortart, bool Clear);
    bool setSortierung(int Wert);

    bool m_jahrGemeldet = false;
    bool m_uhrzeitSort = false;
    TDMExecFRStoreObjekt* m_store = nullptr;
};
