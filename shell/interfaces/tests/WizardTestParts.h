/*
 * RegisteredParts puts creators for two lookup modules and two frames into the ClassRegistry, so
 * code asking for them by class name gets these. A ReportModule is not registered: a test builds
 * it with a select, for which rechnungSelect and kundeSelect give texts. fillWizardTables must run
 * first, on a database that already has the schema's tables, because the selects and lookups read
 * its rows. The modules only set SQL in their constructors and in PrepareMaster; opening the data
 * sets is left to the user of the module. Calls that have no effect here, such as SetListSource,
 * are recorded in public members.
 */
#pragma once
// The parts of the selection wizards that higher subsystems supply, as small stand-ins on a real
// database: a report module with one master select, lookup modules over the schema's tables and the
// invoice and collection-list tables of the tests, and the date and invoice-number frames.
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMWZBasis.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "shell/interfaces/ClassRegistry.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wizardtest {

// The data set, source and filter are direct children with the object names the wizards look for,
// so they can be reached by name as well as through IReportModule. As QObject children they are
// deleted with the module, and the raw pointers below are valid exactly as long as it lives.
class ReportModule : public TWindowModule, public IReportModule
{
public:
    explicit ReportModule(const QString& select, QObject* owner = nullptr) : TWindowModule(owner)
    {
        setObjectName(QStringLiteral("DMFRTest"));
        Trans = new TZPTransaction(this);
        Trans->setObjectName(QStringLiteral("Trans"));
        TAMaster = new TZPDataSet(this);
        TAMaster->setObjectName(QStringLiteral("TAMaster"));
        // Only the text is set here; the set stays closed until somebody opens it, so ids() gives
        // an empty list before that.
        TAMaster->SetSelectSQL(select);
        SRMaster = new TZPDataSource(this);
        SRMaster->setObjectName(QStringLiteral("SRMaster"));
        SRMaster->SetDataSet(TAMaster);
        FLTMaster = new TZPFilter(this);
        FLTMaster->setObjectName(QStringLiteral("FLTMaster"));
        FLTMaster->SetGroupIndex(1);
        FLTMaster->SetDataSet(TAMaster);
        // The transaction is handed to the module itself, after the components it is meant for
        // have been created as children.
        SetTransaction(Trans);
    }

    TZPDataSet* ReportMaster() override { return TAMaster; }
    TZPFilter* ReportFilter() override { return FLTMaster; }
    data::DataSource* ReportMasterSource() override { return SRMaster; }
    void PrepareMaster(QWidget* Grid) override
    {
        // Nothing is prepared: the count and the last grid are kept so that a test can see how
        // often the call came and with which widget.
        ++prepared;
        preparedGrid = Grid;
    }
    // The module base and the report interface thus both lead to the same data set.
    data::DataSet* GetMainDataSet() override { return TAMaster; }

    // The IDs of the open selection, in select order.
    QList<int> ids()
    {
        QList<int> result;
        // A closed set is not opened here, so an empty list can mean either no selection run yet
        // or a selection without rows.
        if (!TAMaster->Active()) return result;
        // Walks the set itself, not a copy, so the cursor stands at the end afterwards and any row
        // position the caller had is lost. With kundeSelect() and no filter on the rows of
        // fillWizardTables the result is 1, 2, 3, 4, 5.
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
            result << TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger();
        return result;
    }

    TZPTransaction* Trans;
    TZPDataSet* TAMaster;
    TZPDataSource* SRMaster;
    TZPFilter* FLTMaster;
    int prepared = 0;
    QWidget* preparedGrid = nullptr;
};

// Parenting the set to the module makes it findable by its name and deletes it with the module,
// which is why the callers may drop the returned pointer. ReadTrans is read at the moment of the
// call, so the module must already have it; the constructors below call this after their
// TDMWZBasis part is built. The set is returned closed.
inline TZPDataSet* lookupSet(TDMWZBasis* module, const QString& name, const QString& select)
{
    auto* ds = new TZPDataSet(module);
    ds->setObjectName(name);
    ds->SetSelectSQL(select);
    ds->SetTransaction(module->ReadTrans);
    return ds;
}

