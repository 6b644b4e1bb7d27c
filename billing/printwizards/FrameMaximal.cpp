/*
 * Puts a record limit in front of a SELECT when its box is ticked. The widgets supply the switch
 * and the count, Begrenze passes them on, and the static BegrenzeSelect does the text work without
 * needing a frame.
 */
#include "billing/printwizards/FrameMaximal.h"

#include "components/edits/ZPCheckComponents.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>

TFRMaximal::TFRMaximal(const QString& Text, int Anzahl, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRMaximal"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    CBMaximal = new TZPCheckBox(QStringLiteral("Maximal "), this);
    CBMaximal->setObjectName(QStringLiteral("CBMaximal"));
    EDMaximal = new QSpinBox(this);
    EDMaximal->setObjectName(QStringLiteral("EDMaximal"));
    EDMaximal->setRange(0, 5000);
    EDMaximal->setValue(Anzahl);
    LblMaximal = new QLabel(Text, this);
    LblMaximal->setObjectName(QStringLiteral("LblMaximal"));
    row->addWidget(CBMaximal);
    row->addWidget(EDMaximal);
    row->addWidget(LblMaximal);
    row->addStretch(1);
    // toggled also fires when code sets the box, so restored settings enable the fields too. The
    // direct call after it covers the start, when nothing has toggled yet.
    connect(CBMaximal, &QCheckBox::toggled, this, [this] { CBMaximalClick(); });
    CBMaximalClick();
}

TFRMaximal::~TFRMaximal() = default;

void TFRMaximal::CBMaximalClick()
{
    EDMaximal->setEnabled(CBMaximal->isChecked());
    LblMaximal->setEnabled(CBMaximal->isChecked());
}

QString TFRMaximal::Begrenze(const QString& Sql) const
{
    return BegrenzeSelect(Sql, CBMaximal->isChecked(), EDMaximal->value());
}

QString TFRMaximal::BegrenzeSelect(const QString& Sql, bool Maximal, int Anzahl)
{
    QString sql = Sql.trimmed();
    // The limit this wizard wrote ("SELECT FIRST " and four digits, 17 characters) or any other count; a
    // column that only begins with FIRST stays.
    static const QRegularExpression limit(QStringLiteral("^SELECT\\s+FIRST\\s+\\d+\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Runs whether or not a new limit follows, so unticking the box lifts the old one: "SELECT
    // FIRST 0200 ID" becomes "SELECT ID".
    if (const QRegularExpressionMatch m = limit.match(sql); m.hasMatch())
        sql = QStringLiteral("SELECT ") + sql.mid(m.capturedLength());
    // With a count of 200, "select ID from KUNDE" becomes "SELECT FIRST 0200 ID from KUNDE". The
    // six characters cut off are the word SELECT in any case; a text that begins otherwise comes
    // back merely trimmed.
    if (Maximal && sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
        sql = QStringLiteral("SELECT FIRST ") + QStringLiteral("%1").arg(Anzahl, 4, 10, QLatin1Char('0')) +
              QLatin1Char(' ') + sql.mid(6).trimmed();
    return sql;
}
