/*
 * Builds two small modal-style input windows, each with one line edit, an explanatory text and an
 * OK/cancel pair. The constructors only lay out widgets; nothing here changes data, so the caller
 * acts on the typed text. Every widget created here directly has the window as its parent, so the
 * public pointers do not own their targets and the text must be read while the window still
 * exists.
 */
#include "customers/objectwindow/MessageObjekt.h"

#include "components/controls/ZPButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TMSParteiAlsObjekt::TMSParteiAlsObjekt(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSParteiAlsObjekt"));
    setWindowTitle(QStringLiteral("Partei als Objekt abspeichern"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Die Partei wird aus dem Objekt entfernt und als eigenes Objekt angelegt."), this);
    text->setObjectName(QStringLiteral("LblText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    // Created without a parent; the later addLayout call hands it to the outer layout, which then
    // owns it.
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Neue Objektnummer:"), this);
    label->setObjectName(QStringLiteral("LblObjekt"));
    EDObjekt = new QLineEdit(this);
    EDObjekt->setObjectName(QStringLiteral("EDObjekt"));
    label->setBuddy(EDObjekt);
    row->addWidget(label);
    // Stretch 1 against the label's 0 gives the edit field all extra width when the window is
    // widened.
    row->addWidget(EDObjekt, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    BtnCancel = AddButton("BtnCancel", QStringLiteral("Abbrechen"), TZPBitBtnKind::bkCancel);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
}

TMSParteiAlsObjekt::~TMSParteiAlsObjekt() = default;

TMSBesitzerwechsel::TMSBesitzerwechsel(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSBesitzerwechsel"));
    setWindowTitle(QStringLiteral("Besitzerwechsel druchführen"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Bisherige Kundennummer ablegen unter:"), this);
    label->setObjectName(QStringLiteral("LblKennung"));
    // No validator or default text is set here, so the caller gets the entry as typed, which may
    // be empty.
    EDKennung = new QLineEdit(this);
    EDKennung->setObjectName(QStringLiteral("EDKennung"));
    label->setBuddy(EDKennung);
    row->addWidget(label);
    row->addWidget(EDKennung, 1);
    layout->addLayout(row);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // Joining puts each list entry on its own line: six entries give five line breaks, whatever
    // the window width.
    Memo->setPlainText(QStringList{QStringLiteral("Die bisher verwendete Kundennummer wird unter der hier "),
                                   QStringLiteral("angegebenen Kundennummer archiviert. "),
                                   QStringLiteral("Sämtliche Rechnungen werden auf diese Kundennummer "),
                                   QStringLiteral("umgeschrieben"),
                                   QStringLiteral("Für das Objekt wird ein neuer Kunde (mit der "),
                                   QStringLiteral("bisherigen Nummer) angelegt.")}
                           .join(u'\n'));
    layout->addWidget(Memo);
    auto* buttons = new QHBoxLayout;
    // The stretch comes before the buttons and takes the spare width, which keeps them at the
    // right edge.
    buttons->addStretch(1);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    BtnCancel = AddButton("BtnCancel", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
}

TMSBesitzerwechsel::~TMSBesitzerwechsel() = default;
