/*
 * Builds the start-up window wholly in its constructor: a frameless splash widget of fixed size,
 * filled by one grey sunken panel. Two stretches in the panel's layout centre the product name and
 * subtitle and push the loading text and the maker's lines to the bottom edge. The class has no
 * timer or slot, so showing and freeing it is left to its creator.
 */
#include "shell/app/TZPStartupWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TZPStartupWindow::TZPStartupWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ZPStartupWindow"));
    setFixedSize(473, 315);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // A child widget normally leaves its background to its parent; without this the silver Window
    // colour set below would not be painted.
    panel->setAutoFillBackground(true);
    QPalette silver = panel->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(silver);

    auto* product = new QLabel(QStringLiteral("Ruvexa"), panel);
    product->setObjectName(QStringLiteral("LblProduct"));
    QFont big = product->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("Rauchfangkehrersoftware"), panel);
    subtitle->setAlignment(Qt::AlignCenter);
    auto* loading = new QLabel(QStringLiteral("Lade Daten ....."), panel);
    loading->setObjectName(QStringLiteral("LblLade"));
    loading->setAlignment(Qt::AlignCenter);
    auto* maker = new QLabel(QStringLiteral("RuvexaSoft\nwww.ruvexa.at"), panel);
    maker->setObjectName(QStringLiteral("LblMaker"));

    auto* inner = new QVBoxLayout(panel);
    inner->addStretch();
    inner->addWidget(product);
    inner->addWidget(subtitle);
    inner->addStretch();
    inner->addWidget(loading);
    inner->addWidget(maker, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // primaryScreen() is null when there is no screen; the window then keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
