/*
 * Calculates a room volume or a cross-section from typed measures in a small modal dialog. Leaving
 * length or width renews the area, leaving the height multiplies it into the volume, and both
 * results share one label. The two free functions at the end run the dialog and return the volume
 * or the area.
 */
#include "shell/windows/MessageCalcVol.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <memory>

namespace {

TZPFloatEdit* CalcEdit(const char* name, QWidget* parent)
{
    auto* e = new TZPFloatEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDisplayMode(TDisplayMode::dmNumber);
    e->SetScale(2);
    e->SetShowSign(false);
    e->SetAttachString(QStringLiteral(" m"));
    return e;
}

// The general float-to-text conversion: shortest text with a decimal comma.
QString GeneralFloatText(double value)
{
    // Format 'g' with 15 significant digits drops trailing zeros: 12.50 is shown as "12,5".
    // Removing points takes out group separators, not the decimal comma.
    return QLocale(QLocale::German, QLocale::Austria).toString(value, 'g', 15).remove(QLatin1Char('.'));
}

} // namespace

TMSCalcVol::TMSCalcVol(QWidget* parent)
    : TMSVater(parent), m_edLaenge(CalcEdit("EDLaenge", this)), m_edBreite(CalcEdit("EDBreite", this)),
      m_edHoehe(CalcEdit("EDHoehe", this)), m_lblLaenge(new QLabel(QStringLiteral("Länge: "), this)),
      m_lblBreite(new QLabel(QStringLiteral("Breite: "), this)),
      m_lblHoehe(new QLabel(QStringLiteral("Höhe: "), this)),
      m_lblRes(new QLabel(QStringLiteral("Volumen: "), this)), m_lblVol(new QLabel(QStringLiteral("0"), this))
{
    setObjectName(QStringLiteral("MSCalcVol"));
    setWindowTitle(QStringLiteral("Raumgröße berechnen"));
    m_lblRes->setObjectName(QStringLiteral("LblRes"));
    m_lblVol->setObjectName(QStringLiteral("LblVol"));
    m_lblVol->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_btnOk = AddButton("BtnOk", QStringLiteral("OK"), TZPBitBtnKind::bkOK);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblLaenge, 0, 0);
    grid->addWidget(m_edLaenge, 0, 1);
    grid->addWidget(m_lblBreite, 1, 0);
    grid->addWidget(m_edBreite, 1, 1);
    grid->addWidget(m_lblHoehe, 2, 0);
    grid->addWidget(m_edHoehe, 2, 1);
    grid->addWidget(m_lblRes, 3, 0);
    grid->addWidget(m_lblVol, 3, 1);
    grid->addWidget(m_btnOk, 4, 1, Qt::AlignRight);

    m_edLaenge->OnExit = [this](QObject*) { EDLaengeExit(); };
    m_edBreite->OnExit = [this](QObject*) { EDLaengeExit(); };
    m_edHoehe->OnExit = [this](QObject*) { EDHoeheExit(); };
    // OK takes what the dialog shows: the area, and with a typed height the volume, so that a width
    // changed after the height was left does not return a volume of the old width.
    connect(m_btnOk, &QAbstractButton::clicked, this, [this] {
        // The area has to come first, as the volume is built on it. With 4 x 3 and height 2.5 the
        // volume is 30; after the width changes to 5, OK makes the area 20 and the volume 50.
        EDLaengeExit();
        if (!m_edHoehe->Empty()) EDHoeheExit();
    });
}

TMSCalcVol::~TMSCalcVol() = default;

void TMSCalcVol::EDLaengeExit()
{
    m_area = m_edLaenge->Value() * m_edBreite->Value();
    m_lblVol->setText(GeneralFloatText(m_area));
}

void TMSCalcVol::EDHoeheExit()
{
    m_volume = m_edHoehe->Value() * m_area;
    m_lblVol->setText(GeneralFloatText(m_volume));
}

// The hidden height stays empty, so OK calculates only the area. The new unit is mere display
// text: 10 and 20 give 200, with no conversion.
void TMSCalcVol::SetQuerschnitt()
{
    m_edHoehe->hide();
    m_lblHoehe->hide();
    m_edLaenge->SetAttachString(QStringLiteral(" cm"));
    m_edBreite->SetAttachString(QStringLiteral(" cm"));
    m_lblRes->setText(QStringLiteral("Querschnitt: "));
}

double CalcRaumvolumen()
{
    auto dialog = std::make_unique<TMSCalcVol>(QApplication::activeWindow());
    dialog->exec();
    // The result is read while the dialog still exists; the unique_ptr deletes it on return.
    return dialog->Volume();
}

double CalcQuerschnitt()
{
    auto dialog = std::make_unique<TMSCalcVol>(QApplication::activeWindow());
    dialog->SetQuerschnitt();
    dialog->exec();
    return dialog->Area();
}
