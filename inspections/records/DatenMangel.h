#pragma once

#include "appliances/data/AnlageSeams.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QMap>
#include <QVariant>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;

// The defects of a property (table MANGEL): each one a finding from a defect catalogue against the
// property, a party, a flue or an appliance, with its deadline, remedy date and processing status.
// The appliance module owns one as its defect list and the property window shows it; both reach it by
// class name through their seams. Defects are written in the owner's transaction: the owner's save
// keeps them, its undo drops them. A first delete only deactivates (STATUS 7), a second one removes.
class TDMMangel : public TDMVaterMaster, public IAnlageMangel, public IObjektMangel
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMangel)

public:
    explicit TDMMangel(QObject* owner = nullptr);
    ~TDMMangel() override;

    // The completed appointments of the defect's property (the "found in" choice), its parties and
    // the active entries of one catalogue.
    TZPDataSet* TATermin = nullptr;
    TZPDataSource* SRTermin = nullptr;
    TZPDataSet* TAPartei = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSet* TAInhalt = nullptr;
    TZPDataSource* SRInhalt = nullptr;
    TZPQuery* SPGetDigmaKatalog = nullptr;

    // Where the last posted defect belonged: a new defect of the same property continues them.
    QString LetztesObjekt;
    QVariant LetztePartei;
    QVariant LetzteErledigtID;

    // Appends a defect from the catalogue entry; nothing for an entry that is missing or inactive.
    virtual void AddMangel(const QVariant& Objekt, const QVariant& KatalogID, const QVariant& Frist,
                           const QVariant& ParteiID, const QVariant& ErledigtID, const QVariant& Datensatz,
                           int Tabelle, const QVariant& InhaltID);
    // Opens the catalogue's active entries (again only when it is another catalogue) and goes to the
    // entry; true when there is one.
    bool LocateNummer(const QVariant& KatalogID, const QVariant& Nummer);
    bool LocateInhalt(const QVariant& KatalogID, const QVariant& InhaltID);
    // The entries of the first active catalogue.
    void OpenAktivKatalog();
    // The key of the property's party with that running number, Null when none.
    void GetParteiIDByLfdNr(const QVariant& LfdNr, QVariant& ParteiID);
    void DeleteMangel() override;
    void SetAktiv(bool Aktiv);
    void SetHideDeaktiviert(bool Value) override;
    // The deadline of a defect whose catalogue entry has no period: none here.
    virtual void GetDefaultFrist(QVariant& Value);

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    // The property the defects follow.
    data::DataSet* GetMasterDataSet() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // IAnlageMangel
    void SetMasterSource(data::DataSource* Source) override;
    void OpenMangel() override;
    void PostMangel() override;
    bool LocateMangel(const QVariant& ID) override;
    QVariant CurrentMangelID() override;
    void NewMangel(const QVariant& Objekt, const QVariant& DatensatzID, const QVariant& ErledigtID,
                   const QVariant& ParteiID, const QVariant& Frist, int Tabelle, const QVariant& KatalogID,
                   const QVariant& EintragID) override;
    QVariant CopyMangel(const QVariant& ID) override;
    // IObjektMangel
    void SetMangelAktiv(bool Aktiv) override { SetAktiv(Aktiv); }

protected:
    // The start values of a new defect by field name (upper case); set before the list opens.
    QMap<QString, QVariant> MasterDefaults;
    // The select text of TAMaster up to its WHERE, shared with the inspection's list.
    static QString MasterSelect(bool MitVorschlag);
    virtual void TAMasterAfterInsert(data::DataSet& DataSet);
    void TAMasterAfterPost(data::DataSet& DataSet);
    void TAMasterPreparePost(data::DataSet& DataSet);
    void TAMasterNummerChange();
    void TAMasterLebensgefahrChange();
    void MasterFieldsAfterOpen(data::DataSet& DataSet);
    void ApplyMasterDefault(data::Field& Field, bool& Applied);
    // The entry of that number among the active entries of the catalogue; sets TAInhalt on it.
    bool FindeEintrag(const QVariant& KatalogID, const QString& Feld, const QVariant& Wert);

private:
    bool m_inAddMangel = false;
};
