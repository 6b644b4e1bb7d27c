#pragma once
// The module of the test report of 2015: the test report with fuel type, reference gas and next test
// year, and up to three defects from the active catalogue that are recorded on the measurement's
// completion (the inspection) when the form is stored.
#include "inspections/forms/DatenFormularPruefbericht.h"

class TDMPruefbericht;

class TDMFormularPB2015 : public TDMFormularPruefbericht
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularPB2015)

public:
    explicit TDMFormularPB2015(QObject* owner = nullptr);
    ~TDMFormularPB2015() override;

    // The measurement completions of the form's object, with their defects and the catalogue entries.
    TDMPruefbericht* Inspektion = nullptr;
    TRecFormular FormularRec;

    bool InspektionGefunden = false;
    QVariant InspektionDatum;
    QVariant InspektionObjekt;
    QVariant InspektionParteiID;
    QVariant InspektionDurchfuehrung;
    QVariant InspektionReferenzID;
    QVariant InspektionReferenz;

    // The defect of the store group under way.
    QString MangelNummer;
    QVariant MangelWarndatum;
    int MangelLfdNr = 0;

    void CancelEdits() override;
    void PostEdits() override;
    void GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void BeginGroup(TZPControlProp* Prop) override;
    void EndGroup(int Group) override;
    bool LocateObjekt(const QString& Nummer) override;
    void SelectRecord(const QVariant& Value) override;
    int GetReloadTabOrder() override { return 15; }
    // An exception while mapping a page field gives Null.
    void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                     bool& Done) override;
    void GetDBValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                    QVariant& Value) override;

    virtual void FindInspektion();
    // The title of the active catalogue's entry with that number; empty when there is none.
    QString GetMangelTitel(const QString& Nummer);
    // The field of the inspection's defect with that running number; Null when there is none.
    QVariant GetMangelValue(const QString& Field, int LfdNr);
    // True for an empty number, else whether the active catalogue has it.
    bool MangelNummerExists(const QString& Nummer);
    bool HasMangel(int LfdNr);
    // The entries of the active catalogue, opened once.
    void OpenMangelInhalt();

    // A name of data set "MANGEL": "Nummer2" is the field NUMMER of defect 2.
    static void SplitMangelName(const QString& FieldName, QString& Field, int& Nummer);

protected:
    // The mapping of the 2015 page; false for a name it does not know.
    bool MapPenValue(const QString& Name, QVariant& Value, bool& Done);

private:
    void storeMangel(int Group);
    bool m_again = false;
};
