#include "billing/windows/DatenPauschalerhoehung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"

#include <cmath>

namespace {

// The flat amounts are kept net; the rounding acts on the gross amount at the fixed 20 % VAT. The gross
// amount is first taken to a millionth: a net amount kept as a double rarely gives its gross back exactly
// (30.00 raised by 15 % comes out as 34.4999999...), and cutting or rounding that would lose the ten cents
// or the euro the amount really reached.
const QString kObjektText = QStringLiteral(
    "UPDATE Objekt_JAHR SET Pauschalbetrag= METHODE(ROUND(Pauschalbetrag * :Prozent *1.2 * :Faktor, 6)) / "
    ":Faktor / 1.2 WHERE Pauschalbetrag IS NOT NULL AND Jahr=:Jahr");
const QString kKehrbuchText = QStringLiteral(
    "UPDATE Kehrbuch SET Pauschale = METHODE(ROUND(Pauschale * :Prozent *1.2 * :Faktor, 6)) / :Faktor / 1.2 "
    "WHERE Jahr>=:Jahr AND Pauschale IS NOT NULL");
const QString kPlanleistungText = QStringLiteral(
    "UPDATE Planleistung SET Pauschale = METHODE(ROUND(Pauschale * :Prozent *1.2 * :Faktor, 6)) / :Faktor / "
    "1.2 WHERE Pauschale IS NOT NULL");

TZPQuery* neueAnweisung(QObject* owner, const char* name, const QString& text)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(text);
    return q;
}

} // namespace

double PauschalFaktor(bool Erhoehung, double Prozent)
{
    const double basis = 1.0 + Prozent / 100.0;
    // A lowering by 100 % or more would divide by zero or turn amounts negative; a raise of -100 % or less
    // would wipe or negate every flat amount.
    if (!std::isfinite(basis) || basis <= 0.0)
        throw ERuVexaError(QStringLiteral("Der Prozentsatz muss größer als -100 % sein."));
    return Erhoehung ? basis : 1.0 / basis;
}

QString PauschalFaktorText(double Faktor)
{
    // 'g' never writes a decimal comma or a thousands mark, whatever the locale.
    return QString::number(Faktor, 'g', 17);
}

QString PauschalStatement(const QString& Text, bool Erhoehung, int Rundung, double Prozent)
{
    QString methode;
    QString schritt = QStringLiteral("1");
    switch (Rundung) {
    case int(TPauschalRundung::Runden10Cent):
        methode = QStringLiteral("ROUND");
        schritt = QStringLiteral("10");
        break;
    case int(TPauschalRundung::Runden1Euro):
        methode = QStringLiteral("ROUND");
        break;
    case int(TPauschalRundung::Abrunden10Cent):
        methode = QStringLiteral("TRUNC");
        schritt = QStringLiteral("10");
        break;
    case int(TPauschalRundung::Abrunden1Euro):
        methode = QStringLiteral("TRUNC");
        break;
    default:
        break;
    }
    QString sql = Text;
    sql.replace(QStringLiteral("METHODE"), methode, Qt::CaseInsensitive);
    sql.replace(QStringLiteral(":Prozent"), PauschalFaktorText(PauschalFaktor(Erhoehung, Prozent)),
                Qt::CaseInsensitive);
    sql.replace(QStringLiteral(":Faktor"), schritt, Qt::CaseInsensitive);
    return sql;
}

TDMPauschalerhoehung::TDMPauschalerhoehung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMPauschalerhoehung"));
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));

    // The sum of the year the update changes, so that the window shows what a run did.
    TAMaster->SetSelectSQL(QStringLiteral("SELECT Sum(Pauschalbetrag) FROM Objekt_Jahr WHERE Jahr=:Jahr"));
    TAMaster->SetTag(1);
    BindErrorEvents(TAMaster);

    SPObjekt = neueAnweisung(this, "SPObjekt", kObjektText);
    SPKehrbuch = neueAnweisung(this, "SPKehrbuch", kKehrbuchText);
    SPPlanleistung = neueAnweisung(this, "SPPlanleistung", kPlanleistungText);

    SetTransaction(Transaction);
}

TDMPauschalerhoehung::~TDMPauschalerhoehung() = default;

void TDMPauschalerhoehung::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

void TDMPauschalerhoehung::PostEdits() {}

void TDMPauschalerhoehung::ausfuehren(TZPQuery* Query, const QString& Text, bool Erhoehung, int Rundung,
                                      double Prozent, const QVariant& Jahr)
{
    // Every run starts from the text with its placeholders, so a run that failed half-way leaves nothing
    // behind that the next one would fill wrongly.
    Query->Close();
    Query->SetSQL(PauschalStatement(Text, Erhoehung, Rundung, Prozent));
    try {
        if (!Transaction->Active()) Transaction->StartTransaction();
        if (Jahr.isValid()) Query->ParamByName(QStringLiteral("Jahr")).SetValue(Jahr);
        Query->ExecQuery();
        Query->Close();
    } catch (const fb::Error& e) {
        Query->Close();
        Query->SetSQL(Text);
        // The log keeps the database's words; the user reads the German text. What earlier statements
        // changed stays in the transaction for the user's save or undo.
        QString text;
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(e, Query);
            text = handler->GetMessage();
        }
        throw ERuVexaError(text.isEmpty() ? e.message() : text);
    }
    Query->SetSQL(Text);
    SetModified(true);
}

void TDMPauschalerhoehung::UpdateObjektPauschalen(bool Erhoehung, int Rundung, int Jahr, double Prozent)
{
    ausfuehren(SPObjekt, kObjektText, Erhoehung, Rundung, Prozent, Jahr);
}

void TDMPauschalerhoehung::UpdateLeistungsPauschalen(bool Erhoehung, int Rundung, int Jahr, double Prozent)
{
    ausfuehren(SPKehrbuch, kKehrbuchText, Erhoehung, Rundung, Prozent, Jahr);
    ausfuehren(SPPlanleistung, kPlanleistungText, Erhoehung, Rundung, Prozent, QVariant());
}

double TDMPauschalerhoehung::Pauschalsumme(int Jahr)
{
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("Jahr")).SetValue(Jahr);
    TAMaster->Open();
    if (TAMaster->IsEmpty() || TAMaster->FieldCount() == 0) return 0.0;
    data::Field* summe = TAMaster->Fields().front();
    return summe->IsNull() ? 0.0 : summe->AsFloat();
}
