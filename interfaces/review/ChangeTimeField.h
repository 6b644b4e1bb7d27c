#pragma once

#include "foundation/data/ZPFields.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

// A change is listed with the minute it was made ("dd.MM.yyyy hh:mm"); a column the data-set layer
// takes for a whole day keeps its time here.
inline void ShowChangeTime(data::DataSet& DataSet, const QString& Name)
{
    if (auto* datum = dynamic_cast<TZPDateField*>(DataSet.FindField(Name))) datum->SetWithTime(true);
    if (auto* datum = dynamic_cast<data::DateTimeField*>(DataSet.FindField(Name)))
        datum->SetDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"));
}
