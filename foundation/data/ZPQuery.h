#pragma once

#include "platform/firebird/FibQuery.h"

// The program's single-statement component.
class TZPQuery : public fb::FibQuery
{
    Q_OBJECT

public:
    explicit TZPQuery(QObject* parent = nullptr) : fb::FibQuery(parent) {}
};

// Every parameter of the query becomes null.
void ClearQueryParams(fb::FibQuery* Query);
// True when the query is open and at its end (the statement returned no row).
bool IsQueryEmpty(fb::FibQuery* Query);
