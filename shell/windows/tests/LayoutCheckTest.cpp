// The layout check judges a shown window as a person would: what it names as a fault and what it lets
// pass, on small forms built for the purpose.
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A line edit with a button beside it, as the program's drop-down and search boxes are built.
QFrame* editBox(QWidget* parent, QSizePolicy::Policy vertical)
{
    auto* box = new QFrame(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(1, 1, 1, 1);
    auto* edit = new QLineEdit(box);
    edit->setFrame(false);
    row->addWidget(edit);
    row->addWidget(new QToolButton(box));
    box->setFocusProxy(edit);
    box->setSizePolicy(QSizePolicy::Preferred, vertical);
    return box;
}

TEST(LayoutCheckTest, NamesStretchedBoxesAndCutTextsButNotWhatIsWhole)
{
    const struct
    {
        const char* what;
        QSizePolicy::Policy boxHeight;
        int labelWidth;
        int faults;
    } cases[] = {
        {"everything whole", QSizePolicy::Fixed, 0, 0},
        {"a box stretched to the form's height", QSizePolicy::Preferred, 0, 1},
        {"a label narrower than its text", QSizePolicy::Fixed, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        auto* grid = new QGridLayout(&form);
        auto* label = new QLabel(QStringLiteral("Verrechnungsart"), &form);
        if (c.labelWidth) label->setFixedWidth(c.labelWidth);
        grid->addWidget(label, 0, 0);
        grid->addWidget(editBox(&form, c.boxHeight), 0, 1);
        grid->addWidget(new QCheckBox(QStringLiteral("Kehrbestätigung zur Verr.erforderl."), &form), 1, 1);
        form.resize(500, 400);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QStringList faults = layouttest::LayoutFaults(&form);
        EXPECT_EQ(faults.size(), c.faults) << faults.join(u'\n').toStdString();
    }
}

} // namespace
