/*
 * A label and an edit hold a comma-separated list of numbers. Leaving the edit or adding a number
 * sends the text through NormalizeFilterList, which cleans it and reports it by OnChange; the
 * result is then written back to the edit.
 */
#include "shell/search/FrameKommaFilter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TFRKommaFilter::TFRKommaFilter(QWidget* owner, const QString& name) : QFrame(owner)
{
    setObjectName(name);
    LblTarifart = new QLabel(QStringLiteral("Filternr:"), this);
    LblTarifart->setObjectName(QStringLiteral("LblTarifart"));
    LblTarifart->setToolTip(
        QStringLiteral("Geben Sie hier welche Tarifarten zur Eingabe zur Verfügung stehen sollen. "
                       "Mehrere Tarifarten müssen mit Komma getrennt werden."));
    EDFilterarten = new QLineEdit(this);
    EDFilterarten->setObjectName(QStringLiteral("EDFilterarten"));
    EDFilterarten->setToolTip(
        QStringLiteral("Geben Sie hier welche Filternummer zur Eingabe zur Verfügung stehen "
                       "sollen. Mehrere Filternummern müssen mit Komma getrennt werden."));
    LblTarifart->setBuddy(EDFilterarten);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LblTarifart);
    layout->addWidget(EDFilterarten, 1);
    EDFilterarten->installEventFilter(this);
}

QString NormalizedFilterList(const QString& Text)
{
    QStringList kept;
    // " 7, x,,07,7" becomes "7,07,7": the typed digits are kept, not the parsed number. A number
    // beyond the int range fails toInt and is dropped like text.
    for (const QString& part : Text.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        bool ok = false;
        trimmed.toInt(&ok);
        if (ok) kept << trimmed;
    }
    return kept.join(u',');
}

void TFRKommaFilter::NormalizeFilterList(QString& Text)
{
    Text = NormalizedFilterList(Text);
    // Fires before the callers write the edit, so a handler should use its argument, not the
    // edit's text.
    if (OnChange) OnChange(Text);
}

void TFRKommaFilter::AddFilterNumbers(const QString& Text)
{
    QString list = EDFilterarten->text();
    // An empty edit gives ",5" here; the cleaning drops the empty part.
    list += u',' + Text;
    NormalizeFilterList(list);
    EDFilterarten->setText(list);
}

void TFRKommaFilter::EDFilterartenExit()
{
    QString text = EDFilterarten->text();
    NormalizeFilterList(text);
    EDFilterarten->setText(text);
}

bool TFRKommaFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDFilterarten && event->type() == QEvent::FocusOut) EDFilterartenExit();
    return QFrame::eventFilter(watched, event);
}
