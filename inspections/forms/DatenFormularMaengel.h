#pragma once
// The module of the paper defect form: one property (and party), the day and inspector of a check and up
// to five defects a sheet. Storing it records or updates the inspection of that day through an
// inspection module of its own and writes the defects into the inspection's defect list; the forms of
// fire inspections derive from it with their own form record and fields.
#include "inspections/forms/DatenFormularBasis.h"

#include <QString>
#include <QTime>
#include <QVariant>

class TDMFeuerbeschau;

namespace data {
class DataSet;
}

class TDMFormularMaengel : public TDMFormularBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularMaengel)

public:
    explicit TDMFormularMaengel(QObject* owner = nullptr);
    ~TDMFormularMaengel() override;

    // The inspections of the form's property (master TAObjekt), written in the form's transaction.
    TDMFeuerbeschau* Feuerbeschau = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TRecFormular FormularRec;

    void PostEdits() override;
    void CancelEdits() override;
    int GetFormularKind() override { return 2; }
    void GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void BeginGroup(TZPControlProp* Prop) override;
    void EndGroup(int Group) override;
    // [2, object, party number, date text], [3, object, party number, date text, ...] or a pen page's
    // [4, object, inspection key].
    void OpenData(const QVariant& Params) override;
    void AfterStore() override;
    bool LocateObjekt(const QString& Nummer) override;
    // [object number, party number, date text]
    void SelectRecord(const QVariant& Value) override;

    // New virtual operations, in slot order.
    virtual void InitFormularRec(TRecFormular& Rec);
    // Any failure reading the page gives Null.
    virtual void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                             QVariant& Value, bool& Done, bool& Again);
    virtual void GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                              QVariant& Value, bool& Done, bool& Again);
    virtual bool FindInspection(const QVariant& Objekt, const QVariant& ParteiID, const QVariant& Datum,
                                const QVariant& ReferenzID);

    // Stores the sheet, then shows the next or previous one (never below the first).
    void ChangePage(bool Next);
    QString GetMangelTitel(const QString& Nummer);
    QVariant GetParteiID(const QVariant& LfdNr);
    // An empty number is valid.
    bool IsValidMangelNr(const QString& Nummer);
    // An empty code is not.
    bool IsValidMitarbeiter(const QString& Code);
    void SetReferenz(const QVariant& ParteiID, const QVariant& LfdNr);
    // The date list shows the inspections of the form's party.
    void RefilterByParty();
    void TATermineCalcFields(data::DataSet& DataSet);

    int GetBlatt() const { return Blatt; }
    bool IsTerminVorhanden() const { return TerminVorhanden; }
    // The store group of a bound name: the inspection first, then one group per defect row.
    static int StoreGroup(const QString& DataSetName, const QString& FieldName);
    // The running number a defect row of the sheet stands for: row 3 of sheet 2 is defect 8.
    static int RowLfdNr(int Row, int Blatt);

protected:
    int Blatt = 1;
    bool TerminVorhanden = false;
    QVariant ObjektNummer;
    QVariant Datum;
    QVariant DurchgefuehrtVon;
    QVariant ParteiLfdNr;
    QVariant ParteiID;
    QVariant ReferenzID;
    QVariant Referenz;
    QVariant Text;
    QVariant UText;
    QVariant ArbeitsZeit;
    int StatusID = 104;
    QString MangelNummer;
    QVariant MangelFrist;
    int MangelLfdNr = 0;

    void ResetState();
    // A page field of the pen, Null when not written.
    QVariant PenText(const QString& Name) const;
    // The date of three page fields; day 0 or no date gives Null.
    QVariant PenDate(const QString& Prefix) const;
    // The value of a bound control of the page.
    QVariant ControlValue(const char* DataSetName, const char* FieldName) const;
    // A date typed or read into the form: Null for empty, else the date, else raises with Message.
    static QVariant ParseDate(const QVariant& Value, const QString& Message);

    // The fire inspection forms' start and end of the inspection ("Termin.Start", "Termin.Ende"), its
    // text and remark. Answers false for other names. An end before the start raises EFormularError.
    bool SetBeschauValue(const QString& DataSetName, const QString& FieldName, const QVariant& Value);
    bool GetBeschauDataValue(const QString& DataSetName, const QString& FieldName, QVariant& Value);
    // The pen's "beschau_beginn_time" and "beschau_ende_time"; empty or no time reads "00:00".
    bool GetBeschauPenValue(const QString& DataSetName, const QString& FieldName, QVariant& Value);
    // The start and end times stored so far in this store.
    QTime BeschauBeginn;
    QTime BeschauEnde;

private:
    void storeMangel(int Group);
    bool locateMangel(int LfdNr);
    void locateMitarbeiter(const QVariant& Code);
    void openKatalog();
};
