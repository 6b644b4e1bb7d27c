/*
 * Collects the name, the texts, the type and, for three of the types, extra values of a new
 * option, and holds the dialog open until they pass the checks. The chosen radio entry decides
 * which panel RGTypClick shows, which fields FormCloseQuery tests and joins into m_valueText, and
 * which number FrameType returns. Accepting and rejecting both end in done, which runs the checks
 * before it lets an accept through. The value text is built at that moment and not while typing,
 * so it has to be read after an accepted close.
 */
#include "shell/options/FormNeueOption.h"

#include "components/edits/ZPCheckComponents.h"
#include "foundation/errors/MessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The values are the item indexes of m_rgTyp, so their order must follow the SetItems call in the
// constructor and the table in FrameType. A type inserted in one of the three places alone would
// open the wrong panel or return the wrong number.
enum TNeueOptionTyp
{
    TypHaekchen,
    TypAuswahl,
    TypKurzerText,
    TypMehrzeilig,
    TypLangerText,
    TypZahl,
    TypKomma
};

// Shared exit of the checks. The message comes first and the focus moves afterwards, so the user
// lands in the field to correct. The constant false lets a check report and leave in one return
// statement.
bool refuse(const QString& text, QWidget* focus)
{
    MessageDlg(text, TMsgDlgType::Error, mbOK);
    if (focus) focus->setFocus();
    return false;
}

} // namespace

TFONeueOption::TFONeueOption(QWidget* owner)
    : QDialog(owner), m_edName(new QLineEdit(this)), m_edText(new QLineEdit(this)),
      m_edBeschreibung(new QLineEdit(this)), m_rgTyp(new TZPRadioBox(this)), m_panelListe(new QWidget(this)),
      m_edListe(new QPlainTextEdit(m_panelListe)), m_panelZahl(new QWidget(this)), m_edVon(new QLineEdit(m_panelZahl)),
      m_edBis(new QLineEdit(m_panelZahl)), m_panelKomma(new QWidget(this)), m_edKomma(new QLineEdit(m_panelKomma)),
      m_btnOK(new QPushButton(QStringLiteral("OK"), this)),
      m_btnAbbruch(new QPushButton(QStringLiteral("Abbruch"), this))
{
    setObjectName(QStringLiteral("FONeueOption"));
    setWindowTitle(QStringLiteral("Neue Option anlegen"));
    m_edName->setObjectName(QStringLiteral("EDName"));
    m_edText->setObjectName(QStringLiteral("EDText"));
    m_edBeschreibung->setObjectName(QStringLiteral("EDBeschreibung"));
    m_rgTyp->setObjectName(QStringLiteral("RGTyp"));
    m_rgTyp->setTitle(QStringLiteral("Typ"));
    m_rgTyp->SetItems({QStringLiteral("Häkchen"), QStringLiteral("Auswahl aus verschiedenen Werten"),
                       QStringLiteral("Kurzer Text"), QStringLiteral("Mehrzeiliger Text"),
                       QStringLiteral("Langer Text"), QStringLiteral("Zahl"),
                       QStringLiteral("Zahl mit Kommastellen")});
    m_rgTyp->SetItemIndex(0);
    m_edListe->setObjectName(QStringLiteral("EDListe"));
    m_edListe->setToolTip(QStringLiteral("Pro Zeile ein möglicher Wert; die Option speichert die Zeilennummer"));
    m_edVon->setObjectName(QStringLiteral("EDVon"));
    m_edVon->setText(QStringLiteral("1"));
    m_edBis->setObjectName(QStringLiteral("EDBis"));
    m_edBis->setText(QStringLiteral("12"));
    m_edKomma->setObjectName(QStringLiteral("EDKomma"));
    m_edKomma->setText(QStringLiteral("2"));
    m_panelListe->setObjectName(QStringLiteral("PanelListe"));
    m_panelZahl->setObjectName(QStringLiteral("PanelZahl"));
    m_panelKomma->setObjectName(QStringLiteral("PanelKomma"));
    m_btnOK->setObjectName(QStringLiteral("BtnOK"));
    m_btnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));

    auto* liste = new QVBoxLayout(m_panelListe);
    liste->addWidget(new QLabel(QStringLiteral("Liste möglicher Werte:"), m_panelListe));
    liste->addWidget(m_edListe);
    auto* zahl = new QFormLayout(m_panelZahl);
    zahl->addRow(QStringLiteral("Minimaler Wert:"), m_edVon);
    zahl->addRow(QStringLiteral("Maximaler Wert:"), m_edBis);
    auto* komma = new QFormLayout(m_panelKomma);
    komma->addRow(QStringLiteral("Anzahl Kommastellen:"), m_edKomma);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Name"), m_edName);
    fields->addRow(QStringLiteral("Beschreibung"), m_edBeschreibung);
    fields->addRow(QStringLiteral("Kurztext"), m_edText);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnAbbruch);
    auto* root = new QVBoxLayout(this);
    root->addLayout(fields);
    root->addWidget(m_rgTyp);
    root->addWidget(m_panelListe);
    root->addWidget(m_panelZahl);
    root->addWidget(m_panelKomma);
    root->addLayout(buttons);
    // Called by hand because OnClick is assigned further down; without this call the three value
    // panels would stay visible until the first click on a type.
    RGTypClick();

    m_rgTyp->OnClick = [this](QObject*) { RGTypClick(); };
    // A change of the name overwrites both texts, so wording of their own has to be entered after
    // the name.
    connect(m_edName, &QLineEdit::textChanged, this, [this](const QString& name) {
        m_edText->setText(name);
        m_edBeschreibung->setText(name);
    });
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

