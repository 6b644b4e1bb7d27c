/*
 * Turns typed comma lists into a clean form and passes them on. The group frame does so when its
 * edit loses the focus or a group is added, and broadcasts the quoted list as a program message.
 * The filter frame at the end cleans its list through the base class and keeps the result in an
 * option.
 */
#include "tariffs/master/FrameTarifgruppe.h"

#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/ProgramValues.h"
#include "shell/core/OptionsRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kOptionTarifFilterRech = 22;

} // namespace

TFRTarifgruppe::TFRTarifgruppe(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FRTarifgruppe"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    LblGruppe = new QLabel(QStringLiteral("Gruppe:"), this);
    LblGruppe->setObjectName(QStringLiteral("LblGruppe"));
    EDGruppe = new QLineEdit(this);
    EDGruppe->setObjectName(QStringLiteral("EDGruppe"));
    LblGruppe->setBuddy(EDGruppe);
    row->addWidget(LblGruppe);
    row->addWidget(EDGruppe, 1);
    // Focus changes of the edit arrive in this frame's eventFilter, so no subclass of QLineEdit is
    // needed.
    EDGruppe->installEventFilter(this);
}

QStringList TFRTarifgruppe::Gruppen(const QString& Text)
{
    QString text = Text;
    // Apostrophes go first, so a list that is already quoted does not get a second pair: "'A', ,B"
    // gives A and B, is sent as 'A','B' and shown as A,B.
    text.remove(u'\'');
    QStringList gruppen;
    for (const QString& part : text.split(u','))
        if (!part.trimmed().isEmpty()) gruppen << part.trimmed();
    return gruppen;
}

void TFRTarifgruppe::ApplyGruppen()
{
    const QStringList gruppen = Gruppen(EDGruppe->text());
    QStringList quoted;
    for (const QString& g : gruppen) quoted << u'\'' + g + u'\'';
    SendProgramMessage(MSG_TARIFGRUPPE, quoted.join(u','), this);
    EDGruppe->setText(gruppen.join(u','));
}

void TFRTarifgruppe::AddGruppe(const QString& Gruppe)
{
    const QString text = EDGruppe->text().trimmed();
    // An empty edit takes the group alone, without a leading comma.
    EDGruppe->setText(text.isEmpty() ? Gruppe : text + u',' + Gruppe);
    ApplyGruppen();
}

bool TFRTarifgruppe::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == EDGruppe && Event->type() == QEvent::FocusOut) ApplyGruppen();
    // The event is passed on, so the edit still handles its loss of focus itself.
    return QFrame::eventFilter(Watched, Event);
}

TFRTarifFilterRech::TFRTarifFilterRech(QWidget* owner) : TFRKommaFilter(owner, QStringLiteral("FRTarifFilterRech"))
{
    QString text = ReadOptionText(kOptionTarifFilterRech);
    // Inside the constructor this calls the class's own override, so making the frame already
    // writes the cleaned list back to the option.
    NormalizeFilterList(text);
    EDFilterarten->setText(text);
}

void TFRTarifFilterRech::NormalizeFilterList(QString& Text)
{
    TFRKommaFilter::NormalizeFilterList(Text);
    SetOption(kOptionTarifFilterRech, Text);
}
