/*
 * Lets the user choose which objects to load and turns that choice into a number and an SQL
 * fragment. The constructor builds the radio buttons and ties the visibility of the two range
 * fields to the range button. Auswahl reads the buttons, while FilterText passes both fields to
 * TourfolgeBedingung. The fragment holds parameter names instead of the typed text, so whoever
 * runs the statement binds the values itself.
 */
#include "planning/tours/MessageAuswahlTourfolge.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

TMSAuswahlTourfolge::TMSAuswahlTourfolge(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSAuswahlTourfolge"));
    setWindowTitle(QStringLiteral("Auswahl der zu ladenden Tourfolgen"));
    const auto knopf = [this](const char* name, const QString& text) {
        auto* rb = new QRadioButton(text, this);
        rb->setObjectName(QString::fromLatin1(name));
        ContentLayout()->addWidget(rb);
        return rb;
    };
    RBAlle = knopf("RBAlle", QStringLiteral("Alle Objekte"));
    RBVonBis = knopf("RBVonBis", QStringLiteral("Von-Bis Tourfolge"));
    PNVonBis = new QWidget(this);
    PNVonBis->setObjectName(QStringLiteral("PNVonBis"));
    auto* form = new QFormLayout(PNVonBis);
    EDVonTourfolge = new QLineEdit(PNVonBis);
    EDVonTourfolge->setObjectName(QStringLiteral("EDVonTourfolge"));
    EDVonTourfolge->setMaxLength(10);
    EDBisTourfolge = new QLineEdit(PNVonBis);
    EDBisTourfolge->setObjectName(QStringLiteral("EDBisTourfolge"));
    EDBisTourfolge->setMaxLength(10);
    form->addRow(QStringLiteral("Von Tourfolge:"), EDVonTourfolge);
    form->addRow(QStringLiteral("Bis Tourfolge:"), EDBisTourfolge);
    ContentLayout()->addWidget(PNVonBis);
    RBArbeitsliste = knopf("RBArbeitsliste", QStringLiteral("Aktuelle Bearbeitungsliste"));
    auto* hinweis = new QLabel(QStringLiteral("Hinweis: Termine werden nur für Routen vergeben, deren "
                                              "Planungstyp \"Tourenplanung\" ist."),
                               this);
    hinweis->setObjectName(QStringLiteral("LBHinweis"));
    hinweis->setWordWrap(true);
    ContentLayout()->addWidget(hinweis);
    RBAlle->setChecked(true);
    // toggled fires only on a change and RBVonBis starts unchecked, so the panel has to be hidden
    // once by hand.
    PNVonBis->setVisible(false);
    connect(RBVonBis, &QRadioButton::toggled, PNVonBis, &QWidget::setVisible);
}

TMSAuswahlTourfolge::~TMSAuswahlTourfolge() = default;

int TMSAuswahlTourfolge::Auswahl() const
{
    if (RBVonBis->isChecked()) return 1;
    // isHidden looks at the button's own state; isVisible would also be false whenever the dialog
    // itself is not on screen.
    if (RBArbeitsliste->isChecked() && !RBArbeitsliste->isHidden()) return 2;
    return 0;
}

void TMSAuswahlTourfolge::SetArbeitslisteVerfuegbar(bool Verfuegbar)
{
    RBArbeitsliste->setVisible(Verfuegbar);
    // A hidden button must not stay the checked one, so the choice falls back to all objects.
    if (!Verfuegbar && RBArbeitsliste->isChecked()) RBAlle->setChecked(true);
}

QString TMSAuswahlTourfolge::VonTourfolge() const
{
    return EDVonTourfolge->text();
}

QString TMSAuswahlTourfolge::BisTourfolge() const
{
    return EDBisTourfolge->text();
}

QString TMSAuswahlTourfolge::FilterText() const
{
    return TourfolgeBedingung(VonTourfolge(), BisTourfolge());
}

QString TourfolgeBedingung(const QString& Von, const QString& Bis)
{
    // Equal ends mean a prefix: "12" to "12" also finds "120", which a comparison with both ends
    // would drop.
    if (!Von.isEmpty() && Von == Bis) return QStringLiteral(" AND J.Tourfolge STARTING WITH :VONTOURFOLGE");
    // Only this condition contains :BISTOURFOLGE, so the second parameter exists just when both
    // ends are filled and differ.
    if (!Von.isEmpty() && !Bis.isEmpty())
        return QStringLiteral(" AND J.Tourfolge>=:VONTOURFOLGE AND J.Tourfolge<=:BISTOURFOLGE");
    if (!Von.isEmpty()) return QStringLiteral(" AND J.Tourfolge STARTING WITH :VONTOURFOLGE");
    return QStringLiteral(" ");
}
