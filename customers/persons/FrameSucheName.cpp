/*
 * Builds the six labelled search edits and turns what they hold into search terms. Each text
 * change hands the edit itself to OnChange, and the same pointer can go to GetSortFeld to learn
 * the matching sort key. AddConditions reads the edits afresh on each call, so no search state is
 * kept beside the widgets.
 */
#include "customers/persons/FrameSucheName.h"

#include "foundation/texts/BusinessCodes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFRSucheName::TFRSucheName(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString wordPartHint = QStringLiteral("Um nach Wortteilen zu suchen, geben Sie zuerst ein Leerzeichen ein.");
    auto add = [&](const char* objectName, const char* caption) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(objectName));
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(edit);
        layout->addRow(label, edit);
        // OnChange is looked up when the signal fires, so it may be assigned after construction.
        // textChanged also reports changes made by code, not just typing.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (OnChange) OnChange(edit);
        });
        return edit;
    };
    EDName1 = add("EDName1", "Name:");
    EDStrasse = add("EDStrasse", "Straße:");
    EDPlz = add("EDPlz", "PLZ:");
    EDOrt = add("EDOrt", "Ort:");
    EDTel = add("EDTel", "Telefon:");
    EDEmail = add("EDEmail", "Email:");
    EDName1->setToolTip(wordPartHint);
    EDStrasse->setToolTip(wordPartHint);
    EDTel->setProperty("Tag", 1);
    // labelForField finds a label only once its row is in the layout, so this list is filled last.
    m_phoneAndEmail = {EDTel, layout->labelForField(EDTel), EDEmail, layout->labelForField(EDEmail)};
}

void TFRSucheName::AddConditions(QStringList& Conditions) const
{
    auto text = [](const QLineEdit* e) { return e->text(); };
    if (!text(EDName1).isEmpty()) Conditions << QStringLiteral("Name~") + text(EDName1);
    if (!text(EDStrasse).isEmpty()) Conditions << QStringLiteral("Adresse~") + text(EDStrasse);
    if (!text(EDPlz).isEmpty()) Conditions << QStringLiteral("Plz=") + text(EDPlz);
    if (!text(EDOrt).isEmpty()) Conditions << QStringLiteral("Ort~") + text(EDOrt);
    if (!text(EDTel).isEmpty()) {
        // One leading zero is dropped after normalizing: "0664123" gives "Tel~ 664123", while a
        // number starting with "+" stays whole.
        QString number = NormalizePhoneNumber(text(EDTel), QString());
        if (number.startsWith(u'0')) number.remove(0, 1);
        Conditions << QStringLiteral("Tel~ ") + number;
    }
    if (!text(EDEmail).isEmpty()) Conditions << QStringLiteral("Email~") + text(EDEmail);
}

void TFRSucheName::Clear()
{
    // Clearing an edit that held text fires OnChange at once, while the edits after it are still
    // filled.
    for (QLineEdit* e : {EDName1, EDStrasse, EDPlz, EDOrt, EDTel, EDEmail})
        e->clear();
}

QString TFRSucheName::GetSortFeld(QObject* Edit) const
{
    // The match is by pointer, so a foreign object or null ends at the empty string.
    if (Edit == EDName1) return QStringLiteral("Name");
    if (Edit == EDStrasse || Edit == EDPlz || Edit == EDOrt) return QStringLiteral("Adresse");
    if (Edit == EDTel) return QStringLiteral("Telefon");
    if (Edit == EDEmail) return QStringLiteral("Email");
    return {};
}

void TFRSucheName::HidePhoneAndEmail()
{
    for (QWidget* w : m_phoneAndEmail)
        if (w) w->hide();
}
