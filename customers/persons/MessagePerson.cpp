/*
 * Builds a modal form for one TARPerson from two slot tables, which drive the creation of the
 * edits, the loading and the storing alike. The edits sit in m_edits under the field names of
 * their slots, so a slot that is loaded or stored must first have been through the constructor.
 * The static Edit runs load, exec and store in that order on a dialog that lives only for the
 * call.
 */
#include "customers/persons/MessagePerson.h"

#include "components/controls/ZPButton.h"
#include "foundation/texts/TAccessRecord.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One row of the form. A null member marks an edit that the generic loops skip, because it does
// not match a single field of the record.
struct MsPersonSlot
{
    const char* field;
    const char* caption;
    QString TARPerson::*member;
};

const MsPersonSlot kPersonSlots[] = {
    {"ANREDE", "Anrede", &TARPerson::Anrede},  {"TITEL", "Titel", &TARPerson::Titel},
    {"VORNAME", "Vorname", &TARPerson::Vorname}, {"NAME1", "Name", &TARPerson::Name1},
    {"NAME2", "Name 2", &TARPerson::Name2},   {"NAME3", "Name 3", &TARPerson::Name3},
    {"STRASSE", "Straße", &TARPerson::Strasse}, {"HAUSNR", "Hausnummer", nullptr},
    {"PLZ", "PLZ", &TARPerson::Plz},           {"ORT", "Ort", &TARPerson::Ort},
    {"TEL1", "Telefon 1", &TARPerson::Tel1},   {"TEL2", "Telefon 2", &TARPerson::Tel2},
    {"TEL3", "Telefon 3", &TARPerson::Tel3},   {"FAX", "Fax", &TARPerson::Fax},
    {"EMAIL", "E-Mail", &TARPerson::Email},    {"EMAIL2", "E-Mail 2", &TARPerson::Email2},
};

// Each member must be set here: the loops over this table use it without the null check made for
// kPersonSlots.
const MsPersonSlot kAdressbuchSlots[] = {
    {"BEZEICHNUNG", "Bezeichnung", &TARPerson::Bezeichnung},
    {"EINTRAGSTYP", "Kategorie", &TARPerson::Eintragstyp},
};

} // namespace

TMSPerson::TMSPerson(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSPerson"));
    setWindowTitle(QStringLiteral("Adressdaten"));
    auto* layout = new QVBoxLayout(this);
    auto* personForm = new QFormLayout;
    const auto addEdit = [this](QFormLayout* form, const MsPersonSlot& slot, QWidget* parentWidget) {
        auto* edit = new QLineEdit(parentWidget);
        edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(slot.field));
        m_edits.insert(QString::fromLatin1(slot.field), edit);
        // Captions can hold UTF-8 text such as "Straße", while the field names are plain ASCII and
        // go through fromLatin1.
        form->addRow(QString::fromUtf8(slot.caption), edit);
    };
    for (const auto& slot : kPersonSlots) addEdit(personForm, slot, this);
    layout->addLayout(personForm);
    auto* group = new QGroupBox(QStringLiteral("Adressbuch "), this);
    group->setObjectName(QStringLiteral("GBAdressbuch"));
    auto* groupForm = new QFormLayout(group);
    for (const auto& slot : kAdressbuchSlots) addEdit(groupForm, slot, group);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    m_btnOK->setToolTip(QStringLiteral("Kontakte mit diesen Daten zusammenfassen."));
    buttons->addWidget(m_btnOK);
    buttons->addWidget(AddButton("BtnCancel", QStringLiteral("Abbrechen"), TZPBitBtnKind::bkCancel));
    layout->addLayout(buttons);
    resize(420, 560);
}

TMSPerson::~TMSPerson() = default;

void TMSPerson::LoadRecord(const TARPerson& Rec)
{
    for (const auto& slot : kPersonSlots)
        if (slot.member) m_edits.value(QString::fromLatin1(slot.field))->setText(Rec.*slot.member);
    // One edit shows two fields: Hnr "12" and HnrTxt "a" appear as "12a".
    m_edits.value(QStringLiteral("HAUSNR"))->setText(Rec.Hnr + Rec.HnrTxt);
    for (const auto& slot : kAdressbuchSlots) m_edits.value(QString::fromLatin1(slot.field))->setText(Rec.*slot.member);
}

void TMSPerson::StoreRecord(TARPerson& Rec) const
{
    for (const auto& slot : kPersonSlots)
        if (slot.member) Rec.*slot.member = m_edits.value(QString::fromLatin1(slot.field))->text().trimmed();
    for (const auto& slot : kAdressbuchSlots) Rec.*slot.member = m_edits.value(QString::fromLatin1(slot.field))->text().trimmed();
    // The person module splits the house number again; here it is kept whole in the number slot.
    Rec.Hnr = m_edits.value(QStringLiteral("HAUSNR"))->text().trimmed();
    // The suffix is already part of Hnr; left in place, the next LoadRecord would show "12a" and
    // "a" as "12aa".
    Rec.HnrTxt.clear();
}

bool TMSPerson::Edit(TARPerson& Rec)
{
    TMSPerson dialog;
    dialog.LoadRecord(Rec);
    // Leaving the dialog in another way than with OK returns before StoreRecord, so Rec keeps its
    // values.
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.StoreRecord(Rec);
    return true;
}
