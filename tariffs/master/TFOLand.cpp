/*
 * Asks for the federal state and stores the matching code in the current user's registry. The
 * radio button's id is its position in the list; on OK this position is translated into a code and
 * written as text. Names and codes stand in two parallel arrays, so a change to one needs the same
 * change at the same position in the other. Registration makes the dialog reachable both by its
 * class name and as the configuration's question.
 */
#include "tariffs/master/TFOLand.h"

#include "foundation/errors/MessageDlg.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kLandNamen[] = {"Wien",       "Burgenland", "Niederösterreich", "Oberösterreich",
                                      "Salzburg",   "Steiermark", "Kärnten",          "Tirol",
                                      "Vorarlberg", "Salzburg+NÖ"};
// One code per name, by position: Burgenland at position 1 has code 6, Niederösterreich at
// position 2 has code 1. The stored value is the code, so the names can be reordered as long as
// the codes move with them.
constexpr int kLandCodes[] = {0, 6, 1, 2, 3, 7, 8, 4, 5, 10};
constexpr int kLandSpalten = 3;

} // namespace

// CustomizeWindowHint replaces the default title bar buttons, and no close button is asked for:
// the window shows only its title.
TFOLand::TFOLand(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FOLand"));
    setWindowTitle(QStringLiteral("Länderspezifische Konfiguration"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Länderspezifische Anpassungen"), this);
    heading->setObjectName(QStringLiteral("LblUeberschrift"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* prompt = new QLabel(QStringLiteral("Bitte klicken Sie hier Ihr Bundesland an:"), this);
    prompt->setObjectName(QStringLiteral("LblHinweis"));
    layout->addWidget(prompt);

    // The items run down the columns, as in a radio group of three columns.
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GBBundesland"));
    auto* grid = new QGridLayout(box);
    RGBundesland = new QButtonGroup(this);
    RGBundesland->setObjectName(QStringLiteral("RGBundesland"));
    const int count = int(std::size(kLandNamen));
    // Rounds up so that each item finds a place: ten items in three columns give (10 + 2) / 3 = 4
    // rows, and the last column holds two.
    const int rows = (count + kLandSpalten - 1) / kLandSpalten;
    for (int i = 0; i < count; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(kLandNamen[i]), box);
        item->setObjectName(QStringLiteral("RBLand%1").arg(i));
        // The explicit id makes checkedId return the list position; without it Qt would assign
        // negative ids of its own.
        RGBundesland->addButton(item, i);
        // Item 5, Steiermark, lands in row 5 % 4 = 1 and column 5 / 4 = 1.
        grid->addWidget(item, i % rows, i / rows);
    }
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFOLand::BtnOKClick);
}

TFOLand::~TFOLand() = default;

int TFOLand::CodeFuerPosition(int Position)
{
    if (Position < 0 || Position >= int(std::size(kLandCodes))) return -1;
    return kLandCodes[Position];
}

void TFOLand::BtnOKClick()
{
    // checkedId is -1 as long as no button is checked; no state is preselected.
    const int position = RGBundesland->checkedId();
    if (position < 0) {
        MessageDlg(QStringLiteral("Sie müssen zuerst ihr Bundesland angeben !"), TMsgDlgType::Error, mbOK);
        return;
    }
    // A failed write only warns. The dialog closes all the same, as the user cannot solve the
    // problem by choosing again.
    if (!SpeichereLand(CodeFuerPosition(position)))
        MessageDlg(QStringLiteral("Registry konnte nicht geschrieben werden.\r\nRegistryeinträge müssen "
                                  "manuell durchgeführt werden."),
                   TMsgDlgType::Warning, mbOK);
    accept();
}

bool TFOLand::SpeichereLand(int Code)
{
    try {
        const std::string key = Registry::normalizeKey(GetUserRegistryBase().toStdString());
        Registry reg(RegistryRoot::CurrentUser);
        // "*" stands for "no value there", which no numeric code can equal. Only then is the key
        // looked for and, if absent, created; an existing value skips both steps.
        if (Registry::readString(RegistryRoot::CurrentUser, key, "Land", "*") == "*" && !reg.KeyExists(key) &&
            !reg.CreateKey(key))
            return false;
        if (!reg.OpenKey(key, true)) return false;
        reg.WriteString("Land", std::to_string(Code));
        return true;
    } catch (const std::exception&) {
        // Registry errors end as false, so the caller has a single failure path to report.
        return false;
    }
}

void RegisterTFOLand()
{
    RegisterWindowClass(QStringLiteral("TFOLand"), [](QWidget* owner) { return new TFOLand(owner); });
    // The dialog lives only for the question and has no owner. Its result is not passed on; the
    // choice is found in the registry.
    SetFederalStateDialog([] {
        TFOLand dialog;
        dialog.exec();
    });
}
