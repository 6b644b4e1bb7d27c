#pragma once
// Shared by the payment reader tests: the fixture files, the rows of a reader's table and the program
// values the matching reads (working year, clock).
#include "interfaces/payments/DatenEDIFACT.h"

#include <QBuffer>
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace paymenttest {

// A file of tests/data, and its bytes as an open stream.
QString Fixture(const QString& name);
std::unique_ptr<QBuffer> FixtureStream(const QString& name, qsizetype bytes = -1);

// Every row of the table whatever the switches say (they are switched to all and restored).
std::vector<QVariantMap> AllRows(TDMEdifact& module);
// The rows the switches let through.
std::vector<QVariantMap> VisibleRows(TDMEdifact& module);

// Working year 2024 (option 1) for the free-text references, restored at the end.
class WorkingYear2024
{
public:
    WorkingYear2024();
    ~WorkingYear2024();
    WorkingYear2024(const WorkingYear2024&) = delete;
    WorkingYear2024& operator=(const WorkingYear2024&) = delete;
};

// Answers the debit date question with a fixed date (or cancels at a given question) and counts the
// questions.
struct DateAnswers
{
    QDate Answer;
    int CancelAt = 0; // 1-based question that is cancelled; 0: none
    int Asked = 0;
    std::vector<QDate> Proposed;
    void BindTo(TDMEdifact& module);
};

inline QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

} // namespace paymenttest
