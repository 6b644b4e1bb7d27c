#pragma once

#include <QString>

namespace data {
class DataSource;
}

// "TFORichEdit", "Formatierbaren Text eingeben" (made by class name): a window whose rich edit shows and
// edits one memo field of the caller's data source. The caller binds it, shows it and closes it.
class IRichEditWindow
{
public:
    virtual ~IRichEditWindow() = default;
    virtual void SetMemoField(data::DataSource* Source, const QString& FieldName) = 0;
};