// The invoice wizard's lookups: range lists by kind, firms, revenue groups and collection lists.
class RechnungLookup : public TDMWZBasis
{
public:
    explicit RechnungLookup(QObject* owner) : TDMWZBasis(owner)
    {
        lookupSet(this, QStringLiteral("TAFirma"),
                  QStringLiteral("SELECT ID, BEZEICHNUNG FROM FIRMA ORDER BY BEZEICHNUNG"));
        lookupSet(this, QStringLiteral("TAErtragsgruppe"),
                  QStringLiteral("SELECT TYPWERT, NAME FROM FIX WHERE Typ=3 ORDER BY NAME"));
        // The JAHR parameter has to be given a value before the set is opened. With the test rows
        // 2026 gives the lists 1 and 2 in that order, and 2025 gives none.
        lookupSet(
            this, QStringLiteral("TABankeinzug"),
            QStringLiteral(
                "SELECT ID, LFDNR, DATUM, AUSWAHL FROM TEST_BANKEINZUG WHERE JAHR = :JAHR ORDER BY LFDNR"));
    }
    // The list is the same for every kind; the kind is only noted. The set is closed before its
    // select is replaced and stays closed, so the caller opens it. DISTINCT folds invoices with
    // the same customer and address: invoices 1 and 6 both belong to customer 100 with equal
    // address columns, so the six test invoices give five rows.
    void PrepareMaster(int Kind) override
    {
        lastKind = Kind;
        TAMaster->Close();
        TAMaster->SetSelectSQL(
            QStringLiteral("SELECT DISTINCT KUNDE, KUNDENAME1 AS NAME1, KUNDESTRASSE AS STRASSE, "
                           "KUNDEORT AS ORT FROM TEST_RECHNUNG"));
    }
    // Stays -1 until the first PrepareMaster, so a test can tell "never called" from kind 0.
    int lastKind = -1;
};

// The customer wizard's lookups: customer numbers, firms and bank accounts.
class KundeLookup : public TDMWZBasis
{
public:
    explicit KundeLookup(QObject* owner) : TDMWZBasis(owner)
    {
        lookupSet(this, QStringLiteral("TAFirma"),
                  QStringLiteral("SELECT ID, BEZEICHNUNG FROM FIRMA ORDER BY BEZEICHNUNG"));
        // Through the alias the IBAN is found under the field name STRBANKKONTO, not under IBAN.
        lookupSet(this, QStringLiteral("TABankkonto"),
                  QStringLiteral("SELECT ID, IBAN AS STRBANKKONTO FROM BANKKONTO ORDER BY ID"));
    }
    // As in RechnungLookup the kind does not change the list, and the set is left closed with its
    // new select. Here the rows are customers rather than invoices, so no DISTINCT is needed to
    // get one row for each.
    void PrepareMaster(int Kind) override
    {
        lastKind = Kind;
        TAMaster->Close();
        TAMaster->SetSelectSQL(QStringLiteral("SELECT NUMMER FROM KUNDE ORDER BY NUMMER"));
    }
    int lastKind = -1;
};

// Works with real input widgets under fixed object names, so a test can set values as a user would
// or find the widgets by name. The getters read the widgets at each call; no value is cached.
class DatumFrame : public QWidget, public IDatumFrame
{
public:
    explicit DatumFrame(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        choice = new TZPRadioBox(this);
        choice->setObjectName(QStringLiteral("RGDatum"));
        choice->setTitle(QStringLiteral("Auswahl nach "));
        // The order is part of the interface: Auswahl() returns the position in this list, so the
        // invoice date must stay at 2 and the due date at 3.
        choice->SetItems({QStringLiteral("Keine Auswahl"), QStringLiteral("Nur aktuelles Jahr"),
                          QStringLiteral("Von-Bis Rechnungsdatum"),
                          QStringLiteral("Von-Bis Fälligkeitsdatum")});
        choice->SetItemIndex(0);
        year = new QSpinBox(this);
        year->setObjectName(QStringLiteral("EDJahr"));
        // The range has to come before the value. A new QSpinBox ends at 99, so setting 2026 first
        // would be cut to 99 and then lifted to 1900 by the range.
        year->setRange(1900, 2100);
        year->setValue(2026);
        von = new TZPDateEdit(this);
        von->setObjectName(QStringLiteral("EDVonDatum"));
        bis = new TZPDateEdit(this);
        bis->setObjectName(QStringLiteral("EDBisDatum"));
        layout->addWidget(choice);
        layout->addWidget(year);
        layout->addWidget(von);
        layout->addWidget(bis);
        // Connected after the start value is set, so building the frame reports no change. The
        // callback is empty until SetOnChange gives one, hence the check before the call.
        connect(year, &QSpinBox::valueChanged, this, [this] {
            if (onChange) onChange();
        });
    }
    QWidget* FrameWidget() override { return this; }
    int Auswahl() override { return choice->ItemIndex(); }
    int Jahr() override { return year->value(); }
    // Goes through the spin box, so a year outside 1900 to 2100 is cut to the nearest limit, and a
    // year that differs from the shown one runs the change callback just like a user's input.
    // Setting the same year again reports nothing.
    void SetJahr(int Jahr) override { year->setValue(Jahr); }
    QDate VonDatum() override { return von->Date(); }
    QDate BisDatum() override { return bis->Date(); }
    void SetOnChange(std::function<void()> OnChange) override { onChange = std::move(OnChange); }

