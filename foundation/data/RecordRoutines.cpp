#include "foundation/data/RecordRoutines.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/MemTable.h"

#include <cmath>
#include <numbers>

namespace {

// --- cash-basis split, in whole cents

qint64 centsOf(const data::Field* field)
{
    return Currency::fromDouble(field->AsFloat(), 2).raw() / 100;
}

// Half to even.
qint64 roundCents(long double value)
{
    const long double lower = std::floor(value);
    const long double fraction = value - lower;
    long double result = lower;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(lower, 2.0L) != 0)) result = lower + 1;
    return static_cast<qint64>(result);
}

// round(numerator / denominator), half to even, exactly.
qint64 roundQuotient(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    if (r < 0) {
        --q;
        r += denominator;
    }
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) ++q;
    return static_cast<qint64>(q);
}

Currency fromCents(qint64 cents)
{
    return Currency::fromRaw(cents * 100);
}

constexpr const char* kRechnung[] = {"NETTO20", "NETTO10", "NETTO0",  "NETTOSONST",
                                     "UST20",   "UST10",   "USTSONST"};
constexpr const char* kEA[] = {"EANETTO20", "EANETTO10", "EANETTO0",  "EANETTOSONST",
                               "EAUST20",   "EAUST10",   "EAUSTSONST"};

// --- running numbers

data::Field* lfdNr(data::DataSet& ds)
{
    return ds.FieldByName(QStringLiteral("LFDNR"));
}

void setLfdNr(data::DataSet& ds, int value)
{
    ds.Edit();
    lfdNr(ds)->SetAsInteger(value);
    ds.Post();
}

// Brings the records into their new order. A memory table holds its records only while it is open, so
// it is sorted again on its sort fields instead of being closed.
void reopenInOrder(data::DataSet& ds)
{
    if (auto* mem = qobject_cast<data::MemTable*>(&ds)) {
        if (!mem->SortFieldNames().isEmpty()) mem->DoSort(mem->SortFieldNames(), mem->SortAscending());
        return;
    }
    ReopenDataSet(&ds);
}

// Controls off and the position stored for the life of the object; both come back in every case.
class PositionGuard
{
public:
    explicit PositionGuard(data::DataSet& ds) : m_ds(ds)
    {
        m_ds.DisableControls();
        SaveRecordPosition(&m_ds, m_position);
    }
    ~PositionGuard()
    {
        try {
            RestoreRecordPosition(&m_ds, m_position);
        } catch (...) {
            // after a failed post the record cannot be left; the error that got us here is reported
        }
        m_ds.EnableControls();
    }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    data::DataSet& m_ds;
    TRecordPosition m_position;
};

} // namespace

void SplitZahlungEA(data::DataSet* DataSet)
{
    SplitZahlungEA(DataSet, GetInstallationUstProz());
}

void SplitZahlungEA(data::DataSet* DataSet, double UstProz)
{
    if (!DataSet) return;
    data::DataSet& ds = *DataSet;
    auto field = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)); };
    auto cents = [&field](const char* name) { return centsOf(field(name)); };

    const qint64 n = cents("RechNettobetrag");
    const qint64 r = cents("RechRechnungsbetrag");
    if (field("RECHNUNG")->AsInteger() <= 0 || n == 0 || r == 0) return;
    const qint64 b = cents("BRUTTO");
    const qint64 f = cents("MAHNSPESEN") + cents("VERZUGSZINSEN");
    qint64 ms = 0;

    qint64 werte[7];
    for (int i = 0; i < 7; ++i)
        werte[i] = cents(kRechnung[i]);
    if (b < r) {
        // part payment: every rate gets its share
        for (qint64& w : werte)
            w = roundQuotient(static_cast<__int128>(w) * b, r);
    } else if (r < b) {
        qint64 mehr = b - r;
        if (f > 0) {
            if (b <= r + f) {
                ms = b - r;
                mehr = 0;
            } else {
                ms = f;
                mehr = b - f - r;
            }
        }
        // what is paid beyond the invoice and its fees counts at the installation's VAT percent
        if (mehr != 0) {
            const long double p = UstProz;
            const qint64 x = roundCents(mehr / (1 + p / 100));
            const qint64 u = roundCents(p / 100 * x);
            werte[0] += x; // EANETTO20
            werte[4] += u; // EAUST20
        }
    }
    for (int i = 0; i < 7; ++i)
        field(kEA[i])->SetAsCurrency(fromCents(werte[i]));
    field("EAMS")->SetAsCurrency(fromCents(ms));
}

void CalcQuerschnitt(data::DataSet* DataSet)
{
    if (!DataSet) return;
    data::DataSet& ds = *DataSet;
    const double d1 = ds.FieldByName(QStringLiteral("DURCHMESSER1"))->AsFloat();
    const double d2 = ds.FieldByName(QStringLiteral("DURCHMESSER2"))->AsFloat();
    double a = d1 * d2;
    if (a == 0) a = d1 * d1 * std::numbers::pi / 4;
    ds.FieldByName(QStringLiteral("StrQuerschnitt"))->SetAsString(data::FormatFloat(QStringLiteral("0"), a));
    ds.FieldByName(QStringLiteral("Format"))->SetAsCurrency(Currency::fromDouble(a));
    QString text;
    if (d2 > 0)
        text = data::FloatToStr(d1) + QStringLiteral(" x ") + data::FloatToStr(d2);
    else if (d1 > 0)
        text = QStringLiteral("ø ") + data::FloatToStr(d1);
    ds.FieldByName(QStringLiteral("LaengeBreite"))->SetAsString(text);
}

void RenumberLfdNr(data::DataSet* DataSet)
{
    if (!DataSet || !DataSet->Active()) return;
    data::DataSet& ds = *DataSet;
    PositionGuard guard(ds);
    int nr = 0;
    ds.First();
    while (!ds.Eof()) {
        setLfdNr(ds, ++nr);
        ds.Next();
    }
    reopenInOrder(ds);
}

void MoveRecordLfdNr(data::DataSet* DataSet, bool Up)
{
    if (!DataSet || DataSet->IsEmpty()) return;
    data::DataSet& ds = *DataSet;
    PositionGuard guard(ds);
    if (lfdNr(ds)->AsInteger() == 0) RenumberLfdNr(&ds);
    const int a = lfdNr(ds)->AsInteger();
    if (Up && a <= 1) return;
    const int step = Up ? -1 : 1;
    if (ds.MoveBy(step) != step) return; // no neighbour on that side
    const int b = lfdNr(ds)->AsInteger();
    if (b == a) {
        // equal numbers: the order is unknown, so the records are numbered as they stand
        RenumberLfdNr(&ds);
        return;
    }
    // the numbers are exchanged, so that gaps left by deleted records neither collide nor stop the move
    ds.MoveBy(-step);
    setLfdNr(ds, b);
    ds.MoveBy(step);
    setLfdNr(ds, a);
    reopenInOrder(ds);
}

void DeleteCurrentRecord(data::DataSet* DataSet)
{
    if (DataSet && !DataSet->IsEmpty()) DataSet->Delete();
}
