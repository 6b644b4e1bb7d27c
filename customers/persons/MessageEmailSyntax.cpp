/*
 * Edits four text templates through a single line edit and joins them with a check box into one
 * stored string. LoadSyntax splits such a string into m_texte, and ComposeSyntax builds it again.
 * EDSyntax shows just the element in m_selected, so its text must go back through
 * UebernehmeEingabe before the selection moves or the dialog closes. EDErgebnis is a read-only
 * view of the composed result.
 */
#include "customers/persons/MessageEmailSyntax.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The markers of the four texts, in the order of TMSEmailSyntax::Element.
const char* const kSyntaxMarker[4] = {"B:", "D:", "G:", "A:"};
// Serves as both the caption and, after "RB", the object name of each radio button, so changing an
// entry changes both. The order must match kSyntaxMarker and Element.
const char* const kSyntaxElement[4] = {"Betreff", "Dateiname", "Ertragsgruppe", "Anrede"};

} // namespace

const QStringList& TMSEmailSyntax::Bausteine()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList bausteine = {QStringLiteral("#RENR"),    QStringLiteral("#JAHR"),  QStringLiteral("#FIRMA"),
                                          QStringLiteral("#RECHNR"),  QStringLiteral("#AUFTRAG"), QStringLiteral("#OBJEKT"),
                                          QStringLiteral("#KUNDE"),   QStringLiteral("#ID"),    QStringLiteral("#DATUM"),
                                          QStringLiteral("#BETRAG")};
    return bausteine;
}

TMSEmailSyntax::TMSEmailSyntax(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSEmailSyntax"));
    setWindowTitle(QStringLiteral("Syntax für Emailrechnung zusammenstellen"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* auswahl = new QGroupBox(QStringLiteral("Syntaxdefinition für   "), this);
    auswahl->setObjectName(QStringLiteral("RGAuswahl"));
    auto* auswahlLayout = new QVBoxLayout(auswahl);
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        RBElement[std::size_t(i)] = new QRadioButton(QString::fromLatin1(kSyntaxElement[i]), auswahl);
        RBElement[std::size_t(i)]->setObjectName(QStringLiteral("RB") + QString::fromLatin1(kSyntaxElement[i]));
        // The button id equals the loop index and the Element value, which is what lets the
        // idClicked handler cast it straight back.
        m_group->addButton(RBElement[std::size_t(i)], i);
        auswahlLayout->addWidget(RBElement[std::size_t(i)]);
    }
    // Matches the initial m_selected, Betreff, so the first stored edit lands in the right text.
    RBElement[0]->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { SelectElement(Element(id)); });
    top->addWidget(auswahl);

    auto* bausteinBox = new QGroupBox(QStringLiteral("Bausteine "), this);
    bausteinBox->setObjectName(QStringLiteral("GBBausteine"));
    auto* bausteinLayout = new QVBoxLayout(bausteinBox);
    LBBausteine = new QListWidget(bausteinBox);
    LBBausteine->setObjectName(QStringLiteral("LBBausteine"));
    LBBausteine->addItems(Bausteine());
    LBBausteine->setCurrentRow(0);
    connect(LBBausteine, &QListWidget::itemDoubleClicked, this, [this] { BausteinHinzufuegen(); });
    bausteinLayout->addWidget(LBBausteine);
    BtnHinzufuegen = AddButton("BtnHinzufuegen", QStringLiteral("Ausgewählten Baustein hinzufügen"), TZPBitBtnKind::bkCustom);
    connect(BtnHinzufuegen, &QPushButton::clicked, this, [this] { BausteinHinzufuegen(); });
    bausteinLayout->addWidget(BtnHinzufuegen);
    top->addWidget(bausteinBox, 1);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Syntax für ausgewähltes Element"), this));
    EDSyntax = new QLineEdit(this);
    EDSyntax->setObjectName(QStringLiteral("EDSyntax"));
    layout->addWidget(EDSyntax);
    CBExtra = new QCheckBox(QStringLiteral("Jede Rechnung extra schicken"), this);
    CBExtra->setObjectName(QStringLiteral("CBExtra"));
    CBExtra->setToolTip(QStringLiteral("Wenn aktiviert, werden mehrere Rechnungen NICHT zu einem Email zusammengefasst"));
    layout->addWidget(CBExtra);
    layout->addWidget(new QLabel(QStringLiteral("Gesamtsyntax für Emailversand"), this));
    EDErgebnis = new QLineEdit(this);
    EDErgebnis->setObjectName(QStringLiteral("EDErgebnis"));
    EDErgebnis->setReadOnly(true);
    layout->addWidget(EDErgebnis);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkCustom);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // Text still in the edit reaches m_texte only here, so this has to come before done for
        // the caller to read the last input.
        UebernehmeEingabe();
        done(mrOk);
    });
    buttons->addWidget(BtnOK);
    BtnAbbruch = AddButton("BtnAbbruch", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    buttons->addWidget(BtnAbbruch);
    layout->addLayout(buttons);
    resize(520, 380);
}

