#pragma once

#include <QString>
#include <QStringList>

// An import record with its validation: a key that identifies it, a valid flag and the messages of
// its last validation.
class TAccessRecord
{
public:
    TAccessRecord();
    virtual ~TAccessRecord() = default;

    virtual void Validate() = 0;
    // Sets an empty key (which also clears the valid flag).
    virtual void Clear();
    // Copies key and valid flag.
    virtual void Assign(const TAccessRecord& other);

    const QString& Key() const { return m_key; }
    void SetKey(const QString& key);
    bool Valid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    const QStringList& Messages() const { return m_messages; }

protected:
    QStringList m_messages;

private:
    QString m_key;
    bool m_valid = false;
};

// The person record of the address book. 19 texts come from the address book's columns; the text from
// `EINTRAGSTYP` is the one validated as bank code. Seven further texts and one integer are free slots.
class TARPerson : public TAccessRecord
{
public:
    TARPerson();

    // Clears the messages; "Kein Name angegeben" for an empty NAME1, "Bankleitzahl ungültig" for a
    // bank-code text that is not empty and not an integer.
    void Validate() override;
    void Clear() override;
    // Copies the fields only from another person record.
    void Assign(const TAccessRecord& other) override;

    QString Name1, Name2, Name3, Anrede, Titel, Vorname, Strasse, Hnr, HnrTxt, Plz, Ort, Tel1, Tel2, Tel3,
        Fax, Email, Email2, Bezeichnung, Eintragstyp;
    QString Frei1, Frei2, Frei3, Frei4, Frei5, Frei6, Frei7;
    int Nummer = 0;
};
