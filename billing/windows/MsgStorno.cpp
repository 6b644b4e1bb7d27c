/*
 * Joins the inherited fields of the cancellation dialog to the interface the invoice module calls:
 * Vorbereiten presets them, Execute blocks until the dialog closes, and Datum and Grund read the
 * fields directly.
 */
#include "billing/windows/MsgStorno.h"

#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/WindowFactory.h"

TMSStornoRechnung::TMSStornoRechnung(QWidget* parent) : TMSStorno(parent) {}

TMSStornoRechnung::~TMSStornoRechnung() = default;

void TMSStornoRechnung::Vorbereiten(const QDate& Datum)
{
    EDDatum()->SetDate(Datum);
    // A reason left from an earlier use of the same dialog must not come back.
    EDGrund()->clear();
    EDGrund()->setFocus();
}

bool TMSStornoRechnung::Execute()
{
    return exec() == mrOk;
}

QDate TMSStornoRechnung::Datum() const
{
    return EDDatum()->Date();
}

QString TMSStornoRechnung::Grund() const
{
    return EDGrund()->toPlainText();
}

void RegisterStornoDialog()
{
    RegisterWindowClass(QStringLiteral("TMSStorno"),
                        [](QWidget* owner) -> QWidget* { return new TMSStornoRechnung(owner); });
}
