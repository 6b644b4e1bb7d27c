#pragma once

#include "customers/objectwindow/ISuchfenster.h"
#include "queries/DialogSucheObjekt.h"

// "Suchfenster": the object search window that the object window creates by its class name.
class TDlgSuche : public TDlgSucheObjekt, public ISuchfenster
{
    Q_OBJECT

public:
    explicit TDlgSuche(QWidget* owner = nullptr);

    void SetOnSelect(std::function<void(const QString& KeyFieldName, const QString& Value)> Select) override;
    void SetKeepOpen(bool Value) override { KeepOpen = Value; }
};
