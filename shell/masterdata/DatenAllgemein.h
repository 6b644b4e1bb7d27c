#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>
#include <QVariant>

class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPQuery;
class TZPTransaction;

// "Allgemeine Daten": the reference tables of the whole program, one data set a page of the window.
// TAMaster holds the bookkeeping accounts. The page data sets are opened by the window for the page
// it shows (OpenPageData), never all at once. Every write runs through the data sets' own statements in
// the module's transaction; the window's save commits it.
class TDMAllgemein : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAllgemein)

public:
    explicit TDMAllgemein(QObject* owner = nullptr);
    ~TDMAllgemein() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TABank = nullptr;
    TZPDataSet* TABankkonto = nullptr;
    TZPDataSet* TAPreisklasse = nullptr;
    TZPDataSet* TAOrte = nullptr;
    TZPDataSet* TAStrassen = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSet* TAErschwernis = nullptr;
    TZPDataSet* TAMessgeraet = nullptr;
    TZPDataSet* TABearbStatus = nullptr;
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSet* TAEingabehilfe = nullptr;
    TZPDataSet* TAUstKonten = nullptr;
    TZPDataSet* TAZusatzKonto = nullptr;
    TZPDataSet* TAGemeinde = nullptr;
    TZPDataSet* TAKontaktart = nullptr;
    TZPDataSet* TARouten = nullptr;
    TZPDataSet* TAAdrBuch = nullptr;
    TZPDataSet* TAAnwender = nullptr;
    // The booking accounts of kind "Eingang (Bank)", the choice of a bank account's booking account.
    TZPDataSet* TABankBuchkonto = nullptr;

    TZPFilter* FLTStrassen = nullptr;
    TZPFilter* FLTOrte = nullptr;
    TZPFilter* FLTGemeinde = nullptr;
    TZPFilter* FLTEingabehilfe = nullptr;

    // The person module ("TDMPerson" by class name) for the contact-person dialog; nullptr when no
    // person module is registered.
    TDMModuleVater* DMPerson = nullptr;

    void AfterConstruction() override;
    void GetNewNummer(QVariant& Nummer) override;
    void OptionChanged(int Number, const QVariant& Value) override;

    // Opens a data set of a page; a failure is shown ("-913": the row is being edited elsewhere) and
    // leaves the module usable. False on failure.
    bool OpenPageData(data::DataSet* DataSet);

    // Posts every pending edit: accounts, users, areas, banks, price classes, municipalities, places,
    // streets, bank accounts, fuels, surcharges, measuring devices, completion states, input help, routes,
    // contact kinds.
    void PostEdits() override;
    void CancelEdits() override;

    // "Kontoart=7" on the accounts: only the cash accounts, while the users page is shown.
    void SetAccountFilter(bool Active);
    bool AccountFilterActive() const { return m_accountFilter; }

    void SetStreetFilter(bool Active, const QString& FieldName, const QString& Value, bool OnlyWithObjects);
    void SetPlaceFilter(bool Active, const QString& FieldName, const QString& Value, bool OnlyWithObjects);
    void SetGemeindeFilter(bool Active, const QString& FieldName, const QString& Value);
    void SetInputHelpFilter(bool Active, const QString& FieldName, const QString& Value);
    // The input type for new input-help rows (11, 500, 18), Null when none is chosen.
    const QVariant& InputType() const { return m_inputType; }

    // An empty person for the current row of a municipality or contact kind; the row stores its ID.
    QVariant CreateEmptyPerson(data::DataSet* DataSet, const QString& PersonField);

    // Recomputes the municipality number of the objects at the place or street.
    void AssignGemeindeNumbers(const QVariant& OrtID, const QVariant& AdrID);
    void MergeSamePlaces();
    void MergeSameStreets();
    void DeleteUnusedGemeinden();
    void ChangeGemeinde(const QVariant& Alt, const QVariant& Neu, const QString& Name, const QVariant& PersonID);

    // A new booking account of kind "Eingang (Bank)" for the bank account row, named after its bank and
    // IBAN, numbered after the highest bank or cash account; its ID.
    QVariant CreateBankBuchkonto(data::DataSet& DataSet);

    // The next keys of the tables whose keys the module gives out.
    int NextPreisklasseID();
    int NextBearbStatusID();

    // The surcharge columns as the federal state wants them (code and price mask): visible, captions,
    // currency; called at construction and again when the state changes.
    void ApplySurchargeColumns(int Land, int PreisMask);
    // The VAT of the surcharge amount: the program's percent for Kärnten, else none.
    double SurchargeUstProz() const;

private:
    void runStatement(const QString& SQL, const QVariantList& Params, data::DataSet* Reload);
    void accountPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);
    void ortBeforePost(data::DataSet& DataSet);
    void strasseBeforePost(data::DataSet& DataSet);
    void strasseAfterPost(data::DataSet& DataSet);
    void bankkontoBeforePost(data::DataSet& DataSet);
    void bankkontoAfterPost();
    void dropBankBuchkonto(data::DataSet& DataSet);
    QString BankkontoName(data::DataSet& DataSet);
    void kontaktartBeforePost(data::DataSet& DataSet);
    void anwenderBeforePost(data::DataSet& DataSet);
    void setFilter(TZPFilter* Filter, bool Active, const QString& FieldName, const QString& Value,
                   const QString& OnlyObjectsCondition, bool OnlyWithObjects);

    TZPQuery* m_query = nullptr;
    bool m_accountFilter = false;
    bool m_buchkontoAngelegt = false;
    int m_land = 0;
    QVariant m_inputType;
};
