/*
 * Supplies the payment tests with input files, table rows and fixed answers. Rows are copied out
 * of the module's table through its current view, so the same reader serves the filtered and the
 * full list; for the full list the switches are opened for the read and then set back. The working
 * year and the debit date are given through callbacks that the code under test calls.
 */
#include "interfaces/payments/tests/PaymentTestSupport.h"

#include "foundation/data/ZPMemTab.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"

#include <QFile>

namespace paymenttest {

QString Fixture(const QString& name)
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/interfaces/payments/tests/data/") + name;
}

// A negative count reads the whole file. If the file cannot be opened, the stream is still open
// but empty.
std::unique_ptr<QBuffer> FixtureStream(const QString& name, qsizetype bytes)
{
    QFile file(Fixture(name));
    auto buffer = std::make_unique<QBuffer>();
    if (file.open(QIODevice::ReadOnly)) buffer->setData(bytes < 0 ? file.readAll() : file.read(bytes));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

namespace {

std::vector<QVariantMap> readView(TDMEdifact& module)
{
    std::vector<QVariantMap> rows;
    TZPMemTab& tab = *module.MemTab;
    for (int i = 0; i < tab.ViewCount(); ++i) {
        data::DataSet::RecordScope scope(tab, i);
        QVariantMap row;
        // Currency fields are stored as Currency so that tests can read them with
        // value<Currency>(); a null one keeps its plain value.
        for (const data::Field* f : tab.Fields())
            row.insert(f->FieldName(), f->DataType() == data::FieldType::Currency && !f->IsNull()
                                           ? QVariant::fromValue(f->AsCurrency())
                                           : f->Value());
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::vector<QVariantMap> AllRows(TDMEdifact& module)
{
    // Saved first, because SetFilter() below replaces all five switches.
    const bool booked = module.ShowBooked(), transfers = module.ShowTransfers(),
               correct = module.ShowCorrect(), erroneous = module.ShowErroneous(),
               notBooked = module.ShowNotBooked();
    module.SetFilter(nullptr, true, true, true, true, true);
    std::vector<QVariantMap> rows = readView(module);
    module.SetFilter(nullptr, booked, transfers, correct, erroneous, notBooked);
    return rows;
}

std::vector<QVariantMap> VisibleRows(TDMEdifact& module)
{
    return readView(module);
}

WorkingYear2024::WorkingYear2024()
{
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
}

WorkingYear2024::~WorkingYear2024()
{
    SetOptionTextReader({});
}

void DateAnswers::BindTo(TDMEdifact& module)
{
    // The callback holds this object's address, so it must outlive the module's questions and stay
    // where it is.
    module.OnAskDebitDate = [this](QDate& datum) {
        ++Asked;
        Proposed.push_back(datum);
        if (Asked == CancelAt) {
            datum = Answer; // what the user typed before cancelling does not count
            return false;
        }
        datum = Answer;
        return true;
    };
}

} // namespace paymenttest
