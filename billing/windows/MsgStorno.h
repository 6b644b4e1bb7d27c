#pragma once

#include "billing/core/DatenRechnungObjekt.h"
#include "shell/windows/MessageStorno.h"

// "Angaben zum Storno" as the invoice module asks it: the date preset, the reason typed, OK or cancel.
class TMSStornoRechnung : public TMSStorno, public IStornoDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSStornoRechnung)

public:
    explicit TMSStornoRechnung(QWidget* parent = nullptr);
    ~TMSStornoRechnung() override;

    void Vorbereiten(const QDate& Datum) override;
    bool Execute() override;
    QDate Datum() const override;
    QString Grund() const override;
};

// Registers the dialog under "TMSStorno", the name the invoice module makes it by.
void RegisterStornoDialog();