TMSEmailSyntax::~TMSEmailSyntax() = default;

bool TMSEmailSyntax::JedeRechnungExtra() const
{
    return CBExtra->isChecked();
}

void TMSEmailSyntax::LoadSyntax(const QString& Syntax)
{
    // Everything is reset first because a stored string leaves out empty texts; otherwise values
    // from an earlier load would remain.
    for (QString& text : m_texte) text.clear();
    CBExtra->setChecked(false);
    // "B:Rechnung #RENR;D:#JAHR;X:1" gives three entries: m_texte[0] becomes "Rechnung #RENR",
    // m_texte[1] "#JAHR", and the box is checked. Markers are case-sensitive and two characters
    // long, hence mid(2). If a marker occurs twice, the later entry wins. The empty entry after a
    // closing semicolon matches nothing.
    for (const QString& entry : Syntax.split(u';')) {
        for (int i = 0; i < 4; ++i)
            if (entry.startsWith(QLatin1String(kSyntaxMarker[i]))) m_texte[std::size_t(i)] = entry.mid(2);
        if (entry.startsWith(QLatin1String("X:"))) CBExtra->setChecked(entry.mid(2, 1) == QLatin1String("1"));
    }
    // The selection survives a load, so the edit shows the new text of whichever element was
    // chosen before.
    EDSyntax->setText(m_texte.at(std::size_t(m_selected)));
    EDErgebnis->setText(ComposeSyntax());
}

QString TMSEmailSyntax::ComposeSyntax() const
{
    QString syntax;
    // Empty texts are skipped along with their marker. With just Betreff "Rechnung" and the box
    // unchecked the result is "B:Rechnung;", and with nothing set it is an empty string.
    for (int i = 0; i < 4; ++i)
        if (!m_texte.at(std::size_t(i)).isEmpty())
            syntax += QString::fromLatin1(kSyntaxMarker[i]) + m_texte.at(std::size_t(i)) + u';';
    if (CBExtra->isChecked()) syntax += QStringLiteral("X:1");
    return syntax;
}

void TMSEmailSyntax::UebernehmeEingabe()
{
    m_texte[std::size_t(m_selected)] = EDSyntax->text();
    EDErgebnis->setText(ComposeSyntax());
}

void TMSEmailSyntax::SelectElement(Element Which)
{
    // Must run while m_selected still names the old element. Going from Betreff to Dateiname
    // stores the edit in m_texte[0]; with the order reversed it would overwrite m_texte[1].
    UebernehmeEingabe();
    m_selected = Which;
    // Keeps the radio buttons in step when code makes the choice. setChecked does not emit
    // idClicked, so this method is not entered again.
    if (QAbstractButton* button = m_group->button(int(Which)); button && !button->isChecked()) button->setChecked(true);
    EDSyntax->setText(m_texte.at(std::size_t(Which)));
}

void TMSEmailSyntax::BausteinHinzufuegen()
{
    // Does nothing when the list has no current item. Otherwise the block goes to the end of the
    // text, whatever the cursor position and with no separator: "Nr. " plus "#RENR" gives "Nr.
    // #RENR". m_texte and EDErgebnis follow at the next UebernehmeEingabe.
    const QListWidgetItem* item = LBBausteine->currentItem();
    if (!item) return;
    EDSyntax->setText(EDSyntax->text() + item->text());
}
