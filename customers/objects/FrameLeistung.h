#pragma once

#include "shell/windows/FrameBasis.h"

#include "platform/data/DataSource.h"

#include <QVariant>
#include <functional>

class QGridLayout;
class QLabel;
class QToolButton;
class TDBLeistungsZeile;
class TFRLeistungTermine;
class TDBText;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBLookupCombo;
class TZPDBLookupEdit;
class TZPDBMemo;
class TZPDataSource;


// The fields of one service item with its twelve-month schedule row (DBSchema), bound to SRLeistung;
// the tariff, fuel and difficulty lists and the employees come from SRTarif, SRBrennstoff,
// SRErschwernis and SRMitarbeiter.
class TFRLeistung : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRLeistung(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRLeistung"));
    ~TFRLeistung() override;

    // The option hook: the colour options 2 to 9 and 256 set the schedule row's colours.
    virtual void OptionChanged(int Number, const QVariant& Value);
    // Binds the five sources to the data sets directly (for modules whose data sets have other names).
    void BindSources(data::DataSet* Leistung, data::DataSet* Tarif, data::DataSet* Brennstoff,
                     data::DataSet* Erschwernis, data::DataSet* Mitarbeiter);

    // Rotates KEHRUNG and KEHRUNGPLAN of the current item by one month.
    void SBLeftClick();
    void SBRightClick();
    // The employee letter typed into the row: accepted unchanged when blank or without an employee
    // list, otherwise only when an employee of that designation exists, whose stored designation
    // replaces the typed text.
    void DBSchemaInputMitarbeiter(QString& Mitarbeiter, bool& Accept);

    TZPDataSource* SRLeistung = nullptr;
    TZPDataSource* SRTarif = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SRBrennstoff = nullptr;
    TZPDataSource* SRErschwernis = nullptr;

    TDBText* LBKunde = nullptr;
    TZPDBMemo* EDText = nullptr;
    TZPDBEdit* EDGebZuschlag = nullptr;
    TZPDBEdit* EDPauschale = nullptr;
    TZPDBEdit* EDZuschlag = nullptr;
    TDBLeistungsZeile* DBSchema = nullptr;
    QToolButton* SBLeft = nullptr;
    QToolButton* SBRight = nullptr;
    QLabel* LblHint = nullptr;
    TZPDBEdit* EDGM = nullptr;
    TZPDBEdit* EDStk = nullptr;
    TZPDBEdit* EDJahrNext = nullptr;
    TZPDBEdit* EDJahresmodus = nullptr;
    TZPDBEdit* EDBezeichnung = nullptr;
    TZPDBLookupEdit* EDTarif = nullptr;
    TZPDBCheckBox* CBExtra = nullptr;
    TZPDBCheckBox* CBAktiviert = nullptr;
    TZPDBLookupEdit* EDErschwernis = nullptr;
    TZPDBLookupEdit* EDBrennstoff = nullptr;

protected:
    // Where the descendants add their fields.
    QGridLayout* Grid() const { return m_grid; }
    int NextRow() { return m_row++; }

private:
    QGridLayout* m_grid = nullptr;
    int m_row = 0;
};

// The service fields with the invoice text.
class TFRLeistungEingabe : public TFRLeistung
{
    Q_OBJECT

public:
    explicit TFRLeistungEingabe(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRLeistungEingabe"));
    ~TFRLeistungEingabe() override;

    TZPDBMemo* EDRechnungstext = nullptr;
};

// The lists a service frame with party, flue and appliance shows.
struct TLeistungAnlageListen
{
    data::DataSet* Partei = nullptr;
    data::DataSet* Fang = nullptr;
    data::DataSet* Feuer = nullptr;
    data::DataSet* Tarif = nullptr;
    data::DataSet* Brennstoff = nullptr;
    data::DataSet* Erschwernis = nullptr;
    data::DataSet* Mitarbeiter = nullptr;
};
// Replaces the question which module supplies the lists (tests); without it only a property input
// module does. Fills the lists and returns true for a module that has them.
using TLeistungAnlageQuelle = std::function<bool(QObject* Module, TLeistungAnlageListen& Listen)>;
void SetLeistungAnlageQuelle(TLeistungAnlageQuelle quelle);

// The service fields with party, flue and appliance.
class TFRLeistungAnlage : public TFRLeistung
{
    Q_OBJECT

public:
    explicit TFRLeistungAnlage(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRLeistungAnlage"));
    ~TFRLeistungAnlage() override;

    // By name, and for a property input module also the parties, the appliance module's flues and
    // appliances and the object-year module's lists.
    void BindDataSources() override;
    // The lists of a property input module; false for any other module.
    static bool EingabeListen(QObject* Module, TLeistungAnlageListen& Listen);

    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SRFang = nullptr;
    TZPDataSource* SRFeuer = nullptr;
    TZPDBLookupCombo* EDPartei = nullptr;
    TZPDBLookupEdit* EDRauchfang = nullptr;
    TZPDBLookupEdit* EDFeuerstaette = nullptr;
};

// The pick list of the invoice recipient, replaceable for the tests.
using TKundeAuswahl = std::function<bool(const QString& Caption, data::DataSource* WriteSource,
                                         data::DataSource* ListSource, const QString& SourceField,
                                         const QString& TargetField)>;
void SetKundeAuswahl(TKundeAuswahl auswahl);

// The whole service item: the party/flue/appliance frame, its appointments, the invoice recipient
// (mint green when it is not the property's customer) and the further texts.
class TFRLeistungDetail : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRLeistungDetail(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRLeistungDetail"));
    ~TFRLeistungDetail() override;

    // The inner frames on this frame's module; for a property module also SRObjekt and SRKundenliste.
    void BindDataSources() override;
    // Every option goes on to the inner frame.
    void OptionChanged(int Number, const QVariant& Value);
    // The recipient box's colour for the current service.
    void KundeChanged();
    // Opens the customer list and the pick list of the invoice recipient.
    void DBLocateClick();
    // True when the service's KUNDE is not the property's.
    bool AndererEmpfaenger() const;

    TFRLeistungAnlage* FRLeistung = nullptr;
    TFRLeistungTermine* FRLeistungTermine = nullptr;
    TZPDataSource* SRLeistung = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRKundenliste = nullptr;
    TZPDBLookupEdit* EDKunde = nullptr;
    QToolButton* DBLocate = nullptr;
    TZPDBMemo* EDRechnungstext = nullptr;
    TZPDBMemo* EDKurztext = nullptr;
    TZPDBMemo* EDTextfeld1 = nullptr;
    TZPDBMemo* EDTextfeld2 = nullptr;
    TZPDBMemo* EDTextfeld3 = nullptr;
    TZPDBMemo* EDAnmerkung = nullptr;
    TZPDBEdit* EDGruppe = nullptr;
    TZPDBCheckBox* CBVerbergen = nullptr;
};