    TZPRadioBox* choice;
    QSpinBox* year;
    TZPDateEdit* von;
    TZPDateEdit* bis;
    std::function<void()> onChange;
};

// The three values are free text: nothing checks that a year or number is numeric, or that such an
// invoice exists. The list source is only remembered and not owned, and no list is shown.
class RechNrFrame : public QWidget, public IRechNrFrame
{
public:
    explicit RechNrFrame(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The loop takes the addresses of the members because it creates the widgets and stores
        // them in one step. Its order is also the order on the screen: year, firm, number.
        for (QLineEdit** e : {&jahr, &firma, &nummer}) {
            *e = new QLineEdit(this);
            layout->addWidget(*e);
        }
    }
    QWidget* FrameWidget() override { return this; }
    QString Jahr() override { return jahr->text(); }
    QString Firma() override { return firma->text(); }
    QString RechNr() override { return nummer->text(); }
    void SetListSource(data::DataSource* Source) override { source = Source; }
    // Only notes the wish; the remembered source is neither opened nor closed.
    void SetSourceActive(bool Active) override { active = Active; }

    QLineEdit* jahr;
    QLineEdit* firma;
    QLineEdit* nummer;
    data::DataSource* source = nullptr;
    bool active = false;
};

// Registers the stand-ins for the life of the object.
struct RegisteredParts
{
    // Has to exist before a wizard asks the registry for one of these parts. The owner or parent
    // passed to a creator owns the new part, so this object keeps no pointer to what was created.
    RegisteredParts()
    {
        ClassRegistry<TLookupModuleCreator>::Register(QStringLiteral("TDMWZRechnung"), [](QObject* owner) {
            return CreateDataModule<RechnungLookup>(owner);
        });
        ClassRegistry<TLookupModuleCreator>::Register(QStringLiteral("TDMWZKunde"), [](QObject* owner) {
            return CreateDataModule<KundeLookup>(owner);
        });
        ClassRegistry<TDatumFrameCreator>::Register(QStringLiteral("TFRDatumAuswahl"),
                                                    [](QWidget* parent) { return new DatumFrame(parent); });
        ClassRegistry<TRechNrFrameCreator>::Register(QStringLiteral("TFRRechNrAuswahl"),
                                                     [](QWidget* parent) { return new RechNrFrame(parent); });
    }
    // Removal goes by class name, so keep only one such object alive at a time: the first to end
    // would take the names away from the other. Parts already created live on with their owners.
    ~RegisteredParts()
    {
        ClassRegistry<TLookupModuleCreator>::Unregister(QStringLiteral("TDMWZRechnung"));
        ClassRegistry<TLookupModuleCreator>::Unregister(QStringLiteral("TDMWZKunde"));
        ClassRegistry<TDatumFrameCreator>::Unregister(QStringLiteral("TFRDatumAuswahl"));
        ClassRegistry<TRechNrFrameCreator>::Unregister(QStringLiteral("TFRRechNrAuswahl"));
    }
};

