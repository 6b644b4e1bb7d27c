/*
 * Builds the text for a connector's bends step by step. Two free functions do the string work: one
 * inserts a count and angle pair ahead of the remark, the other appends to the remark. The dialog
 * keeps no list of bends; the text of its display label is the only state, which each click reads,
 * extends and writes back.
 */
#include "appliances/windows/MessageBogen.h"

#include "components/controls/ZPButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Splits at the first comma and adds the pair to the front part. "2*45, kurz" with 1 and 90 splits
// into "2*45" and ", kurz" and gives "2*45 + 1*90, kurz". A blank front part gets no " + ", so an
// empty display becomes "1*90".
QString BogenMitBogen(const QString& Anzeige, const QString& Anzahl, const QString& Winkel)
{
    const qsizetype comma = Anzeige.indexOf(QLatin1Char(','));
    QString first = comma < 0 ? Anzeige : Anzeige.left(comma);
    const QString rest = comma < 0 ? QString() : Anzeige.mid(comma);
    if (!first.trimmed().isEmpty()) first += QStringLiteral(" + ");
    return first + Anzahl + QLatin1Char('*') + Winkel + rest;
}

// The separator is added only once: "2*45" with "kurz" gives "2*45 , kurz". A further text is
// appended directly, without a separator of its own.
QString BogenMitText(const QString& Anzeige, const QString& Text)
{
    QString result = Anzeige;
    if (!result.contains(QLatin1Char(','))) result += QStringLiteral(" , ");
    return result + Text;
}

TMSBogen::TMSBogen(QWidget* parent)
    : TMSVater(parent), m_edAnzahl(new QLineEdit(this)), m_edWinkel(new QLineEdit(this)),
      m_edText(new QLineEdit(this)), m_lblAnzeige(new QLabel(this))
{
    setObjectName(QStringLiteral("MSBogen"));
    setWindowTitle(QStringLiteral("Verbindungsstück - Bögen eingeben"));
    m_edAnzahl->setObjectName(QStringLiteral("EDAnzahl"));
    m_edWinkel->setObjectName(QStringLiteral("EDWinkel"));
    m_edText->setObjectName(QStringLiteral("EDText"));
    m_lblAnzeige->setObjectName(QStringLiteral("LblAnzeige"));
    m_lblAnzeige->setMinimumWidth(260);
    m_btnBogen = AddButton("BtnBogen", QStringLiteral("Übernehmen"), TZPBitBtnKind::bkCustom);
    m_btnText = AddButton("BtnText", QStringLiteral("Übernehmen"), TZPBitBtnKind::bkCustom);
    m_btnLoeschen = AddButton("BtnLoeschen", QStringLiteral("Löschen"), TZPBitBtnKind::bkCustom);
    m_btnSchliessen = AddButton("BtnSchliessen", QStringLiteral("Schließen"), TZPBitBtnKind::bkOK);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Anzahl"), this), 0, 0);
    grid->addWidget(m_edAnzahl, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Winkel:"), this), 0, 2);
    grid->addWidget(m_edWinkel, 0, 3);
    grid->addWidget(m_btnBogen, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Text: "), this), 1, 0);
    grid->addWidget(m_edText, 1, 1, 1, 3);
    grid->addWidget(m_btnText, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Anzeige: "), this), 2, 0);
    grid->addWidget(m_lblAnzeige, 2, 1, 1, 4);
    grid->addWidget(m_btnLoeschen, 3, 3);
    grid->addWidget(m_btnSchliessen, 3, 4);

    // Both handlers put the focus back into their first edit, ready for the next entry. The edits
    // keep their content, so the same bend can be added again with another click.
    connect(m_btnBogen, &QAbstractButton::clicked, this, [this] {
        m_lblAnzeige->setText(BogenMitBogen(m_lblAnzeige->text(), m_edAnzahl->text(), m_edWinkel->text()));
        m_edAnzahl->setFocus();
    });
    connect(m_btnText, &QAbstractButton::clicked, this, [this] {
        m_lblAnzeige->setText(BogenMitText(m_lblAnzeige->text(), m_edText->text()));
        m_edText->setFocus();
    });
    connect(m_btnLoeschen, &QAbstractButton::clicked, m_lblAnzeige, &QLabel::clear);
}

TMSBogen::~TMSBogen() = default;

// Returns the label's text as it stands, which is empty after "Löschen" until something is added
// again.
QString TMSBogen::Anzeige() const
{
    return m_lblAnzeige->text();
}
