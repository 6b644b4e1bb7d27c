/*
 * Holds the debit and the credit account chosen for an invoice and lets the user change them. Two
 * account lists use the same select, each with its own filter on the account kinds. A choice goes
 * through setKonto, which looks the key up in the list and keeps key and name together;
 * OnKontenChanged is called afterwards. Key 0 stands for the standard account and needs no list.
 */
#include "billing/core/DatenKontenBasis.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QStringList>
#include <QWidget>
#include <memory>

namespace {

// setKonto relies on the id and Bezeichnung columns of this select.
const QString kKontoSelect =
    QStringLiteral("SELECT id, Bezeichnung, Nummer, Kontoart, Ust_Proz FROM KontoName");

TZPDataSet* kontoListe(QObject* owner, const char* name)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(kKontoSelect);
    return ds;
}

TZPFilter* kontoFilter(QObject* owner, const char* name, TZPDataSet* liste)
{
    auto* filter = new TZPFilter(owner);
    filter->setObjectName(QString::fromLatin1(name));
    filter->SetDataSet(liste);
    return filter;
}

} // namespace

TDMKontenBasis::TDMKontenBasis(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMKontenBasis"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    // The lists are created before the filters, which take the list pointer at once.
    TASollkonto = kontoListe(this, "TASollkonto");
    TAHabenkonto = kontoListe(this, "TAHabenkonto");
    FLTSoll = kontoFilter(this, "FLTSoll", TASollkonto);
    FLTHaben = kontoFilter(this, "FLTHaben", TAHabenkonto);
    // The owning invoice module replaces it with its own read transaction.
    SetReadTransaction(ReadTrans);
}

TDMKontenBasis::~TDMKontenBasis() = default;

// Turns "1, 3" into the condition Kontoart IN (1,3). An empty text is refused too, since splitting
// it yields one empty part that is no number.
void TDMKontenBasis::setKontoarten(TZPFilter* Filter, const QString& Kontoarten)
{
    // Only numbers reach the statement: the list is rebuilt from the kinds read.
    QStringList arten;
    for (const QString& teil : Kontoarten.split(u',')) {
        bool ok = false;
        const int art = teil.trimmed().toInt(&ok);
        if (!ok) throw ERuVexaError(QStringLiteral("Ungültige Kontoarten: %1").arg(Kontoarten));
        arten << QString::number(art);
    }
    Filter->AddNamedCondition(QStringLiteral("Kontoart"),
                              QStringLiteral("Kontoart IN (") + arten.join(u',') + u')');
    Filter->SetActive(true);
}

void TDMKontenBasis::SetSollKontoarten(const QString& Kontoarten)
{
    setKontoarten(FLTSoll, Kontoarten);
}

void TDMKontenBasis::SetHabenKontoarten(const QString& Kontoarten)
{
    setKontoarten(FLTHaben, Kontoarten);
}

bool TDMKontenBasis::setKonto(TZPDataSet* Liste, int ID, int& KontoID, QString& KontoName)
{
    if (ID == 0) {
        KontoID = 0;
        KontoName.clear();
        return true;
    }
    if (!Liste->Active()) Liste->Open();
    // An unknown key leaves the previous key and name in place, and the false result keeps the
    // setters from reporting a change.
    if (!Liste->Locate(QStringLiteral("ID"), ID)) return false;
    KontoID = ID;
    KontoName = Liste->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString();
    return true;
}

void TDMKontenBasis::SetSollKonto(int ID)
{
    // The handler is optional. It also runs when the same account is set again.
    if (setKonto(TASollkonto, ID, SollKontoID, SollKontoName) && OnKontenChanged) OnKontenChanged(this);
}

void TDMKontenBasis::SetHabenKonto(int ID)
{
    if (setKonto(TAHabenkonto, ID, HabenKontoID, HabenKontoName) && OnKontenChanged) OnKontenChanged(this);
}

void TDMKontenBasis::EditKonten()
{
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TDLGKontenEinstellen"), nullptr));
    // The cast also gives null when no window was created, so one test covers both cases.
    auto* dialog = dynamic_cast<IKontenEinstellenDialog*>(window.get());
    if (!dialog) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    // setKonto opens a list only on demand, so both may still be closed here.
    for (TZPDataSet* liste : {TASollkonto, TAHabenkonto})
        if (!liste->Active()) liste->Open();
    dialog->SetKonten(TASollkonto, SollKontoID, TAHabenkonto, HabenKontoID);
    if (dialog->ShowModal() != mrOk) return;
    // After OK the current row of the list is the choice. An empty list has none, and the old
    // account stays.
    if (dialog->StandardSoll())
        SetSollKonto(0);
    else if (!TASollkonto->IsEmpty())
        SetSollKonto(TASollkonto->FieldByName(QStringLiteral("ID"))->AsInteger());
    // Each side reports on its own, so one OK can call OnKontenChanged twice.
    if (dialog->StandardHaben())
        SetHabenKonto(0);
    else if (!TAHabenkonto->IsEmpty())
        SetHabenKonto(TAHabenkonto->FieldByName(QStringLiteral("ID"))->AsInteger());
}