int TFONeueOption::FrameType() const
{
    // The position in the table is the radio index: index 4 gives 9 and index 5 gives 5. No
    // selection, index -1, gives 0. The bound 7 in the test has to grow with the table.
    static const int types[] = {1, 2, 3, 4, 9, 5, 6};
    const int index = m_rgTyp->ItemIndex();
    return index >= 0 && index < 7 ? types[index] : 0;
}

void TFONeueOption::RGTypClick()
{
    const int index = m_rgTyp->ItemIndex();
    m_panelListe->setVisible(index == TypAuswahl);
    m_panelZahl->setVisible(index == TypZahl);
    m_panelKomma->setVisible(index == TypKomma);
}

bool TFONeueOption::FormCloseQuery()
{
    // Cleared first, so that neither an earlier failed attempt nor a type without values leaves
    // old text behind.
    m_valueText.clear();
    const QString name = m_edName->text();
    if (name.isEmpty()) return refuse(QStringLiteral("Kein Name angegeben!"), m_edName);
    // ASCII letters, digits and underscore, with no digit in front: "Wert_1" passes, "1Wert" and
    // "Größe" are refused.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        return refuse(
            QStringLiteral("Kein gültiger Name!\r\nName darf keine Sonderzeichen oder Leerzeichen enthalten."),
            m_edName);
    if (m_edText->text().isEmpty()) return refuse(QStringLiteral("Kein Text angegeben!"), m_edText);
    switch (m_rgTyp->ItemIndex()) {
    case TypAuswahl: {
        QStringList values = m_edListe->toPlainText().split(QLatin1Char('\n'));
        // Empty lines are dropped before joining, so "rot", "" and "blau" become "rot,blau". A
        // line of spaces is not empty and stays.
        values.removeAll(QString());
        m_valueText = values.join(QLatin1Char(','));
        if (m_valueText.isEmpty()) return refuse(QStringLiteral("Keine Werte angegeben!"), m_edListe);
        if (!m_valueText.contains(QLatin1Char(',')))
            return refuse(QStringLiteral("Nur ein Wert angegeben!"), m_edListe);
        break;
    }
    case TypZahl:
        if (m_edVon->text().isEmpty()) return refuse(QStringLiteral("Kein minimaler Wert angegeben!"), m_edVon);
        if (m_edBis->text().isEmpty()) return refuse(QStringLiteral("Kein maximaler Wert angegeben!"), m_edBis);
        // The preset bounds yield "1,12". Both go in as typed, so a reader of ValueText has to
        // convert them.
        m_valueText = m_edVon->text() + QLatin1Char(',') + m_edBis->text();
        break;
    case TypKomma:
        if (m_edKomma->text().isEmpty())
            return refuse(QStringLiteral("Anzahl Kommastellen nicht angegeben!"), m_edKomma);
        m_valueText = m_edKomma->text();
        break;
    default:
        break;
    }
    return true;
}

void TFONeueOption::done(int result)
{
    // Returning without the base call is what keeps the dialog open after a failed check. Other
    // results skip the checks.
    if (result == QDialog::Accepted && !FormCloseQuery()) return;
    QDialog::done(result);
}
