/*
 * Hosts the detail frame of a service item in a window of its own and ties the frame's data
 * sources to the window's visibility. Showing and hiding both go through SwitchSources. On
 * closing, the focused input is handed over first, then the item is read again, and only after
 * that does the hide switch the sources off.
 */
#include "customers/objects/EingabeLeistung.h"

#include "customers/objects/FrameLeistung.h"
#include "customers/objects/FrameLeistungTermine.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "shell/core/OptionsRegistry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TEINLeistung::TEINLeistung(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("EINLeistung"));
    setWindowTitle(QStringLiteral("Leistung"));
    auto* layout = new QVBoxLayout(this);
    FRLeistung = new TFRLeistungDetail(this, QStringLiteral("FRLeistung"));
    layout->addWidget(FRLeistung, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("Fenster schließen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    buttons->addWidget(BtnOK);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QWidget::close);
    // The try block sits inside the loop, so an unusable value skips only its own option and the
    // rest up to 9 still reach the frame.
    for (int option = 2; option <= 9; ++option) {
        try {
            FRLeistung->OptionChanged(option, GetOptionInt(option));
        } catch (const std::exception&) {
            // an option that is no number keeps the row's default colour
        }
    }
}

TEINLeistung::~TEINLeistung() = default;

void TEINLeistung::SwitchSources(bool on)
{
    // The frame and its two inner frames each have their own SRLeistung, so all three must be
    // switched. A source without a data set is left as it is.
    for (TZPDataSource* s : {FRLeistung->SRObjekt, FRLeistung->SRKundenliste, FRLeistung->SRLeistung,
                             FRLeistung->FRLeistung->SRLeistung, FRLeistung->FRLeistung->SRPartei,
                             FRLeistung->FRLeistung->SRFang, FRLeistung->FRLeistung->SRFeuer,
                             FRLeistung->FRLeistungTermine->SRLeistung})
        if (s && s->DataSet()) s->SetActive(on);
}

void TEINLeistung::showEvent(QShowEvent* event)
{
    SwitchSources(true);
    QWidget::showEvent(event);
}

void TEINLeistung::hideEvent(QHideEvent* event)
{
    SwitchSources(false);
    QWidget::hideEvent(event);
}

void TEINLeistung::closeEvent(QCloseEvent* event)
{
    BtnOK->setFocus(); // the focused editor hands over its input
    data::DataSet* ds = FRLeistung->SRLeistung->DataSet();
    // Checked after the focus change, which can alter the state. Only a record in Browse state is
    // read again, because a refresh during edit or insert could lose input that is not yet posted.
    if (ds && ds->Active() && ds->State() == data::DataSetState::Browse && !ds->IsEmpty()) ds->Refresh();
    QWidget::closeEvent(event);
}
