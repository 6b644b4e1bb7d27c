/*
 * Edits an address that is stored in a document's own row, in columns that share a prefix. The
 * dialog passes the data set and the prefix on to its frame, which binds each input by column name
 * and fills its choices from a lookup module of streets and places. Leaving the postcode box
 * narrows the places to that postcode. On saving, the dialog runs the inherited step first and
 * then derives the two house number columns, for which it needs the data set and prefix kept by
 * SetFeldPrefix.
 */
#include "customers/persons/DialogInputPerson.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TDMWZAdressInput::TDMWZAdressInput(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZAdressInput"));
    // DISTINCT covers street, postcode and place together, so a street name that exists in three
    // places comes three times; FillLists reduces it to one choice.
    TAMaster->SetSelectSQL(QStringLiteral("SELECT DISTINCT A.STRASSE, O.PLZ, O.ORT FROM ADRESSE A "
                                          "JOIN ORT O ON O.ID = A.ORT ORDER BY A.STRASSE, O.PLZ"));
    TAOrte = new TZPDataSet(this);
    TAOrte->setObjectName(QStringLiteral("TAOrte"));
    TAOrte->SetSelectSQL(QStringLiteral("SELECT DISTINCT PLZ, Ort, Staat FROM Ort"));
    TAOrte->SetTransaction(ReadTrans);
    SetReadTransaction(ReadTrans);
}

TDMWZAdressInput::~TDMWZAdressInput() = default;

TFRInputPerson::TFRInputPerson(QWidget* owner) : TFRBasis(owner, QStringLiteral("FRInputPerson"))
{
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    // The row counter moves on only with the input, so a label and its input share a row and the
    // order of the calls below is the order on screen.
    auto add = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    auto edit = [&](const char* name) {
        auto* e = new TZPDBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(SRMaster);
        return e;
    };
    auto combo = [&](const char* name) {
        auto* c = new TZPDBComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(SRMaster);
        return c;
    };
    EDAnrede = edit("EDAnrede");
    EDTitel = edit("EDTitel");
    EDVorname = edit("EDVorname");
    EDName1 = edit("EDName1");
    EDName2 = edit("EDName2");
    EDName3 = edit("EDName3");
    CBStrasse = combo("CBStrasse");
    EDHausNr = edit("EDHausNr");
    EDStaat = edit("EDStaat");
    CBPlz = combo("CBPlz");
    CBOrt = combo("CBOrt");
    EDEmail = edit("EDEmail");
    add(QStringLiteral("Anrede"), EDAnrede);
    add(QStringLiteral("Titel"), EDTitel);
    add(QStringLiteral("Vorname"), EDVorname);
    add(QStringLiteral("Name"), EDName1);
    add(QStringLiteral("Name 2"), EDName2);
    add(QStringLiteral("Name 3"), EDName3);
    add(QStringLiteral("Straße"), CBStrasse);
    add(QStringLiteral("Hausnr."), EDHausNr);
    add(QStringLiteral("Staat"), EDStaat);
    add(QStringLiteral("PLZ"), CBPlz);
    add(QStringLiteral("Ort"), CBOrt);
    add(QStringLiteral("E-Mail"), EDEmail);

    DMAdressInput = CreateDataModule<TDMWZAdressInput>(this);
    // A changed postcode offers its places.
    CBPlz->OnExit = [this](QObject*) {
        // m_lastPlz starts empty: the first exit with 1010 narrows the places to 1010, a second
        // exit with 1010 does nothing, and an emptied box lists the places of all postcodes again.
        const QString plz = CBPlz->Text().trimmed();
        if (plz != m_lastPlz) FillLists(plz);
        m_lastPlz = plz;
    };
}

TFRInputPerson::~TFRInputPerson() = default;

