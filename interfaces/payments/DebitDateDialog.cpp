/*
 * Asks the user to confirm or change a date and hands the choice back through the same reference.
 * ShowDebitDateDialog prefers the registered form "TMSDatum"; when none is registered, or the form
 * lacks the expected parts, the plain dialog built here asks instead. Both ways are modal and
 * return true only for an accepted dialog.
 */
#include "components/edits/ZPDateEdit.h"
#include "interfaces/payments/DatenEDIFACT.h"
#include "shell/interfaces/WindowFactory.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kDebitDateCaption = QStringLiteral("Abbuchungsdatum eingeben");

bool askWithPlainDialog(QDate& Datum)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("MSDatum"));
    dialog.setWindowTitle(kDebitDateCaption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QStringLiteral("Bitte überprüfen Sie das Datum der Bankeingänge:"), &dialog);
    text->setWordWrap(true);
    auto* edit = new QDateEdit(Datum, &dialog);
    edit->setObjectName(QStringLiteral("EDDatum"));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(text);
    layout->addWidget(edit, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Taken on cancel too: the caller then gets false together with the date last shown.
    Datum = edit->date();
    return ok;
}

// The program's own date form, made by class name so that this library does not reach up to the
// appointments.
bool askWithRegisteredForm(QDate& Datum)
{
    QPointer<QWidget> window = CreateWindowOfClass(QStringLiteral("TMSDatum"), QApplication::activeWindow());
    auto* dialog = qobject_cast<QDialog*>(window.data());
    auto* edit = window ? window->findChild<TZPDateEdit*>(QStringLiteral("EDDatum")) : nullptr;
    // A null window, a window that is no QDialog or one without the date field ends in the plain
    // dialog; deleting null does nothing.
    if (!dialog || !edit) {
        delete window.data();
        return askWithPlainDialog(Datum);
    }
    edit->SetDefaultToday(false);
    edit->SetDate(Datum);
    const bool ok = dialog->exec() == QDialog::Accepted;
    // The QPointer is null if the form was deleted while exec() ran its event loop; the edit went
    // with it, so Datum then keeps its value.
    if (window) {
        Datum = edit->Date();
        delete window.data();
    }
    return ok;
}

} // namespace

bool ShowDebitDateDialog(QDate& Datum)
{
    if (IsWindowClassRegistered(QStringLiteral("TMSDatum"))) return askWithRegisteredForm(Datum);
    return askWithPlainDialog(Datum);
}