// The rows of the tests: customers, persons and objects of the schema, the invoices and collection
// lists of test-only tables with the columns the invoice wizard names.
inline void fillWizardTables(fb::Database& db)
{
    // Rows come after the rows they name: PERSON and BANKKONTO before KUNDE, KUNDE before OBJEKT.
    // The invoices are inserted without a column list, so their values must follow the column
    // order of CREATE TABLE, and a new column means changing every invoice row. Invoice 4
    // separates the date choices: its JAHR is 2025 but it falls due on 01.01.2026, so a due date
    // range in January 2026 finds it and the year 2026 does not. SUCHCODE is empty for customer
    // 102 and NULL for 103, which SQL conditions treat differently.
    static const char* const statements[] = {
        "CREATE TABLE TEST_RECHNUNG (ID INTEGER NOT NULL PRIMARY KEY, JAHR INTEGER, FIRMA INTEGER, RECHNR "
        "INTEGER, "
        "KUNDE VARCHAR(10), KUNDENAME1 VARCHAR(40), KUNDESTRASSE VARCHAR(40), KUNDEORT VARCHAR(40), "
        "UEBERNOMMEN VARCHAR(1), RECHNUNGART VARCHAR(1), EXTRARECHNUNG VARCHAR(1), SAMMELRECHNUNG "
        "VARCHAR(1), "
        "DATUM DATE, FAELLIG DATE, DRUCKSTATUS SMALLINT, STATUS VARCHAR(1), ERTRAGSGRUPPE INTEGER, "
        "BANKEINZUG INTEGER, ZAHLUNGSART VARCHAR(1), KUNDEEMAILPERMISSION INTEGER)",
        "CREATE TABLE TEST_BANKEINZUG (ID INTEGER NOT NULL PRIMARY KEY, JAHR INTEGER, LFDNR INTEGER, DATUM "
        "DATE, "
        "AUSWAHL VARCHAR(30))",
        "INSERT INTO PERSON (ID, EMAILPERMISSION) VALUES (1, 1)",
        "INSERT INTO PERSON (ID, EMAILPERMISSION) VALUES (2, NULL)",
        "INSERT INTO PERSON (ID, EMAILPERMISSION) VALUES (3, 128)",
        "INSERT INTO PERSON (ID, EMAILPERMISSION) VALUES (4, 0)",
        "INSERT INTO BANK (BLZ, BANKNAME) VALUES (12000, 'Testbank')",
        "INSERT INTO BANKKONTO (ID, BLZ, IBAN) VALUES (1, 12000, 'AT111')",
        "INSERT INTO BANKKONTO (ID, BLZ, IBAN) VALUES (2, 12000, 'AT222')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, BANK, SUCHCODE, FORMULARART, DRUCKRECHNUNG, "
        "ERECHNUNG) "
        "VALUES (1, '100', 1, '0', NULL, 'MAIER', 0, 'J', 'N')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, BANK, SUCHCODE, FORMULARART, DRUCKRECHNUNG, "
        "ERECHNUNG) "
        "VALUES (2, '101', 2, '1', 1, 'O''Neil', 1, 'J', 'J')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, BANK, SUCHCODE, FORMULARART, DRUCKRECHNUNG, "
        "ERECHNUNG) "
        "VALUES (3, '102', 3, '2', NULL, '', NULL, 'N', 'N')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, BANK, SUCHCODE, FORMULARART, DRUCKRECHNUNG, "
        "ERECHNUNG) "
        "VALUES (4, '103', 4, '1', 2, NULL, 2, 'J', 'N')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, BANK, SUCHCODE, FORMULARART, DRUCKRECHNUNG, "
        "ERECHNUNG) "
        "VALUES (5, '104', NULL, '2', NULL, 'MAIERHOF', 0, 'J', 'N')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, MODUS) VALUES (1, 'O1', '100', 6)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, MODUS) VALUES (2, 'O2', '100', 12)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, MODUS) VALUES (3, 'O3', '101', 6)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, MODUS) VALUES (4, 'O4', '103', 1)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, MODUS) VALUES (5, 'O5', '103', 1)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, MODUS) VALUES (6, 'O6', '103', 6)",
        // The revenue groups' TYPWERT is TYP * 100000 + WERT (set by the table's trigger).
        "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (901, 3, 9001, NULL, 'Testgruppe Heizung')",
        "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (902, 3, 9002, NULL, 'Testgruppe Kehrung')",
        "INSERT INTO TEST_BANKEINZUG (ID, JAHR, LFDNR, DATUM, AUSWAHL) VALUES (1, 2026, 1, '01.03.2026', '1 "
        "- 01.03.2026')",
        "INSERT INTO TEST_BANKEINZUG (ID, JAHR, LFDNR, DATUM, AUSWAHL) VALUES (2, 2026, 2, '01.04.2026', '2 "
        "- 01.04.2026')",
        "INSERT INTO TEST_RECHNUNG VALUES (1, 2026, 1, 1, '100', 'Maier', 'Hauptstr', 'Wien', 'N', NULL, "
        "'N', 'N', "
        "'10.01.2026', '10.02.2026', 0, '1', 309001, NULL, '0', 1)",
        "INSERT INTO TEST_RECHNUNG VALUES (2, 2026, 1, 2, '101', 'O''Neil', 'Gasse', 'Graz', 'J', '1', 'J', "
        "'N', "
        "'15.03.2026', '15.04.2026', 1, '8', 309002, 1, '1', NULL)",
        "INSERT INTO TEST_RECHNUNG VALUES (3, 2026, 2, 3, '102', 'Huber', 'Weg', 'Linz', 'J', '2', 'N', 'J', "
        "'20.05.2026', '20.06.2026', 1, '1', NULL, NULL, '1', 0)",
        "INSERT INTO TEST_RECHNUNG VALUES (4, 2025, 1, 4, '103', 'Zach', 'Platz', 'Wien', 'N', NULL, 'N', "
        "'N', "
        "'01.12.2025', '01.01.2026', 0, '1', 309001, 2, '1', 16385)",
        "INSERT INTO TEST_RECHNUNG VALUES (5, 2026, 1, 5, '104', 'Maierhof', 'Ring', 'Graz', 'J', '1', 'N', "
        "'N', "
        "'30.06.2026', '30.07.2026', 0, '1', NULL, NULL, '2', 128)",
        "INSERT INTO TEST_RECHNUNG VALUES (6, 2026, 1, 6, '100', 'Maier', 'Hauptstr', 'Wien', 'J', NULL, "
        "'N', 'N', "
        "'01.07.2026', '01.08.2026', 1, '8', NULL, NULL, '0', NULL)",
    };
    // Call this once per database: a second run would clash with the existing tables and the fixed
    // primary keys.
    for (const char* sql : statements)
        db.executeImmediate(QString::fromUtf8(sql));
}

