#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>
#include <QStringList>

class TZPTransaction;
class TZPStringContainer;
class TZPOrder;
class TZPFilter;

// One search term split into the field, the operator and the value ("Name~Meier": "Name", "~", "Meier").
struct TSuchTerm
{
    QString Field;
    QString Operator;
    QString Value;
};

// The operator of a term: the first of ">=", "<=", ">", "<", "=", "#", "~" that the term contains
// anywhere, else the operator of the term before. The term is split at the operator's first occurrence.
TSuchTerm SplitSearchTerm(const QString& Term, const QString& PreviousOperator);

// True for the field parts the search pages produce (compared without regard to case). A term whose
// field part is anything else (typed text that held an operator character) is refused, so that no
// typed text ever stands in the SQL outside a quoted value.
bool IsSearchField(const QString& Field);

// The message text of a refused term; the same message the filter components show for a value that
// must be a number.
QString SearchTermRefusal(const QString& Text);

// The search module behind the object search window: one result data set TAMaster whose select is one
// of the sections of SQLStrings, filled from the search terms as parameters (the person search
// procedure) or conditions, refined on the client without asking the server again, and a fuzzy search
// over all occupants, customers and parties (TALCS).
class TDMSuche : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSuche)

public:
    explicit TDMSuche(QObject* owner = nullptr);
    ~TDMSuche() override;

    TZPTransaction* ReadTrans = nullptr;
    TZPStringContainer* SQLStrings = nullptr;
    TZPOrder* FLTOrder = nullptr;
    TZPFilter* FLTLocal = nullptr;
    TZPDataSet* TALCS = nullptr;

    // Closes TAMaster and makes the section its select.
    void SetSearchSQL(const QString& Section);
    const QString& SearchSQL() const { return m_section; }
    void SetSearchTerms(const QStringList& Terms);
    const QStringList& SearchTerms() const { return m_terms; }

    // The server search. A refused term raises ERuVexaError before any statement runs.
    void ExecuteSearch();
    // Narrows the fetched rows of TAMaster by the terms, without a server round trip.
    void FilterLocal();
    void ClearSearch();
    void SetIncludeDeactivated(bool Include) { m_includeDeactivated = Include; }
    bool IncludeDeactivated() const { return m_includeDeactivated; }
    // Stores both texts lower-cased and filters the person list by them.
    void StartFuzzySearch(const QString& Name, const QString& Street);

    // The LIKE pattern of a typed value: "meier" MEIER%, " meier" %MEIER%, "hans mei" HANS%MEI%.
    static QString MakeLikePattern(const QString& Value);

    // Sets the parameters of TAMaster or adds conditions to FLTMaster (server) or FLTLocal (local).
    void ApplySearchTerms(bool Local);
    void SetOrderFor(const QString& Field);
    const QString& OrderField() const { return m_orderField; }
    // The condition text of a term; raises ERuVexaError for a refused value.
    static QString SearchConditionText(const TSuchTerm& Term);
    void AddSearchCondition(const TSuchTerm& Term, bool Local);
    void ApplyOrder();
    void TALCSFilterRecord(data::DataSet& DataSet, bool& Accept);

    void GetNewNummer(QVariant&) override {}

private:
    QString m_section;
    QStringList m_terms;
    QString m_orderField;
    // The person search procedure already delivers the rows in the order of the shown name.
    bool m_orderedByName = false;
    bool m_includeDeactivated = false;
    QString m_fuzzyName;
    QString m_fuzzyStreet;
    // The fields the fuzzy filter reads, found by name once for as long as the data set's fields stay.
    quint64 m_fuzzyFieldsStamp = 0;
    const data::Field* m_fuzzyNameField = nullptr;
    const data::Field* m_fuzzyStreetField = nullptr;
};
