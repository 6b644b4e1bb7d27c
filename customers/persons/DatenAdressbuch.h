#pragma once

#include "foundation/master/DatenMasterPerson.h"
#include "foundation/texts/TAccessRecord.h"

#include <QDate>
#include <QList>
#include <functional>
#include <memory>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;

// What the address book's filter group asks for; empty texts set no condition.
struct TAdressbuchFilter
{
    QString Name;
    QString Strasse;
    QString Kategorie;
    QString Kennung;
    // "Nur Aktive": Qt::Checked only active, Qt::Unchecked only inactive, Qt::PartiallyChecked both.
    Qt::CheckState NurAktive = Qt::Checked;
    // The ticked use boxes as a bit sum (the bits of VERWENDUNG).
    int Verwendung = 127;
};

// The address book: inspectors, employees, installers, flue builders, suppliers, authorities and gas
// suppliers, each entry with its own person. An entry whose person changes keeps the old person in the
// person history; duplicates are merged into one new entry that takes over every reference.
class TDMAdressbuch : public TDMMasterPerson
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAdressbuch)

public:
    explicit TDMAdressbuch(QObject* owner = nullptr);
    ~TDMAdressbuch() override;

    // Where the current entry's person is used: occupant of a property, customer, party.
    TZPDataSet* TAVerwendung = nullptr;
    TZPDataSource* MSVerwendung = nullptr;
    // "INSERT INTO PersonHistory(ID, Datum, Person) VALUES (:ID, :Datum, :Person)"
    TZPQuery* SPMitarbeiterwechsel = nullptr;
    TZPQuery* SPNewAdrBuch = nullptr;
    // "EXECUTE PROCEDURE DO_CHANGEADRBUCH(:OldID, :NewID);"
    TZPQuery* SPChangeAdrBuch = nullptr;
    // Gives an entry without a history key its own ID as that key.
    TZPQuery* SPSetHistoryID = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // A new entry whose person has the entry's key, identifier "?" and the module's category.
    void NewRecord() override;
    void GetNewNummer(QVariant& Nummer) override;

    // The category of new entries; empty means "Prüfer".
    void SetKategorie(const QString& Text) { m_kategorie = Text; }
    const QString& Kategorie() const { return m_kategorie; }

    // The current entry gets a new, empty person from the date on; the old person goes into the
    // person history.
    void ChangePerson(const QDate& Datum);
    // Takes what the merge record still lacks from the current entry and notes its key; First starts
    // a new merge.
    void CollectDuplicate(bool First);
    // The corrected merge record becomes a new person and entry, every collected entry is moved onto it
    // and removed. False when cancelled or the person could not be stored; exceptions propagate, and
    // what was written stays pending.
    bool MergeDuplicates();
    TARPerson& MergeRecord();
    const QList<int>& CollectedIds() const { return m_collected; }
    // The merge dialog; true on OK. Without one, TMSPerson is shown.
    std::function<bool(TARPerson& Rec)> EditMergeRecord;

    // Clears and sets the conditions of the list in one update and activates the filter; the category
    // becomes the category of new entries. Typed texts go into the SQL as quoted literals.
    void ApplyFilter(const TAdressbuchFilter& Filter);

    // The use bits of a category of a merged entry; Null for categories not listed.
    static QVariant VerwendungFuerKategorie(const QString& Kategorie);

private:
    void TAMasterBeforePost(data::DataSet& DataSet);

    QString m_kategorie;
    std::unique_ptr<TARPerson> m_merge;
    QList<int> m_collected;
};