// The inner join drops an invoice whose customer number has no row in KUNDE. All six test invoices
// have one, so an unfiltered select gives the IDs 1 to 6. The text is static, so the returned
// reference stays valid.
inline const QString& rechnungSelect()
{
    static const QString sql = QStringLiteral(
        "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.KUNDE, R.KUNDENAME1, R.KUNDESTRASSE, R.KUNDEORT, "
        "R.UEBERNOMMEN, R.RECHNUNGART, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, R.DATUM, R.FAELLIG, R.DRUCKSTATUS, "
        "R.STATUS, R.ERTRAGSGRUPPE, R.BANKEINZUG, R.ZAHLUNGSART, R.KUNDEEMAILPERMISSION, K.SUCHCODE, "
        "K.FORMULARART, K.DRUCKRECHNUNG, K.ERECHNUNG FROM TEST_RECHNUNG R JOIN KUNDE K ON K.NUMMER = R.KUNDE "
        "ORDER BY R.ID");
    return sql;
}

// The left join keeps customer 5, who has no person. Its EMAILPERMISSION is NULL, just as for
// customer 2, whose person exists but has no value there; an inner join would lose customer 5.
inline const QString& kundeSelect()
{
    static const QString sql = QStringLiteral(
        "SELECT K.ID, K.NUMMER, K.ZAHLUNGSART, K.BANK, K.SUCHCODE, K.FORMULARART, P.EMAILPERMISSION "
        "FROM KUNDE K LEFT JOIN PERSON P ON P.ID = K.PERSON ORDER BY K.ID");
    return sql;
}

} // namespace wizardtest
