#include "queries/DatenDatenbankabfrage.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

TDMDatenbankabfrage::TDMDatenbankabfrage(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMDatenbankabfrage"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(QStringLiteral("Select * From Objekt"));
    // Results of free statements must not commit the module's transaction behind the user's back.
    TAMaster->SetAutoCommit(false);
    SPSQL = new TZPQuery(this);
    SPSQL->setObjectName(QStringLiteral("SPSQL"));
    SPSQL->SetAutoCommit(false);
    SetTransaction(Trans);
    // Free statements look at exact times: every date-time column keeps its time of day (the data
    // sets of the modules cut it by default) and shows its seconds; the date columns of the database's
    // dialect are date-times too.
    const auto masterAfterOpen = TAMaster->AfterOpen;
    TAMaster->AfterOpen = [masterAfterOpen](data::DataSet& ds) {
        for (data::Field* f : ds.Fields()) {
            auto* dt = dynamic_cast<data::DateTimeField*>(f);
            if (!dt || dynamic_cast<data::DateField*>(f) || dynamic_cast<data::TimeField*>(f)) continue;
            if (auto* zp = dynamic_cast<TZPDateField*>(f)) zp->SetWithTime(true);
            dt->SetDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
        if (masterAfterOpen) masterAfterOpen(ds);
    };
}

TDMDatenbankabfrage::~TDMDatenbankabfrage() = default;

void TDMDatenbankabfrage::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMDatenbankabfrage::OpenSelect(const QString& Text)
{
    TAMaster->Close();
    TAMaster->SetSelectSQL(Text);
    if (!Trans->Active()) Trans->StartTransaction();
    TAMaster->Open();
}

void TDMDatenbankabfrage::ExecSQL(const QString& Text)
{
    if (!Trans->Active()) Trans->StartTransaction();
    SPSQL->Close();
    SPSQL->SetSQL(Text);
    SPSQL->ExecQuery();
    SPSQL->Close();
    SetModified(true);
}

bool TDMDatenbankabfrage::UpdateTarget(const QString& Select, QString& Table, QString& RefreshSQL)
{
    const QString upper = Select.toUpper();
    const qsizetype from = upper.indexOf(QLatin1String("FROM"));
    if (from < 1) return false;
    Table = Select.mid(from + 4, 25).trimmed();
    if (upper.contains(QLatin1String("WHERE"))) {
        const qsizetype blank = Table.indexOf(QLatin1Char(' '));
        if (blank >= 0) Table = Table.left(blank).trimmed();
        // The SELECT up to and including the table name; the name is found after "FROM".
        const qsizetype tablePos = Select.indexOf(Table, from + 4);
        RefreshSQL = Select.left(tablePos + Table.size()) + QStringLiteral(" WHERE ID=:ID");
    } else {
        RefreshSQL = Select + QStringLiteral(" WHERE ID=:ID");
    }
    return true;
}

void TDMDatenbankabfrage::UpdateCell(data::Field* Field, const QString& Value)
{
    if (!Field || !TAMaster->Active()) return;
    QString table;
    QString refresh;
    if (!UpdateTarget(TAMaster->SelectSQL(), table, refresh)) return;
    if (!Trans->Active()) Trans->StartTransaction();
    SPSQL->Close();
    SPSQL->SetSQL(QStringList{QStringLiteral("UPDATE "), table, QStringLiteral("SET "),
                              Field->FieldName() + QStringLiteral("=:Wert"), QStringLiteral("WHERE ID=:ID")}
                      .join(QLatin1Char('\n')));
    SPSQL->ParamByName(QStringLiteral("ID")).SetAsInteger(TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger());
    SPSQL->ParamByName(QStringLiteral("Wert")).SetAsString(Value);
    SPSQL->ExecQuery();
    SPSQL->Close();
    try {
        TAMaster->SetRefreshSQL(refresh);
        TAMaster->Refresh();
    } catch (const std::exception&) {
        // The value is written; a row that cannot be re-read only shows its old value until the
        // result is opened again.
    }
    SetModified(true);
}
