/*
 * Resets, copies and checks import records. TAccessRecord looks after the key and the valid flag,
 * and TARPerson's Clear and Assign run the base version first and then treat their own fields.
 * Validate only fills the message list; the valid flag is left to SetValid.
 */
#include "foundation/texts/TAccessRecord.h"

#include "foundation/texts/TextHelpers.h"

TAccessRecord::TAccessRecord()
{
    SetKey(QString());
}

void TAccessRecord::SetKey(const QString& key)
{
    m_key = key;
    // An empty key takes the valid flag with it. A non-empty key leaves the flag as it was, so
    // setting a key does not make a record valid.
    if (key.isEmpty()) m_valid = false;
}

void TAccessRecord::Clear()
{
    SetKey(QString());
}

void TAccessRecord::Assign(const TAccessRecord& other)
{
    m_key = other.m_key;
    m_valid = other.m_valid;
}

TARPerson::TARPerson()
{
    TARPerson::Clear();
}

void TARPerson::Validate()
{
    m_messages.clear();
    if (Name1.isEmpty()) m_messages << QStringLiteral("Kein Name angegeben");
    int entryType = 0;
    if (!Eintragstyp.isEmpty() && !TryTextToInt(Eintragstyp, entryType))
        m_messages << QStringLiteral("Bankleitzahl ungültig");
}

void TARPerson::Clear()
{
    TAccessRecord::Clear();
    for (QString* f :
         {&Name1,       &Name2, &Name3, &Anrede, &Titel, &Vorname, &Strasse, &Hnr,    &HnrTxt,
          &Plz,         &Ort,   &Tel1,  &Tel2,   &Tel3,  &Fax,     &Email,   &Email2, &Bezeichnung,
          &Eintragstyp, &Frei1, &Frei2, &Frei3,  &Frei4, &Frei5,   &Frei6,   &Frei7})
        f->clear();
    Nummer = 0;
}

void TARPerson::Assign(const TAccessRecord& other)
{
    TAccessRecord::Assign(other);
    // The pointer cast gives null for any other record type; then only key and valid flag are
    // taken over and the person fields keep their values.
    if (const auto* p = dynamic_cast<const TARPerson*>(&other)) {
        Name1 = p->Name1, Name2 = p->Name2, Name3 = p->Name3, Anrede = p->Anrede, Titel = p->Titel;
        Vorname = p->Vorname, Strasse = p->Strasse, Hnr = p->Hnr, HnrTxt = p->HnrTxt, Plz = p->Plz,
        Ort = p->Ort;
        Tel1 = p->Tel1, Tel2 = p->Tel2, Tel3 = p->Tel3, Fax = p->Fax, Email = p->Email, Email2 = p->Email2;
        Bezeichnung = p->Bezeichnung, Eintragstyp = p->Eintragstyp;
        Frei1 = p->Frei1, Frei2 = p->Frei2, Frei3 = p->Frei3, Frei4 = p->Frei4, Frei5 = p->Frei5,
        Frei6 = p->Frei6;
        Frei7 = p->Frei7, Nummer = p->Nummer;
    }
}