// The prefix is put in front of each name as it stands: "X_" binds EDAnrede to X_ANREDE, and an
// empty prefix binds it to ANREDE. The names must match the columns of the data set.
void TFRInputPerson::SetFeldPrefix(data::DataSet* DataSet, const QString& Prefix)
{
    SRMaster->SetDataSet(DataSet);
    const std::pair<QWidget*, const char*> bindings[] = {
        {EDAnrede, "ANREDE"}, {EDTitel, "TITEL"}, {EDVorname, "VORNAME"}, {EDName1, "NAME1"},
        {EDName2, "NAME2"},   {EDName3, "NAME3"}, {EDStaat, "STAAT"},     {CBPlz, "PLZ"},
        {CBOrt, "ORT"},       {CBStrasse, "STRASSE"}, {EDHausNr, "HAUSNR"}, {EDEmail, "EMAIL"},
    };
    for (const auto& [widget, field] : bindings) {
        const QString name = Prefix + QString::fromLatin1(field);
        // The table holds both kinds of input as plain QWidget, so the cast finds the class whose
        // SetDataField is to be called. An input of a third kind would stay unbound without any
        // message.
        if (auto* e = qobject_cast<TZPDBEdit*>(widget))
            e->SetDataField(name);
        else if (auto* c = qobject_cast<TZPDBComboBox*>(widget))
            c->SetDataField(name);
    }
    FillLists();
}

void TFRInputPerson::FillLists(const QString& Plz)
{
    TZPDataSet* streets = DMAdressInput->TAMaster;
    TZPDataSet* places = DMAdressInput->TAOrte;
    // The sets stay open between calls, and the previous walk left them at their end; without
    // First a second call would find no rows and empty the choices.
    for (TZPDataSet* ds : {streets, places}) {
        if (!ds->Active()) ds->Open();
        ds->First();
    }
    QStringList streetItems, plzItems, ortItems;
    for (; !streets->Eof(); streets->Next()) {
        const QString s = streets->FieldByName(QStringLiteral("STRASSE"))->AsString();
        if (!streetItems.contains(s)) streetItems << s;
    }
    for (; !places->Eof(); places->Next()) {
        const QString plz = places->FieldByName(QStringLiteral("PLZ"))->AsString();
        const QString ort = places->FieldByName(QStringLiteral("ORT"))->AsString();
        if (!plzItems.contains(plz)) plzItems << plz;
        // Only the places are filtered, so another postcode can still be chosen. With the rows
        // 1010 Wien and 8010 Graz and Plz "8010", both postcodes are offered but only Graz as a
        // place; an empty Plz offers both places.
        if ((Plz.isEmpty() || plz == Plz) && !ortItems.contains(ort)) ortItems << ort;
    }
    CBStrasse->SetItems(streetItems);
    CBPlz->SetItems(plzItems);
    CBOrt->SetItems(ortItems);
}

TDLGInputPerson::TDLGInputPerson(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Person ändern"));
    auto* layout = new QVBoxLayout(PAOben());
    FRInputPerson = new TFRInputPerson(PAOben());
    layout->addWidget(FRInputPerson);
}

TDLGInputPerson::~TDLGInputPerson() = default;

void TDLGInputPerson::SetFeldPrefix(data::DataSet* DataSet, const QString& Prefix)
{
    // Kept for BtnSpeichernClick, which finds the house number columns by the same prefix.
    m_prefix = Prefix;
    m_dataSet = DataSet;
    FRInputPerson->SetFeldPrefix(DataSet, Prefix);
}

void TDLGInputPerson::BtnSpeichernClick()
{
    TDLGBasis::BtnSpeichernClick();
    // The split is written only into a row in Edit state, and it stays pending there because this
    // method does not post. By the rule declared with SplitHausNr, "12a" gives HNR 12 and HNRTXT
    // "a", while "a" gives HNR Null and HNRTXT "a".
    if (!m_dataSet || m_dataSet->State() != data::DataSetState::Edit) return;
    QVariant hnr;
    QString rest;
    TDMPerson::SplitHausNr(m_dataSet->FieldByName(m_prefix + QStringLiteral("HAUSNR"))->AsString(), hnr, rest);
    m_dataSet->FieldByName(m_prefix + QStringLiteral("HNR"))->SetValue(hnr);
    m_dataSet->FieldByName(m_prefix + QStringLiteral("HNRTXT"))->SetAsString(rest);
}
