/*
 * Runs a modal dialog that asks which municipality takes the place of another and under what name.
 * The caller first passes its list with SetGemeinden, then calls ShowModal and reads the answers
 * from the getters. The lookup edit and the name edit are linked through EDGemeindeNeuChange,
 * which copies the name from the list's current row. The dialog changes no data itself; it just
 * reports the input.
 */
#include "customers/persons/MessageChangeGemeinde.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TMSChangeGemeinde::TMSChangeGemeinde(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSChangeGemeinde"));
    setWindowTitle(QStringLiteral("Gemeinden zusammenfassen"));
    SRGemeinde = new TZPDataSource(this);
    SRGemeinde->setObjectName(QStringLiteral("SRGemeinde"));

    auto* grid = new QGridLayout;
    auto* lblDie = new QLabel(QStringLiteral("Die Gemeinde "), this);
    lblDie->setObjectName(QStringLiteral("LblDieGemeinde"));
    LbgemeindeAlt = new QLabel(this);
    LbgemeindeAlt->setObjectName(QStringLiteral("LbgemeindeAlt"));
    auto* lblErsetzt = new QLabel(QStringLiteral("wird ersetzt durch:"), this);
    lblErsetzt->setObjectName(QStringLiteral("LblErsetzt"));
    EDGemeindeNeu = new TZPLookupEdit(this);
    EDGemeindeNeu->setObjectName(QStringLiteral("EDGemeindeNeu"));
    EDGemeindeNeu->SetLookupSource(SRGemeinde);
    EDGemeindeNeu->SetLookupField(QStringLiteral("NR"));
    EDGemeindeNeu->SetColumnStrings({QStringLiteral("Nr;60"), QStringLiteral("Gemeinde;200")});
    EDGemeindeNeu->SetGridOptions(dgTitles);
    // Choosing a number, by the list or by typing, proposes that municipality's name.
    EDGemeindeNeu->OnCloseUp = [this](QObject*) { EDGemeindeNeuChange(); };
    // Both events lead to the same method; running it twice for one choice merely sets the same
    // name again.
    EDGemeindeNeu->OnValueChanged = [this](QObject*) { EDGemeindeNeuChange(); };
    EDName = new QLineEdit(this);
    EDName->setObjectName(QStringLiteral("EDName"));
    CBAnsprechpartner = new QCheckBox(QStringLiteral("Alten Ansprechpartner übernehmen"), this);
    CBAnsprechpartner->setObjectName(QStringLiteral("CBAnsprechpartner"));
    grid->addWidget(lblDie, 0, 0);
    grid->addWidget(LbgemeindeAlt, 0, 1);
    grid->addWidget(lblErsetzt, 1, 0, 1, 2);
    grid->addWidget(EDGemeindeNeu, 2, 0);
    grid->addWidget(EDName, 2, 1);
    grid->addWidget(CBAnsprechpartner, 3, 0, 1, 2);
    ContentLayout()->addLayout(grid);
}

TMSChangeGemeinde::~TMSChangeGemeinde()
{
    // Lets go of the caller's data set first; the source itself is a child object and is deleted
    // later by the QWidget base.
    SRGemeinde->SetDataSet(nullptr);
}

void TMSChangeGemeinde::SetGemeinden(data::DataSet* Gemeinden, const QString& AltAnzeige,
                                     bool Ansprechpartner)
{
    // The list stays the caller's and is used in place, so it has to outlive its use here. Until
    // it is set, EDGemeindeNeuChange returns early and proposes nothing.
    SRGemeinde->SetDataSet(Gemeinden);
    LbgemeindeAlt->setText(AltAnzeige);
    CBAnsprechpartner->setChecked(Ansprechpartner);
}

int TMSChangeGemeinde::ShowModal()
{
    return exec();
}

QString TMSChangeGemeinde::NeueNummer() const
{
    return EDGemeindeNeu->Text();
}

QString TMSChangeGemeinde::NeuerName() const
{
    return EDName->text();
}

bool TMSChangeGemeinde::Ansprechpartner() const
{
    return CBAnsprechpartner->isChecked();
}

void TMSChangeGemeinde::EDGemeindeNeuChange()
{
    // Without an open, filled list there is no current row to take a name from.
    data::DataSet* ds = SRGemeinde->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // Only a number the list has: a typed number that matches none leaves the name alone.
    data::Field* nr = ds->FindField(QStringLiteral("NR"));
    // Compares the text with the current row, not with the whole list. If the row has NR "12", the
    // input " 12 " passes after trimming, but "123" does not and EDName keeps its text. A match
    // overwrites a name typed earlier.
    if (!nr || nr->AsString() != EDGemeindeNeu->Text().trimmed()) return;
    if (data::Field* name = ds->FindField(QStringLiteral("GEMEINDE"))) EDName->setText(name->AsString());
}

void RegisterChangeGemeindeDialog()
{
    // The factory finds the dialog by this string, so it has to stay equal to the name callers ask
    // for.
    RegisterWindowClass(QStringLiteral("TMSChangeGemeinde"),
                        [](QWidget* owner) -> QWidget* { return new TMSChangeGemeinde(owner); });
}
